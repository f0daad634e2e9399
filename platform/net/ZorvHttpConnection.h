#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class QIODevice;
class QTcpSocket;

using ZorvHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Case-insensitive header lookup; a null QByteArray when absent.
QByteArray zorvHeaderValue(const ZorvHttpHeaders &headers, const QByteArray &name);

// Transport failures, as negative codes that no service code and no loader code (-1, -10, -100) uses.
namespace ZorvHttpError {
enum Code : int {
    BadUrl = -1000,
    ConnectionRefused = -1001,
    RemoteHostClosed = -1002,
    HostNotFound = -1003,
    SocketTimeout = -1004,
    NetworkUnreachable = -1005,
    TlsFailed = -1006,
    ProtocolFailure = -1010,
    BodyReadFailed = -1011,
    Unknown = -1099,
};
}

// One asynchronous HTTP/1.1 exchange on the event loop of the thread that starts it. The request goes on
// the wire exactly as given: the connection adds only "Host" (and "Content-Length" when a body is sent
// and the caller set none). Redirects are answers like any other and are never followed.
class ZorvHttpConnection : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method = "GET";
        QString url;                 // full URL text, query already encoded
        ZorvHttpHeaders headers;     // in order
        QByteArray body;             // used when bodyStream is null
        QIODevice *bodyStream = nullptr; // read from its current position, bodySize bytes
        qint64 bodySize = -1;
    };

    explicit ZorvHttpConnection(QObject *parent = nullptr);
    ~ZorvHttpConnection() override;

    void start(const Request &request);
    // Stops the exchange; nothing is reported after it. Must run on the connection's thread.
    void abort();
    bool isRunning() const { return mState != State::Idle && mState != State::Done; }

    // The request target that went on the wire (path and query), for diagnostics in tests.
    QByteArray requestTarget() const { return mTarget; }

Q_SIGNALS:
    void responseReceived(int status, const ZorvHttpHeaders &headers);
    void dataReceived(const QByteArray &data);
    void bodySent(qint64 piece, qint64 total);
    void finished();
    void failed(int code);

private:
    enum class State { Idle, Connecting, Sending, StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkTrailer, Done };

    void onConnected();
    void onReadyRead();
    void onBytesWritten(qint64 n);
    void onSocketError();
    void onDisconnected();
    void writeMoreBody();
    void parse();
    bool parseHeaderLine(const QByteArray &line);
    void beginBody();
    void complete();
    void fail(int code);
    void closeSocket();

    State mState = State::Idle;
    Request mRequest;
    QByteArray mTarget;
    QByteArray mOrigin;
    QTcpSocket *mSocket = nullptr;
    QByteArray mBuffer;
    int mStatus = 0;
    ZorvHttpHeaders mResponseHeaders;
    qint64 mRemaining = -1;      // body bytes still expected; -1 until close
    bool mChunked = false;
    bool mUntilClose = false;
    qint64 mHeadBytesPending = 0;
    qint64 mBodyWritten = 0;
    qint64 mBodyQueued = 0;
    qint64 mBodyTotal = 0;
};
