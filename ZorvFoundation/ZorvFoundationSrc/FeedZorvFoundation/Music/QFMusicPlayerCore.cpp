/*
 * Wraps one Mervale player, built for either a local file or an http(s) address, and passes
 * playback calls through to it. The factories return nullptr for input they refuse; otherwise they
 * set up the player and register for its two failure notifications, which are filtered to this
 * core's player and posted again under the core's own names. Once the player has been released,
 * the controls do nothing and the state queries answer false.
 */
#include "QFMusicPlayerCore.h"

#include "ZorvFileSystemUtility.h"
#include "ZorvNotificationCenter.h"

namespace {
// The player goes when the event loop next runs: it may be the one posting right now.
void releaseLater(Mervale *m)
{
    if (m) {
        m->stop();
        m->deleteLater();
    }
}
} // namespace

std::unique_ptr<QFMusicPlayerCore> QFMusicPlayerCore::createWithFilePath(const QString &path)
{
    if (!ZorvFileSystemUtility::isFileExist(path))
        return nullptr;
    std::unique_ptr<QFMusicPlayerCore> core(new QFMusicPlayerCore);
    auto *m = new Mervale(QUrl::fromLocalFile(path));
    m->setIsLocalMusic(true);
    m->setFilePath(path);
    // Pointer and deleter are assigned together, because the member starts out with a null deleter
    // that could not release a player.
    core->mMervale = {m, releaseLater};
    core->observe();
    return core;
}

// Expects an unescaped address: a space becomes %20, but a percent sign is escaped too, so %20
// passed in becomes %2520.
QUrl QFMusicPlayerCore::escapedURL(const QString &url)
{
    // The characters a URL may hold stay; every other one is escaped.
    return QUrl::fromEncoded(QUrl::toPercentEncoding(url, "!#$&'()*+,-./:;=?@[]_~"), QUrl::StrictMode);
}

std::unique_ptr<QFMusicPlayerCore> QFMusicPlayerCore::createWithVodUrl(const QString &url)
{
    if (url.isNull())
        return nullptr;
    const QUrl escaped = escapedURL(url);
    const QString scheme = escaped.scheme().toLower();
    // Besides the scheme, an address needs a host and may not carry a user name or password.
    if (!escaped.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || escaped.host().isEmpty() || !escaped.userInfo().isEmpty())
        return nullptr;
    std::unique_ptr<QFMusicPlayerCore> core(new QFMusicPlayerCore);
    core->mPlayURL = url;
    core->mMervale = {new Mervale(escaped), releaseLater};
    core->observe();
    return core;
}

QFMusicPlayerCore::~QFMusicPlayerCore()
{
    // The handlers capture this, so they are unregistered first; mMervale is destroyed after this
    // body, when its deleter stops the player.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

void QFMusicPlayerCore::observe()
{
    auto &center = ZorvNotificationCenter::defaultCenter();
    // Only this core's own player counts.
    auto own = [this](const ZorvNotification &n) { return mMervale && n.object.value<QObject *>() == mMervale.get(); };
    center.addObserver(this, QString::fromLatin1(Mervale::kPlayErrorNotification), [this, own](const ZorvNotification &n) {
        if (own(n))
            onPlayError();
    });
    center.addObserver(this, QString::fromLatin1(Mervale::kCannotPlayNotification),
                       [this, own](const ZorvNotification &n) {
                           if (own(n))
                               onCannotPlay();
                       });
}

void QFMusicPlayerCore::repost(const char *name)
{
    // mPlayURL stays null for a local file, so that notification carries an invalid QVariant.
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name),
                                                             mPlayURL.isNull() ? QVariant() : QVariant(mPlayURL));
}

void QFMusicPlayerCore::onPlayError()
{
    repost(kPlayErrorNotification);
}

void QFMusicPlayerCore::onCannotPlay()
{
    // The player is released before the notification goes out, so receivers already find mervale()
    // null; mPlayURL is kept.
    onPlayDidEnd();
    repost(kCannotPlayNotification);
}

void QFMusicPlayerCore::onPlayDidEnd()
{
    UnInit();
}

void QFMusicPlayerCore::play()
{
    if (mMervale)
        mMervale->start();
}

void QFMusicPlayerCore::pause()
{
    if (mMervale)
        mMervale->pause();
}

void QFMusicPlayerCore::stop()
{
    if (mMervale)
        mMervale->stop();
}

void QFMusicPlayerCore::seekToTime(double seconds)
{
    if (mMervale)
        mMervale->seekToTime(seconds);
}

double QFMusicPlayerCore::calculatedBitRate()
{
    return mMervale ? mMervale->calculatedBitRate() : 0.0;
}

float QFMusicPlayerCore::getDuration()
{
    // Only a duration above one second is kept: 0.8 is asked for again at the next call, while
    // 215.3 is returned from then on, even after UnInit.
    if (mDuration > kKnownDuration)
        return mDuration;
    mDuration = mMervale ? float(mMervale->duration()) : 0.0f;
    return mDuration;
}

float QFMusicPlayerCore::getProgress()
{
    // Without a player the last progress read stays the answer.
    if (mMervale)
        mProgress = float(mMervale->progress());
    return mProgress;
}

bool QFMusicPlayerCore::isPlaying() const { return mMervale && mMervale->isPlaying(); }
bool QFMusicPlayerCore::isPaused() const { return mMervale && mMervale->isPaused(); }
bool QFMusicPlayerCore::isWaiting() const { return mMervale && mMervale->isWaiting(); }
bool QFMusicPlayerCore::isIdle() const { return mMervale && mMervale->isIdle(); }
bool QFMusicPlayerCore::getIsFinished() const { return mMervale && mMervale->isFinishing(); }

void QFMusicPlayerCore::UnInit()
{
    mMervale.reset();
}
