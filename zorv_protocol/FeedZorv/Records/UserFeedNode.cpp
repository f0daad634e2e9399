/*
 * Holds the parsing that feed items share: their base fields and access to their first list
 * element.
 */
#include "UserFeedNode.h"

#include "RecordSupport.h"

void UserFeedNode::fillNodeFields(const QVariantMap &d)
{
    mType = AnswerValue::int32(d, QStringLiteral("type"));
    mFeedId = RecordSupport::llu(d, QStringLiteral("feedId"));
    mTime = AnswerValue::string(d, QStringLiteral("time"));
}

QVariantMap UserFeedNode::firstOfList(const QVariantMap &item)
{
    const QVariantList list = AnswerValue::list(item, QStringLiteral("list"));
    // The emptiness test must come first, since first() needs a non-empty list. A first element
    // that is not a dictionary also gives an empty map.
    return !list.isEmpty() && AnswerValue::isMap(list.first()) ? list.first().toMap() : QVariantMap();
}
