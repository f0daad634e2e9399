/*
 * Uploads one local file and then polls the service until the outcome is known. run() checks the
 * address and the file, fills the cookies and starts the POST; the end of the POST only sets a
 * timer for queryStatus(). Each answer arrives in loadURLRet(), which either reports the end or
 * sets the timer again, until mQueryCount reaches its limit. The file stream belongs to the task
 * and must outlive the loader that reads it.
 */
#include "UploadTask.h"

#include "AnswerValue.h"
#include "FeedZorvThread.h"
#include "FileProxy.h"
#include "JSONLoader.h"
#include "Util.h"
#include "ZorvSettings.h"
#include "ZorvFormat.h"
#include "ZorvTimeScale.h"
#include "ZorvProtocolLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

std::shared_ptr<UploadTask> UploadTask::create()
{
    return std::shared_ptr<UploadTask>(new UploadTask());
}

UploadTask::~UploadTask() = default;

QString UploadTask::pathsArgument(const QString &remotePath)
{
    // Built by the JSON writer so that special characters are escaped: a"b becomes ["a\"b"].
    return QString::fromUtf8(QJsonDocument(QJsonArray{remotePath}).toJson(QJsonDocument::Compact));
}

bool UploadTask::isAcceptableUploadUrl(const QString &url)
{
    if (!AnswerValue::isWebUrl(url))
        return false;
    // Strict parsing keeps QUrl from repairing a malformed address, which its default mode would
    // do, before the host is judged.
    return ZorvSettings::isTrustedUrl(QUrl(url, QUrl::StrictMode));
}

qint32 UploadTask::statusOfAnswer(const QVariantMap &answer)
{
    // Both codes share one range of numbers: rtn 0 with _status 4 gives 4, while rtn 7 gives 7
    // whatever the data holds, and loadURLRet() then asks again.
    const qint32 rtn = AnswerValue::int32(answer, QStringLiteral("rtn"));
    if (rtn != 0)
        return rtn;
    const QVariantList data = AnswerValue::list(answer, QStringLiteral("data"));
    if (data.isEmpty() || !AnswerValue::isMap(data.first()))
        return 0;
    return AnswerValue::int32(data.first().toMap(), QStringLiteral("_status"));
}

void UploadTask::run()
{
    Task::run();
    if (mState() == StateStopped)
        return; // stopped before it ran: nothing is sent
    // A task that is run again gets its full number of queries.
    mQueryCount = 0;
    // Tests for null, not empty: an empty peer id set by the caller is kept.
    if (peerID.isNull())
        peerID = Util::getPeerId();

    // Without a registration the URL is null and is refused by the check below like any other
    // unusable address.
    const QString url = mInfo ? mInfo->mUploadURL : QString();
    if (!isAcceptableUploadUrl(url) || !URLLoader::isCookieValue(nodeID) || !URLLoader::isCookieValue(transactionID)) {
        qCWarning(lcTransfer) << "upload refused: unusable upload address or transfer values";
        deliverFailed();
        return;
    }

    const QString size = QString::number(fileSize);
    mCookies.clear();
    mCookies.insert(QStringLiteral("sessionid"), sessionID);
    mCookies.insert(QStringLiteral("userid"), userID);
    mCookies.insert(QStringLiteral("peerid"), peerID);
    mCookies.insert(QStringLiteral("transactionid"), transactionID);
    mCookies.insert(QStringLiteral("nodeid"), nodeID);
    mCookies.insert(QStringLiteral("encrypttype"), QStringLiteral("0"));
    mCookies.insert(QStringLiteral("iscompress"), QStringLiteral("0"));
    mCookies.insert(QStringLiteral("filesize"), size);
    // The whole file is one chunk: for 5000 bytes, filesize and chunksize are both 5000 and
    // chunkseq is 0.
    mCookies.insert(QStringLiteral("chunksize"), size);
    mCookies.insert(QStringLiteral("chunkseq"), QStringLiteral("0"));

    mStream = std::make_unique<QFile>(mPath);
    // The size is read only after a successful open. A file shorter than fileSize is refused,
    // since the POST is told to send that many bytes; a longer one passes.
    if (mPath.isEmpty() || !mStream->open(QIODevice::ReadOnly) || quint64(mStream->size()) < fileSize) {
        qCWarning(lcTransfer) << "upload refused: the local file cannot be read";
        closeStream();
        deliverFailed();
        return;
    }
    QIODevice *stream = mStream.get();
    const bool started = beginTransfer([&](URLLoader &loader) {
        loader.loadURLByPost(url, stream, qint64(fileSize), LoaderArgs(), mCookies, this);
    });
    if (!started) {
        closeStream();
        return;
    }
    if (auto progress = mTaskInfo())
        progress->updateProgress(0);
}

void UploadTask::closeStream()
{
    if (mStream)
        mStream->close();
    mStream.reset();
}

void UploadTask::onResponse(const URLResponse &response, URLLoader *)
{
    qCDebug(lcTransfer) << "onCompleted!" << response.status;
}

void UploadTask::onData(const QByteArray &, URLLoader *) {}

void UploadTask::onSendedData(qint64 bytes, qint64 total, URLLoader *)
{
    float speed = 0;
    // The progress record is optional; without one the listener is told a speed of 0.
    if (auto progress = mTaskInfo()) {
        progress->updateProgress(quint64(qMax<qint64>(0, bytes)));
        speed = float(progress->mSpeed.load());
    }
    std::shared_ptr<UploadTask> self = selfAs<UploadTask>();
    const QString path = mPath;
    // Clamped before the conversion: -1 would otherwise turn into 18446744073709551615.
    const quint64 sent = quint64(qMax<qint64>(0, total));
    performOnStartingThread([self, path, sent, speed]() {
        // The delegate is looked up on delivery, so one replaced or cleared since the call was
        // queued is not told.
        if (UploadTaskListener *l = self->mDelegate.get())
            l->onUploading(path, sent, speed);
    });
}

void UploadTask::onCompleted(URLLoader *)
{
    // The loader goes before the stream it reads from. The timer set next holds the task, which
    // thereby outlives endTransfer() until the query runs.
    releaseLoader();
    closeStream();
    scheduleQuery(kFirstQuerySeconds);
    endTransfer();
}

void UploadTask::onError(int code, URLLoader *)
{
    qCWarning(lcTransfer) << "upload failed:" << code;
    // A failed POST ends the upload without a status query; the queued report keeps the task alive
    // past endTransfer().
    deliverFailed();
    releaseLoader();
    closeStream();
    endTransfer();
}

void UploadTask::scheduleQuery(double seconds)
{
    std::shared_ptr<UploadTask> self = selfAs<UploadTask>();
    // The context object makes the timer fire on that object's thread, so the query does not run
    // on whichever thread set it.
    QTimer::singleShot(ZorvTimeScale::scaledMs(seconds), FeedZorvThread::instance()->context(),
                       [self]() { self->queryStatus(); });
}

void UploadTask::queryStatus()
{
    // Ten queries go out, at 4, 7 and so on up to 31 seconds before scaling, plus the time the
    // answers take. If the tenth answer settles nothing either, the call after it reports the
    // failure.
    if (mQueryCount >= kMaxQueries) {
        deliverFailed();
        return;
    }
    std::shared_ptr<JSONLoader> loader = JSONLoader::create();
    loader->setURL(zformat(QStringLiteral("%@/file/query?onlyjson=1"), {ZorvSettings::mainBase()}));
    loader->addArg(QStringLiteral("userId"), userID);
    loader->addArg(QStringLiteral("transactionId"), transactionID);
    loader->addArg(QStringLiteral("paths"), pathsArgument(mRemotePath));
    loader->setObserver(this);
    // The query keeps the task alive until it has answered.
    loader->setUserData(shared_from_this());
    loader->load();
    ++mQueryCount;
}

void UploadTask::loadURLRet(qint32, const std::optional<ZorvHttpHeaders> &, const QByteArray &,
                            const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &)
{
    // A query without a readable answer does not fail the upload; it uses up one of the ten tries.
    if (!dictionary) {
        scheduleQuery(kQueryIntervalSeconds);
        return;
    }
    const qint32 status = statusOfAnswer(*dictionary);
    // 4 completes the upload, 3 or 5 fails it, and any other number, such as the 0 of an answer
    // without data, leads to another query.
    if (status == kStatusStored)
        deliverCompleted();
    else if (status == kStatusFailed || status == kStatusRefused)
        deliverFailed();
    else
        scheduleQuery(kQueryIntervalSeconds);
}

void UploadTask::deliverFailed()
{
    // Only queues the report; releasing the loader, the stream and the transfer is left to the
    // caller.
    std::shared_ptr<UploadTask> self = selfAs<UploadTask>();
    const QString path = mPath;
    performOnStartingThread([self, path]() {
        if (UploadTaskListener *l = self->mDelegate.get())
            l->onUploadFailed(path);
    });
}

void UploadTask::deliverCompleted()
{
    std::shared_ptr<UploadTask> self = selfAs<UploadTask>();
    const QString path = mPath;
    performOnStartingThread([self, path]() {
        if (UploadTaskListener *l = self->mDelegate.get())
            l->onUploadCompleted(path);
    });
}
