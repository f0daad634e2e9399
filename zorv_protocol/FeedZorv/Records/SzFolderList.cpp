/*
 * Reads one page of topic tiles, with its paging counters, from the "data" object of an answer.
 */
#include "SzFolderList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<SzFolderList> SzFolderList::createFolderListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<SzFolderList>();
    r->mVisitorUserId = string(data, QStringLiteral("visitorUserId"));
    r->mCurPageNum = int32(data, QStringLiteral("pageNo"));
    // "pageNum" is the number of pages, while the similar "pageNo" above is the current page;
    // swapping them would compile and break paging.
    r->mTotalPageNum = int32(data, QStringLiteral("pageNum"));
    r->mTotalFolderNum = int32(data, QStringLiteral("totalNum"));
    r->mFolderList = RecordSupport::listOf(data, QStringLiteral("nodes"), &SzFolder::createSzFolderFromDictionary, 10);
    return r;
}
