// The HTTP answer parser fed arbitrary bytes: no crash, and the same outcome whether the bytes come
// whole or in pieces. The first byte picks the method, the piece size and whether the peer closes.

#include "ZorvHttpResponseParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome {
    int status = 0;
    ZorvHttpHeaders headers;
    QByteArray body;
    int end = 1; // 0 done, 1 unfinished, else the error code
    bool keepAlive = false;
    bool trailing = false;
    bool operator==(const Outcome &) const = default;
};

bool drain(ZorvHttpResponseParser &p, Outcome &o)
{
    for (;;) {
        switch (p.next()) {
        case ZorvHttpResponseParser::Event::NeedMore:
            return false;
        case ZorvHttpResponseParser::Event::Head:
            o.status = p.status();
            o.headers = p.headers();
            break;
        case ZorvHttpResponseParser::Event::Body:
            o.body += p.takePiece();
            break;
        case ZorvHttpResponseParser::Event::Done:
            o.end = 0;
            return true;
        case ZorvHttpResponseParser::Event::Error:
            o.end = p.error();
            return true;
        }
    }
}

Outcome parse(const QByteArray &bytes, qsizetype step, bool head, bool close)
{
    ZorvHttpResponseParser p;
    p.reset(head ? QByteArrayLiteral("HEAD") : QByteArrayLiteral("GET"));
    Outcome o;
    bool ended = false;
    for (qsizetype i = 0; i < bytes.size(); i += step) {
        p.feed(bytes.mid(i, step));
        if (!ended)
            ended = drain(p, o);
    }
    if (!ended && close) {
        p.feedEnd();
        drain(p, o);
    }
    o.keepAlive = p.keepAlive();
    o.trailing = p.hadTrailingBytes();
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool head = control & 1;
    const bool close = control & 2;
    const qsizetype step = (control >> 2) + 1;
    const Outcome whole = parse(bytes, qMax<qsizetype>(1, bytes.size()), head, close);
    if (!(parse(bytes, step, head, close) == whole))
        abort(); // the pieces changed the outcome
    return 0;
}
