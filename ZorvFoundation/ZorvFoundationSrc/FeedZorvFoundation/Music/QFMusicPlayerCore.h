#pragma once

#include "Mervale.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

// One track on the stream player: a streaming address of the service or a local audio file. The
// player's failures come back as notifications of its own carrying the address as passed in.
// Main thread only.
class QFMusicPlayerCore : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kPlayErrorNotification = "MusicPlayerCore_Play_Error_Notification";
    static constexpr const char *kCannotPlayNotification = "MusicPlayerCore_Cannot_Play_Notification";
    static constexpr float kKnownDuration = 1.0f;

    // None when no file is at the path.
    static std::unique_ptr<QFMusicPlayerCore> createWithFilePath(const QString &path);
    // None for a null string or an address that is not http or https.
    static std::unique_ptr<QFMusicPlayerCore> createWithVodUrl(const QString &url);
    ~QFMusicPlayerCore() override;

    void play();
    void pause();
    void stop();
    void seekToTime(double seconds);
    double calculatedBitRate();
    float getDuration();
    float getProgress();
    bool isPlaying() const;
    bool isPaused() const;
    bool isWaiting() const;
    bool isIdle() const;
    bool getIsFinished() const;
    void setIsFinished(bool finished) { mIsFinished = finished; }
    void UnInit();

    Mervale *mervale() const { return mMervale.get(); }
    QString playURL() const { return mPlayURL; }

    // The address as the player gets it: percent-escaped in UTF-8.
    static QUrl escapedURL(const QString &url);

private:
    QFMusicPlayerCore() = default;
    void observe();
    void onPlayError();
    void onCannotPlay();
    void onPlayDidEnd();
    void repost(const char *name);

    std::unique_ptr<Mervale, void (*)(Mervale *)> mMervale{nullptr, nullptr};
    QString mPlayURL;
    float mDuration = 0;
    float mProgress = 0;
    bool mIsFinished = false;
};
