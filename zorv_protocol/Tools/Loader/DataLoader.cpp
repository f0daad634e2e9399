/*
 * Runs one HTTP request per object and hands its outcome to an observer. Starting makes the object
 * hold a reference to itself, enters it in a per-thread set and launches a URLLoader with a timer
 * beside it. The loader's callbacks then gather the body, join it, have it parsed and report.
 * Completion, error, time-out, refusal and cancel compete for one flag under the mutex, and the
 * first to set it decides the outcome. Reporting or cancelling ends by dropping the
 * self-reference, and the set lets whatever still runs be cancelled when its thread or the
 * application ends.
 */
#include "DataLoader.h"

#include "ZorvDisposer.h"
#include "ZorvProtocolLog.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <cstring>
#include <utility>

namespace {
// Answers at least this long have their parsed tree freed on the disposer's thread.
constexpr qsizetype kDisposeElsewhereBytes = 64 * 1024;
// Body pieces shorter than this are gathered into buffers of this size.
constexpr qsizetype kSmallPiece = 64 * 1024;

// The loaders of this thread that keep themselves alive until they report. Those still running when
// the application goes (or their thread finishes) are cancelled and freed then.
struct RunningLoaders {
    QSet<DataLoader *> loaders;
    bool hooked = false;
};

// Being thread-local, the set needs no lock, but a loader must be removed on the same thread that
// added it.
RunningLoaders &running()
{
    thread_local RunningLoaders r;
    return r;
}

void cancelRunning()
{
    // Iterates over a copy, because cancel() on this thread reaches releaseSelf(), which removes
    // the loader from the live set.
    const QSet<DataLoader *> loaders = running().loaders;
    for (DataLoader *l : loaders)
        l->cancel();
    // The deleter from createAs() only posts a deletion. The event loop may no longer run at this
    // point, so the posted deletions are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void track(DataLoader *loader)
{
    RunningLoaders &r = running();
    r.loaders.insert(loader);
    if (r.hooked)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Set only once an application object exists, so a track() call made before that leaves the
    // hook to a later one.
    r.hooked = true;
    if (QThread::currentThread() == app->thread())
        qAddPostRoutine(cancelRunning);
    else // runs on the finishing thread, before it drops its pending deletions
        QObject::connect(QThread::currentThread(), &QThread::finished, QThread::currentThread(), cancelRunning,
                         Qt::DirectConnection);
}
} // namespace

std::shared_ptr<DataLoader> DataLoader::create()
{
    return createAs<DataLoader>();
}

DataLoader::DataLoader() = default;
DataLoader::~DataLoader() = default;

void DataLoader::addArg(const QString &key, const QVariant &value)
{
    if (key.isNull() || !value.isValid() || value.isNull())
        return;
    // A QVariant holding a null QString does not itself count as null in Qt 6, so the string is
    // checked separately.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return;
    // A repeated key keeps its first position and takes the new value: a=1, b=2, a=3 leaves a=3,
    // b=2.
    for (auto &arg : mArgs) {
        if (arg.first == key) {
            arg.second = value;
            return;
        }
    }
    mArgs.append({key, value});
}

void DataLoader::addCookie(const QString &name, const QString &value)
{
    if (name.isNull() || value.isNull())
        return;
    mCookies.insert(name, value);
}

void DataLoader::load()
{
    begin(Start::Get, QByteArray(), QByteArray());
}

void DataLoader::loadByPost()
{
    begin(Start::Post, mContent.isNull() ? QByteArray("") : mContent, mContentType);
}

void DataLoader::loadWithContent(const QByteArray &bytes)
{
    // The bytes "ab\0cd" give the body "ab"; a leading zero byte gives an empty body, made
    // non-null below.
    const qsizetype zero = bytes.indexOf('\0');
    QByteArray body = zero >= 0 ? bytes.left(zero) : bytes;
    if (body.isNull())
        body = QByteArray("");
    begin(Start::Post, body, mContentType == "application/x-www-form-urlencoded" ? QByteArray("text/xml; charset=utf-8")
                                                                                  : mContentType);
}

void DataLoader::begin(Start how, const QByteArray &body, const QByteArray &contentType)
{
    // Needs an owning shared_ptr to exist already, which is why objects come from create().
    mSelf = shared_from_this();
    track(this);
    std::shared_ptr<URLLoader> loader = URLLoader::create();
    // Stored before the request starts, so that cancel() and the time-out can reach the URLLoader;
    // being weak, it does not keep it alive.
    mLoader = loader;
    if (!mTimer) {
        mTimer = new QTimer(this);
        mTimer->setSingleShot(true);
        connect(mTimer, &QTimer::timeout, this, &DataLoader::onTimeOut);
    }
    if (how == Start::Get)
        loader->loadURLByGet(mURL, mArgs, mCookies, this);
    else
        loader->loadURLByPost(mURL, body, mArgs, mCookies, this, contentType);
    driveTimeOut();
}

void DataLoader::driveTimeOut()
{
    // Started once per request and not restarted by arriving data, so the limit covers the whole
    // transfer.
    mTimer->start(ZorvTimeScale::scaledMs(kTimeOutSeconds));
}

void DataLoader::cancelTimeOut()
{
    if (mTimer)
        mTimer->stop();
}

bool DataLoader::claimReport()
{
    // Test and set happen under one lock, so of two competing endings only one gets true.
    QMutexLocker lock(&mMutex);
    if (mReported)
        return false;
    mReported = true;
    return true;
}

bool DataLoader::isCancelled() const
{
    QMutexLocker lock(&mMutex);
    return mCancel;
}

void DataLoader::releaseSelf()
{
    // Must run on the thread that started the loader, since running() is per thread.
    running().loaders.remove(this);
    mSelf.reset();
}

void DataLoader::report(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                        const std::optional<QVariantMap> &dictionary)
{
    std::shared_ptr<DataLoader> keep = mSelf; // alive through the callback
    if (DataLoaderObserver *o = mObserver.get())
        o->loadURLRet(code, headers, data, dictionary, mUserData);
    releaseSelf();
}

void DataLoader::cancel()
{
    {
        // Setting both flags together makes later callbacks fail claimReport(). After a report has
        // been claimed, cancel() changes nothing and isCancelled() stays false.
        QMutexLocker lock(&mMutex);
        if (mCancel || mReported)
            return;
        mCancel = true;
        mReported = true;
    }
    // Called with the mutex released: it is not recursive, and a callback made from inside this
    // call would lock it again.
    if (std::shared_ptr<URLLoader> loader = mLoader.lock())
        loader->cancel();
    if (QThread::currentThread() == thread()) {
        cancelTimeOut();
        releaseSelf();
    } else {
        // The timer and the running set belong to the loader's thread, so the cleanup is queued
        // there; the captured pointer keeps the object alive until it runs.
        std::shared_ptr<DataLoader> self = shared_from_this();
        QMetaObject::invokeMethod(this, [self]() {
            self->cancelTimeOut();
            self->releaseSelf();
        }, Qt::QueuedConnection);
    }
}

// The base class parses nothing, so a completed request reports 200 with no dictionary unless a
// subclass overrides this.
std::optional<QVariantMap> DataLoader::parse(const QByteArray &, QString *)
{
    return std::nullopt;
}

void DataLoader::onResponse(const URLResponse &response, URLLoader *)
{
    mReceivedData = QByteArray();
    mPieces.clear();
    mReceivedBytes = 0;
    mResponseHeaders = response.headers;
    mAnswerCap = ZorvSettings::answerBytes();
    bool known = false;
    // When the length is not a number, known stays false and the cap is enforced by onData()
    // alone.
    const qint64 announced = zorvHeaderValue(response.headers, "Content-Length").trimmed().toLongLong(&known);
    if (known && announced > mAnswerCap) {
        refuseLongAnswer(announced);
        return;
    }
    // Room for the whole body at once, so that it is not copied as it grows.
    mReceivedData.reserve(known && announced > 0 ? announced : 100);
}

void DataLoader::onData(const QByteArray &data, URLLoader *)
{
    {
        QMutexLocker lock(&mMutex);
        if (mReported)
            return;
    }
    // Checked before storing; a body of exactly the cap passes. With a cap of 100 and 90 held, 10
    // more bytes fit and 11 are refused.
    if (mReceivedBytes + data.size() > mAnswerCap) {
        refuseLongAnswer(mReceivedBytes + data.size());
        return;
    }
    mReceivedBytes += data.size();
    // Once a piece exists the first buffer is closed, even with room left, because takeBody() puts
    // it ahead of the pieces and later bytes would land out of order.
    if (mPieces.isEmpty() && mReceivedData.capacity() - mReceivedData.size() >= data.size()) {
        mReceivedData.append(data);
    } else if (!mPieces.isEmpty() && mPieces.last().capacity() - mPieces.last().size() >= data.size()) {
        mPieces.last().append(data);
    } else if (data.size() < kSmallPiece) {
        // Small pieces (a slow connection's) are gathered, so that each does not cost a buffer.
        QByteArray piece;
        piece.reserve(kSmallPiece);
        piece.append(data);
        mPieces.append(piece);
    } else {
        // Large pieces are kept through QByteArray's implicit sharing, without copying their
        // bytes.
        mPieces.append(data);
    }
}

QByteArray DataLoader::takeBody()
{
    if (mPieces.isEmpty())
        return std::exchange(mReceivedData, QByteArray());
    // mReceivedBytes equals the first buffer plus all pieces, as onData() counts each stored byte;
    // the copies below rely on that to fill the buffer exactly.
    QByteArray body(mReceivedBytes, Qt::Uninitialized);
    char *at = body.data();
    std::memcpy(at, mReceivedData.constData(), size_t(mReceivedData.size()));
    at += mReceivedData.size();
    mReceivedData = QByteArray();
    // Each piece is released once copied: the answer is held about once over.
    for (QByteArray &piece : mPieces) {
        std::memcpy(at, piece.constData(), size_t(piece.size()));
        at += piece.size();
        piece = QByteArray();
    }
    mPieces.clear();
    return body;
}

void DataLoader::refuseLongAnswer(qint64 bytes)
{
    cancelTimeOut();
    // Claimed before the transfer is cancelled, so a callback caused by the cancel finds the
    // outcome already decided.
    if (!claimReport())
        return;
    if (std::shared_ptr<URLLoader> loader = mLoader.lock())
        loader->cancel();
    mReceivedData = QByteArray();
    mPieces.clear();
    warnRefused(QStringLiteral("%1 bytes, more than the %2 held in memory").arg(bytes).arg(mAnswerCap));
    report(kTimeOutCode, std::nullopt, QByteArray(), std::nullopt);
}

void DataLoader::warnRefused(const QString &why) const
{
    // The address without its query, which may carry the session's values.
    qCWarning(lcLoader).noquote() << "answer refused:" << why + QLatin1Char(',') << "from"
                                  << QUrl(mURL).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                                         .toString();
}

void DataLoader::onCompleted(URLLoader *)
{
    cancelTimeOut();
    if (!claimReport())
        return;
    QString error;
    QByteArray body = takeBody();
    if (body.isNull())
        body = QByteArray("");
    std::optional<QVariantMap> dictionary = parse(body, &error);
    // parse() may have set this through refuseParsedAnswer(); its result is then dropped, whatever
    // it returned.
    if (!mRefusal.isEmpty()) {
        warnRefused(mRefusal);
        report(kTimeOutCode, std::nullopt, QByteArray(), std::nullopt);
        return;
    }
    // Comes before the dictionary is moved away, since the observer receives it by reference.
    report(200, mResponseHeaders, body, dictionary);
    // A large answer's tree is freed off this thread; the records made from it keep what they share.
    if (dictionary && body.size() >= kDisposeElsewhereBytes)
        ZorvDisposer::later(std::move(*dictionary));
}

void DataLoader::onError(int code, URLLoader *)
{
    cancelTimeOut();
    if (!claimReport())
        return;
    // Headers are passed on if a response had arrived before the failure; a partly received body
    // is not.
    report(code, mResponseHeaders, QByteArray(), std::nullopt);
}

void DataLoader::onTimeOut()
{
    if (!claimReport())
        return;
    if (std::shared_ptr<URLLoader> loader = mLoader.lock())
        loader->cancel();
    report(kTimeOutCode, std::nullopt, QByteArray(), std::nullopt);
}
