/*
 * Fills an audio streaming record from the node that the video record's lookup finds in the
 * answer.
 */
#include "AudioVodPlayInfo.h"

#include "RecordSupport.h"
#include "VideoVodPlayInfo.h"

using namespace AnswerValue;

std::shared_ptr<AudioVodPlayInfo> AudioVodPlayInfo::createPlayInfoFromDictionary(const QVariantMap &answer)
{
    bool found = false;
    const QVariantMap node = VideoVodPlayInfo::playNode(answer, &found);
    // The flag decides, not the node's content, so a found node lacking fields still gives a
    // record.
    if (!found)
        return nullptr;
    auto r = std::make_shared<AudioVodPlayInfo>();
    r->mCloudPath = string(node, QStringLiteral("path"));
    r->mStatus = int32(node, QStringLiteral("status"));
    r->mVodURL = url(node, QStringLiteral("url"));
    return r;
}
