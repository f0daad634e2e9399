/*
 * Builds the guide's category list straight from the "data" array. Empty elements are skipped, and
 * the 8 only reserves room for the list.
 */
#include "NewbieTaskMenu.h"

#include "RecordSupport.h"

std::shared_ptr<NewbieTaskMenu> NewbieTaskMenu::createNewbieTaskMenuFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<NewbieTaskMenu>();
    r->mCategoryMenuList = RecordSupport::listOf(answer, QStringLiteral("data"),
                                                 &NewbieTaskCategoryMenu::createNewbieTaskCategoryMenuFromDictionary, 8);
    return r;
}
