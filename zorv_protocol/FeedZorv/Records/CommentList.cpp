/*
 * Builds one page of comments with its paging counters, using the Comment factory for the entries.
 */
#include "CommentList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<CommentList> CommentList::createListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<CommentList>();
    r->mTotalNum = int32(data, QStringLiteral("totalComment"));
    r->mPageNo = int32(data, QStringLiteral("pageNo"));
    // The answer's "pageNum" is taken as the number of pages, "pageNo" as the number of this one.
    r->mPageCount = int32(data, QStringLiteral("pageNum"));
    // A missing list discards the record already begun, counters included.
    if (!has(data, QStringLiteral("commentList")))
        return nullptr;
    r->mList = RecordSupport::listOf(data, QStringLiteral("commentList"), &Comment::createCommentFromDictionary, 10);
    return r;
}
