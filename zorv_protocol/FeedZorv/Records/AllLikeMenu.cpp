/*
 * Builds the wall's category list by passing the AllLikeCategoryMenu factory to the shared list
 * reader for data.menu. Without a "data" object the result is null.
 */
#include "AllLikeMenu.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<AllLikeMenu> AllLikeMenu::createAllLikeMenuFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    auto r = std::make_shared<AllLikeMenu>();
    r->mCategoryMenuList = RecordSupport::listOf(map(answer, QStringLiteral("data")), QStringLiteral("menu"),
                                                 &AllLikeCategoryMenu::createAllLikeCategoryMenuFromDictionary, 3);
    return r;
}
