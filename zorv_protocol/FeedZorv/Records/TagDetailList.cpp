/*
 * Builds one page of a label's topics, with TagDetail's factory converting the "labeldirs"
 * entries.
 */
#include "TagDetailList.h"

#include "RecordSupport.h"

std::shared_ptr<TagDetailList> TagDetailList::createListFromDictionary(const QVariantMap &answer)
{
    // Null is kept for an empty answer, apart from a page without topics.
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<TagDetailList>();
    r->mPageNum = AnswerValue::int32(answer, QStringLiteral("pageNum"));
    r->mList = RecordSupport::listOf(answer, QStringLiteral("labeldirs"), &TagDetail::createDetailFromDictionary, 10);
    return r;
}
