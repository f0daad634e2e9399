#include "ZorvHttpConnection.h"
#include "ZorvPlatformLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QPointer>
#include <QLoggingCategory>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

#include <memory>

#include <sys/socket.h>

namespace {
constexpr qint64 kStreamChunk = 64 * 1024;
// The socket takes at most this much from the system per read. Unbounded reads of a fast body make
// buffers of several MiB that are allocated, faulted in and released again for every piece; pieces
// of at most 1 MiB are reused by the allocator and keep the reading thread's cost near the copy itself.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

bool isPrintableAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}
// Idle keep-alive connections of one thread, by origin. A connection is reused only after an answer
// whose length was known and that did not ask to close; it leaves the pool when the peer closes it
// or after it stayed idle too long.
class IdlePool
{
public:
    static constexpr int kMaxPerOrigin = 6;
    static constexpr int kIdleMs = 10000;

    // The sockets are released before the application object goes: by a post routine on the
    // application's thread, when the thread finishes on any other thread.
    ~IdlePool()
    {
        if (QCoreApplication::instance())
            clear();
        else
            (void)mHolder.release(); // no application left to destroy sockets under: the process is ending
    }

    void clear()
    {
        // A socket being destroyed still signals its close; the pool's handlers must not hear it then.
        for (const Entry &e : std::as_const(mEntries))
            if (e.socket)
                e.socket->disconnect();
        mEntries.clear();
        mHolder.reset();
    }

    QTcpSocket *take(const QByteArray &origin)
    {
        for (qsizetype i = mEntries.size() - 1; i >= 0; --i) {
            Entry e = mEntries.at(i);
            if (e.origin != origin)
                continue;
            mEntries.removeAt(i);
            if (!e.socket)
                continue;
            e.socket->disconnect();
            // Notice a close by the peer that the event loop has not delivered yet.
            if (e.socket->state() == QAbstractSocket::ConnectedState)
                e.socket->waitForReadyRead(0);
            if (e.socket->state() == QAbstractSocket::ConnectedState && e.socket->bytesAvailable() == 0
                && e.idle.elapsed() < kIdleMs)
                return e.socket;
            e.socket->abort();
            e.socket->deleteLater();
        }
        return nullptr;
    }

    void put(const QByteArray &origin, QTcpSocket *socket)
    {
        int count = 0;
        for (const auto &e : mEntries)
            if (e.origin == origin)
                ++count;
        if (count >= kMaxPerOrigin) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->disconnect();
        socket->setParent(holder());
        QPointer<QTcpSocket> guard(socket);
        auto drop = [this, guard]() {
            for (qsizetype i = 0; i < mEntries.size(); ++i) {
                if (mEntries.at(i).socket == guard) {
                    mEntries.removeAt(i);
                    break;
                }
            }
            if (guard) {
                guard->disconnect();
                guard->abort();
                guard->deleteLater();
            }
        };
        QObject::connect(socket, &QTcpSocket::disconnected, socket, drop);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, drop);
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, drop);
        QElapsedTimer t;
        t.start();
        mEntries.append(Entry{origin, guard, t});
    }

private:
    struct Entry {
        QByteArray origin;
        QPointer<QTcpSocket> socket;
        QElapsedTimer idle;
    };

    // The parent of the idle sockets, created on the pool's thread with the first one.
    QObject *holder();

    QList<Entry> mEntries;
    std::unique_ptr<QObject> mHolder;
};

IdlePool &idlePool()
{
    thread_local IdlePool pool;
    return pool;
}

void clearMainThreadPool()
{
    idlePool().clear();
}

QObject *IdlePool::holder()
{
    if (mHolder)
        return mHolder.get();
    mHolder = std::make_unique<QObject>();
    QCoreApplication *app = QCoreApplication::instance();
    QThread *thread = QThread::currentThread();
    if (app && thread == app->thread()) {
        static bool routineAdded = false;
        if (!routineAdded) {
            routineAdded = true;
            qAddPostRoutine(clearMainThreadPool);
        }
    } else {
        // Runs on the finishing thread while its event dispatcher still exists.
        QObject::connect(thread, &QThread::finished, mHolder.get(), [] { idlePool().clear(); }, Qt::DirectConnection);
    }
    return mHolder.get();
}

} // namespace

ZorvHttpConnection::ZorvHttpConnection(QObject *parent)
    : QObject(parent)
{
}

ZorvHttpConnection::~ZorvHttpConnection()
{
    closeSocket();
}

void ZorvHttpConnection::start(const Request &request)
{
    mRequest = request;
    const QUrl url(request.url);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        mState = State::Connecting;
        QMetaObject::invokeMethod(this, [this]() { fail(ZorvHttpError::BadUrl); }, Qt::QueuedConnection);
        return;
    }

    // The target as written by the caller, so the query's encoding reaches the wire unchanged.
    const QString text = request.url;
    const qsizetype authorityStart = text.indexOf(QLatin1String("://")) + 3;
    qsizetype pathStart = authorityStart;
    while (pathStart < text.size() && text.at(pathStart) != QLatin1Char('/') && text.at(pathStart) != QLatin1Char('?')
           && text.at(pathStart) != QLatin1Char('#'))
        ++pathStart;
    QString target = text.mid(pathStart);
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        target.truncate(hash);
    if (isPrintableAscii(target)) {
        mTarget = target.toLatin1();
    } else {
        mTarget = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    }
    if (mTarget.isEmpty() || mTarget.startsWith('?'))
        mTarget.prepend('/');

    mTls = scheme == QLatin1String("https");
    const int port = url.port(mTls ? 443 : 80);
    mPort = quint16(port);
    mHost = url.host();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (port != (mTls ? 443 : 80))
        host += ':' + QByteArray::number(port);

    QByteArray head = mRequest.method + ' ' + mTarget + " HTTP/1.1\r\nHost: " + host + "\r\n";
    const bool hasBody = mRequest.bodyStream || !mRequest.body.isNull() || mRequest.method == "POST";
    mBodyTotal = mRequest.bodyStream ? qMax<qint64>(0, mRequest.bodySize) : mRequest.body.size();
    bool hasLength = false;
    for (const auto &h : mRequest.headers) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            hasLength = true;
        head += h.first + ": " + h.second + "\r\n";
    }
    if (hasBody && !hasLength)
        head += "Content-Length: " + QByteArray::number(mBodyTotal) + "\r\n";
    head += "\r\n";
    mHead = head;

    mOrigin = scheme.toLatin1() + "://" + host;
    mRetried = false;
    // A body read from a stream cannot be sent again, so it always gets a connection of its own.
    openSocket(!mRequest.bodyStream);
}

// Takes an idle connection of the origin when allowed, else connects a new one; the head is written
// once the socket is ready. A plain socket serves "http": making a TLS socket loads and sets up the
// TLS backend, which a program that never speaks TLS does not need. The pool is by origin, scheme
// included, so an idle "https" connection is always a TLS socket.
QTcpSocket *ZorvHttpConnection::openSocket(bool allowReuse)
{
    QTcpSocket *reused = allowReuse ? idlePool().take(mOrigin) : nullptr;
    QTcpSocket *socket = reused ? reused : mTls ? new QSslSocket(this) : new QTcpSocket(this);
    if (reused)
        reused->setParent(this);
    mSocket = socket;
    mReused = reused != nullptr;
    mParser.reset(mRequest.method);
    mHeadBytesPending = 0;
    mBodyWritten = 0;
    mBodyQueued = 0;
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &ZorvHttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &ZorvHttpConnection::onBytesWritten);
    connect(socket, &QTcpSocket::errorOccurred, this, &ZorvHttpConnection::onSocketError);
    connect(socket, &QTcpSocket::disconnected, this, &ZorvHttpConnection::onDisconnected);
    mState = State::Connecting;
    if (reused) {
        // At the next turn, so that a request cancelled in the turn that started it never reaches the wire.
        QMetaObject::invokeMethod(this, &ZorvHttpConnection::onConnected, Qt::QueuedConnection);
    } else if (mTls) {
        auto *tls = static_cast<QSslSocket *>(socket);
        connect(tls, &QSslSocket::encrypted, this, &ZorvHttpConnection::onConnected);
        connect(tls, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &) {
            // Certificates are verified; any error ends the exchange.
            fail(ZorvHttpError::TlsFailed);
        });
        tls->connectToHostEncrypted(mHost, mPort);
    } else {
        connect(socket, &QTcpSocket::connected, this, &ZorvHttpConnection::onConnected);
        socket->connectToHost(mHost, mPort);
    }
    return socket;
}

void ZorvHttpConnection::onConnected()
{
    if (mState != State::Connecting || !mSocket)
        return;
    mState = State::Exchanging;
    if (headOnly()) {
        sendHeadAlone();
        return;
    }
    mHeadBytesPending = mHead.size();
    mSocket->write(mHead);
    if (!mRequest.bodyStream) {
        if (!mRequest.body.isEmpty())
            mSocket->write(mRequest.body);
        mBodyQueued = mRequest.body.size();
    } else {
        writeMoreBody();
    }
}

// A request of a head alone goes on the wire now rather than when the socket next reports that it can
// write. A plain socket with nothing queued takes it straight from here, without the socket's write
// notifier switched on and off again for it; what the system does not take goes the socket's own way.
void ZorvHttpConnection::sendHeadAlone()
{
    qint64 sent = 0;
    if (!mTls && mSocket->bytesToWrite() == 0 && mSocket->socketDescriptor() >= 0) {
        const ssize_t n = ::send(int(mSocket->socketDescriptor()), mHead.constData(), size_t(mHead.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent = n;
    }
    mHeadBytesPending = mHead.size() - sent;
    if (mHeadBytesPending == 0)
        return;
    mSocket->write(mHead.constData() + sent, mHeadBytesPending);
    // Last: a failure is handled (and may end the exchange) inside.
    mSocket->flush();
}

void ZorvHttpConnection::writeMoreBody()
{
    if (!mRequest.bodyStream || !mSocket)
        return;
    while (mBodyQueued < mBodyTotal && mSocket->bytesToWrite() < 4 * kStreamChunk) {
        const QByteArray piece = mRequest.bodyStream->read(qMin(kStreamChunk, mBodyTotal - mBodyQueued));
        if (piece.isEmpty()) {
            fail(ZorvHttpError::BodyReadFailed);
            return;
        }
        mBodyQueued += piece.size();
        mSocket->write(piece);
    }
}

void ZorvHttpConnection::onBytesWritten(qint64 n)
{
    if (mState != State::Exchanging)
        return;
    qint64 bodyPart = n;
    if (mHeadBytesPending > 0) {
        const qint64 head = qMin(mHeadBytesPending, n);
        mHeadBytesPending -= head;
        bodyPart -= head;
    }
    if (bodyPart > 0) {
        mBodyWritten += bodyPart;
        Q_EMIT bodySent(bodyPart, mBodyWritten);
    }
    if (mState == State::Exchanging)
        writeMoreBody();
}

void ZorvHttpConnection::onReadyRead()
{
    if (!mSocket || mState != State::Exchanging)
        return;
    mParser.feed(mSocket->readAll());
    drain();
}

// Hands on what the parser found; a receiver may abort the exchange in any signal.
void ZorvHttpConnection::drain()
{
    while (mState == State::Exchanging) {
        switch (mParser.next()) {
        case ZorvHttpResponseParser::Event::NeedMore:
            return;
        case ZorvHttpResponseParser::Event::Head:
            Q_EMIT responseReceived(mParser.status(), mParser.headers());
            break;
        case ZorvHttpResponseParser::Event::Body: {
            const QByteArray piece = mParser.takePiece();
            if (!piece.isEmpty())
                Q_EMIT dataReceived(piece);
            break;
        }
        case ZorvHttpResponseParser::Event::Done:
            complete();
            return;
        case ZorvHttpResponseParser::Event::Error:
            fail(mParser.error());
            return;
        }
    }
}

// A kept connection may have been closed by the server just before the request reached it: a request
// that is safe to repeat goes once more on a fresh connection. A POST is never sent twice.
bool ZorvHttpConnection::retryOnFreshConnection()
{
    if (!mReused || mRetried || mParser.receivedAny() || mRequest.bodyStream
        || (mRequest.method != "GET" && mRequest.method != "HEAD"))
        return false;
    mRetried = true;
    closeSocket();
    qCDebug(lcHttp) << "kept connection lost before the answer; sending again on a fresh one";
    openSocket(false);
    return true;
}

void ZorvHttpConnection::onDisconnected()
{
    if (mState == State::Done || mState == State::Idle)
        return;
    if (mSocket)
        mParser.feed(mSocket->readAll());
    if (retryOnFreshConnection())
        return;
    mParser.feedEnd();
    drain();
    if (mState != State::Done)
        fail(ZorvHttpError::RemoteHostClosed);
}

void ZorvHttpConnection::onSocketError()
{
    if (!mSocket || mState == State::Done || mState == State::Idle)
        return;
    const auto err = mSocket->error();
    if (err == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    if (retryOnFreshConnection())
        return;
    int code = ZorvHttpError::Unknown;
    switch (err) {
    case QAbstractSocket::ConnectionRefusedError: code = ZorvHttpError::ConnectionRefused; break;
    case QAbstractSocket::HostNotFoundError: code = ZorvHttpError::HostNotFound; break;
    case QAbstractSocket::SocketTimeoutError: code = ZorvHttpError::SocketTimeout; break;
    case QAbstractSocket::NetworkError: code = ZorvHttpError::NetworkUnreachable; break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: code = ZorvHttpError::TlsFailed; break;
    default: break;
    }
    fail(code);
}

void ZorvHttpConnection::complete()
{
    if (mState == State::Done)
        return;
    const bool reusable = mSocket && mParser.keepAlive() && mSocket->bytesAvailable() == 0
                          && mSocket->bytesToWrite() == 0 && mSocket->state() == QAbstractSocket::ConnectedState
                          && !mRequest.bodyStream;
    mState = State::Done;
    if (reusable) {
        QTcpSocket *s = mSocket;
        mSocket = nullptr;
        s->disconnect(this);
        idlePool().put(mOrigin, s);
    } else {
        closeSocket();
    }
    Q_EMIT finished();
}

void ZorvHttpConnection::fail(int code)
{
    if (mState == State::Done)
        return;
    mState = State::Done;
    closeSocket();
    qCDebug(lcHttp) << "HTTP exchange failed with" << code;
    Q_EMIT failed(code);
}

void ZorvHttpConnection::abort()
{
    mState = State::Done;
    closeSocket();
}

void ZorvHttpConnection::closeSocket()
{
    if (!mSocket)
        return;
    QTcpSocket *s = mSocket;
    mSocket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}
