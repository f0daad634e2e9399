/*
 * Unwraps the "data" object of an answer into one page of fans, with the paging numbers beside the
 * list.
 */
#include "FansFollowerList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FansFollowerList> FansFollowerList::createFansFollowerListFromDictionary(const QVariantMap &answer)
{
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap d = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<FansFollowerList>();
    r->mCurPageNum = int32(d, QStringLiteral("pageNo"));
    r->mTotalPageNum = int32(d, QStringLiteral("pageNum"));
    r->mTotalFollowerNum = int32(d, QStringLiteral("totalNum"));
    // Elements of "page" go through the FansFollower factory, which in turn builds each fan's
    // topics.
    r->mFansFollower = RecordSupport::listOf(d, QStringLiteral("page"), &FansFollower::createFansFollowerFromDictionary, 10);
    return r;
}
