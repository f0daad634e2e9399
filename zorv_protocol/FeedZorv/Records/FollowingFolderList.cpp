/*
 * Reads one page of followed topics from the "data" object of an answer. Without that object there
 * is no record, so a null result differs from a page with no topics. Elements that yield no topic
 * are skipped.
 */
#include "FollowingFolderList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FollowingFolderList> FollowingFolderList::createFolderListFromDictionary(const QVariantMap &answer)
{
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<FollowingFolderList>();
    r->mTotalNum = int32(data, QStringLiteral("totalNum"));
    r->mPageNo = int32(data, QStringLiteral("pageNo"));
    // The page count comes from "pageNum"; "pageNo" is the current page.
    r->mPageCount = int32(data, QStringLiteral("pageNum"));
    r->mList = RecordSupport::listOf(data, QStringLiteral("page"), &FollowingFolder::createFolderFromDictionary);
    return r;
}
