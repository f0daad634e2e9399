#pragma once

#include "ZorvHttpResponseParser.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QIODevice;
class QTcpSocket;

// One asynchronous HTTP/1.1 exchange on the event loop of the thread that starts it. The request goes on
// the wire exactly as given: the connection adds only "Host" (and "Content-Length" when a body is sent
// and the caller set none). Redirects are answers like any other and are never followed. The answer is
// read by a ZorvHttpResponseParser; the connection only moves bytes. Idle connections are kept per
// thread and origin; a GET or HEAD that fails on a kept connection before any byte of its answer is
// sent once more on a fresh one.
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
    enum class State { Idle, Connecting, Exchanging, Done };

    QTcpSocket *openSocket(bool allowReuse);
    void onConnected();
    void onReadyRead();
    void onBytesWritten(qint64 n);
    void onSocketError();
    void onDisconnected();
    bool retryOnFreshConnection();
    void sendHeadAlone();
    void writeMoreBody();
    void drain();
    void complete();
    void fail(int code);
    void closeSocket();
    // No body to send: the head is the whole request.
    bool headOnly() const { return !mRequest.bodyStream && mRequest.body.isEmpty(); }

    State mState = State::Idle;
    Request mRequest;
    QByteArray mTarget;
    QByteArray mOrigin;
    QByteArray mHead;
    QString mHost;
    quint16 mPort = 0;
    bool mTls = false;
    bool mReused = false;
    bool mRetried = false;
    QTcpSocket *mSocket = nullptr;
    ZorvHttpResponseParser mParser;
    qint64 mHeadBytesPending = 0;
    qint64 mBodyWritten = 0;
    qint64 mBodyQueued = 0;
    qint64 mBodyTotal = 0;
};
