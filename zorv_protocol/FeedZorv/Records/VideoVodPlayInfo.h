#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The streaming information of a video (XML: Pellivo / Command / Response / node).
struct VideoVodPlayInfo {
    QString mGCId;
    QString mCloudPath;
    qint32 mStatus = 0;
    qint32 mTranslateStatus = 0;       // "trans_state" plus 1; 5: the stream is ready
    qint64 mRemainTranslatingTime = 0; // -1 when not a number
    QString mVodURL;
    qint64 mVideoTime = 0;
    qint32 mBitRate = 0;
    qint32 mFrameRate = 0;

    static std::shared_ptr<VideoVodPlayInfo> createPlayInfoFromDictionary(const QVariantMap &answer);
    // The node element of a streaming answer; nothing when a step of the path is not an element.
    static QVariantMap playNode(const QVariantMap &answer, bool *found);
};
