/*
 * Builds one page of discovery themes, with Theme's factory converting the "themes" entries; an
 * empty answer gives null instead.
 */
#include "ThemeList.h"

#include "RecordSupport.h"

std::shared_ptr<ThemeList> ThemeList::createListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<ThemeList>();
    r->mPageNum = AnswerValue::int32(answer, QStringLiteral("pageNum"));
    r->mList = RecordSupport::listOf(answer, QStringLiteral("themes"), &Theme::createThemeFromDictionary, 10);
    return r;
}
