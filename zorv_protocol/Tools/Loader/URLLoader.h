#pragma once

#include "ZorvHttpConnection.h"
#include "ZorvObserver.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>

class URLLoader;

// Query arguments in the order they were added; a second value for a key replaces the first.
using LoaderArgs = QList<QPair<QString, QVariant>>;
using LoaderCookies = QMap<QString, QString>;

struct URLResponse {
    int status = 0;
    ZorvHttpHeaders headers;
};

class URLLoaderObserver : public virtual ZorvObserver
{
public:
    virtual void onResponse(const URLResponse &response, URLLoader *loader) = 0;
    virtual void onError(int code, URLLoader *loader) {}
    virtual void onCompleted(URLLoader *loader) {}
    // bytes: this piece of the body; total: the body bytes sent so far.
    virtual void onSendedData(qint64 bytes, qint64 total, URLLoader *loader) {}
    virtual void onData(const QByteArray &data, URLLoader *loader) {}
};

// One asynchronous HTTP connection on the event loop of the thread that starts it. It keeps itself
// alive until the connection finished, failed or was cancelled.
class URLLoader : public QObject, public std::enable_shared_from_this<URLLoader>
{
    Q_OBJECT
public:
    enum class Kind { Get, PostBody, PostStream };

    static std::shared_ptr<URLLoader> create();
    ~URLLoader() override;

    void loadURLByGet(const QString &url, const LoaderArgs &args, const LoaderCookies &cookies,
                      URLLoaderObserver *observer);
    void loadURLByPost(const QString &url, const QByteArray &content, const LoaderArgs &args,
                       const LoaderCookies &cookies, URLLoaderObserver *observer,
                       const QByteArray &contentType = "application/x-www-form-urlencoded");
    // The body is read from the stream; it must stay open until the loader reports.
    void loadURLByPost(const QString &url, QIODevice *stream, qint64 size, const LoaderArgs &args,
                       const LoaderCookies &cookies, URLLoaderObserver *observer);

    static QString addArgsToURL(const QString &url, const LoaderArgs &args);
    // The "Cookie" header value, names and values as given; cookies whose name or value is not made of
    // cookie-octets are left out.
    static QByteArray cookieHeader(const LoaderCookies &cookies);
    // True when every byte of the value is a cookie-octet (the empty value included).
    static bool isCookieValue(const QString &value);
    // The caller's cookies with the default set of the kind over them (session cookies only for trusted hosts).
    static LoaderCookies cookiesForRequest(const QString &url, const LoaderCookies &cookies, Kind kind);

    // Safe from any thread; the first call cancels, later calls do nothing.
    void cancel();
    bool isDone() const;
    QString url() const { return mURL; }

private:
    URLLoader();
    void startRequest(Kind kind, const QString &url, const QByteArray &content, QIODevice *stream, qint64 size,
                      const LoaderArgs &args, const LoaderCookies &cookies, URLLoaderObserver *observer,
                      const QByteArray &contentType);
    void abortOnOwnThread();
    void handleResponse(int status, const ZorvHttpHeaders &headers);
    void handleData(const QByteArray &data);
    void handleSent(qint64 piece, qint64 total);
    void handleFinished();
    void handleFailed(int code);

    QString mURL;
    ObserverRef<URLLoaderObserver> mObserver;
    std::atomic<bool> mDone{false}; // flips once: finished, failed or cancelled
    ZorvHttpConnection *mConn = nullptr;
    std::shared_ptr<URLLoader> mSelf;
};
