/*
 * Asks the service for playable addresses of videos and audio files and for previews of documents
 * and archives, and turns the answers into observer callbacks. Each request method packs the
 * caller's context, the observer and a task id together, starts the request and returns 0 or what
 * issueGet returns; the result follows through the observer. The play requests send an XML
 * envelope with the session values, the others are GET requests with arguments.
 * handlePreviewAnswer later uses the task id to choose the record to build and the callback to
 * call.
 */
#include "FeedZorv.h"

#include "AnswerValue.h"
#include "AudioVodPlayInfo.h"
#include "CompressFile.h"
#include "DocPreviewInfo.h"
#include "Pellivo.h"
#include "VideoVodPlayInfo.h"
#include "XMLLoader.h"
#include "XMLParser.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"

namespace {

// The id travels with the request and comes back in the answer, where it is the only link to the
// method that asked. It must therefore differ from the ids used by the other answer handlers.
enum PreviewTask : qint32 {
    kGetAudioDetail = 33,
    kGetVideoVodPlayURL = 41,
    kGetAudioVodPlayURL = 42,
    kGetDocPreviewInfo = 96,
    kGetCompressFilePreviewInfo = 97,
};

} // namespace

// Returns 0 once the request is started, which says nothing about the video. Without a Pellivo
// record from the sign-in the envelope carries a null session id, and the request is still sent.
qint32 FeedZorv::getVideoVodPlayURLForPath(const QString &path, const QString &pathUserId, const QString &ownerId,
                                           qint32 videoWidth, qint32 videoHeight, const QString &videoType,
                                           void *userData, FileListener *observer)
{
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kGetVideoVodPlayURL);
    std::shared_ptr<XMLLoader> loader = createXMLLoader(ZorvSettings::xmlUrl(), this, ud);
    const QByteArray envelope = XMLParser::playVodRequestEnvelope(
        pathUserId, ownerId, mPellivo ? mPellivo->mSessionID : QString(), videoWidth, videoHeight, path, videoType);
    // The envelope holds the Pellivo session and the cookie holds the one from getSessionId(). The
    // cookie has to be set before loadWithContent() sends the request.
    loader->addCookie(QStringLiteral("sessionid"), getSessionId());
    loader->loadWithContent(envelope);
    return 0;
}

qint32 FeedZorv::getAudioVodPlayURLForPath(const QString &path, const QString &pathUserId, void *userData,
                                           FileListener *observer)
{
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kGetAudioVodPlayURL);
    std::shared_ptr<XMLLoader> loader = createXMLLoader(ZorvSettings::xmlUrl(), this, ud);
    const QByteArray envelope =
        XMLParser::playMusicRequestEnvelope(pathUserId, mPellivo ? mPellivo->mSessionID : QString(), path);
    loader->addCookie(QStringLiteral("sessionid"), getSessionId());
    loader->loadWithContent(envelope);
    return 0;
}

qint32 FeedZorv::getAudioDetail(const QString &userId, const QString &nodeId, void *userData, FileListener *observer)
{
    // The node argument joins owner and file with a colon: user 12 and node 34 give "12:34".
    return issueGet(QStringLiteral("%@/file/getAudioDetail?onlyjson=1"),
                    {{QStringLiteral("node"), zformat(QStringLiteral("%@:%@"), {userId, nodeId})}}, userData,
                    observer, kGetAudioDetail);
}

// Sends the same path and arguments as getCompressFilePreviewInfo. Only the task id differs, and
// it decides whether the answer is read as a DocPreviewInfo or as an archive listing.
qint32 FeedZorv::getDocPreviewInfoForFolderUser(const QString &userId, const QString &fileNodeId, void *userData,
                                                PreviewListener *observer)
{
    return issueGet(QStringLiteral("%@/geturl?onlyjson=1"),
                    {{QStringLiteral("appid"), QStringLiteral("101")},
                     {QStringLiteral("storagekey"), fileNodeId},
                     {QStringLiteral("userid"), userId}},
                    userData, observer, kGetDocPreviewInfo, ZorvSettings::conversionBase());
}

qint32 FeedZorv::getCompressFilePreviewInfo(const QString &userId, const QString &fileNodeId, void *userData,
                                            PreviewListener *observer)
{
    return issueGet(QStringLiteral("%@/geturl?onlyjson=1"),
                    {{QStringLiteral("appid"), QStringLiteral("101")},
                     {QStringLiteral("storagekey"), fileNodeId},
                     {QStringLiteral("userid"), userId}},
                    userData, observer, kGetCompressFilePreviewInfo, ZorvSettings::conversionBase());
}

// Returns true for the task ids of this file, even if the observer is no longer available and
// nobody can be told, and false for any other id.
bool FeedZorv::handlePreviewAnswer(const FeedZorvAnswer &a)
{
    const QVariantMap answer = a.answer();
    switch (a.taskId) {
    case kGetAudioDetail: {
        // Only a web address is handed on as the stream.
        const QString url = a.code == 0 ? AnswerValue::url(a.dataMap(), QStringLiteral("audioUrl")) : QString();
        if (auto *o = a.observerAs<FileListener>())
            o->getAudioDetailRet(a.code, url, a.cData);
        return true;
    }
    case kGetVideoVodPlayURL: {
        // info stays null without an answer and may be null if the factory rejects the content.
        // The observer then gets -1; with a record it gets mStatus, and a.code is not passed on.
        std::shared_ptr<VideoVodPlayInfo> info =
            a.hasAnswer() ? VideoVodPlayInfo::createPlayInfoFromDictionary(answer) : nullptr;
        if (auto *o = a.observerAs<FileListener>())
            o->getVideoVodPlayURLRet(info, info ? info->mStatus : -1, a.cData);
        return true;
    }
    case kGetAudioVodPlayURL: {
        std::shared_ptr<AudioVodPlayInfo> info =
            a.hasAnswer() ? AudioVodPlayInfo::createPlayInfoFromDictionary(answer) : nullptr;
        if (auto *o = a.observerAs<FileListener>())
            o->getAudioVodPlayURLRet(info, info ? info->mStatus : -1, a.cData);
        return true;
    }
    // Unlike the two play cases, the preview cases report a.code itself, also next to a missing
    // record.
    case kGetDocPreviewInfo:
        if (auto *o = a.observerAs<PreviewListener>())
            o->getDocPreviewInfoRet(a.hasAnswer() ? DocPreviewInfo::createInfoFromDictionary(answer) : nullptr, a.code,
                                    a.cData);
        return true;
    case kGetCompressFilePreviewInfo:
        if (auto *o = a.observerAs<PreviewListener>())
            o->getCompressFilePreviewInfoRet(
                a.hasAnswer() ? CompressFile::createCompressFileListFromDictionary(answer) : std::nullopt, a.code,
                a.cData);
        return true;
    default:
        return false;
    }
}
