/*
 * Reads one thumbnail, taking the icon through the url reader instead of the plain string reader;
 * an empty dictionary gives null.
 */
#include "ThumbInfo.h"

#include "AnswerValue.h"

std::shared_ptr<ThumbInfo> ThumbInfo::createThumbInfoFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<ThumbInfo>();
    r->mPlayable = AnswerValue::int32(d, QStringLiteral("playable"));
    r->mIconUrl = AnswerValue::url(d, QStringLiteral("icon"));
    return r;
}
