/*
 * Tests the HTTP answer parser on plain bytes, then the client connection against a small local
 * server. For the parser, parse() feeds the pieces and drain() pulls events until it needs more or
 * ends; the result is condensed into an Outcome, so different splits of one answer can be
 * compared. For the connection, run() performs one exchange, while RawServer counts connections
 * and keeps the request heads, which makes reuse and resending visible. Each run() creates its own
 * ZorvHttpConnection, yet kept sockets are expected to carry over to the next run.
 */
#include "ZorvHttpConnection.h"
#include "ZorvHttpResponseParser.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <functional>

namespace {

// What the parser made of one answer.
struct Outcome {
    // Stays 0 until a head has been reported; drain() relies on that to notice a second one.
    int status = 0;
    ZorvHttpHeaders headers;
    QByteArray body;
    int end = 0; // 0 when done, else the error code
    bool keepAlive = false;
    bool trailing = false;

    // Compares all members, headers included, so a split that changes any part of the outcome is
    // caught.
    bool operator==(const Outcome &) const = default;
};

// One row of parserTable: the input and the expected outcome. Rows name only what differs from
// these defaults, so a row without keepAlive or trailing expects false. The initialisers must keep
// this member order.
struct Case {
    QByteArray response;
    QByteArray method = "GET";
    bool closeAfter = false; // the peer closes after the last byte
    int status = 0;
    QByteArray body;
    int end = 0;
    bool keepAlive = false;
    bool trailing = false;
};

// Pulls events until the parser runs dry or ends. False means that more input is needed and true
// that the answer is over, by Done or by Error; after true it must not be called again for this
// answer.
bool drain(ZorvHttpResponseParser &p, Outcome &o)
{
    for (;;) {
        switch (p.next()) {
        case ZorvHttpResponseParser::Event::NeedMore:
            return false;
        case ZorvHttpResponseParser::Event::Head:
            // Interim answers must be swallowed by the parser, since a head for each would end up
            // here. qFatal() aborts the whole program, not just the row.
            if (o.status != 0)
                qFatal("second head");
            o.status = p.status();
            o.headers = p.headers();
            break;
        case ZorvHttpResponseParser::Event::Body: {
            const QByteArray piece = p.takePiece();
            // A body event must bring at least one byte; otherwise the parser could report events
            // forever without getting ahead.
            if (piece.isEmpty())
                qFatal("empty body piece");
            o.body += piece;
            break;
        }
        case ZorvHttpResponseParser::Event::Done:
            o.end = 0;
            return true;
        case ZorvHttpResponseParser::Event::Error:
            o.end = p.error();
            return true;
        }
    }
}

// Feeds the pieces in order (then the close when asked) and reports what came out.
Outcome parse(const QList<QByteArray> &pieces, const QByteArray &method, bool closeAfter)
{
    ZorvHttpResponseParser p;
    // The parser has to know the request method beforehand, because an answer to HEAD has no body
    // even when it announces a length.
    p.reset(method);
    Outcome o;
    bool ended = false;
    for (const QByteArray &piece : pieces) {
        // Feeding goes on after the end although nothing is drained any more. That way surplus
        // bytes count as trailing even when they come in a later piece, and split input matches
        // whole input.
        p.feed(piece);
        if (!ended)
            ended = drain(p, o);
    }
    if (!ended) {
        if (closeAfter)
            p.feedEnd();
        // With no close, or if the parser still asks for input after it, the answer is marked with
        // 1 so that it can't pass for a finished one.
        if (!drain(p, o))
            o.end = 1; // unfinished
    }
    o.keepAlive = p.keepAlive();
    o.trailing = p.hadTrailingBytes();
    return o;
}

// Produces a head of a chosen size, about 24,000 bytes for 1000 lines and about 509,000 for 20000.
// The status line is exactly 17 bytes, which the "long trailer" row uses to cut it off.
QByteArray manyHeaders(int lines)
{
    QByteArray r = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < lines; ++i)
        r += "X-Line-" + QByteArray::number(i) + ": some value\r\n";
    return r + "Content-Length: 0\r\n\r\n";
}

constexpr int kProtocol = ZorvHttpError::ProtocolFailure;
constexpr int kClosed = ZorvHttpError::RemoteHostClosed;

// A server on a raw socket: answers each request (one per read that ends a head) with what the
// handler gives; an empty answer closes the connection without a word.
class RawServer : public QObject
{
public:
    // Must be set before the first request arrives, as calling an empty std::function throws. Both
    // numbers start at 1, and request counts within its connection.
    std::function<QByteArray(int connection, int request, const QByteArray &head)> answer;
    int connections = 0;
    QList<QByteArray> heads;

    RawServer()
    {
        // Port 0 lets the system pick a free port, which url() then reads back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                const int connection = ++connections;
                // The counter and the buffer belong to one connection. They are shared pointers
                // because the handler outlives this scope and runs again for each read.
                auto requests = std::make_shared<int>(0);
                auto pending = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, connection, requests, pending] {
                    *pending += s->readAll();
                    qsizetype end;
                    // One read may hold half a head or several heads. Incomplete input waits in
                    // pending for the next read, and complete heads are answered one after
                    // another.
                    while ((end = pending->indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray head = pending->left(end + 4);
                        pending->remove(0, end + 4);
                        heads << head;
                        const QByteArray reply = answer(connection, ++*requests, head);
                        if (reply.isEmpty()) {
                            // Leaves the loop as well, so nothing further is answered on a
                            // connection that is being closed.
                            s->disconnectFromHost();
                            return;
                        }
                        s->write(reply);
                        // The search is case-sensitive, so a 1.0 reply that should stay open must
                        // spell keep-alive in lower case. disconnectFromHost() sends what is
                        // already written before it closes.
                        if (reply.startsWith("HTTP/1.0") && !reply.contains("keep-alive"))
                            s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path)); }

private:
    // Declared last and so destroyed first: the accepted sockets are its children and go with it
    // while the members that their handlers use still exist.
    QTcpServer server;
};

// How one exchange ended. Neither finished nor an error means that it timed out.
struct Exchange {
    int status = 0;
    QByteArray body;
    int error = 0;
    bool finished = false;
};

Exchange run(const QString &url, const QByteArray &method = "GET", const QByteArray &body = QByteArray())
{
    ZorvHttpConnection c;
    Exchange e;
    // The signals are connected before start(), so even a very early one is recorded.
    QObject::connect(&c, &ZorvHttpConnection::responseReceived, [&](int status, const ZorvHttpHeaders &) { e.status = status; });
    QObject::connect(&c, &ZorvHttpConnection::dataReceived, [&](const QByteArray &d) { e.body += d; });
    QObject::connect(&c, &ZorvHttpConnection::finished, [&] { e.finished = true; });
    QObject::connect(&c, &ZorvHttpConnection::failed, [&](int code) { e.error = code; });
    ZorvHttpConnection::Request r;
    r.method = method;
    r.url = url;
    r.body = body;
    c.start(r);
    // Waits up to five seconds for either ending. A timeout only warns; it is the caller's checks
    // on the returned values that fail.
    if (!QTest::qWaitFor([&] { return e.finished || e.error != 0; }, 5000))
        qWarning("exchange did not end");
    return e;
}

} // namespace

// Lets Case be stored in a QVariant for the data table. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Case)

class TestHttpConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parserTable_data()
    {
        QTest::addColumn<Case>("c");
        QTest::newRow("length") << Case{.response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
                                        .status = 200, .body = "hello", .keepAlive = true};
        QTest::newRow("no reason") << Case{.response = "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n",
                                           .status = 404, .keepAlive = true};
        QTest::newRow("empty header value") << Case{.response = "HTTP/1.1 200 OK\r\nX-Empty:\r\nContent-Length: 1\r\n\r\nx",
                                                    .status = 200, .body = "x", .keepAlive = true};
        // Sizes are hexadecimal, so A announces ten bytes, and the extension after the semicolon
        // is ignored. Together the chunks give hello, ! and 0123456789.
        QTest::newRow("chunked") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;ext=1\r\n!\r\nA\r\n0123456789\r\n0\r\n\r\n",
            .status = 200, .body = "hello!0123456789", .keepAlive = true};
        // The trailer line must be consumed up to the blank line, or its bytes would count as
        // trailing.
        QTest::newRow("chunked trailer") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nX-Sum: 1\r\n\r\n",
            .status = 200, .body = "ab", .keepAlive = true};
        // Chunked framing wins over Content-Length: waiting for 99 bytes would leave this answer
        // unfinished.
        QTest::newRow("chunked over length") << Case{
            .response = "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n\r\n",
            .status = 200, .body = "a", .keepAlive = true};
        // Without a length or chunks the close is the end of the body, so it counts as success
        // here and the connection can't be kept.
        QTest::newRow("until close") << Case{.response = "HTTP/1.1 200 OK\r\n\r\nall of it", .closeAfter = true,
                                             .status = 200, .body = "all of it"};
        QTest::newRow("interim answers") << Case{
            .response = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-A: 1\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
            .status = 201, .body = "ok", .keepAlive = true};
        QTest::newRow("head") << Case{.response = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", .method = "HEAD",
                                      .status = 200, .keepAlive = true};
        QTest::newRow("no content") << Case{.response = "HTTP/1.1 204 No Content\r\n\r\n", .status = 204, .keepAlive = true};
        // A 304 has no body despite the announced length, so the parser must not wait for ten
        // bytes.
        QTest::newRow("not modified") << Case{.response = "HTTP/1.1 304 Not Modified\r\nContent-Length: 10\r\n\r\n",
                                              .status = 304, .keepAlive = true};
        QTest::newRow("connection close") << Case{.response = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\nx",
                                                  .status = 200, .body = "x"};
        QTest::newRow("http/1.0") << Case{.response = "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", .status = 200, .body = "x"};
        QTest::newRow("http/1.0 keep-alive") << Case{
            .response = "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 1\r\n\r\nx",
            .status = 200, .body = "x", .keepAlive = true};
        // Repeating the same length is harmless; the row "two lengths" shows that differing values
        // are refused.
        QTest::newRow("same length twice") << Case{
            .response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok", .status = 200, .body = "ok", .keepAlive = true};
        // The body stops at two bytes. The surplus makes the connection unusable for another
        // answer, so keepAlive is false although HTTP/1.1 would allow it.
        QTest::newRow("body longer than announced") << Case{
            .response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokEXTRA", .status = 200, .body = "ok", .trailing = true};

        // Failures.
        QTest::newRow("not http") << Case{.response = "HTTX/1.1 200 OK\r\n\r\n", .end = kProtocol};
        QTest::newRow("status of two digits") << Case{.response = "HTTP/1.1 20 OK\r\n\r\n", .end = kProtocol};
        QTest::newRow("status of four digits") << Case{.response = "HTTP/1.1 2000 OK\r\n\r\n", .end = kProtocol};
        QTest::newRow("status not a number") << Case{.response = "HTTP/1.1 2x0 OK\r\n\r\n", .end = kProtocol};
        QTest::newRow("header without colon") << Case{.response = "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", .end = kProtocol};
        QTest::newRow("header with empty name") << Case{.response = "HTTP/1.1 200 OK\r\n: x\r\n\r\n", .end = kProtocol};
        // The head is well formed and is reported with status 200 before the length is rejected.
        // Rows broken within the head itself keep status 0.
        QTest::newRow("bad length") << Case{.response = "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n", .status = 200,
                                            .end = kProtocol};
        QTest::newRow("negative length") << Case{.response = "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", .status = 200,
                                                 .end = kProtocol};
        QTest::newRow("two lengths") << Case{
            .response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nokk", .status = 200, .end = kProtocol};
        // Number parsers in the manner of strtol accept a 0x prefix and, as in "chunk size
        // negative", a minus sign. Chunk sizes allow neither, so plain conversion isn't enough.
        QTest::newRow("chunk size 0x") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x2\r\nab\r\n0\r\n\r\n", .status = 200, .end = kProtocol};
        QTest::newRow("chunk size not hex") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n", .status = 200, .end = kProtocol};
        QTest::newRow("chunk size empty") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\nab\r\n0\r\n\r\n", .status = 200, .end = kProtocol};
        QTest::newRow("chunk size negative") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-2\r\nab\r\n0\r\n\r\n", .status = 200, .end = kProtocol};
        // After the two announced bytes a line end must follow, but a c comes. The ab has already
        // been handed out by then and stays in the outcome.
        QTest::newRow("chunk data longer than its size") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", .status = 200, .body = "ab",
            .end = kProtocol};
        // The size has more than the sixteen hex digits that fit in 64 bits, so it must be refused
        // and not wrap to a smaller number.
        QTest::newRow("chunk size overflow") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n", .status = 200, .end = kProtocol};
        QTest::newRow("closed in the head") << Case{.response = "HTTP/1.1 200 OK\r\nContent-Le", .closeAfter = true, .end = kClosed};
        // Four bytes are missing from the announced nine. This is reported as a close, not as a
        // protocol failure, and the part received is kept.
        QTest::newRow("closed in the body") << Case{.response = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort",
                                                    .closeAfter = true, .status = 200, .body = "short", .end = kClosed};
        QTest::newRow("closed in a chunk") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", .closeAfter = true, .status = 200,
            .body = "hel", .end = kClosed};
        // All chunk data is complete, but only the chunk of size 0 ends the body, so the close
        // comes too early.
        QTest::newRow("closed before the last chunk") << Case{
            .response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", .closeAfter = true, .status = 200,
            .body = "ab", .end = kClosed};
        QTest::newRow("closed with nothing") << Case{.response = "", .closeAfter = true, .end = kClosed};
    }

    // The same answer whole, split at every byte and byte by byte gives the same outcome.
    void parserTable()
    {
        QFETCH(Case, c);
        const Outcome whole = parse({c.response}, c.method, c.closeAfter);
        QCOMPARE(whole.status, c.status);
        QCOMPARE(whole.body, c.body);
        QCOMPARE(whole.end, c.end);
        QCOMPARE(whole.keepAlive, c.keepAlive);
        QCOMPARE(whole.trailing, c.trailing);
        // Both ends are included, so one of the two pieces is empty at k = 0 and at the full size.
        // The splits in between also fall inside line ends and chunk sizes.
        for (qsizetype k = 0; k <= c.response.size(); ++k) {
            const Outcome split = parse({c.response.left(k), c.response.mid(k)}, c.method, c.closeAfter);
            QVERIFY2(split == whole, qPrintable(QStringLiteral("split at %1").arg(k)));
        }
        QList<QByteArray> bytes;
        for (char ch : c.response)
            bytes << QByteArray(1, ch);
        QVERIFY(parse(bytes, c.method, c.closeAfter) == whole);
    }

    // Names keep their spelling, values lose blanks on both sides, and repeated names stay
    // separate entries in order of arrival. The lookup ignores case and returns the first match,
    // a=1; a missing name gives a null value.
    void headersKeepOrderAndTrimming()
    {
        const Outcome o = parse({"HTTP/1.1 200 OK\r\nSet-Cookie:  a=1 \r\nX-Y:2\r\nset-cookie: b=2\r\nContent-Length: 0\r\n\r\n"}, "GET", false);
        const ZorvHttpHeaders expected{{"Set-Cookie", "a=1"}, {"X-Y", "2"}, {"set-cookie", "b=2"}, {"Content-Length", "0"}};
        QCOMPARE(o.headers, expected);
        QCOMPARE(zorvHeaderValue(o.headers, "SET-COOKIE"), QByteArray("a=1"));
        QVERIFY(zorvHeaderValue(o.headers, "Missing").isNull());
    }

    // Every line is held to the head's limit, and so are all lines together.
    void headLimits_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("end");
        QTest::newRow("many lines within the limit") << manyHeaders(1000) << 0;
        QTest::newRow("20000 lines") << manyHeaders(20000) << kProtocol;
        // The line never ends, so the parser must refuse it while still waiting for the line end.
        // Without a limit the outcome would be 1, unfinished, not a protocol failure.
        QTest::newRow("one long line") << QByteArray("HTTP/1.1 200 OK\r\nX: " + QByteArray(300 * 1024, 'a')) << kProtocol;
        QTest::newRow("long status line") << QByteArray("HTTP/1.1 200 " + QByteArray(300 * 1024, 'a')) << kProtocol;
        QTest::newRow("long chunk line") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;"
                                                       + QByteArray(300 * 1024, 'a')) << kProtocol;
        // Cutting off the 17 bytes of the status line leaves bare header lines, which follow the
        // last chunk as trailers.
        QTest::newRow("long trailer") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n"
                                                    + manyHeaders(20000).mid(17)) << kProtocol;
    }
    void headLimits()
    {
        QFETCH(QByteArray, response);
        QFETCH(int, end);
        QList<QByteArray> pieces;
        // Pieces of 1000 bytes check that the limit holds across reads, not only for a single
        // large buffer.
        for (qsizetype i = 0; i < response.size(); i += 1000)
            pieces << response.mid(i, 1000);
        QCOMPARE(parse({response}, "GET", false).end, end);
        QCOMPARE(parse(pieces, "GET", false).end, end);
    }

    // An HTTP/1.0 server closes after each answer unless it said keep-alive: such a connection is
    // never kept, so no request goes to a socket that the server is closing.
    void http10AnswersEndTheirConnection_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("connections");
        QTest::newRow("1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok") << 20;
        QTest::newRow("1.0 keep-alive") << QByteArray("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok") << 1;
        QTest::newRow("1.1") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << 1;
    }
    void http10AnswersEndTheirConnection()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, connections);
        RawServer server;
        server.answer = [&](int, int, const QByteArray &) { return reply; };
        for (int i = 0; i < 20; ++i) {
            const Exchange e = run(server.url("/x"));
            QCOMPARE(e.error, 0);
            QCOMPARE(e.body, QByteArray("ok"));
        }
        // The count shows reuse: twenty exchanges over one connection when it is kept, or twenty
        // connections when each answer ends its own.
        QCOMPARE(server.connections, connections);
    }

    // The server drops a kept connection just as the next request reaches it: a GET or HEAD goes again
    // on a fresh connection, a POST fails and is never sent twice.
    void requestOnADroppedKeptConnection_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("requests");
        // The three heads are /first and /second on the first connection, then /second again on a
        // new one.
        QTest::newRow("GET") << QByteArray("GET") << 0 << 3;
        QTest::newRow("HEAD") << QByteArray("HEAD") << 0 << 3;
        // The server may already have acted on a POST before closing, so repeating it could carry
        // it out twice. The failure is reported after two heads.
        QTest::newRow("POST") << QByteArray("POST") << int(ZorvHttpError::RemoteHostClosed) << 2;
    }
    void requestOnADroppedKeptConnection()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, error);
        QFETCH(int, requests);
        RawServer server;
        server.answer = [](int connection, int request, const QByteArray &head) {
            if (connection == 1 && request == 2)
                return QByteArray(); // closes without an answer
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
            // The answer to HEAD announces two bytes but must not send them; on a kept connection
            // they would be surplus.
            return head.startsWith("HEAD") ? reply : reply + "ok";
        };
        const QByteArray body = method == "POST" ? QByteArray("a=1") : QByteArray();
        QCOMPARE(run(server.url("/first"), method, body).error, 0);
        const Exchange second = run(server.url("/second"), method, body);
        QCOMPARE(second.error, error);
        QCOMPARE(second.finished, error == 0);
        if (error == 0)
            QCOMPARE(second.status, 200);
        QCOMPARE(server.heads.size(), requests);
        // Three heads mean one resend and thus a second connection; with two heads everything
        // happened on the first.
        QCOMPARE(server.connections, requests == 3 ? 2 : 1);
    }

    // Nothing of an answer that failed in its framing is handed on as success.
    void malformedAnswerFailsTheExchange()
    {
        RawServer server;
        server.answer = [](int, int, const QByteArray &) {
            return QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x2\r\nab\r\n0\r\n\r\n");
        };
        const Exchange e = run(server.url("/x"));
        QCOMPARE(e.error, int(ZorvHttpError::ProtocolFailure));
        // The head with status 200 was fine and the error came only at the chunk size, so finished
        // must not follow the failure.
        QVERIFY(!e.finished);
    }
};

QTEST_GUILESS_MAIN(TestHttpConnection)
#include "tst_httpconnection.moc"
