/*
 * Builds one page of a theme's topics, with ThemeDetail's factory converting the "themeitems"
 * entries; an empty answer gives null instead.
 */
#include "ThemeDetailList.h"

#include "RecordSupport.h"

std::shared_ptr<ThemeDetailList> ThemeDetailList::createListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<ThemeDetailList>();
    r->mPageNum = AnswerValue::int32(answer, QStringLiteral("pageNum"));
    r->mList = RecordSupport::listOf(answer, QStringLiteral("themeitems"), &ThemeDetail::createDetailFromDictionary, 10);
    return r;
}
