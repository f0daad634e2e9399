/*
 * Extracts a video's streaming details from a parsed XML answer, first walking down to the node
 * element and then reading its fields.
 */
#include "VideoVodPlayInfo.h"

#include "RecordSupport.h"

#include <limits>

using namespace AnswerValue;

// Each step replaces the current map with its child and stops at the first one that is not an
// object. found is written unconditionally, so it must not be null; callers test it, not the
// returned map.
QVariantMap VideoVodPlayInfo::playNode(const QVariantMap &answer, bool *found)
{
    QVariantMap at = answer;
    *found = false;
    for (const char *step : {"Pellivo", "Command", "Response", "node"}) {
        const QString key = QString::fromLatin1(step);
        if (!RecordSupport::hasObject(at, key))
            return QVariantMap();
        at = map(at, key);
    }
    *found = true;
    return at;
}

std::shared_ptr<VideoVodPlayInfo> VideoVodPlayInfo::createPlayInfoFromDictionary(const QVariantMap &answer)
{
    bool found = false;
    const QVariantMap node = playNode(answer, &found);
    if (!found)
        return nullptr;
    auto r = std::make_shared<VideoVodPlayInfo>();
    r->mGCId = string(node, QStringLiteral("gcid"));
    r->mCloudPath = string(node, QStringLiteral("path"));
    r->mStatus = int32(node, QStringLiteral("status"));
    const qint32 state = int32(node, QStringLiteral("trans_state"));
    // The guard prevents signed overflow: 4 becomes 5, but 2147483647 stays as it is.
    r->mTranslateStatus = state == std::numeric_limits<qint32>::max() ? state : state + 1;
    // An element (a dictionary or an array after parsing) is not a number.
    const QString remain = string(node, QStringLiteral("remain_time"));
    // A null text selects -1, which keeps an unreadable time distinct from a real 0.
    r->mRemainTranslatingTime = remain.isNull() ? -1 : int64(node, QStringLiteral("remain_time"));
    r->mVodURL = url(node, QStringLiteral("vod_url"));
    r->mVideoTime = int64(node, QStringLiteral("video_time"));
    r->mBitRate = int32(node, QStringLiteral("bit_rate"));
    // The key is "fram_rate", unlike the field's spelling, and has to match the answer.
    r->mFrameRate = int32(node, QStringLiteral("fram_rate"));
    return r;
}
