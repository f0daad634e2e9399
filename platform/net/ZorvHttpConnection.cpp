#include "ZorvHttpConnection.h"
#include "ZorvPlatformLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QLoggingCategory>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace {
constexpr qint64 kStreamChunk = 64 * 1024;
constexpr qint64 kMaxHeaderBytes = 256 * 1024;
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
        mEntries.clear();
        mHolder.reset();
    }

    QSslSocket *take(const QByteArray &origin)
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

    void put(const QByteArray &origin, QSslSocket *socket)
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
        QPointer<QSslSocket> guard(socket);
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
        QPointer<QSslSocket> socket;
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

QByteArray zorvHeaderValue(const ZorvHttpHeaders &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    return QByteArray();
}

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

    const bool tls = scheme == QLatin1String("https");
    const int port = url.port(tls ? 443 : 80);
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (port != (tls ? 443 : 80))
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

    mOrigin = scheme.toLatin1() + "://" + host;
    // A body read from a stream cannot be sent again, so it always gets a connection of its own.
    QSslSocket *reused = mRequest.bodyStream ? nullptr : idlePool().take(mOrigin);
    QSslSocket *socket = reused ? reused : new QSslSocket(this);
    if (reused)
        reused->setParent(this);
    mSocket = socket;
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &ZorvHttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &ZorvHttpConnection::onBytesWritten);
    connect(socket, &QTcpSocket::errorOccurred, this, &ZorvHttpConnection::onSocketError);
    connect(socket, &QTcpSocket::disconnected, this, &ZorvHttpConnection::onDisconnected);
    mBuffer = head;  // the head waits here until the socket is ready
    mState = State::Connecting;
    if (reused) {
        QMetaObject::invokeMethod(this, &ZorvHttpConnection::onConnected, Qt::QueuedConnection);
    } else if (tls) {
        connect(socket, &QSslSocket::encrypted, this, &ZorvHttpConnection::onConnected);
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &) {
            // Certificates are verified; any error ends the exchange.
            fail(ZorvHttpError::TlsFailed);
        });
        socket->connectToHostEncrypted(url.host(), quint16(port));
    } else {
        connect(socket, &QTcpSocket::connected, this, &ZorvHttpConnection::onConnected);
        socket->connectToHost(url.host(), quint16(port));
    }
}

void ZorvHttpConnection::onConnected()
{
    if (mState != State::Connecting)
        return;
    mState = State::Sending;
    const QByteArray head = mBuffer;
    mBuffer.clear();
    mHeadBytesPending = head.size();
    mSocket->write(head);
    if (!mRequest.bodyStream) {
        if (!mRequest.body.isEmpty())
            mSocket->write(mRequest.body);
        mBodyQueued = mRequest.body.size();
    } else {
        writeMoreBody();
    }
    mState = State::StatusLine;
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
    if (mState == State::Done || mState == State::Idle)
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
    if (mState != State::Done)
        writeMoreBody();
}

void ZorvHttpConnection::onReadyRead()
{
    if (!mSocket || mState == State::Done || mState == State::Idle)
        return;
    if (mBuffer.isEmpty())
        mBuffer = mSocket->readAll(); // the common case inside a body: no second copy
    else
        mBuffer += mSocket->readAll();
    parse();
}

bool ZorvHttpConnection::parseHeaderLine(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    mResponseHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return true;
}

void ZorvHttpConnection::beginBody()
{
    const QByteArray te = zorvHeaderValue(mResponseHeaders, "Transfer-Encoding").toLower();
    const QByteArray cl = zorvHeaderValue(mResponseHeaders, "Content-Length");
    mChunked = te.contains("chunked");
    mUntilClose = false;
    mRemaining = -1;
    Q_EMIT responseReceived(mStatus, mResponseHeaders);
    if (mState == State::Done)
        return;
    if (mRequest.method == "HEAD" || mStatus == 204 || mStatus == 304 || (mStatus >= 100 && mStatus < 200)) {
        complete();
        return;
    }
    if (mChunked) {
        mState = State::ChunkSize;
    } else if (!cl.isNull()) {
        bool ok = false;
        mRemaining = cl.trimmed().toLongLong(&ok);
        if (!ok || mRemaining < 0) {
            fail(ZorvHttpError::ProtocolFailure);
            return;
        }
        mState = State::Body;
        if (mRemaining == 0)
            complete();
    } else {
        mUntilClose = true;
        mState = State::Body;
    }
}

void ZorvHttpConnection::parse()
{
    while (mState != State::Done && mState != State::Idle) {
        switch (mState) {
        case State::StatusLine:
        case State::Headers:
        case State::ChunkSize:
        case State::ChunkTrailer: {
            const qsizetype eol = mBuffer.indexOf("\r\n");
            if (eol < 0) {
                if (mBuffer.size() > kMaxHeaderBytes)
                    fail(ZorvHttpError::ProtocolFailure);
                return;
            }
            const QByteArray line = mBuffer.left(eol);
            mBuffer.remove(0, eol + 2);
            if (mState == State::StatusLine) {
                // "HTTP/1.x NNN reason"
                const QList<QByteArray> parts = line.split(' ');
                bool ok = false;
                const int status = parts.size() >= 2 ? parts.at(1).toInt(&ok) : 0;
                if (!line.startsWith("HTTP/") || !ok) {
                    fail(ZorvHttpError::ProtocolFailure);
                    return;
                }
                mStatus = status;
                mResponseHeaders.clear();
                mState = State::Headers;
            } else if (mState == State::Headers) {
                if (line.isEmpty()) {
                    if (mStatus >= 100 && mStatus < 200) {
                        mState = State::StatusLine; // interim answer: wait for the real one
                        continue;
                    }
                    beginBody();
                } else if (!parseHeaderLine(line)) {
                    fail(ZorvHttpError::ProtocolFailure);
                    return;
                }
            } else if (mState == State::ChunkSize) {
                bool ok = false;
                const qint64 size = line.split(';').first().trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    fail(ZorvHttpError::ProtocolFailure);
                    return;
                }
                if (size == 0) {
                    mState = State::ChunkTrailer;
                } else {
                    mRemaining = size;
                    mState = State::ChunkData;
                }
            } else { // trailer lines end with an empty one
                if (line.isEmpty())
                    complete();
            }
            break;
        }
        case State::Body:
        case State::ChunkData: {
            if (mBuffer.isEmpty())
                return;
            QByteArray piece;
            if (mUntilClose || mBuffer.size() <= mRemaining) {
                // All of it is body: handed on as it is, without a copy.
                piece.swap(mBuffer);
                if (!mUntilClose)
                    mRemaining -= piece.size();
            } else {
                piece = mBuffer.left(mRemaining);
                mBuffer.remove(0, mRemaining);
                mRemaining = 0;
            }
            if (!piece.isEmpty())
                Q_EMIT dataReceived(piece);
            if (mState == State::Done)
                return;
            if (!mUntilClose && mRemaining == 0) {
                if (mState == State::Body) {
                    complete();
                } else {
                    // chunk data is followed by CRLF
                    if (mBuffer.size() < 2)
                        return;
                    mBuffer.remove(0, 2);
                    mState = State::ChunkSize;
                }
            } else if (mState == State::ChunkData && mRemaining == 0) {
                mState = State::ChunkSize;
            }
            break;
        }
        default:
            return;
        }
    }
}

void ZorvHttpConnection::onDisconnected()
{
    if (mState == State::Done || mState == State::Idle)
        return;
    if (mSocket)
        mBuffer += mSocket->readAll();
    parse();
    if (mState == State::Done)
        return;
    if (mState == State::Body && mUntilClose)
        complete();
    else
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
    const bool reusable = mSocket && !mUntilClose && mBuffer.isEmpty() && mSocket->bytesAvailable() == 0
                          && mSocket->bytesToWrite() == 0 && mSocket->state() == QAbstractSocket::ConnectedState
                          && !zorvHeaderValue(mResponseHeaders, "Connection").toLower().contains("close")
                          && !mRequest.bodyStream;
    mState = State::Done;
    if (reusable) {
        QTcpSocket *s = mSocket;
        mSocket = nullptr;
        s->disconnect(this);
        idlePool().put(mOrigin, static_cast<QSslSocket *>(s));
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
