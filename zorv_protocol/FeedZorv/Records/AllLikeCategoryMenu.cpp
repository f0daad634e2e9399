/*
 * Reads the code and name of one wall category from a decoded answer map; an empty map gives null
 * rather than a blank record.
 */
#include "AllLikeCategoryMenu.h"

#include "AnswerValue.h"

std::shared_ptr<AllLikeCategoryMenu> AllLikeCategoryMenu::createAllLikeCategoryMenuFromDictionary(const QVariantMap &menu)
{
    if (menu.isEmpty())
        return nullptr;
    auto r = std::make_shared<AllLikeCategoryMenu>();
    r->fillValuesWithDictionary(menu);
    return r;
}

void AllLikeCategoryMenu::fillValuesWithDictionary(const QVariantMap &menu)
{
    mCode = AnswerValue::string(menu, QStringLiteral("code"));
    mName = AnswerValue::string(menu, QStringLiteral("name"));
}
