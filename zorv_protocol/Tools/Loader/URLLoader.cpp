/*
 * Runs one HTTP request and reports its course to an observer. The three load calls lead to
 * startRequest(), which builds the URL, merges the cookies, sets the headers and connects the
 * connection's signals to the handlers before starting it. mSelf then keeps the loader alive, and
 * mDone decides between finish, failure and cancel: whichever flips it first wins and the others
 * do nothing. mDone is never cleared, so a loader serves a single request.
 */
#include "URLLoader.h"

#include "RequestDefaults.h"
#include "Util.h"
#include "ZorvSettings.h"
#include "ZorvShared.h"

#include <QThread>

namespace {

// Cookies withheld from hosts that are not trusted. The list also holds sessionid, which the
// default set does not make, so one given by the caller is removed too.
const char *const kSessionCookies[] = {"vantorid", "userid", "clientsessionid", "jumpkey", "sessionid", "peerid"};

// Rejects blanks, controls, non-ASCII bytes and the HTTP separators. A name holding '=' or ';'
// would be split or ended early by whoever reads the header.
bool isTokenChar(uchar c)
{
    if (c <= 0x20 || c >= 0x7f)
        return false;
    switch (c) {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':': case '\\': case '"':
    case '/': case '[': case ']': case '?': case '=': case '{': case '}':
        return false;
    default:
        return true;
    }
}

// The gaps between these ranges are the double quote (0x22), comma (0x2C), semicolon (0x3B) and
// backslash (0x5C); space, controls and bytes from 0x7F up fail as well. A line break therefore
// cannot enter the header through a value.
bool isCookieOctet(uchar c)
{
    return c == 0x21 || (c >= 0x23 && c <= 0x2B) || (c >= 0x2D && c <= 0x3A) || (c >= 0x3C && c <= 0x5B)
           || (c >= 0x5D && c <= 0x7E);
}

// A cookie name is a non-empty token.
bool isCookieName(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (uchar c : name)
        if (!isTokenChar(c))
            return false;
    return true;
}

bool isCookieValueText(const QByteArray &value)
{
    // Read as uchar, so the UTF-8 bytes of a non-ASCII letter come out above 0x7E and fail. An
    // empty value passes, as the loop never runs.
    for (uchar c : value)
        if (!isCookieOctet(c))
            return false;
    return true;
}

} // namespace

std::shared_ptr<URLLoader> URLLoader::create()
{
    // deleteLater() leaves the destruction to the loader's own event loop, so dropping the last
    // reference inside a handler or on another thread does not destroy the object under running
    // code.
    return std::shared_ptr<URLLoader>(new URLLoader(), [](URLLoader *l) { l->deleteLater(); });
}

URLLoader::URLLoader() = default;
URLLoader::~URLLoader() = default;

// Each pair is appended with '&' in list order, so the url must already hold its '?': "p?x=1" with
// a=2 becomes "p?x=1&a=2". A null url stays null.
QString URLLoader::addArgsToURL(const QString &url, const LoaderArgs &args)
{
    if (url.isNull())
        return url;
    QString out = url;
    for (const auto &[key, value] : args)
        out += QLatin1Char('&') + Util::stringByURLEncoding(key) + QLatin1Char('=') + Util::stringByURLEncoding(value);
    return out;
}

bool URLLoader::isCookieValue(const QString &value)
{
    return isCookieValueText(value.toUtf8());
}

QByteArray URLLoader::cookieHeader(const LoaderCookies &cookies)
{
    QByteArray header;
    for (auto it = cookies.constBegin(); it != cookies.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toUtf8();
        if (!isCookieName(name) || !isCookieValueText(value))
            continue;
        // Tests the header and not the position, so a skipped first cookie leaves no stray
        // separator: a rejected cookie followed by a=1 and an empty b gives "a=1; b=".
        if (!header.isEmpty())
            header += "; ";
        header += name;
        header += '=';
        header += value;
    }
    return header;
}

LoaderCookies URLLoader::cookiesForRequest(const QString &url, const LoaderCookies &callerCookies, Kind kind)
{
    LoaderCookies cookies = callerCookies;
    const LoaderCookies defaults =
        RequestDefaults::cookies(kind == Kind::PostStream ? RequestDefaults::CookieSet::Stream : RequestDefaults::CookieSet::Full);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        // A null default also removes the caller's cookie of that name, so the caller cannot
        // supply a value the session lacks. A name the set omits altogether, such as userid for a
        // stream, keeps the caller's value at this step.
        if (it.value().isNull())
            cookies.remove(it.key());
        else
            cookies.insert(it.key(), it.value());
    }

    // Session values go only to the configured service and the trusted hosts.
    if (!ZorvSettings::isTrustedUrl(QUrl(url))) {
        // Runs after the merge, so it strips these names whether they came from the defaults or
        // from the caller.
        for (const char *name : kSessionCookies)
            cookies.remove(QString::fromLatin1(name));
    }
    return cookies;
}

void URLLoader::loadURLByGet(const QString &url, const LoaderArgs &args, const LoaderCookies &cookies,
                             URLLoaderObserver *observer)
{
    startRequest(Kind::Get, url, QByteArray(), nullptr, 0, args, cookies, observer, QByteArray());
}

void URLLoader::loadURLByPost(const QString &url, const QByteArray &content, const LoaderArgs &args,
                              const LoaderCookies &cookies, URLLoaderObserver *observer,
                              const QByteArray &contentType)
{
    // Null content becomes an empty, non-null body, sent with a Content-Length of 0.
    startRequest(Kind::PostBody, url, content.isNull() ? QByteArray("") : content, nullptr, 0, args, cookies, observer,
                 contentType);
}

void URLLoader::loadURLByPost(const QString &url, QIODevice *stream, qint64 size, const LoaderArgs &args,
                              const LoaderCookies &cookies, URLLoaderObserver *observer)
{
    startRequest(Kind::PostStream, url, QByteArray(), stream, size, args, cookies, observer, QByteArray());
}

void URLLoader::startRequest(Kind kind, const QString &url, const QByteArray &content, QIODevice *stream, qint64 size,
                             const LoaderArgs &args, const LoaderCookies &cookies, URLLoaderObserver *observer,
                             const QByteArray &contentType)
{
    mURL = addArgsToURL(url, args);
    mObserver.reset(observer);

    ZorvHttpConnection::Request request;
    request.method = kind == Kind::Get ? "GET" : "POST";
    request.url = mURL;
    const QByteArray cookie = cookieHeader(cookiesForRequest(mURL, cookies, kind));
    if (!cookie.isEmpty())
        request.headers.append({"Cookie", cookie});
    const QString referer = ZorvSettings::homePage();
    if (!referer.isEmpty())
        request.headers.append({"Referer", referer.toUtf8()});
    if (kind == Kind::PostBody) {
        request.body = content;
        request.headers.append({"Content-Length", QByteArray::number(content.size())});
        request.headers.append(qMakePair(QByteArray("User-Agent"), QByteArray("Mozilla/4.0")));
        request.headers.append(qMakePair(QByteArray("Accept-Encoding"), QByteArray("")));
        if (!contentType.isEmpty())
            request.headers.append({"Content-Type", contentType});
    } else if (kind == Kind::PostStream) {
        request.bodyStream = stream;
        request.bodySize = size;
        request.headers.append({"Content-Length", QByteArray::number(size)});
        request.headers.append(qMakePair(QByteArray("Connection"), QByteArray("Keep-alive")));
    }

    mConn = new ZorvHttpConnection(this);
    connect(mConn, &ZorvHttpConnection::responseReceived, this, &URLLoader::handleResponse);
    connect(mConn, &ZorvHttpConnection::dataReceived, this, &URLLoader::handleData);
    connect(mConn, &ZorvHttpConnection::bodySent, this, &URLLoader::handleSent);
    connect(mConn, &ZorvHttpConnection::finished, this, &URLLoader::handleFinished);
    connect(mConn, &ZorvHttpConnection::failed, this, &URLLoader::handleFailed);
    // Needs a loader owned by a shared_ptr, which create() ensures. From here the caller may drop
    // its own reference; the end handlers and the abort release this one.
    mSelf = shared_from_this();
    if (kind == Kind::PostStream && !stream) {
        // Queued, so the observer hears of the missing stream after the load call has returned,
        // not inside it. A cancel() that comes first wins, because handleFailed() checks mDone.
        QMetaObject::invokeMethod(this, [this]() { handleFailed(ZorvHttpError::BodyReadFailed); }, Qt::QueuedConnection);
        return;
    }
    mConn->start(request);
}

bool URLLoader::isDone() const
{
    return mDone.load();
}

void URLLoader::cancel()
{
    // Flipping mDone first makes the handlers drop what the connection still signals, so a
    // cancelled request brings neither onError() nor onCompleted().
    if (mDone.exchange(true))
        return;
    if (QThread::currentThread() == thread()) {
        abortOnOwnThread();
    } else {
        // The connection is aborted only on the loader's thread. The captured reference keeps the
        // loader alive until the queued call has run.
        std::shared_ptr<URLLoader> self = shared_from_this();
        QMetaObject::invokeMethod(this, [self]() { self->abortOnOwnThread(); }, Qt::QueuedConnection);
    }
}

void URLLoader::abortOnOwnThread()
{
    // mConn is still null when cancel() comes before a load call.
    if (mConn)
        mConn->abort();
    mSelf.reset();
}

void URLLoader::handleResponse(int status, const ZorvHttpHeaders &headers)
{
    if (isDone())
        return;
    if (URLLoaderObserver *o = mObserver.get())
        o->onResponse(URLResponse{status, headers}, this);
}

void URLLoader::handleData(const QByteArray &data)
{
    if (isDone())
        return;
    if (URLLoaderObserver *o = mObserver.get())
        o->onData(data, this);
}

void URLLoader::handleSent(qint64 piece, qint64 total)
{
    if (isDone())
        return;
    if (URLLoaderObserver *o = mObserver.get())
        o->onSendedData(piece, total, this);
}

void URLLoader::handleFinished()
{
    // Set before the observer is told, so isDone() is already true inside onCompleted() and a
    // cancel() from there returns at once.
    if (mDone.exchange(true))
        return;
    if (URLLoaderObserver *o = mObserver.get())
        o->onCompleted(this);
    // Released last, so the loader handed to the observer stays alive through the call.
    mSelf.reset();
}

void URLLoader::handleFailed(int code)
{
    if (mDone.exchange(true))
        return;
    if (URLLoaderObserver *o = mObserver.get())
        o->onError(code, this);
    mSelf.reset();
}
