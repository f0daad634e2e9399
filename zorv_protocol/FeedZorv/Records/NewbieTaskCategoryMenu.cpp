/*
 * Builds one category of the newcomer guide. The factory rejects an empty dictionary and leaves
 * the reading to the fill method.
 */
#include "NewbieTaskCategoryMenu.h"

#include "AnswerValue.h"

std::shared_ptr<NewbieTaskCategoryMenu> NewbieTaskCategoryMenu::createNewbieTaskCategoryMenuFromDictionary(const QVariantMap &menu)
{
    if (menu.isEmpty())
        return nullptr;
    auto r = std::make_shared<NewbieTaskCategoryMenu>();
    r->fillValuesWithDictionary(menu);
    return r;
}

// Overwrites all three fields and has no check for an empty dictionary; only the factory makes
// that check.
void NewbieTaskCategoryMenu::fillValuesWithDictionary(const QVariantMap &menu)
{
    mName = AnswerValue::string(menu, QStringLiteral("name"));
    mImgUrl = AnswerValue::url(menu, QStringLiteral("img"));
    mCode = AnswerValue::string(menu, QStringLiteral("code"));
}
