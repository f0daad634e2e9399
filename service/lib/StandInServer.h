#pragma once

#include "StandInRequestReader.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

// One request as the stand-in received it.
struct RecordedRequest {
    QString method;                               // "GET", "POST"...
    QString path;                                 // decoded path
    QString rawQuery;                             // the query exactly as sent, without "?"
    QList<QPair<QString, QString>> queryItems;    // decoded, in the order sent
    QMap<QString, QString> query;                 // decoded; order-free
    QMap<QString, QString> cookies;               // from the "Cookie" header, as sent
    QList<QPair<QByteArray, QByteArray>> headers; // as sent
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    QList<QByteArray> headerNames() const;           // lower-case
    // About the memory the request takes: its body, headers, target and cookies.
    qsizetype byteSize() const;

    // Fill queryItems/query from rawQuery, and cookies from the "Cookie" header.
    void parseQuery();
    void parseCookies();
};

// What a handler answers.
struct StandInReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set, the body is this file, streamed from disk in pieces (never whole in memory).
    QString bodyFile;
    // When 0 or more, the "Content-Length" announced in place of the body's real length; a body
    // shorter than announced is followed by closing the connection.
    qint64 announcedLength = -1;

    static StandInReply json(const QVariantMap &answer, int status = 200);
    static StandInReply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static StandInReply file(const QString &path, const QByteArray &contentType = "application/octet-stream");
};

// Faults the stand-in can be told to produce for the next requests to a path.
struct StandInFault {
    enum Kind {
        None,
        Delay,      // answer normally after delayMs
        NoAnswer,   // keep the connection open, never answer
        BrokenBody, // status 200 with a body that does not parse
        Status500,  // status 500 with a JSON body
        Drop,       // close the connection without answering
        Truncated,  // announce the full length, send half the body, close
    };
    Kind kind = None;
    int delayMs = 0;
};

// Closes a connection after `ms` without a byte read or written, unless held (an answer on purpose
// late or never written is waited for by the peer).
void watchStandInIdle(QTcpSocket *socket, int ms);
void holdStandInIdle(QTcpSocket *socket, bool held);
// The connection's first request head once all of it has arrived and its framing is read, else null;
// for a host that reads bodies itself (a listener of the FirstHead scope).
const StandInRequestHead *standInFirstHead(QTcpSocket *socket);
// Whether the request the server has just read whole on the connection is one the watch let through
// (false: one past a bound, read along with the requests before it, which its refusal answers); and
// the "Connection" its answer carries: "close" when it asked that the connection be closed after it
// (the watch closes it once its answer is written), "keep-alive" for an HTTP/1.0 request that asked to
// keep it, else empty.
bool standInRequestAdmitted(QTcpSocket *socket, QByteArray *connection = nullptr);
// While held, nothing more of the connection is read (its peer's bytes wait in the system's buffers).
void holdStandInReading(QTcpSocket *socket, bool held);
// The server has written its answer to a request of the connection (the oldest not yet answered).
void standInRequestAnswered(QTcpSocket *socket);
// Once what is queued on the socket is written, shuts its sending side, drops what the peer still
// sends for a moment and closes it: closed with bytes of the peer unread, the connection would be
// reset and the answer could be lost.
void closeStandInLingering(QTcpSocket *socket);
// A listening server with the stand-in's backlog whose connections are watched for idleness and
// for the time and size of their requests (the limits of `limits` as each is accepted), in the
// reader's scope: every request of a connection, heads and bodies, or only its first head (a host
// that answers one request a connection and reads its body itself); null when it cannot listen. A consumer connects to a
// connection's reading when the connection is added (pendingConnectionAvailable), so that the watch
// sees each read before it and what it took after it.
class QTcpServer;
class StandInServer;
QTcpServer *listenStandIn(const QHostAddress &address, quint16 port, const StandInServer *limits,
                          StandInRequestReader::Scope scope, QObject *parent);

// The clock of one request body: once `graceMs` have passed since the body began, it must have come
// at `minBytesPerSecond` or more on average, else `cut` is called (once). Time while held does not
// count.
class StandInBodyClock
{
public:
    StandInBodyClock(int graceMs, qint64 minBytesPerSecond, std::function<void()> cut);
    void start();
    void received(qint64 bytes) { mReceived += bytes; }
    void stop();
    void hold(bool held);

private:
    qint64 countedMs() const;
    void check();

    const int mGraceMs;
    const qint64 mMinRate;
    const std::function<void()> mCut;
    QTimer mTimer;
    QElapsedTimer mSince; // since the start or the last release
    qint64 mCountedBeforeMs = 0;
    qint64 mReceived = 0;
    bool mRunning = false;
    bool mHeld = false;
};

// A small HTTP service on a loopback port: answers from handlers registered per path and keeps the
// most recent requests (kKeptRequests of them, at most kKeptRequestBytes together; the newest always),
// so that a long session does not grow its memory. A request whose head could be framed two ways
// (see StandInRequestReader: a folded line, blanks before a colon, a "Transfer-Encoding" other than
// one "chunked", a bad or conflicting "Content-Length") is answered 400; a connection idle for
// kIdleTimeoutMs is closed. A request head must arrive whole within kHeadDeadlineMs of its first
// byte (else 408), with a request line of at most kMaxRequestLineBytes (its line end aside; else
// 414) and at most kMaxHeaderBytes of headers in all (else 431). A body (sized or chunked) may be
// at most kMaxBodyBytes as sent, a chunked body's framing included (else 413, as soon as its length
// or what has come tells), and once kBodyGraceMs have passed since its head ended it must have come
// at kMinBodyBytesPerSecond on average (else 408); the bodies of all connections together may be at
// most kMaxBodyBytesInFlight (else 503); a chunked body framed otherwise than as
// "size[;extension] CRLF data CRLF ... 0 CRLF CRLF" is answered 400. Such a refusal comes after the
// answers to the requests before it on the connection, and the connection is closed then; so is it
// once the answer to a request that asks for the close ("Connection: close", HTTP/1.0 without
// "keep-alive") is written, that answer saying "Connection: close". Answers
// begin in the order of their requests, each once the one before is queued whole (a file's body
// too; one held back by a Delay fault comes when its time is up);
// while a connection has more than kMaxUnwrittenAnswerBytes unwritten, its next answers wait and
// nothing more of it is read, and nothing more is read either while it has more than
// kMaxUnansweredRequests requests, or more than kMaxUnansweredRequestBytes of them, read and not
// answered.
class StandInServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<StandInReply(const RecordedRequest &)>;

    explicit StandInServer(QObject *parent = nullptr);
    ~StandInServer() override;

    // 0 picks a free port. Returns the port, 0 on failure.
    quint16 start(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return mPort; }
    QString baseUrl() const;

    // Exact path match, then the longest registered prefix ending in "/".
    void route(const QString &path, Handler handler);
    void removeRoute(const QString &path);

    // Applies to requests whose path is `path` (empty: every path), for `count` requests (-1: until cleared).
    void setFault(const QString &path, StandInFault fault, int count = -1);
    void clearFaults();

    // How many requests are kept for requests() and requestsTo() unless set otherwise: the oldest
    // beyond it are dropped.
    static constexpr qsizetype kKeptRequests = 1024;
    static constexpr qsizetype kKeptRequestBytes = 64 * 1024 * 1024;
    void setKeptRequests(qsizetype count);
    void setKeptRequestBytes(qsizetype bytes);

    // The bytes of answers a connection may have queued unwritten before its next answer waits and
    // nothing more of it is read (a peer that reads none of its answers holds no more than this).
    static constexpr qint64 kMaxUnwrittenAnswerBytes = 1024 * 1024;
    // The requests a connection may have read whole and not answered yet, in number and in bytes as
    // sent, before nothing more of it is read (one past them may be read along).
    static constexpr int kMaxUnansweredRequests = 1000;
    static constexpr qint64 kMaxUnansweredRequestBytes = 1024 * 1024;
    // Pending connections the system queues before they are accepted.
    static constexpr int kListenBacklog = 4096;
    static constexpr int kIdleTimeoutMs = 30000;
    // For connections accepted from now on.
    void setIdleTimeout(int ms) { mIdleTimeoutMs = ms; }
    int idleTimeout() const { return mIdleTimeoutMs; }
    static constexpr int kHeadDeadlineMs = 30000;
    static constexpr qsizetype kMaxRequestLineBytes = 8 * 1024;
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    // For connections accepted from now on.
    void setHeadDeadline(int ms) { mHeadDeadlineMs = ms; }
    int headDeadline() const { return mHeadDeadlineMs; }
    // The cap holds on this host: the upload host writes a body to disk as it comes.
    static constexpr qint64 kMaxBodyBytes = 32 * 1024 * 1024;
    // The bodies of all a host's connections together, as sent, from their first byte until their
    // answers are written (a refused one's until its connection is gone): a body that would take them
    // past it is refused (503). A sized body counts its length from its head on, a chunked one what
    // has come.
    static constexpr qint64 kMaxBodyBytesInFlight = 64 * 1024 * 1024;
    static constexpr int kBodyGraceMs = 30000;
    static constexpr qint64 kMinBodyBytesPerSecond = 1024;
    // For connections accepted from now on.
    void setBodyGrace(int ms) { mBodyGraceMs = ms; }
    int bodyGrace() const { return mBodyGraceMs; }
    void setMinBodyRate(qint64 bytesPerSecond) { mMinBodyRate = bytesPerSecond; }
    qint64 minBodyRate() const { return mMinBodyRate; }

    // The kept requests, oldest first.
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    // Every request received since the start or clearRequests(), kept or not.
    int requestCount() const;
    RecordedRequest lastRequest() const;
    void clearRequests();

Q_SIGNALS:
    // count: requests received so far; method and path of this one.
    void requestRecorded(int count, const QString &method, const QString &path);
    // A reply held back by a Delay fault has been written (or its connection had gone).
    void delayedAnswerWritten(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct FaultEntry {
        StandInFault fault;
        int remaining;
    };
    static RecordedRequest record(const QHttpServerRequest &request);
    // `connection`: the "Connection" its answer carries, when the request asked (empty: none).
    void serve(const RecordedRequest &rec, const QByteArray &connection, QTcpSocket *socket);
    StandInFault takeFault(const QString &path);
    // Under the mutex: the oldest kept requests dropped past the caps.
    void trimKept();
    Handler findHandler(const QString &path) const;

    quint16 mPort = 0;
    QHash<QString, Handler> mRoutes;
    QHash<QString, FaultEntry> mFaults;
    mutable QMutex mMutex;
    QList<RecordedRequest> mRequests;
    int mRequestCount = 0;
    qsizetype mKeptRequests = kKeptRequests;
    qsizetype mKeptRequestBytes = kKeptRequestBytes;
    qsizetype mKeptBytes = 0;
    int mIdleTimeoutMs = kIdleTimeoutMs;
    int mHeadDeadlineMs = kHeadDeadlineMs;
    int mBodyGraceMs = kBodyGraceMs;
    qint64 mMinBodyRate = kMinBodyBytesPerSecond;
};

// Writes a complete HTTP/1.1 response on the socket.
void writeStandInReply(QTcpSocket *socket, const StandInReply &reply);
