/*
 * Parses a stream of HTTP/1.0 and 1.1 requests as a state machine that can pause after any byte
 * and go on with the next piece. read() gives the bytes left to the handler of the current state,
 * which may change the state and returns where the next one starts. Lines gather in mLine until
 * their LF; the blank line ends the head, and the framing found there picks the body states or
 * ends the request. Events are raised in the middle of parsing and a listener may call stop() from
 * one, so the order of state changes and events matters.
 */
#include "StandInRequestReader.h"

#include "StandInServer.h"

#include <cstring>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    // Needs a character isHexDigit() accepts. Setting bit 0x20 turns an upper case letter into
    // lower case: 'F' (0x46) becomes 'f' (0x66), which gives 5 + 10 = 15.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A byte a line of a head or a chunk's size line may hold: any but a control byte, a tab aside (a
// NUL, a lone CR or LF, read by another parser as a line's end or its own, are refused).
bool allowedInLine(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
    // 0x20; as unsigned they are accepted.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u != 0x7f) || c == '\t';
}

// A byte of a header name: letters, digits and the few marks a token allows.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminating NUL of its string, so a NUL byte has to be ruled out
    // first.
    return c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

} // namespace

StandInContentLength standInContentLength(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    StandInContentLength out;
    for (const auto &h : headers) {
        if (h.first.trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = h.second.trimmed();
        // Digits only, checked here because toLongLong would also take a sign. "+5" and "5, 5" are
        // both Bad.
        bool ok = !value.isEmpty();
        for (char c : value)
            ok = ok && c >= '0' && c <= '9';
        const qint64 length = ok ? value.toLongLong(&ok) : 0; // fails past the largest qint64
        // Repeated headers pass when their numbers agree, however written: "10" and "010" give 10,
        // while "10" and "11" are Bad.
        if (!ok || (out.kind == StandInContentLength::Valid && out.length != length))
            return {StandInContentLength::Bad, 0};
        out = {StandInContentLength::Valid, length};
    }
    return out;
}

bool StandInRequestHead::asksToClose() const
{
    bool close = false;
    bool keepAlive = false;
    for (const auto &h : headers) {
        if (h.first.compare("Connection", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &option : h.second.split(',')) {
            close = close || option.trimmed().compare("close", Qt::CaseInsensitive) == 0;
            keepAlive = keepAlive || option.trimmed().compare("keep-alive", Qt::CaseInsensitive) == 0;
        }
    }
    // A "close" wins over a "keep-alive" given beside it, in either version.
    return close || (version == "HTTP/1.0" && !keepAlive);
}

StandInRequestReader::StandInRequestReader(Scope scope, Events *events) : mScope(scope), mEvents(events) {}

void StandInRequestReader::read(const char *p, const char *end)
{
    while (p < end && mState != State::Done) {
        const char *next = p;
        switch (mState) {
        // Consumes nothing: it only moves on to RequestLine, and the loop comes back with the same
        // byte. Waiting in Between until a byte is there keeps headBegan from being raised on an
        // idle connection.
        case State::Between: next = beginHead(p); break;
        case State::RequestLine: next = readRequestLine(p, end); break;
        case State::Headers: next = readHeaderLine(p, end); break;
        case State::SizedBody: next = readSizedBody(p, end); break;
        case State::ChunkSize: next = readChunkSize(p, end); break;
        case State::ChunkData: next = readChunkData(p, end); break;
        case State::ChunkDataEnd:
        case State::LastChunkEnd: next = readChunkEnd(p); break;
        case State::Done: break;
        }
        mPosition += next - p;
        p = next;
    }
}

// The caller keeps bytes within sizedBodyLeft(); nothing here clips it, and the end of the body is
// recognised only when mBodyLeft reaches exactly 0.
void StandInRequestReader::skip(qint64 bytes)
{
    mPosition += bytes;
    mBodyLeft -= bytes;
    mEvents->bodyRead(bytes);
    if (mBodyLeft == 0)
        endRequest();
}

const char *StandInRequestReader::beginHead(const char *p)
{
    mState = State::RequestLine;
    mHead = StandInRequestHead();
    mLine.clear();
    mLineBytes = 0;
    mLastWasCR = false;
    mHeaderBytes = 0;
    mEvents->headBegan(mPosition);
    return p;
}

const char *StandInRequestReader::readRequestLine(const char *p, const char *end)
{
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *const stop = lf ? lf : end;
    // Leaves the LF out, while mHead.bytes below includes it.
    mLineBytes += stop - p;
    mHead.bytes += (lf ? lf + 1 : end) - p;
    // When a piece starts with the LF, its CR came at the end of the piece before, so the
    // remembered flag must stand. For the same reason an unfinished line may be one byte over the
    // cap: that byte may prove to be the CR.
    if (stop > p)
        mLastWasCR = stop[-1] == '\r';
    // A line end's CR is not counted, once it is known to be one.
    if (mLineBytes - (lf && mLastWasCR ? 1 : 0)
        > (lf ? StandInServer::kMaxRequestLineBytes : StandInServer::kMaxRequestLineBytes + 1)) {
        refuse(414);
        return end;
    }
    // Appended after the check, so a line past the cap is never stored.
    mLine.append(p, stop - p);
    if (!lf)
        return end;
    if (!takeRequestLine())
        return end;
    return lf + 1;
}

// False means refused. A blank line gives true with the state still RequestLine, so the next line
// is tried as the request line.
bool StandInRequestReader::takeRequestLine()
{
    QByteArray line = mLine;
    mLine.clear();
    if (line.endsWith('\r'))
        line.chop(1);
    // A blank line before the request line stays part of it.
    if (line.isEmpty())
        return true;
    // Doubled spaces leave empty parts: "GET  / HTTP/1.1" splits into four and is refused. A
    // leading space can still give three parts, hence the check for empty ones.
    const QList<QByteArray> parts = line.split(' ');
    bool ok = parts.size() == 3 && (parts[2] == "HTTP/1.1" || parts[2] == "HTTP/1.0");
    for (const QByteArray &part : parts)
        ok = ok && !part.isEmpty();
    // Its three parts are apart by single spaces: no tab either.
    for (char c : line)
        ok = ok && allowedInLine(c) && c != '\t';
    if (!ok) {
        refuse(400);
        return false;
    }
    mHead.method = parts[0];
    mHead.target = parts[1];
    mHead.version = parts[2];
    mState = State::Headers;
    return true;
}

const char *StandInRequestReader::readHeaderLine(const char *p, const char *end)
{
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *const next = lf ? lf + 1 : end;
    // Line ends and the closing blank line count too, and the cap is on all header lines together,
    // not on one.
    mHeaderBytes += next - p;
    mHead.bytes += next - p;
    if (mHeaderBytes > StandInServer::kMaxHeaderBytes) {
        refuse(431);
        return end;
    }
    mLine.append(p, (lf ? lf : end) - p);
    if (!lf)
        return end;
    if (!takeHeaderLine())
        return end;
    return next;
}

bool StandInRequestReader::takeHeaderLine()
{
    QByteArray line = mLine;
    mLine.clear();
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        endHead();
        // Done here means the head was refused, reading was stopped, or only the first head was
        // wanted; otherwise the body or the next request starts right after this line.
        return mState != State::Done;
    }
    // Read apart by two parsers: a folded line, a name that is not a token (blanks before its colon),
    // a control byte (a lone CR, a NUL) anywhere.
    const qsizetype colon = line.indexOf(':');
    // Rules out both a line without a colon (-1) and an empty name (0).
    bool ok = colon > 0;
    for (qsizetype i = 0; ok && i < colon; ++i)
        ok = isTokenChar(line[i]);
    for (qsizetype i = colon + 1; ok && i < line.size(); ++i)
        ok = allowedInLine(line[i]);
    if (!ok) {
        refuse(400);
        return false;
    }
    mHead.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    return true;
}

int StandInRequestReader::readFraming()
{
    // Counted, not just remembered: "chunked" sent twice would otherwise look like a single good
    // value.
    int encodings = 0;
    QByteArray encoding;
    for (const auto &h : std::as_const(mHead.headers)) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            ++encodings;
            encoding = h.second;
        }
    }
    const StandInContentLength length = standInContentLength(mHead.headers);
    if (length.kind == StandInContentLength::Bad || encodings > 1
        || (encodings == 1 && (encoding.compare("chunked", Qt::CaseInsensitive) != 0
                               || length.kind != StandInContentLength::None)))
        return 400;
    if (encodings == 1) {
        mHead.framing = StandInRequestHead::Framing::Chunked;
    } else if (length.kind == StandInContentLength::Valid) {
        mHead.framing = StandInRequestHead::Framing::Sized;
        mHead.length = length.length;
    }
    // The framing is still None, as beginHead() left it, when neither header is present: such a
    // request has no body.
    return 0;
}

void StandInRequestReader::endHead()
{
    const int refusal = readFraming();
    if (refusal) {
        refuse(refusal);
        return;
    }
    // Raised before the body's length is checked, so a head refused below with 413 has been
    // reported already.
    mEvents->headEnded(mHead);
    if (mScope == Scope::FirstHead) {
        mState = State::Done;
        return;
    }
    mBodyBytes = 0;
    switch (mHead.framing) {
    case StandInRequestHead::Framing::Chunked:
        // The state is set before bodyBegan, here and for a sized body, so that a stop() made from
        // that event is not overwritten.
        startChunk();
        mEvents->bodyBegan();
        break;
    case StandInRequestHead::Framing::Sized:
        if (mHead.length > StandInServer::kMaxBodyBytes) {
            refuse(413);
        } else if (mHead.length > 0) {
            mBodyLeft = mHead.length;
            mState = State::SizedBody;
            mEvents->bodyBegan();
        } else {
            endRequest();
        }
        break;
    case StandInRequestHead::Framing::None:
        endRequest();
        break;
    }
    // The listener was given the head by reference, so it must have copied any headers it needs
    // later.
    mHead.headers.clear();
}

const char *StandInRequestReader::readSizedBody(const char *p, const char *end)
{
    // Bytes past the body belong to the next request: with 5 left and 12 at hand, 5 are taken and
    // 7 go back to read().
    const qint64 taken = qMin<qint64>(mBodyLeft, end - p);
    mBodyLeft -= taken;
    mEvents->bodyRead(taken);
    if (mBodyLeft == 0)
        endRequest();
    return p + taken;
}

// A chunk's size line: hex digits, then blanks and a ";" extension, then CR LF.
const char *StandInRequestReader::readChunkSize(const char *p, const char *end)
{
    // Goes byte by byte, with its progress in members, since a piece may end anywhere in the line.
    // "1A;x" CR LF gives 1, then 1 * 16 + 10 = 26, skips the extension and moves to 26 bytes of
    // data.
    const char *c = p;
    for (; c < end && mState == State::ChunkSize; ++c) {
        int refusal = 0;
        if (mChunkCR) {
            if (*c == '\n') {
                mChunkEndBytes = 0;
                mBodyLeft = mChunkSize;
                mState = mChunkSize == 0 ? State::LastChunkEnd : State::ChunkData;
            } else {
                refusal = 400;
            }
        } else if (*c == '\r') {
            mChunkCR = true;
            refusal = mChunkDigits == 0 ? 400 : 0;
        } else if (mChunkExtension) {
            refusal = allowedInLine(*c) ? 0 : 400;
        } else if (!mChunkAfterDigits && isHexDigit(*c)) {
            ++mChunkDigits;
            mChunkSize = mChunkSize * 16 + hexValue(*c);
            // Checked after each digit, so the value multiplied is never above the cap and a long
            // run of digits cannot overflow it.
            refusal = mChunkSize > StandInServer::kMaxBodyBytes ? 413 : 0;
        } else if (mChunkDigits > 0 && (*c == ' ' || *c == '\t')) {
            // From here on another digit is refused: "1 2" is not read as 0x12.
            mChunkAfterDigits = true;
        } else if (mChunkDigits > 0 && *c == ';') {
            mChunkExtension = true;
        } else {
            refusal = 400;
        }
        if (refusal) {
            refuse(refusal);
            return end;
        }
    }
    // The size line counts towards the body's cap, which bounds long extensions and runs of
    // leading zeros.
    countBody(c - p);
    return c;
}

const char *StandInRequestReader::readChunkData(const char *p, const char *end)
{
    const qint64 taken = qMin<qint64>(mBodyLeft, end - p);
    mBodyLeft -= taken;
    // Set before countBody(), which may refuse the body; the other way round its Done would be
    // lost.
    if (mBodyLeft == 0)
        mState = State::ChunkDataEnd;
    countBody(taken);
    return p + taken;
}

// Exactly CR LF: after a chunk's data, and after the last chunk (no trailer).
const char *StandInRequestReader::readChunkEnd(const char *p)
{
    if (*p != (mChunkEndBytes == 0 ? '\r' : '\n')) {
        refuse(400);
        return p;
    }
    countBody(1);
    // countBody() may just have ended the reading, and then neither a new chunk nor the end of the
    // request may follow.
    if (mState == State::Done || ++mChunkEndBytes < 2)
        return p + 1;
    if (mState == State::LastChunkEnd)
        endRequest();
    else
        startChunk();
    return p + 1;
}

void StandInRequestReader::startChunk()
{
    mState = State::ChunkSize;
    mChunkSize = 0;
    mChunkDigits = 0;
    mChunkAfterDigits = false;
    mChunkExtension = false;
    mChunkCR = false;
}

// Bytes of a chunked body as sent.
void StandInRequestReader::countBody(qint64 bytes)
{
    mEvents->bodyRead(bytes);
    mBodyBytes += bytes;
    // The framing counts as well: a single byte sent as one chunk comes to 11 bytes with the last
    // chunk. The test for Done avoids a second refusal when the listener stopped the reader in
    // bodyRead.
    if (mBodyBytes > StandInServer::kMaxBodyBytes && mState != State::Done)
        refuse(413);
}

void StandInRequestReader::endRequest()
{
    // Set before the event, because a listener may call stop() in requestEnded, as it does after a
    // request that closes the connection.
    mState = State::Between;
    mEvents->requestEnded();
}

void StandInRequestReader::refuse(int status)
{
    mState = State::Done;
    mEvents->refused(status);
}
