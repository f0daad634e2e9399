#pragma once

#include "URLLoader.h"

#include <QMutex>
#include <QTimer>
#include <QVariantMap>
#include <optional>

class DataLoaderObserver : public virtual ZorvObserver
{
public:
    // code: 200 with the parsed answer (nullopt when the body does not parse), a transport error code, or
    // -100 on time-out. headers: nullopt when no response arrived.
    virtual void loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                            const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &userData) = 0;
};

// A one-shot request: collects arguments, cookies and an optional body, runs one URLLoader and reports
// exactly once: the parsed answer, the connection's error, or -100 after the time-out. An answer is
// held in memory up to [limits] answerBytes; a longer one (announced or as it comes) is refused
// then, reported as a time-out, with a warning.
// Create it with create() on the thread that starts it; it keeps itself alive until it has reported.
class DataLoader : public QObject, public URLLoaderObserver, public std::enable_shared_from_this<DataLoader>
{
    Q_OBJECT
public:
    static constexpr double kTimeOutSeconds = 36.0;
    static constexpr qint32 kTimeOutCode = -100;

    static std::shared_ptr<DataLoader> create();
    ~DataLoader() override;

    void setURL(const QString &url) { mURL = url; }
    QString url() const { return mURL; }
    void setObserver(DataLoaderObserver *observer) { mObserver.reset(observer); }
    void setUserData(std::shared_ptr<void> userData) { mUserData = std::move(userData); }
    std::shared_ptr<void> userData() const { return mUserData; }
    void setMContent(const QByteArray &content) { mContent = content; }
    QByteArray content() const { return mContent; }
    // Content-Type of a POST body (form-urlencoded unless set; text/xml for loadWithContent).
    void setContentType(const QByteArray &type) { mContentType = type; }

    void addArg(const QString &key, const QVariant &value);
    void addCookie(const QString &name, const QString &value);
    const LoaderArgs &args() const { return mArgs; }
    const LoaderCookies &cookies() const { return mCookies; }

    void load();
    void loadByPost();
    // The bytes before the first zero byte are the body.
    void loadWithContent(const QByteArray &bytes);
    // No report follows. Safe from any thread; later calls do nothing.
    void cancel();
    bool isCancelled() const;

    virtual std::optional<QVariantMap> parse(const QByteArray &data, QString *error);

    // URLLoaderObserver
    void onResponse(const URLResponse &response, URLLoader *loader) override;
    void onData(const QByteArray &data, URLLoader *loader) override;
    void onCompleted(URLLoader *loader) override;
    void onError(int code, URLLoader *loader) override;

protected:
    DataLoader();
    // From parse(): the answer is refused (reported as a time-out, with a warning) for this reason.
    void refuseParsedAnswer(const QString &reason) { mRefusal = reason; }
    template <class T>
    static std::shared_ptr<T> createAs()
    {
        return std::shared_ptr<T>(new T(), [](T *l) { l->deleteLater(); });
    }

private:
    enum class Start { Get, Post };
    void begin(Start how, const QByteArray &body, const QByteArray &contentType);
    void onTimeOut();
    void refuseLongAnswer(qint64 bytes);
    void warnRefused(const QString &why) const;
    void driveTimeOut();
    void cancelTimeOut();
    // Marks the loader reported; false when it already was (or was cancelled).
    bool claimReport();
    void report(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                const std::optional<QVariantMap> &dictionary);
    void releaseSelf();

    ObserverRef<DataLoaderObserver> mObserver;
    std::shared_ptr<void> mUserData;
    std::weak_ptr<URLLoader> mLoader;
    QString mURL;
    LoaderArgs mArgs;
    LoaderCookies mCookies;
    std::optional<ZorvHttpHeaders> mResponseHeaders;
    // The body as it comes: into room reserved for an announced length, else in pieces joined once at
    // the end (a buffer grown as it comes is copied at each growth, held twice at the copy).
    QByteArray mReceivedData;
    QList<QByteArray> mPieces;
    qint64 mReceivedBytes = 0;
    qint64 mAnswerCap = 0;
    QByteArray takeBody();
    QString mRefusal;
    QByteArray mContent;
    QByteArray mContentType = "application/x-www-form-urlencoded";
    bool mCancel = false;
    bool mReported = false;
    mutable QMutex mMutex;
    QTimer *mTimer = nullptr;
    std::shared_ptr<DataLoader> mSelf;
};
