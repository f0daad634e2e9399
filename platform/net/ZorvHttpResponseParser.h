#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <utility>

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

// The reading half of one HTTP/1.x exchange, apart from any socket: bytes go in with feed() (and
// feedEnd() when the peer closed), events come out of next(): the head of the final answer (1xx
// answers are skipped), body pieces, the end, or an error with one of the ZorvHttpError codes.
// Framing is strict: nothing malformed is guessed at.
class ZorvHttpResponseParser
{
public:
    // The whole head (status lines and header lines of the answer and of any 1xx answer before it)
    // and the trailer of a chunked body are each held to this many bytes.
    static constexpr qsizetype kMaxHeadBytes = 256 * 1024;

    enum class Event { NeedMore, Head, Body, Done, Error };

    // Starts over for the answer to a request of this method (a HEAD answer has no body).
    void reset(const QByteArray &method = QByteArrayLiteral("GET"));

    void feed(const QByteArray &bytes);
    // The peer closed: a body read to the close ends, anything else unfinished fails.
    void feedEnd();

    // The next event. After Body, piece() holds the bytes; after Error, error() the code. Done and
    // Error are final: bytes that arrive after Done are only noted (hadTrailingBytes()).
    Event next();

    int status() const { return mStatus; }
    const ZorvHttpHeaders &headers() const { return mHeaders; }
    // The body piece of the last Body event; taking it leaves it empty.
    QByteArray takePiece() { return std::exchange(mPiece, QByteArray()); }
    int error() const { return mError; }

    // After Done: whether the connection may carry another exchange. It may when the answer's end was
    // known without a close, nothing followed it, and the peer keeps the connection open (HTTP/1.1
    // unless "Connection: close"; HTTP/1.0 only with "Connection: keep-alive").
    bool keepAlive() const;
    // Bytes arrived past the end of the answer.
    bool hadTrailingBytes() const { return mTrailing; }
    // Whether any byte of an answer arrived.
    bool receivedAny() const { return mReceivedAny; }

private:
    enum class State { StatusLine, Headers, BodyStart, Body, BodyEnd, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Done, Error };

    Event fail(int code);
    Event beginBody();
    Event finish();
    bool takeLine(QByteArray *line, qsizetype *budget);
    bool parseStatusLine(const QByteArray &line);

    State mState = State::StatusLine;
    QByteArray mBuffer;
    qsizetype mOffset = 0; // bytes of mBuffer already consumed
    qsizetype mScanned = 0; // bytes of mBuffer known to hold no line end
    QByteArray mPiece;
    bool mHeadRequest = false;
    bool mEnded = false;
    bool mTrailing = false;
    bool mReceivedAny = false;
    bool mUntilClose = false;
    bool mHttp10 = false;
    int mStatus = 0;
    int mError = 0;
    ZorvHttpHeaders mHeaders;
    qint64 mRemaining = 0;
    qsizetype mHeadBudget = kMaxHeadBytes;
};
