#include "StandInServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cstring>

#include <sys/socket.h>

namespace {

QString decodeComponent(const QByteArray &raw)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QByteArray responseHead(const StandInReply &reply, qint64 length)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    return head;
}

} // namespace

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

void RecordedRequest::parseQuery()
{
    queryItems.clear();
    query.clear();
    for (const QByteArray &item : rawQuery.toUtf8().split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        const QString key = decodeComponent(eq < 0 ? item : item.left(eq));
        const QString value = eq < 0 ? QString() : decodeComponent(item.mid(eq + 1));
        queryItems.append({key, value});
        query.insert(key, value);
    }
}

void RecordedRequest::parseCookies()
{
    cookies.clear();
    for (const QByteArray &part : header("Cookie").split(';')) {
        const QByteArray p = part.trimmed();
        if (p.isEmpty())
            continue;
        const qsizetype eq = p.indexOf('=');
        if (eq < 0)
            cookies.insert(QString::fromUtf8(p), QString());
        else
            cookies.insert(QString::fromUtf8(p.left(eq)), QString::fromUtf8(p.mid(eq + 1)));
    }
}

qsizetype RecordedRequest::byteSize() const
{
    qsizetype n = body.size() + (method.size() + path.size() + rawQuery.size()) * 2;
    for (const auto &h : headers)
        n += h.first.size() + h.second.size();
    for (const auto &[key, value] : queryItems)
        n += (key.size() + value.size()) * 2 * 2; // the items and the map
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        n += (it.key().size() + it.value().size()) * 2;
    return n;
}

StandInContentLength standInContentLength(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    StandInContentLength out;
    for (const auto &h : headers) {
        if (h.first.trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = h.second.trimmed();
        bool ok = !value.isEmpty();
        for (char c : value)
            ok = ok && c >= '0' && c <= '9';
        const qint64 length = ok ? value.toLongLong(&ok) : 0; // fails past the largest qint64
        if (!ok || (out.kind == StandInContentLength::Valid && out.length != length))
            return {StandInContentLength::Bad, 0};
        out = {StandInContentLength::Valid, length};
    }
    return out;
}

namespace {

class IdleWatch : public QObject
{
public:
    IdleWatch(QTcpSocket *socket, int ms) : QObject(socket)
    {
        mTimer.setSingleShot(true);
        mTimer.setInterval(ms);
        connect(&mTimer, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::readyRead, this, &IdleWatch::restart);
        connect(socket, &QTcpSocket::bytesWritten, this, &IdleWatch::restart);
        mTimer.start();
    }
    void hold(bool held)
    {
        mHeld = held;
        restart();
    }

private:
    void restart()
    {
        if (mHeld)
            mTimer.stop();
        else
            mTimer.start();
    }

    QTimer mTimer;
    bool mHeld = false;
};

// How long a refused connection drops what its peer still sends before it is closed.
constexpr int kLingerMs = 2000;

// Reads along with a connection's consumer, before it (the bytes are peeked, never taken), and
// bounds each request head: whole within the deadline from its first byte, its request line and its
// headers within their caps. Past a bound the head is answered (408, 414, 431), nothing more of the
// connection is read and it is closed. Leading blank lines count as part of the request line.
class HeadWatch : public QObject
{
public:
    HeadWatch(QTcpSocket *socket, int deadlineMs, bool everyHead)
        : QObject(socket), mSocket(socket), mEveryHead(everyHead)
    {
        mDeadline.setSingleShot(true);
        mDeadline.setInterval(deadlineMs);
        connect(&mDeadline, &QTimer::timeout, this, [this] { refuse(408); });
        connect(socket, &QTcpSocket::readyRead, this, &HeadWatch::onReadyRead);
    }

    qsizetype firstHeadLength() const { return mFirstHeadLength; }

    void requestAnswered()
    {
        if (mState == State::Unframed)
            mState = State::Between;
    }

private:
    enum class State { Between, RequestLine, Headers, Body, Unframed, Done };

    void onReadyRead()
    {
        if (mState == State::Done || mState == State::Unframed)
            return;
        const qint64 available = mSocket->bytesAvailable();
        if (mState == State::Body && available <= mBodyLeft) {
            mBodyLeft -= available;
            if (mBodyLeft == 0)
                mState = State::Between;
            return;
        }
        const QByteArray fresh = mSocket->peek(available);
        const char *p = fresh.constData();
        const char *const end = p + fresh.size();
        while (p < end && mState != State::Done && mState != State::Unframed)
            p = step(p, end);
    }

    // Reads from p in the current state; gives where the next state starts.
    const char *step(const char *p, const char *end)
    {
        switch (mState) {
        case State::Between:
            mState = State::RequestLine;
            mLineBytes = 0;
            mLineHasText = false;
            mHeadBytes = 0;
            mHeaderBytes = 0;
            mFraming.clear();
            if (mDeadline.interval() > 0)
                mDeadline.start();
            return p;
        case State::RequestLine: {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *const stop = lf ? lf : end;
            for (const char *c = p; c < stop && !mLineHasText; ++c)
                mLineHasText = *c != '\r';
            mLineBytes += stop - p;
            mHeadBytes += (lf ? lf + 1 : end) - p;
            if (stop > p)
                mLastWasCR = stop[-1] == '\r';
            // A line end's CR is not counted, once it is known to be one.
            if (mLineBytes - (lf && mLastWasCR ? 1 : 0) > (lf ? StandInServer::kMaxRequestLineBytes
                                                               : StandInServer::kMaxRequestLineBytes + 1)) {
                refuse(414);
                return end;
            }
            if (lf && mLineHasText)
                mState = State::Headers;
            return lf ? lf + 1 : end;
        }
        case State::Headers: {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *const next = lf ? lf + 1 : end;
            mHeaderBytes += next - p;
            mHeadBytes += next - p;
            if (mHeaderBytes > StandInServer::kMaxHeaderBytes) {
                refuse(431);
                return end;
            }
            mLine.append(p, (lf ? lf : end) - p);
            if (lf)
                endHeaderLine();
            return next;
        }
        case State::Body: {
            const qint64 taken = qMin<qint64>(mBodyLeft, end - p);
            mBodyLeft -= taken;
            if (mBodyLeft == 0)
                mState = State::Between;
            return p + taken;
        }
        case State::Unframed:
        case State::Done:
            break;
        }
        return end;
    }

    void endHeaderLine()
    {
        if (mLine.endsWith('\r'))
            mLine.chop(1);
        if (!mLine.isEmpty()) {
            const qsizetype colon = mLine.indexOf(':');
            const QByteArray name = mLine.left(colon).trimmed();
            if (colon > 0 && (name.compare("Content-Length", Qt::CaseInsensitive) == 0
                              || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0))
                mFraming.append({name, mLine.mid(colon + 1)});
            mLine.clear();
            return;
        }
        // The blank line: the head is whole.
        mDeadline.stop();
        if (mFirstHeadLength < 0)
            mFirstHeadLength = mHeadBytes;
        if (!mEveryHead) {
            mState = State::Done;
            return;
        }
        const StandInContentLength length = standInContentLength(mFraming);
        bool chunked = false;
        for (const auto &h : mFraming)
            chunked = chunked || h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
        if (chunked || length.kind == StandInContentLength::Bad) {
            // Its end is the server's to find.
            mState = State::Unframed;
        } else {
            mBodyLeft = length.kind == StandInContentLength::Valid ? length.length : 0;
            mState = mBodyLeft > 0 ? State::Body : State::Between;
        }
    }

    void refuse(int status)
    {
        mState = State::Done;
        mDeadline.stop();
        QTcpSocket *socket = mSocket;
        // Nothing more reaches the consumer; what still comes is dropped as it comes.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        if (socket->isTransactionStarted())
            socket->commitTransaction();
        StandInReply reply = StandInReply::json({{"rtn", status}}, status);
        reply.headers.append({QByteArray("Connection"), QByteArray("close")});
        writeStandInReply(socket, reply);
        socket->skip(socket->bytesAvailable());
        connect(socket, &QTcpSocket::readyRead, this, [socket] { socket->skip(socket->bytesAvailable()); });
        // Closed with bytes of the peer unread, the connection would be reset and the answer could be
        // lost: once it is written the sending side is shut, and the rest waited for a moment.
        connect(socket, &QTcpSocket::bytesWritten, this, &HeadWatch::closeWhenWritten);
        closeWhenWritten();
    }

    void closeWhenWritten()
    {
        if (mSocket->bytesToWrite() > 0 || mClosing)
            return;
        mClosing = true;
        if (mSocket->state() != QAbstractSocket::ConnectedState || ::shutdown(int(mSocket->socketDescriptor()), SHUT_WR) != 0) {
            mSocket->abort();
            return;
        }
        QTimer::singleShot(kLingerMs, mSocket, &QTcpSocket::abort);
    }

    QTcpSocket *mSocket;
    const bool mEveryHead;
    QTimer mDeadline;
    State mState = State::Between;
    qsizetype mLineBytes = 0;
    bool mLineHasText = false;
    bool mLastWasCR = false;
    qsizetype mHeadBytes = 0;
    qsizetype mHeaderBytes = 0;
    QByteArray mLine;
    QList<QPair<QByteArray, QByteArray>> mFraming;
    qint64 mBodyLeft = 0;
    qsizetype mFirstHeadLength = -1;
    bool mClosing = false;
};

HeadWatch *headWatchOf(QTcpSocket *socket)
{
    if (socket)
        for (QObject *child : socket->children())
            if (auto *watch = dynamic_cast<HeadWatch *>(child))
                return watch;
    return nullptr;
}

// Accepts with a long backlog and watches each connection for idleness. When the process is out of
// descriptors, accepting pauses for a moment instead of for good (the default on an accept error).
class Listener : public QTcpServer
{
public:
    Listener(const StandInServer *limits, bool everyHead, QObject *parent)
        : QTcpServer(parent), mLimits(limits), mEveryHead(everyHead)
    {
        setListenBacklogSize(StandInServer::kListenBacklog);
        connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
            QTimer::singleShot(50, this, &QTcpServer::resumeAccepting);
        });
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        watchStandInIdle(socket, mLimits->idleTimeout());
        // Before the consumer connects: the watch sees each read first.
        new HeadWatch(socket, mLimits->headDeadline(), mEveryHead);
        addPendingConnection(socket);
    }

private:
    const StandInServer *mLimits;
    const bool mEveryHead;
};

} // namespace

void watchStandInIdle(QTcpSocket *socket, int ms)
{
    if (socket && ms > 0)
        new IdleWatch(socket, ms);
}

void holdStandInIdle(QTcpSocket *socket, bool held)
{
    if (!socket)
        return;
    for (QObject *child : socket->children())
        if (auto *watch = dynamic_cast<IdleWatch *>(child))
            watch->hold(held);
}

qsizetype standInHeadLength(QTcpSocket *socket)
{
    const HeadWatch *watch = headWatchOf(socket);
    return watch ? watch->firstHeadLength() : -1;
}

void standInRequestAnswered(QTcpSocket *socket)
{
    if (HeadWatch *watch = headWatchOf(socket))
        watch->requestAnswered();
}

QTcpServer *listenStandIn(const QHostAddress &address, quint16 port, const StandInServer *limits, bool everyHead,
                          QObject *parent)
{
    auto *listener = new Listener(limits, everyHead, parent);
    if (!listener->listen(address, port)) {
        delete listener;
        return nullptr;
    }
    return listener;
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &h : headers)
        names << h.first.toLower();
    return names;
}

StandInReply StandInReply::json(const QVariantMap &answer, int status)
{
    StandInReply r;
    r.status = status;
    r.body = QJsonDocument(QJsonObject::fromVariantMap(answer)).toJson(QJsonDocument::Compact);
    return r;
}

StandInReply StandInReply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    StandInReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

StandInReply StandInReply::file(const QString &path, const QByteArray &contentType)
{
    StandInReply r;
    r.bodyFile = path;
    r.contentType = contentType;
    return r;
}

namespace {

// Writes a file body on a socket piece by piece, keeping at most a few pieces queued.
void streamFile(QTcpSocket *socket, const QString &path, qint64 announced)
{
    constexpr qint64 kPiece = 256 * 1024;
    constexpr qint64 kQueued = 4 * kPiece;
    auto *file = new QFile(path, socket);
    if (!file->open(QIODevice::ReadOnly)) {
        socket->abort();
        return;
    }
    auto pump = [socket, file, announced]() {
        while (socket->bytesToWrite() < kQueued) {
            const QByteArray piece = file->read(kPiece);
            if (piece.isEmpty()) {
                QObject::disconnect(socket, &QTcpSocket::bytesWritten, file, nullptr);
                const qint64 size = file->size();
                file->deleteLater();
                if (announced > size)
                    socket->disconnectFromHost();
                return;
            }
            socket->write(piece);
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, file, pump);
    pump();
}

} // namespace

void writeStandInReply(QTcpSocket *socket, const StandInReply &reply)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (!reply.bodyFile.isEmpty()) {
        const qint64 size = QFileInfo(reply.bodyFile).size();
        const qint64 announced = reply.announcedLength >= 0 ? reply.announcedLength : size;
        socket->write(responseHead(reply, announced));
        streamFile(socket, reply.bodyFile, announced);
        return;
    }
    if (reply.announcedLength >= 0) {
        socket->write(responseHead(reply, reply.announcedLength) + reply.body);
        if (reply.announcedLength > reply.body.size())
            socket->disconnectFromHost();
        return;
    }
    socket->write(responseHead(reply, reply.body.size()) + reply.body);
}

StandInServer::StandInServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
}

StandInServer::~StandInServer() = default;

quint16 StandInServer::start(quint16 port, const QHostAddress &address)
{
    QTcpServer *listener = listenStandIn(address, port, this, true, this);
    if (!listener)
        return 0;
    bind(listener);
    mPort = listener->serverPort();
    return mPort;
}

QString StandInServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(mPort);
}

void StandInServer::route(const QString &path, Handler handler)
{
    QMutexLocker lock(&mMutex);
    mRoutes.insert(path, std::move(handler));
}

void StandInServer::removeRoute(const QString &path)
{
    QMutexLocker lock(&mMutex);
    mRoutes.remove(path);
}

void StandInServer::setFault(const QString &path, StandInFault fault, int count)
{
    QMutexLocker lock(&mMutex);
    mFaults.insert(path, FaultEntry{fault, count});
}

void StandInServer::clearFaults()
{
    QMutexLocker lock(&mMutex);
    mFaults.clear();
}

QList<RecordedRequest> StandInServer::requests() const
{
    QMutexLocker lock(&mMutex);
    return mRequests;
}

QList<RecordedRequest> StandInServer::requestsTo(const QString &path) const
{
    QMutexLocker lock(&mMutex);
    QList<RecordedRequest> out;
    for (const auto &r : mRequests)
        if (r.path == path)
            out << r;
    return out;
}

void StandInServer::setKeptRequests(qsizetype count)
{
    QMutexLocker lock(&mMutex);
    mKeptRequests = qMax<qsizetype>(1, count);
    trimKept();
}

void StandInServer::setKeptRequestBytes(qsizetype bytes)
{
    QMutexLocker lock(&mMutex);
    mKeptRequestBytes = bytes;
    trimKept();
}

void StandInServer::trimKept()
{
    while (mRequests.size() > 1 && (mRequests.size() > mKeptRequests || mKeptBytes > mKeptRequestBytes)) {
        mKeptBytes -= mRequests.first().byteSize();
        mRequests.removeFirst();
    }
}

int StandInServer::requestCount() const
{
    QMutexLocker lock(&mMutex);
    return mRequestCount;
}

RecordedRequest StandInServer::lastRequest() const
{
    QMutexLocker lock(&mMutex);
    return mRequests.isEmpty() ? RecordedRequest() : mRequests.last();
}

void StandInServer::clearRequests()
{
    QMutexLocker lock(&mMutex);
    mRequests.clear();
    mKeptBytes = 0;
    mRequestCount = 0;
}

RecordedRequest StandInServer::record(const QHttpServerRequest &request)
{
    RecordedRequest r;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: r.method = QStringLiteral("GET"); break;
    case QHttpServerRequest::Method::Post: r.method = QStringLiteral("POST"); break;
    case QHttpServerRequest::Method::Put: r.method = QStringLiteral("PUT"); break;
    case QHttpServerRequest::Method::Delete: r.method = QStringLiteral("DELETE"); break;
    case QHttpServerRequest::Method::Head: r.method = QStringLiteral("HEAD"); break;
    default: r.method = QStringLiteral("OTHER"); break;
    }
    const QUrl url = request.url();
    r.path = url.path();
    r.rawQuery = url.query(QUrl::FullyEncoded);
    r.parseQuery();
    r.headers = request.headers();
    r.body = request.body();
    r.parseCookies();
    return r;
}

StandInFault StandInServer::takeFault(const QString &path)
{
    QMutexLocker lock(&mMutex);
    for (const QString &key : {path, QString()}) {
        auto it = mFaults.find(key);
        if (it == mFaults.end())
            continue;
        const StandInFault f = it->fault;
        if (it->remaining > 0 && --it->remaining == 0)
            mFaults.erase(it);
        return f;
    }
    return StandInFault{};
}

StandInServer::Handler StandInServer::findHandler(const QString &path) const
{
    QMutexLocker lock(&mMutex);
    auto exact = mRoutes.constFind(path);
    if (exact != mRoutes.constEnd())
        return exact.value();
    Handler best;
    qsizetype bestLen = -1;
    for (auto it = mRoutes.constBegin(); it != mRoutes.constEnd(); ++it) {
        if (it.key().endsWith(QLatin1Char('/')) && path.startsWith(it.key()) && it.key().size() > bestLen) {
            best = it.value();
            bestLen = it.key().size();
        }
    }
    return best;
}

bool StandInServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    standInRequestAnswered(socket);
    RecordedRequest rec = record(request);
    // A body read to a length other than the one announced (the parser gives up on a length it
    // cannot read, and takes one of two) means the framing is unknown.
    const StandInContentLength length = standInContentLength(rec.headers);
    const bool badFraming = length.kind == StandInContentLength::Bad
                            || (length.kind == StandInContentLength::Valid && length.length != rec.body.size());
    int count = 0;
    {
        QMutexLocker lock(&mMutex);
        mRequests.append(rec);
        mKeptBytes += rec.byteSize();
        count = ++mRequestCount;
        trimKept();
    }
    if (badFraming) {
        // What follows on the connection cannot be told apart from the body: nothing more is read.
        StandInReply refused = StandInReply::json({{"rtn", 400}, {"msg", "bad Content-Length"}}, 400);
        refused.headers.append({QByteArray("Connection"), QByteArray("close")});
        writeStandInReply(socket, refused);
        socket->readAll();
        socket->disconnectFromHost();
        Q_EMIT requestRecorded(count, rec.method, rec.path);
        return true;
    }
    const StandInFault fault = takeFault(rec.path);
    const Handler handler = findHandler(rec.path);

    auto answer = [handler, rec]() {
        if (!handler)
            return StandInReply::json({{"rtn", 404}, {"msg", "no such operation"}}, 404);
        return handler(rec);
    };

    QPointer<QTcpSocket> sock(socket);
    switch (fault.kind) {
    case StandInFault::None:
        writeStandInReply(socket, answer());
        break;
    case StandInFault::Delay:
        holdStandInIdle(socket, true);
        QTimer::singleShot(fault.delayMs, this, [this, sock, answer, path = rec.path]() {
            holdStandInIdle(sock, false);
            writeStandInReply(sock, answer());
            Q_EMIT delayedAnswerWritten(path);
        });
        break;
    case StandInFault::NoAnswer:
        holdStandInIdle(socket, true);
        break;
    case StandInFault::BrokenBody:
        writeStandInReply(socket, StandInReply::raw("{\"rtn\":0,\"data\":[1,2", "application/json"));
        break;
    case StandInFault::Status500:
        writeStandInReply(socket, StandInReply::json({{"rtn", 500}, {"msg", "server error"}}, 500));
        break;
    case StandInFault::Drop:
        socket->abort();
        break;
    case StandInFault::Truncated: {
        const StandInReply r = answer();
        if (!r.bodyFile.isEmpty()) {
            StandInReply shorter = r;
            shorter.announcedLength = QFileInfo(r.bodyFile).size() + 1;
            writeStandInReply(socket, shorter);
            break;
        }
        socket->write(responseHead(r, r.body.size() + 1) + r.body.left(r.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        break;
    }
    }
    Q_EMIT requestRecorded(count, rec.method, rec.path);
    return true;
}

void StandInServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    writeStandInReply(socket, StandInReply::json({{"rtn", 404}}, 404));
}
