/*
 * Builds one page of discovery labels, with Tag's factory converting the "labels" entries; an
 * empty answer gives null instead.
 */
#include "TagList.h"

#include "RecordSupport.h"

std::shared_ptr<TagList> TagList::createListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<TagList>();
    r->mPageNum = AnswerValue::int32(answer, QStringLiteral("pageNum"));
    r->mList = RecordSupport::listOf(answer, QStringLiteral("labels"), &Tag::createTagFromDictionary, 10);
    return r;
}
