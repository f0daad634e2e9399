#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The body length a request's "Content-Length" headers give: None without one, Bad when a value is
// not a decimal number that fits, or two values differ (repeated headers or a comma-separated list).
struct StandInContentLength {
    enum Kind { None, Valid, Bad };
    Kind kind = None;
    qint64 length = 0;
};
StandInContentLength standInContentLength(const QList<QPair<QByteArray, QByteArray>> &headers);

// One request head as read: its request line's three parts and its headers (names as sent, values
// without the blanks around them), and how its body is framed.
struct StandInRequestHead {
    enum class Framing { None, Sized, Chunked };
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;
    Framing framing = Framing::None;
    qint64 length = 0; // of a sized body
    qsizetype bytes = 0; // the head as sent: leading blank lines, request line, headers, blank line

    // Whether the connection is to be closed after this request: a "close" among its "Connection"
    // options, or HTTP/1.0 without a "keep-alive" among them.
    bool asksToClose() const;
};

// Reads the requests of one connection's stream as it arrives, in any pieces, and bounds each: its
// request line and headers within their caps, its body (of every request, or none past the first
// head) within its cap and its framing. A head that could be framed two ways is refused with 400:
// a line folded onto the one before, a header name with blanks or other bytes than a token's, a
// control byte in a line, more than one "Transfer-Encoding", one other than "chunked", one beside a
// "Content-Length", an empty, unreadable or conflicting "Content-Length". A chunked body is framed as
// "size[;extension] CRLF data CRLF ... 0 CRLF CRLF" (no trailer), a control byte in a size line
// refused as in a head's line. Leading blank lines count as part of the request line.
class StandInRequestReader
{
public:
    enum class Scope {
        EveryRequest, // heads and bodies of every request
        FirstHead,    // the first head only: the one who reads the connection reads its body
    };

    // What the reader tells as it reads.
    class Events
    {
    public:
        virtual ~Events() = default;
        virtual void headBegan(qint64 at) = 0; // at: the stream offset of its first byte
        virtual void headEnded(const StandInRequestHead &head) = 0;
        virtual void bodyBegan() = 0;
        virtual void bodyRead(qint64 bytes) = 0; // as sent, a chunked body's framing included
        virtual void requestEnded() = 0;
        // Past a bound (400, 413, 414, 431): nothing more is read.
        virtual void refused(int status) = 0;
    };

    StandInRequestReader(Scope scope, Events *events);

    // Reads the next bytes of the stream.
    void read(const char *p, const char *end);
    // Once refused, or past the first head in FirstHead scope.
    bool done() const { return mState == State::Done; }
    // Bytes of a sized body still to come, whose bytes need not be seen: skip(n) takes n of them.
    qint64 sizedBodyLeft() const { return mState == State::SizedBody ? mBodyLeft : 0; }
    void skip(qint64 bytes);
    // Stops reading (a bound the reader does not keep, such as a deadline, was passed).
    void stop() { mState = State::Done; }

private:
    enum class State { Between, RequestLine, Headers, SizedBody, ChunkSize, ChunkData, ChunkDataEnd, LastChunkEnd, Done };

    // Each reads from p in its state and gives where the next state starts.
    const char *beginHead(const char *p);
    const char *readRequestLine(const char *p, const char *end);
    const char *readHeaderLine(const char *p, const char *end);
    const char *readSizedBody(const char *p, const char *end);
    const char *readChunkSize(const char *p, const char *end);
    const char *readChunkData(const char *p, const char *end);
    const char *readChunkEnd(const char *p);

    // What a whole line decides.
    bool takeRequestLine();
    bool takeHeaderLine();
    void endHead();
    // The framing the head gives, or the status it is refused with.
    int readFraming();

    void startChunk();
    void countBody(qint64 bytes);
    void endRequest();
    void refuse(int status);

    const Scope mScope;
    Events *const mEvents;
    State mState = State::Between;
    qint64 mPosition = 0; // bytes of the stream read
    StandInRequestHead mHead;
    QByteArray mLine;
    qsizetype mLineBytes = 0; // of the request line, leading blank lines included
    bool mLastWasCR = false;
    qsizetype mHeaderBytes = 0;
    qint64 mBodyLeft = 0;
    qint64 mBodyBytes = 0;
    qint64 mChunkSize = 0;
    int mChunkDigits = 0;
    int mChunkEndBytes = 0;
    bool mChunkAfterDigits = false;
    bool mChunkExtension = false;
    bool mChunkCR = false;
};
