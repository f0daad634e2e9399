/*
 * Reads one discovery label and derives the URLs of its other topic pages from the stored one.
 */
#include "Tag.h"

#include "AnswerValue.h"
#include "ZorvFormat.h"

using namespace AnswerValue;

std::shared_ptr<Tag> Tag::createTagFromDictionary(const QVariantMap &label)
{
    if (label.isEmpty())
        return nullptr;
    auto r = std::make_shared<Tag>();
    r->mHot = int32(label, QStringLiteral("hotlevel"));
    r->mName = string(label, QStringLiteral("labelname"));
    r->mURL = urlAddingScheme(label, QStringLiteral("url"));
    return r;
}

QString Tag::getURLWithPageNo(qint32 pageNo) const
{
    const qsizetype dash = mURL.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return QString();
    // Only the part after the last dash is replaced, so earlier dashes survive: "x/a-b-1.js" with
    // page 3 gives "x/a-b-3.js".
    return zformat(QStringLiteral("%@-%d.js"), {mURL.left(dash), pageNo});
}
