/*
 * Builds the curated layout by reading two arrays of the top-level map into tiles and menu
 * entries. The factory does not sort; the tiles keep their list order until a caller asks for
 * ordering by page.
 */
#include "BestMenu.h"

#include "RecordSupport.h"
#include "ZorvFormat.h"
#include "ZorvProtocolLog.h"

#include <QLoggingCategory>
#include <algorithm>

namespace {
}

std::shared_ptr<BestMenu> BestMenu::createMenuFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<BestMenu>();
    r->mCategoryMenuList = RecordSupport::listOf(answer, QStringLiteral("menu2"), &CategoryMenu::createCategoryMenuFromDictionary, 3);
    // The tiles are dereferenced here and in the sort, so the list must hold no null entries.
    for (const auto &tile : std::as_const(r->mCategoryMenuList))
        qCDebug(lcCuratedRecords).noquote()
            << zformat(QStringLiteral("category image url is %@"), {RecordSupport::urlForLog(tile->mImgUrl)});
    r->mFolderMenuList = RecordSupport::listOf(answer, QStringLiteral("menu1"), &FolderMenu::createFolderMenuFromDictionary, 6);
    return r;
}

void BestMenu::sortCategoryMenuListByPageNo()
{
    // With pages 2, 1 (A), 1 (B) the result is A, B, 2; a plain std::sort could swap A and B.
    std::stable_sort(mCategoryMenuList.begin(), mCategoryMenuList.end(),
                     [](const std::shared_ptr<CategoryMenu> &a, const std::shared_ptr<CategoryMenu> &b) {
                         return a->mPageNo < b->mPageNo;
                     });
}
