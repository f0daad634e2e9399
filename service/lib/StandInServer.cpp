#include "StandInServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <limits>
#include <memory>
#include <optional>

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
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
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

class Lingering : public QObject
{
public:
    explicit Lingering(QTcpSocket *socket) : QObject(socket), mSocket(socket)
    {
        mSocket->skip(mSocket->bytesAvailable());
        connect(socket, &QTcpSocket::readyRead, this, [socket] { socket->skip(socket->bytesAvailable()); });
        connect(socket, &QTcpSocket::bytesWritten, this, &Lingering::closeWhenWritten);
        closeWhenWritten();
    }

private:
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
    bool mClosing = false;
};

// Whether the socket takes what its peer sends from the system. QAbstractSocket has no call for
// this: it reads whenever the read notifier of its socket engine fires, a QSocketNotifier among its
// descendants (the engine is its child), and turns that notifier on again each time what it has
// read is taken from its buffer. So the notifier is found and set here, and set again after each
// read of a connection held (RequestWatch::followConsumer).
void setSocketReading(QTcpSocket *socket, bool on)
{
    for (QSocketNotifier *notifier : socket->findChildren<QSocketNotifier *>())
        if (notifier->type() == QSocketNotifier::Read)
            notifier->setEnabled(on);
}

// The bytes of request bodies a host's connections hold together, as sent, from their first byte until
// their answers are written, or a refused one's until its connection is gone.
struct BodyBudget {
    const qint64 cap;
    qint64 used = 0;
};

// Reads along with a connection's consumer, before it (the bytes are peeked, never taken), through
// the request reader, and keeps the bounds that take a clock: a head whole within the deadline from
// its first byte, a body at the minimum rate once its grace has passed. A request past a bound is
// refused in its turn: the answers to the requests before it, then its refusal (400, 408, 413, 414,
// 431, 503), then the close. From the bound on nothing more reaches the consumer, and what the peer
// still sends is dropped as it comes. A body that would take the bodies of all the host's connections
// past their budget is refused with 503.
class RequestWatch : public QObject, private StandInRequestReader::Events
{
public:
    RequestWatch(QTcpSocket *socket, const StandInServer *limits, StandInRequestReader::Scope scope,
                 std::shared_ptr<BodyBudget> budget)
        : QObject(socket), mSocket(socket), mKeepsFirstHead(scope == StandInRequestReader::Scope::FirstHead),
          mBudget(std::move(budget)), mReader(scope, this),
          mBodyClock(limits->bodyGrace(), limits->minBodyRate(), [this] { refuseInTurn(408); })
    {
        mDeadline.setSingleShot(true);
        mDeadline.setInterval(limits->headDeadline());
        connect(&mDeadline, &QTimer::timeout, this, [this] { refuseInTurn(408); });
        connect(socket, &QTcpSocket::readyRead, this, &RequestWatch::onReadyRead);
    }

    // Once the consumer reads the connection: what it leaves unread is seen again at the next read.
    // While a refusal waits for the answers before it, the consumer reads no further than the refused
    // request's first bytes.
    void followConsumer()
    {
        connect(mSocket, &QTcpSocket::readyRead, this, [this] {
            mConsumed = mArrived - mSocket->bytesAvailable();
            if (mEnding && mConsumed > mEndsAt)
                dropWhatComes();
            else if (mReadingHeld)
                setReading(false); // the consumer's read turned it on again
        });
    }

    // While answers wait (or too many of their bytes are unwritten), nothing more is read from the
    // system: the peer's bytes wait in its buffers.
    void holdReading(bool held)
    {
        mAnswersWait = held;
        updateReading();
    }

    // A refused body's share is given back with its connection: what has come of it is held till then.
    ~RequestWatch() override
    {
        for (const Unanswered &request : mUnanswered)
            mBudget->used -= request.reserved;
        mBudget->used -= mRequestReserved;
    }

    const StandInRequestHead *firstHead() const { return mFirstHead ? &*mFirstHead : nullptr; }

    // Whether the next request the consumer has read is one the watch let through, not one past a
    // bound (read with the requests before it).
    bool admitRequest(QByteArray *connection)
    {
        if (++mAdmitted > mPassed)
            return false;
        if (!mConnections.empty()) {
            if (connection)
                *connection = mConnections.front();
            mConnections.pop_front();
        }
        return true;
    }

    void requestAnswered()
    {
        if (!mUnanswered.empty()) {
            mUnansweredBytes -= mUnanswered.front().bytes;
            mBudget->used -= mUnanswered.front().reserved;
            mUnanswered.pop_front();
        }
        updateReading();
        if (mEnding && mUnanswered.empty())
            endConnection(*mEnding);
    }

private:
    void onReadyRead()
    {
        const qint64 available = mSocket->bytesAvailable();
        const qint64 fresh = available - (mArrived - mConsumed);
        if (fresh <= 0)
            return;
        mArrived += fresh;
        if (mReader.done())
            return;
        if (fresh <= mReader.sizedBodyLeft()) {
            mReader.skip(fresh);
            return;
        }
        const QByteArray bytes = mSocket->peek(available);
        mReader.read(bytes.constData() + (available - fresh), bytes.constData() + bytes.size());
    }

    void headBegan(qint64 at) override
    {
        mRequestStart = at;
        if (mDeadline.interval() > 0)
            mDeadline.start();
    }
    void headEnded(const StandInRequestHead &head) override
    {
        mDeadline.stop();
        mRequestBytes = head.bytes;
        mSizedBody = head.framing == StandInRequestHead::Framing::Sized ? head.length : 0;
        mRequestCloses = head.asksToClose();
        mRequestKeptAsked = !mRequestCloses && head.version == "HTTP/1.0";
        if (mKeepsFirstHead && !mFirstHead)
            mFirstHead = head;
    }
    void bodyBegan() override
    {
        mBodyClock.start();
        // A sized body takes its length at once, a chunked one what has come.
        if (mSizedBody > 0)
            reserve(mSizedBody);
    }
    void bodyRead(qint64 bytes) override
    {
        mBodyClock.received(bytes);
        mRequestBytes += bytes;
        if (mSizedBody == 0)
            reserve(bytes);
    }
    void reserve(qint64 bytes)
    {
        if (mBudget->used + bytes > mBudget->cap) {
            refuseInTurn(503);
            return;
        }
        mBudget->used += bytes;
        mRequestReserved += bytes;
    }
    void requestEnded() override
    {
        mBodyClock.stop();
        ++mPassed;
        mUnanswered.push_back({mRequestBytes, mRequestReserved});
        mUnansweredBytes += mRequestBytes;
        mRequestReserved = 0;
        mConnections.push_back(mRequestCloses ? QByteArray("close") : mRequestKeptAsked ? QByteArray("keep-alive") : QByteArray());
        if (mRequestCloses)
            // Its answer is the connection's last: closed once it is written, nothing after it read.
            endInTurn(0, mRequestStart + mRequestBytes);
        mRequestBytes = 0;
        updateReading();
    }
    void refused(int status) override { refuseInTurn(status); }

    // The current request is past a bound: refused once the answers to the ones before it are written.
    void refuseInTurn(int status) { endInTurn(status, mRequestStart); }

    // The connection ends once the answers to the requests read are written: with a refusal (its
    // status) or without (0); the consumer reads nothing past `consumedUpTo`.
    void endInTurn(int status, qint64 consumedUpTo)
    {
        mReader.stop();
        mDeadline.stop();
        mBodyClock.stop();
        if (mUnanswered.empty()) {
            endConnection(status);
            return;
        }
        mEnding = status;
        mEndsAt = consumedUpTo;
    }

    void setReading(bool on) { setSocketReading(mSocket, on); }

    // Held while answers wait, or while the requests read whole and not answered yet pass their caps
    // in number or in bytes (a peer that pipelines small requests and reads none of their answers).
    void updateReading()
    {
        const bool held = !mStopped
                          && (mAnswersWait || qsizetype(mUnanswered.size()) > StandInServer::kMaxUnansweredRequests
                              || mUnansweredBytes > StandInServer::kMaxUnansweredRequestBytes);
        if (held == mReadingHeld)
            return;
        mReadingHeld = held;
        setReading(!held);
        // What came before the hold and was not taken yet.
        if (!held && mSocket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(mSocket, [socket = mSocket] { Q_EMIT socket->readyRead(); }, Qt::QueuedConnection);
    }

    // Nothing more of the connection reaches the consumer (nor the watch).
    void stopConsumer()
    {
        mStopped = true;
        updateReading();
        QObject::disconnect(mSocket, &QTcpSocket::readyRead, nullptr, nullptr);
        if (mSocket->isTransactionStarted())
            mSocket->commitTransaction();
    }

    // What the peer still sends is dropped as it comes.
    void dropWhatComes()
    {
        stopConsumer();
        QTcpSocket *socket = mSocket;
        socket->skip(socket->bytesAvailable());
        connect(socket, &QTcpSocket::readyRead, this, [socket] { socket->skip(socket->bytesAvailable()); });
    }

    // Writes the refusal, if any, and closes the connection once what is queued is written.
    void endConnection(int status)
    {
        mEnding.reset();
        stopConsumer();
        QTcpSocket *socket = mSocket;
        if (status) {
            StandInReply reply = StandInReply::json({{"rtn", status}}, status);
            reply.headers.append({QByteArray("Connection"), QByteArray("close")});
            writeStandInReply(socket, reply);
        }
        closeStandInLingering(socket);
    }

    QTcpSocket *mSocket;
    const bool mKeepsFirstHead; // for a host that reads the body itself
    const std::shared_ptr<BodyBudget> mBudget;
    StandInRequestReader mReader;
    QTimer mDeadline;
    StandInBodyClock mBodyClock;
    // Stream offsets: bytes arrived (all seen by the watch), taken by the consumer.
    qint64 mArrived = 0;
    qint64 mConsumed = 0;
    qint64 mRequestStart = 0; // where the current request began
    // Requests read whole whose answers are not written yet (oldest first), their bytes as sent.
    struct Unanswered {
        qint64 bytes;
        qint64 reserved; // of the budget
    };
    std::deque<Unanswered> mUnanswered;
    qint64 mUnansweredBytes = 0;
    // Of the request being read: its bytes, a sized body's length, its share of the budget.
    qint64 mRequestBytes = 0;
    qint64 mSizedBody = 0;
    qint64 mRequestReserved = 0;
    // Once the connection is to end when they are answered: the status of its refusal (0: none),
    // and how far the consumer may read.
    std::optional<int> mEnding;
    qint64 mEndsAt = 0;
    // What the answers of the requests let through and not yet taken by the consumer say of the
    // connection ("Connection"), oldest first; of the request being read.
    std::deque<QByteArray> mConnections;
    bool mRequestCloses = false;
    bool mRequestKeptAsked = false;
    // Requests let through, and those the consumer has read.
    qint64 mPassed = 0;
    qint64 mAdmitted = 0;
    std::optional<StandInRequestHead> mFirstHead;
    bool mAnswersWait = false;
    bool mStopped = false; // nothing more reaches the consumer
    bool mReadingHeld = false;
};

RequestWatch *requestWatchOf(QTcpSocket *socket)
{
    if (socket)
        for (QObject *child : socket->children())
            if (auto *watch = dynamic_cast<RequestWatch *>(child))
                return watch;
    return nullptr;
}

// Accepts with a long backlog and watches each connection for idleness. When the process is out of
// descriptors, accepting pauses for a moment instead of for good (the default on an accept error).
class Listener : public QTcpServer
{
public:
    Listener(const StandInServer *limits, StandInRequestReader::Scope scope, QObject *parent)
        : QTcpServer(parent), mLimits(limits), mScope(scope),
          mBodyBudget(std::make_shared<BodyBudget>(BodyBudget{StandInServer::kMaxBodyBytesInFlight}))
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
        auto *watch = new RequestWatch(socket, mLimits, mScope, mBodyBudget);
        addPendingConnection(socket);
        watch->followConsumer();
    }

private:
    const StandInServer *mLimits;
    const StandInRequestReader::Scope mScope;
    // Shared with its connections' watches, which may outlive it by a moment.
    const std::shared_ptr<BodyBudget> mBodyBudget;
};

} // namespace

StandInBodyClock::StandInBodyClock(int graceMs, qint64 minBytesPerSecond, std::function<void()> cut)
    : mGraceMs(graceMs), mMinRate(minBytesPerSecond), mCut(std::move(cut))
{
    mTimer.setSingleShot(true);
    QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] { check(); });
}

void StandInBodyClock::start()
{
    mRunning = mGraceMs > 0 && mMinRate > 0;
    mReceived = 0;
    mCountedBeforeMs = 0;
    mSince.start();
    if (mRunning && !mHeld)
        mTimer.start(mGraceMs);
}

void StandInBodyClock::stop()
{
    mRunning = false;
    mTimer.stop();
}

void StandInBodyClock::hold(bool held)
{
    if (held == mHeld)
        return;
    mHeld = held;
    if (held) {
        mCountedBeforeMs += mSince.isValid() ? mSince.elapsed() : 0;
        mTimer.stop();
    } else {
        mSince.start();
        if (mRunning)
            check();
    }
}

qint64 StandInBodyClock::countedMs() const
{
    return mCountedBeforeMs + (mHeld ? 0 : mSince.elapsed());
}

void StandInBodyClock::check()
{
    if (!mRunning || mHeld)
        return;
    const qint64 elapsed = countedMs();
    if (elapsed >= mGraceMs && mReceived * 1000 < mMinRate * elapsed) {
        stop();
        mCut();
        return;
    }
    // The time at which what has come falls below the rate.
    const qint64 due = qMax<qint64>(mGraceMs, mReceived * 1000 / mMinRate + 1);
    mTimer.start(int(qMin<qint64>(qMax<qint64>(due - elapsed, 1), std::numeric_limits<int>::max())));
}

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

const StandInRequestHead *standInFirstHead(QTcpSocket *socket)
{
    const RequestWatch *watch = requestWatchOf(socket);
    return watch ? watch->firstHead() : nullptr;
}

bool standInRequestAdmitted(QTcpSocket *socket, QByteArray *connection)
{
    RequestWatch *watch = requestWatchOf(socket);
    return !watch || watch->admitRequest(connection);
}

void holdStandInReading(QTcpSocket *socket, bool held)
{
    if (RequestWatch *watch = requestWatchOf(socket))
        watch->holdReading(held);
}

void standInRequestAnswered(QTcpSocket *socket)
{
    if (RequestWatch *watch = requestWatchOf(socket))
        watch->requestAnswered();
}

void closeStandInLingering(QTcpSocket *socket)
{
    if (socket)
        new Lingering(socket);
}

QTcpServer *listenStandIn(const QHostAddress &address, quint16 port, const StandInServer *limits,
                          StandInRequestReader::Scope scope, QObject *parent)
{
    auto *listener = new Listener(limits, scope, parent);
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

// The answers of one connection not begun yet, in the order of their requests: each begins once
// the one before it is written whole (its last byte queued; a file's body is queued piece by piece)
// and what the connection has not written is within the cap, and while any waits the connection is
// not read.
class AnswerQueue : public QObject
{
public:
    static AnswerQueue *of(QTcpSocket *socket)
    {
        for (QObject *child : socket->children())
            if (auto *queue = dynamic_cast<AnswerQueue *>(child))
                return queue;
        return new AnswerQueue(socket);
    }

    void push(std::function<void()> answer)
    {
        mWaiting.push_back(std::move(answer));
        drain();
    }

    // An answer's body is queued piece by piece from now until streamEnded().
    void streamBegan() { ++mStreams; }
    void streamEnded()
    {
        if (--mStreams > 0)
            return;
        QPointer<AnswerQueue> alive(this);
        while (alive && mStreams == 0 && !mAfterStreams.empty()) {
            const std::function<void()> then = std::move(mAfterStreams.front());
            mAfterStreams.pop_front();
            then();
        }
        if (alive)
            drain();
    }
    // Calls `then` once the answer begun last is written whole: now, unless its body is still queued
    // piece by piece.
    void whenWritten(std::function<void()> then)
    {
        if (mStreams == 0)
            then();
        else
            mAfterStreams.push_back(std::move(then));
    }

private:
    explicit AnswerQueue(QTcpSocket *socket) : QObject(socket), mSocket(socket)
    {
        connect(socket, &QTcpSocket::bytesWritten, this, &AnswerQueue::drain);
    }

    void drain()
    {
        if (mDraining)
            return;
        mDraining = true;
        QPointer<AnswerQueue> alive(this);
        while (alive && !mWaiting.empty() && mStreams == 0 && mSocket->state() == QAbstractSocket::ConnectedState
               && mSocket->bytesToWrite() <= StandInServer::kMaxUnwrittenAnswerBytes) {
            const std::function<void()> next = std::move(mWaiting.front());
            mWaiting.pop_front();
            next();
        }
        if (!alive)
            return;
        mDraining = false;
        holdStandInReading(mSocket, !mWaiting.empty() || mSocket->bytesToWrite() > StandInServer::kMaxUnwrittenAnswerBytes);
    }

    QTcpSocket *mSocket;
    std::deque<std::function<void()>> mWaiting;
    std::deque<std::function<void()>> mAfterStreams;
    int mStreams = 0;
    bool mDraining = false;
};

// Writes a file body on a socket piece by piece, keeping at most a few pieces queued; the answer
// counts as written once its last piece is queued.
void streamFile(QTcpSocket *socket, const QString &path, qint64 announced)
{
    constexpr qint64 kPiece = 256 * 1024;
    constexpr qint64 kQueued = 4 * kPiece;
    auto *file = new QFile(path, socket);
    if (!file->open(QIODevice::ReadOnly)) {
        socket->abort();
        return;
    }
    QPointer<AnswerQueue> queue(AnswerQueue::of(socket));
    queue->streamBegan();
    auto pump = [socket, file, announced, queue]() {
        while (socket->bytesToWrite() < kQueued) {
            const QByteArray piece = file->read(kPiece);
            if (piece.isEmpty()) {
                QObject::disconnect(socket, &QTcpSocket::bytesWritten, file, nullptr);
                const qint64 size = file->size();
                file->deleteLater();
                if (announced > size)
                    socket->disconnectFromHost();
                if (queue)
                    queue->streamEnded();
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
    QTcpServer *listener = listenStandIn(address, port, this, StandInRequestReader::Scope::EveryRequest, this);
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
    // Read past a bound with the requests before it: refused in its turn, never answered.
    QByteArray connection;
    if (!standInRequestAdmitted(socket, &connection))
        return true;
    // Served in order, once what the connection has not written yet is under the cap.
    AnswerQueue::of(socket)->push([this, sock = QPointer<QTcpSocket>(socket), rec = record(request), connection]() {
        if (sock)
            serve(rec, connection, sock);
    });
    return true;
}

void StandInServer::serve(const RecordedRequest &rec, const QByteArray &connection, QTcpSocket *socket)
{
    int count = 0;
    {
        QMutexLocker lock(&mMutex);
        mRequests.append(rec);
        mKeptBytes += rec.byteSize();
        count = ++mRequestCount;
        trimKept();
    }
    const StandInFault fault = takeFault(rec.path);
    const Handler handler = findHandler(rec.path);

    // Every answer says what becomes of the connection when the request asked.
    const auto told = [connection](StandInReply reply) {
        if (!connection.isEmpty())
            reply.headers.append({QByteArray("Connection"), connection});
        return reply;
    };
    auto answer = [handler, rec, told]() {
        if (!handler)
            return told(StandInReply::json({{"rtn", 404}, {"msg", "no such operation"}}, 404));
        return told(handler(rec));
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
            if (sock)
                AnswerQueue::of(sock)->whenWritten([sock] { standInRequestAnswered(sock); });
            Q_EMIT delayedAnswerWritten(path);
        });
        break;
    case StandInFault::NoAnswer:
        holdStandInIdle(socket, true);
        break;
    case StandInFault::BrokenBody:
        writeStandInReply(socket, told(StandInReply::raw("{\"rtn\":0,\"data\":[1,2", "application/json")));
        break;
    case StandInFault::Status500:
        writeStandInReply(socket, told(StandInReply::json({{"rtn", 500}, {"msg", "server error"}}, 500)));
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
    if (fault.kind != StandInFault::Delay && fault.kind != StandInFault::NoAnswer && sock)
        AnswerQueue::of(sock)->whenWritten([sock] { standInRequestAnswered(sock); });
    Q_EMIT requestRecorded(count, rec.method, rec.path);
}

void StandInServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    writeStandInReply(socket, StandInReply::json({{"rtn", 404}}, 404));
}
