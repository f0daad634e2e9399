/*
 * Turns the bytes of an HTTP answer, cut into pieces anywhere, into a sequence of events: Head,
 * Body pieces, then Done, or Error. The caller resets it with the request's method, feeds what
 * arrives and calls next() until it says NeedMore, taking each Body piece before the next call.
 * All steps share mBuffer, whose bytes before mOffset are consumed, and mState, which says what
 * the bytes after it are. feedEnd() tells that the connection has ended: that completes a body
 * without a stated length, and fails an answer still waiting for bytes.
 */
#include "ZorvHttpResponseParser.h"

namespace {

bool isDigits(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isHex(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Whether a comma-separated header value holds this token (any case).
bool hasToken(const QByteArray &value, const char *token)
{
    for (const QByteArray &part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The first match wins. A null result means that the header is absent, while one present without a
// value gives an empty, non-null array.
QByteArray zorvHeaderValue(const ZorvHttpHeaders &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    return QByteArray();
}

void ZorvHttpResponseParser::reset(const QByteArray &method)
{
    *this = ZorvHttpResponseParser();
    // The answer to HEAD may state a length though no body follows, so beginBody must know the
    // method.
    mHeadRequest = method == "HEAD";
}

void ZorvHttpResponseParser::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (mState == State::Done) {
        // Bytes after the end are not stored, only noted: they make keepAlive() refuse the
        // connection.
        mTrailing = true;
        return;
    }
    if (mState == State::Error)
        return;
    mReceivedAny = true;
    if (mOffset >= mBuffer.size()) {
        mBuffer = bytes; // the common case inside a body: no copy
        mOffset = 0;
        mScanned = 0;
    } else {
        if (mOffset > 0) {
            mBuffer.remove(0, mOffset);
            // mScanned is an index into the buffer like mOffset, so it moves with the removed
            // prefix: offset 40 and scanned 100 become 0 and 60.
            mScanned = qMax<qsizetype>(0, mScanned - mOffset);
            mOffset = 0;
        }
        mBuffer += bytes;
    }
}

void ZorvHttpResponseParser::feedEnd()
{
    // Only a mark: bytes still buffered are parsed first, and next() judges the end once it runs
    // out of them.
    mEnded = true;
}

bool ZorvHttpResponseParser::keepAlive() const
{
    // Meaningful only after Done. Surplus bytes would be taken for the start of the next answer,
    // and a body that runs until the close leaves no connection to keep.
    if (mState != State::Done || mUntilClose || mTrailing || mOffset < mBuffer.size())
        return false;
    const QByteArray connection = zorvHeaderValue(mHeaders, "Connection");
    if (hasToken(connection, "close"))
        return false;
    // HTTP/1.0 must ask for the connection to be kept; otherwise keeping it is the default.
    // "close" has already won over both.
    return !mHttp10 || hasToken(connection, "keep-alive");
}

ZorvHttpResponseParser::Event ZorvHttpResponseParser::fail(int code)
{
    // From here feed() drops its input and next() returns NeedMore, so an error is reported once.
    mState = State::Error;
    mError = code;
    mBuffer.clear();
    mOffset = 0;
    mScanned = 0;
    return Event::Error;
}

// One CRLF-terminated line from the buffer, charged to a byte budget: false while it is incomplete.
bool ZorvHttpResponseParser::takeLine(QByteArray *line, qsizetype *budget)
{
    // A line that arrives in small pieces is not searched again from its start each time.
    const qsizetype eol = mBuffer.indexOf("\r\n", qMax(mOffset, mScanned - 1));
    // The search resumes one byte before the scanned end, as a CR may have been the last byte:
    // after "HTTP/1.1 200 OK\r" mScanned is 16, the next search starts at 15, and a following LF
    // completes the pair.
    mScanned = eol < 0 ? mBuffer.size() : 0;
    const qsizetype length = (eol < 0 ? mBuffer.size() : eol + 2) - mOffset;
    // Incomplete lines are measured too, so a line that never ends cannot grow the buffer without
    // limit. The budget of -1 tells the caller "too long" from "not all here yet". With 10 left, a
    // line of 8 bytes plus CRLF passes and leaves 0, and even an empty line then fails.
    if (length > *budget) {
        *budget = -1;
        return false;
    }
    if (eol < 0)
        return false;
    *budget -= length;
    *line = mBuffer.mid(mOffset, eol - mOffset);
    mOffset = eol + 2;
    return true;
}

// "HTTP/<d>.<d> <three digits>[ <reason>]"
bool ZorvHttpResponseParser::parseStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200" has 12 bytes; testing the size first keeps the fixed positions below within
    // the line.
    if (line.size() < 12 || !line.startsWith("HTTP/") || line.at(8) != ' ')
        return false;
    const char major = line.at(5), minor = line.at(7);
    if (major < '0' || major > '9' || line.at(6) != '.' || minor < '0' || minor > '9')
        return false;
    const QByteArray code = line.mid(9, 3);
    if (!isDigits(code) || (line.size() > 12 && line.at(12) != ' '))
        return false;
    mStatus = code.toInt();
    mHttp10 = major == '1' && minor == '0';
    return true;
}

ZorvHttpResponseParser::Event ZorvHttpResponseParser::finish()
{
    mState = State::Done;
    // Bytes already buffered past the end count as surplus, just like those fed later.
    if (mOffset < mBuffer.size())
        mTrailing = true;
    return Event::Done;
}

ZorvHttpResponseParser::Event ZorvHttpResponseParser::beginBody()
{
    // These answers have no body whatever their headers say, so this comes before any length is
    // read.
    if (mHeadRequest || mStatus == 204 || mStatus == 304) {
        return finish();
    }
    // Chunked framing wins over Content-Length, which is then not looked at.
    if (zorvHeaderValue(mHeaders, "Transfer-Encoding").toLower().contains("chunked")) {
        mState = State::ChunkSize;
        return Event::NeedMore;
    }
    QByteArray length;
    for (const auto &h : std::as_const(mHeaders)) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // Eighteen digits always fit a qint64. Repeated lengths must agree as numbers: "5" and
        // "05" pass, "5" and "6" fail.
        if (!isDigits(h.second) || h.second.size() > 18 || (!length.isNull() && length.toLongLong() != h.second.toLongLong()))
            return fail(ZorvHttpError::ProtocolFailure);
        length = h.second;
    }
    // With neither chunks nor a length, only the end of the connection ends the body.
    if (length.isNull()) {
        mUntilClose = true;
        mState = State::Body;
        return Event::NeedMore;
    }
    mRemaining = length.toLongLong();
    mState = State::Body;
    // Finished here, since the Body state would wait for bytes that never come.
    if (mRemaining == 0) {
        return finish();
    }
    return Event::NeedMore;
}

ZorvHttpResponseParser::Event ZorvHttpResponseParser::next()
{
    for (;;) {
        switch (mState) {
        case State::Done:
        case State::Error:
            return Event::NeedMore;
        case State::StatusLine:
        case State::Headers: {
            QByteArray line;
            if (!takeLine(&line, &mHeadBudget)) {
                if (mHeadBudget < 0)
                    return fail(ZorvHttpError::ProtocolFailure);
                return mEnded ? fail(ZorvHttpError::RemoteHostClosed) : Event::NeedMore;
            }
            if (mState == State::StatusLine) {
                if (!parseStatusLine(line))
                    return fail(ZorvHttpError::ProtocolFailure);
                // Drops the headers of an interim answer before those of the next. The head budget
                // is not renewed, so interim answers cannot follow one another endlessly.
                mHeaders.clear();
                mState = State::Headers;
            } else if (line.isEmpty()) {
                if (mStatus >= 100 && mStatus < 200) {
                    mState = State::StatusLine; // interim answer: wait for the real one
                    continue;
                }
                // A state of its own, so that Head is reported before the body's framing is
                // judged; a bad Content-Length fails on the following call.
                mState = State::BodyStart;
                return Event::Head;
            } else {
                const qsizetype colon = line.indexOf(':');
                // Rejects a line without a colon (-1) and one with an empty name (0).
                if (colon <= 0)
                    return fail(ZorvHttpError::ProtocolFailure);
                mHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            break;
        }
        case State::BodyStart: {
            const Event e = beginBody();
            // NeedMore from beginBody means only that the state is set: the loop goes on with
            // bytes already buffered.
            if (e != Event::NeedMore)
                return e;
            break;
        }
        case State::Body:
        case State::ChunkData: {
            const qsizetype available = mBuffer.size() - mOffset;
            if (available == 0) {
                if (!mEnded)
                    return Event::NeedMore;
                if (mUntilClose) {
                    mState = State::Done;
                    return Event::Done;
                }
                return fail(ZorvHttpError::RemoteHostClosed);
            }
            if (mUntilClose || available <= mRemaining) {
                // All of it is body: handed on as it is, without a copy when nothing was consumed.
                mPiece = mOffset == 0 ? std::exchange(mBuffer, QByteArray()) : mBuffer.mid(mOffset);
                mBuffer.clear();
                mOffset = 0;
                mScanned = 0;
                if (!mUntilClose)
                    mRemaining -= available;
            } else {
                // The buffer holds more than this body or chunk: of "hello\r\n" with 5 remaining,
                // "hello" is handed on and the CRLF stays for ChunkDataEnd.
                mPiece = mBuffer.mid(mOffset, mRemaining);
                mOffset += mRemaining;
                mRemaining = 0;
            }
            if (!mUntilClose && mRemaining == 0) {
                if (mState == State::ChunkData) {
                    mState = State::ChunkDataEnd;
                } else {
                    mState = State::BodyEnd; // Done follows the last piece
                }
            }
            return Event::Body;
        }
        case State::BodyEnd:
            return finish();
        case State::ChunkDataEnd: {
            // Nothing is consumed until both bytes are here, as the CRLF may be split between two
            // feeds.
            if (mBuffer.size() - mOffset < 2)
                return mEnded ? fail(ZorvHttpError::RemoteHostClosed) : Event::NeedMore;
            if (mBuffer.at(mOffset) != '\r' || mBuffer.at(mOffset + 1) != '\n')
                return fail(ZorvHttpError::ProtocolFailure);
            mOffset += 2;
            mState = State::ChunkSize;
            break;
        }
        case State::ChunkSize: {
            QByteArray line;
            // A fresh budget for each size line: it limits the line's length, not the number of
            // chunks.
            qsizetype budget = kMaxHeadBytes;
            if (!takeLine(&line, &budget)) {
                if (budget < 0)
                    return fail(ZorvHttpError::ProtocolFailure);
                return mEnded ? fail(ZorvHttpError::RemoteHostClosed) : Event::NeedMore;
            }
            const qsizetype semicolon = line.indexOf(';');
            const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
            // Fifteen hex digits stay below 2^60, so the conversion cannot overflow. "1a;x=1"
            // gives "1a", which is 26 bytes.
            if (!isHex(digits) || digits.size() > 15)
                return fail(ZorvHttpError::ProtocolFailure);
            mRemaining = digits.toLongLong(nullptr, 16);
            if (mRemaining == 0) {
                // The trailer lines share one new budget; their contents are dropped.
                mHeadBudget = kMaxHeadBytes;
                mState = State::Trailer;
            } else {
                mState = State::ChunkData;
            }
            break;
        }
        case State::Trailer: { // trailer lines end with an empty one
            QByteArray line;
            if (!takeLine(&line, &mHeadBudget)) {
                if (mHeadBudget < 0)
                    return fail(ZorvHttpError::ProtocolFailure);
                return mEnded ? fail(ZorvHttpError::RemoteHostClosed) : Event::NeedMore;
            }
            if (line.isEmpty()) {
                return finish();
            }
            break;
        }
        }
    }
}
