#include "FileServing.h"
#include "JSONLoader.h"
#include "ServiceFixture.h"
#include "ServiceProcess.h"
#include "UploadRoutes.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
class Recorder : public DataLoaderObserver
{
public:
    QList<qint32> codes;
    void loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &, const QByteArray &,
                    const std::optional<QVariantMap> &, const std::shared_ptr<void> &) override
    {
        codes << code;
    }
};
// Writes `bytes` on a fresh connection to the port and gives what came back: until the peer closed,
// or until the head of an answer when the connection may stay open.
QByteArray exchange(quint16 port, const QByteArray &bytes, bool untilClosed = true)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(bytes);
    QByteArray answer;
    QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState || (!untilClosed && answer.contains("\r\n\r\n"));
    }, 20000);
    return answer + socket.readAll();
}

// Opens a connection to the port, writes `start`, then one byte of `drip` every 50 ms (at most 400 of
// them), and gives what came back once the peer closed (or 20 s passed).
QByteArray dripHead(quint16 port, const QByteArray &start, char drip)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(start);
    int dripped = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, &socket, [&] {
        if (dripped++ < 400 && socket.state() == QAbstractSocket::ConnectedState)
            socket.write(QByteArray(1, drip));
    });
    timer.start();
    QByteArray answer;
    QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 20000);
    return answer + socket.readAll();
}

// The stand-in and its upload host, in this process.
struct UploadFixture : ServiceFixture {
    QTemporaryDir dir;
    UploadRoutes uploads{server, dir.filePath(QStringLiteral("uploads"))};
    UploadFixture() { uploads.install(); }

    // Registers an upload of `size` bytes and gives the head of its POST (`extra` among its headers).
    QByteArray uploadHead(quint64 size, const QByteArray &extra = {}, QString *transactionId = nullptr)
    {
        const UploadRoutes::Transaction t = uploads.registerUpload("1001", "topic", "a.bin", size);
        if (transactionId)
            *transactionId = t.transactionId;
        const QByteArray n = QByteArray::number(size);
        return "POST /upload/a.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: sessionid=s; userid=1001; nodeid="
               + t.nodeId.toLatin1() + "; transactionid=" + t.transactionId.toLatin1() + "; filesize=" + n
               + "; chunksize=" + n + "; chunkseq=0; encrypttype=0; iscompress=0\r\n" + extra
               + "Content-Length: " + n + "\r\n\r\n";
    }
};

// Writes `head` on a fresh connection, then the pieces `next` gives until it gives an empty one:
// as fast as they are taken (at most 4 MiB queued), or one every `intervalMs`. Gives what came back
// once the peer closed, or once `answers` answers have begun (0: only a close ends it).
QByteArray sendBody(quint16 port, const QByteArray &head, const std::function<QByteArray()> &next, int intervalMs = 0,
                    int answers = 0)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(head);
    bool over = false;
    const auto pump = [&] {
        while (!over && socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 4 * 1024 * 1024) {
            const QByteArray piece = next();
            over = piece.isEmpty();
            socket.write(piece);
            if (intervalMs > 0)
                break;
        }
    };
    QTimer timer;
    if (intervalMs > 0) {
        timer.setInterval(intervalMs);
        QObject::connect(&timer, &QTimer::timeout, &socket, pump);
        timer.start();
    } else {
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, pump);
        pump();
    }
    QByteArray answer;
    QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState
               || (answers > 0 && answer.count("HTTP/1.1 ") >= answers && answer.endsWith('}'));
    }, 60000);
    return answer + socket.readAll();
}

// Pieces of `count` chunks of `size` bytes each, then the last chunk.
std::function<QByteArray()> chunks(int count, qsizetype size)
{
    const QByteArray chunk = QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'c') + "\r\n";
    return [chunk, count, sent = 0]() mutable {
        ++sent;
        return sent <= count ? chunk : sent == count + 1 ? QByteArray("0\r\n\r\n") : QByteArray();
    };
}

// Pieces of `size` bytes making `total` in all.
std::function<QByteArray()> pieces(qint64 total, qsizetype size)
{
    const QByteArray piece(size, 'b');
    return [piece, total, sent = qint64(0)]() mutable {
        const qint64 n = qMin<qint64>(piece.size(), total - sent);
        sent += n;
        return piece.left(n);
    };
}

// The statuses of the answers, in order.
QList<int> statuses(const QByteArray &answers)
{
    QList<int> out;
    static const QRegularExpression status(QStringLiteral("HTTP/1\\.1 (\\d{3}) "));
    for (auto it = status.globalMatch(QString::fromLatin1(answers)); it.hasNext();)
        out << it.next().captured(1).toInt();
    return out;
}

// The "n" each answer's body begins with ("n:..."), in the order the answers came; whole answers only.
QList<int> answerOrder(const QByteArray &answers)
{
    QList<int> out;
    qsizetype at = 0;
    while (true) {
        const qsizetype headEnd = answers.indexOf("\r\n\r\n", at);
        if (headEnd < 0)
            break;
        const qsizetype lengthAt = answers.indexOf("Content-Length: ", at);
        const qsizetype lengthEnd = answers.indexOf("\r\n", lengthAt);
        const qsizetype length = answers.mid(lengthAt + 16, lengthEnd - lengthAt - 16).toLongLong();
        if (answers.size() < headEnd + 4 + length)
            break;
        const QByteArray body = answers.mid(headEnd + 4, length);
        out << body.left(body.indexOf(':')).toInt();
        at = headEnd + 4 + length;
    }
    return out;
}

} // namespace

class TestStandIn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordsWhatWentOverTheWire()
    {
        ServiceFixture fx;
        fx.server.route("/echo/", [](const RecordedRequest &r) {
            return StandInReply::json({{"rtn", 0}, {"path", r.path}, {"q", r.query.value("k")}});
        });
        Recorder rec;
        auto loader = JSONLoader::create();
        loader->setURL(fx.url("/echo/deep/x") + "?onlyjson=1");
        loader->addArg("k", "v 1");
        loader->addCookie("c1", "v1");
        loader->setObserver(&rec);
        loader->load();
        QTRY_COMPARE(rec.codes.size(), 1);
        const RecordedRequest r = fx.server.lastRequest();
        QCOMPARE(r.path, QStringLiteral("/echo/deep/x"));
        QCOMPARE(r.query.value("onlyjson"), QStringLiteral("1"));
        QCOMPARE(r.query.value("k"), QStringLiteral("v 1"));
        QCOMPARE(r.cookies.value("c1"), QStringLiteral("v1"));
        QCOMPARE(fx.server.requestsTo("/echo/deep/x").size(), 1);

        // Unknown paths answer 404 with a JSON body; a fault limited to one request applies once.
        fx.server.setFault(QString(), {StandInFault::BrokenBody}, 1);
        Recorder rec2;
        for (int i = 0; i < 2; ++i) {
            auto l = JSONLoader::create();
            l->setURL(fx.url("/nowhere") + "?onlyjson=1");
            l->setObserver(&rec2);
            l->load();
        }
        QTRY_COMPARE(rec2.codes.size(), 2);
        QCOMPARE(rec2.codes, (QList<qint32>{200, 200}));
    }

    // A long session keeps only the most recent requests; the count goes on counting every one.
    void keepsTheRecentRequests()
    {
        ServiceFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        constexpr int kBatch = 4;
        constexpr int kept = 10;
        fx.server.setKeptRequests(kept);
        auto send = [&](const QString &age, int count) {
            for (int sent = 0; sent < count; sent += kBatch) {
                Recorder rec;
                std::vector<std::shared_ptr<JSONLoader>> loaders;
                const int n = std::min(kBatch, count - sent);
                for (int i = 0; i < n; ++i) {
                    auto l = JSONLoader::create();
                    l->setURL(fx.url("/echo") + "?onlyjson=1");
                    l->addArg("age", age);
                    l->setObserver(&rec);
                    l->load();
                    loaders.push_back(l);
                }
                QTRY_COMPARE_WITH_TIMEOUT(rec.codes.size(), n, 30000);
            }
        };
        send("old", kBatch);
        send("new", kept);
        QCOMPARE(fx.server.requestCount(), kBatch + kept);
        const QList<RecordedRequest> requests = fx.server.requests();
        QCOMPARE(requests.size(), kept);
        QVERIFY(std::all_of(requests.cbegin(), requests.cend(),
                            [](const RecordedRequest &r) { return r.query.value("age") == "new"; }));
        QCOMPARE(fx.server.requestsTo("/echo").size(), kept);
        fx.server.clearRequests();
        QCOMPARE(fx.server.requestCount(), 0);
    }

    // The request log keeps at most 64 MiB of requests: of three bodies of 24 MiB the oldest goes.
    void keptRequestsAreBoundedInBytes()
    {
        ServiceFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        for (int i = 0; i < 3; ++i) {
            Recorder rec;
            auto l = JSONLoader::create();
            l->setURL(fx.url("/echo") + "?onlyjson=1");
            l->addArg("n", i);
            l->setMContent(QByteArray(24 * 1024 * 1024, char('a' + i)));
            l->setObserver(&rec);
            l->loadByPost();
            QTRY_COMPARE_WITH_TIMEOUT(rec.codes.size(), 1, 30000);
            QCOMPARE(rec.codes.first(), 200);
        }
        QCOMPARE(fx.server.requestCount(), 3);
        const QList<RecordedRequest> kept = fx.server.requests();
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).query.value("n"), QStringLiteral("1"));
        QCOMPARE(kept.at(1).query.value("n"), QStringLiteral("2"));
        QCOMPARE(kept.at(1).body.size(), 24 * 1024 * 1024);
    }

    // A body whose length cannot be known is answered 400 and its connection closed, on the service and
    // on its upload host; what followed the head is never read as a request of its own.
    void badContentLengthIsRefused_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<int>("status");
        const QByteArray overflowing = "Content-Length: 99999999999999999999\r\n";
        const QByteArray negative = "Content-Length: -5\r\n";
        const QByteArray conflicting = "Content-Length: 3\r\nContent-Length: 5\r\n";
        const QByteArray notANumber = "Content-Length: 3x\r\n";
        const QByteArray valid = "Content-Length: 3\r\n";
        for (const bool upload : {false, true}) {
            const char *host = upload ? "upload host, " : "service, ";
            QTest::addRow("%soverflowing", host) << upload << overflowing << 400;
            QTest::addRow("%snegative", host) << upload << negative << 400;
            QTest::addRow("%stwo different values", host) << upload << conflicting << 400;
            QTest::addRow("%snot a number", host) << upload << notANumber << 400;
            // The upload host knows no such transaction.
            QTest::addRow("%sa valid length", host) << upload << valid << (upload ? 404 : 200);
        }
    }
    void badContentLengthIsRefused()
    {
        QFETCH(bool, uploadHost);
        QFETCH(QByteArray, lengths);
        QFETCH(int, status);
        UploadFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        fx.server.route("/smuggled", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        const bool refused = status == 400;
        const QByteArray target = uploadHost ? "/upload/a.jpg" : "/echo";
        const QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lengths + "\r\nabc"
                                   + (refused ? "GET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" : "");
        // A refused connection is closed by the stand-in.
        const QByteArray answer =
            exchange(uploadHost ? fx.uploads.uploadPort() : fx.server.port(), request, refused || uploadHost);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.left(200).constData());
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
        QVERIFY(fx.server.requestsTo("/smuggled").isEmpty());
    }

    // The store of upload heads keeps at most 16 MiB of them: 150 refused uploads of 60 KB cookies
    // leave the newest, not all.
    void keptUploadsAreBoundedInBytes()
    {
        UploadFixture fx;
        constexpr int kSent = 150;
        for (int i = 0; i < kSent; ++i) {
            const QByteArray request = "POST /upload/a.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: transactionid=none"
                                       + QByteArray::number(i) + "; pad=" + QByteArray(60000, 'p')
                                       + "\r\nContent-Length: 0\r\n\r\n";
            QVERIFY(exchange(fx.uploads.uploadPort(), request).startsWith("HTTP/1.1 404 "));
        }
        const QList<UploadRoutes::UploadRequest> kept = fx.uploads.uploads();
        QVERIFY2(kept.size() < kSent, qPrintable(QString::number(kept.size())));
        QVERIFY(kept.size() > 1);
        qsizetype bytes = 0;
        for (const auto &u : kept)
            bytes += u.request.byteSize();
        QVERIFY(bytes <= 16 * 1024 * 1024);
        QCOMPARE(kept.last().transactionId, QStringLiteral("none%1").arg(kSent - 1));
    }

    // A connection that carries nothing for the idle time-out is closed, on the service and on its upload
    // host; one waiting for an answer held back on purpose is not.
    void idleConnectionsAreClosed_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::newRow("service") << false;
        QTest::newRow("upload host") << true;
    }
    void idleConnectionsAreClosed()
    {
        QFETCH(bool, uploadHost);
        UploadFixture fx;
        fx.server.setIdleTimeout(300);
        fx.server.route("/held", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        fx.server.setFault("/held", {StandInFault::NoAnswer});

        QTcpSocket held;
        held.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(held.waitForConnected(10000));
        held.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(fx.server.requestsTo("/held").size(), 1);

        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, uploadHost ? fx.uploads.uploadPort() : fx.server.port());
        QVERIFY(idle.waitForConnected(10000));
        QTRY_COMPARE(idle.state(), QAbstractSocket::UnconnectedState);
        // Longer than the time-out since the held request: it is still waited for.
        QCOMPARE(held.state(), QAbstractSocket::ConnectedState);
    }

    // A request line past 8 KiB (its line end aside) is answered 414 and headers past 64 KiB in all 431,
    // and the connection closed, as soon as the cap is passed: on the service and on its upload host.
    // A head within the caps is served.
    void headsPastTheirCapsAreRefused_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status"); // 0: served
        // A request line of `length` bytes.
        const auto line = [](qsizetype length, const QByteArray &target) {
            const QByteArray start = "POST " + target + "?pad=";
            const QByteArray end = " HTTP/1.1";
            return start + QByteArray(length - start.size() - end.size(), 'p') + end;
        };
        // Headers of `length` bytes in all, the blank line included, in lines of about `perLine` bytes.
        const auto headers = [](qsizetype length, qsizetype perLine) {
            QByteArray h = "Host: 127.0.0.1\r\nContent-Length: 0\r\n";
            for (int i = 0; h.size() + 2 < length; ++i) {
                const QByteArray name = "X-Pad" + QByteArray::number(i) + ": ";
                const qsizetype room = qMin(perLine, length - 2 - h.size()) - name.size() - 2;
                h += name + QByteArray(qMax<qsizetype>(room, 1), 'h') + "\r\n";
            }
            return h + "\r\n";
        };
        for (const bool upload : {false, true}) {
            const char *host = upload ? "upload host, " : "service, ";
            const QByteArray target = upload ? "/upload/a.jpg" : "/echo";
            const QByteArray host127 = "Host: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
            QTest::addRow("%srequest line of 8 KiB", host) << upload << line(8192, target) + "\r\n" + host127 << 0;
            QTest::addRow("%srequest line of 8 KiB, bare LF", host) << upload << line(8192, target) + "\n" + host127 << 0;
            QTest::addRow("%srequest line of 8 KiB and a byte", host)
                << upload << line(8193, target) + "\r\n" + host127 << 414;
            QTest::addRow("%srequest line of 9,000 bytes that never ends", host) << upload << line(9000, target) << 414;
            // More than is read at once: the rest comes after the answer.
            QTest::addRow("%srequest line of 4 MiB", host) << upload << line(4 * 1024 * 1024, target) << 414;
            QTest::addRow("%sblank lines, then a request line of 8 KiB", host)
                << upload << "\r\n\r\n" + line(8192, target) + "\r\n" + host127 << 414;
            QTest::addRow("%sheaders of 64 KiB", host)
                << upload << line(100, target) + "\r\n" + headers(65536, 1000) << 0;
            QTest::addRow("%sheaders of 64 KiB and a byte", host)
                << upload << line(100, target) + "\r\n" + headers(65537, 1000) << 431;
            QTest::addRow("%sone header of 70,000 bytes, never ended", host)
                << upload << line(100, target) + "\r\nX-Long: " + QByteArray(70000, 'h') << 431;
        }
    }
    void headsPastTheirCapsAreRefused()
    {
        QFETCH(bool, uploadHost);
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        UploadFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        const QByteArray answer = exchange(uploadHost ? fx.uploads.uploadPort() : fx.server.port(), head, status != 0 || uploadHost);
        // The upload host knows no such transaction.
        const int served = uploadHost ? 404 : 200;
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status ? status : served) + ' '),
                 answer.left(200).constData());
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
        if (status)
            QVERIFY(fx.server.requestsTo("/echo").isEmpty());
        else if (!uploadHost)
            QCOMPARE(fx.server.requestsTo("/echo").size(), 1);
    }

    // A head not whole within its deadline (500 ms here) from its first byte is answered 408 and its
    // connection closed, though its bytes come faster than the idle time-out: on the service and on its
    // upload host, in the request line or in the headers.
    void slowHeadsAreCutAtTheirDeadline_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<char>("drip");
        for (const bool upload : {false, true}) {
            const char *host = upload ? "upload host, " : "service, ";
            const QByteArray target = upload ? "/upload/a.jpg" : "/echo";
            QTest::addRow("%sin the request line", host) << upload << "GET " + target + "?q=" << 'q';
            QTest::addRow("%sin the headers", host) << upload << "GET " + target + " HTTP/1.1\r\nX-Slow: " << 'x';
            QTest::addRow("%sblank lines", host) << upload << QByteArray("\r\n") << '\n';
        }
    }
    void slowHeadsAreCutAtTheirDeadline()
    {
        QFETCH(bool, uploadHost);
        QFETCH(QByteArray, start);
        QFETCH(char, drip);
        UploadFixture fx;
        fx.server.setIdleTimeout(2000);
        fx.server.setHeadDeadline(500);
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        const QByteArray answer = dripHead(uploadHost ? fx.uploads.uploadPort() : fx.server.port(), start, drip);
        QVERIFY2(answer.startsWith("HTTP/1.1 408 "), answer.left(200).constData());
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
    }

    // The deadline and the caps are each head's: on one connection, requests with bodies that hold no
    // line end (of a known length, or chunked) and those after them are served, each head coming
    // whole in time, though the connection lives longer than the deadline.
    void headsOfAKeptConnectionAreEachBounded_data()
    {
        QTest::addColumn<QByteArray>("first");
        const QByteArray body(100 * 1024, 'b');
        QTest::newRow("a body of a known length")
            << "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QTest::newRow("a chunked body")
            << "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                   + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
        QTest::newRow("no body") << QByteArray("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    void headsOfAKeptConnectionAreEachBounded()
    {
        QFETCH(QByteArray, first);
        ServiceFixture fx;
        fx.server.setHeadDeadline(300);
        fx.server.route("/echo", [](const RecordedRequest &r) { return StandInReply::json({{"rtn", 0}, {"n", r.body.size()}}); });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(socket.waitForConnected(10000));
        QByteArray answers;
        // Each next request once the one before is answered. The first two heads come at once and what
        // follows them in ten pieces 60 ms apart, longer than the deadline.
        const QByteArray next = "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const QList<QByteArray> requests{first, first, next, next};
        for (int i = 0; i < requests.size(); ++i) {
            const qsizetype headEnd = requests[i].indexOf("\r\n\r\n") + 4;
            socket.write(requests[i].left(headEnd));
            const QByteArray rest = i < 2 ? requests[i].mid(headEnd) : QByteArray();
            const qsizetype piece = rest.size() / 10 + 1;
            qsizetype at = 0;
            QTimer drip;
            drip.setInterval(60);
            connect(&drip, &QTimer::timeout, &socket, [&] {
                if (at < rest.size())
                    socket.write(rest.mid(at, piece));
                at += piece;
            });
            drip.start();
            QTRY_VERIFY_WITH_TIMEOUT((answers += socket.readAll()).count("HTTP/1.1 200 ") == i + 1, 20000);
            QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        }
        QCOMPARE(fx.server.requestsTo("/echo").size(), 4);
        QCOMPARE(answers.count("HTTP/1.1 "), 4);
    }

    // Once its grace (300 ms here) has passed since its head ended, a body that has come slower than
    // 1 KiB/s on average is answered 408 and its connection closed, though each byte comes sooner than
    // the idle time-out: on the service and on its upload host, sized or chunked.
    void slowBodiesAreCut_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("service, a body of a known length") << false << false;
        QTest::newRow("service, a chunked body") << false << true;
        QTest::newRow("upload host") << true << false;
    }
    void slowBodiesAreCut()
    {
        QFETCH(bool, uploadHost);
        QFETCH(bool, chunked);
        UploadFixture fx;
        fx.server.setIdleTimeout(2000);
        fx.server.setBodyGrace(300);
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        QString transaction;
        const QByteArray start =
            uploadHost ? fx.uploadHead(1000, {}, &transaction)
            : chunked  ? QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n")
                       : QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n");
        // One byte every 50 ms.
        const QByteArray answer = dripHead(uploadHost ? fx.uploads.uploadPort() : fx.server.port(), start, 'b');
        QVERIFY2(answer.startsWith("HTTP/1.1 408 "), answer.left(200).constData());
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
        QVERIFY(fx.server.requestsTo("/echo").isEmpty());
        if (uploadHost)
            QCOMPARE(fx.uploads.transaction(transaction)->status, qint32(UploadRoutes::Failed));
    }

    // A body that keeps above the rate is served however long it takes: 40 KiB in pieces of 2 KiB
    // 50 ms apart, three times the grace (300 ms). On the upload host a body is not read while receiving is
    // paused, and that time does not count: paused past the grace (1 s; a slow body on the service cut
    // meanwhile shows it), an upload of 4 MiB sent at once is stored once resumed, at a minimum rate of
    // 1 MiB/s.
    void bodiesAboveTheRateAreServed_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("paused");
        QTest::newRow("service, a body of a known length") << false << false << false;
        QTest::newRow("service, a chunked body") << false << true << false;
        QTest::newRow("upload host") << true << false << false;
        QTest::newRow("upload host, paused before it begins") << true << false << true;
        QTest::newRow("upload host, paused while it comes") << true << true << true;
    }
    void bodiesAboveTheRateAreServed()
    {
        QFETCH(bool, uploadHost);
        QFETCH(bool, chunked); // on the upload host when paused: the pause comes after its first KiB
        QFETCH(bool, paused);
        UploadFixture fx;
        fx.server.setBodyGrace(paused ? 1000 : 300);
        // What is read at once, 256 KiB, would keep a paused body above 1 KiB/s for minutes.
        if (paused)
            fx.server.setMinBodyRate(1024 * 1024);
        fx.server.route("/echo", [](const RecordedRequest &r) { return StandInReply::json({{"rtn", 0}, {"n", r.body.size()}}); });
        const qint64 kBody = paused ? 4 * 1024 * 1024 : 40 * 1024;
        QString transaction;
        const QByteArray head =
            uploadHost ? fx.uploadHead(kBody, {}, &transaction)
            : chunked  ? QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                       : "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(kBody) + "\r\n\r\n";
        const quint16 port = uploadHost ? fx.uploads.uploadPort() : fx.server.port();
        QByteArray answer;
        if (paused) {
            const qint64 firstPart = chunked ? 1024 : 0;
            fx.uploads.setReceivingPaused(!chunked);
            QTcpSocket upload;
            upload.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(upload.waitForConnected(10000));
            upload.write(head + QByteArray(firstPart, 'b'));
            QTRY_COMPARE(fx.uploads.transaction(transaction)->status, qint32(UploadRoutes::Receiving));
            QTRY_COMPARE(fx.uploads.transaction(transaction)->received, quint64(firstPart));
            fx.uploads.setReceivingPaused(true);
            upload.write(QByteArray(kBody - firstPart, 'b'));
            const QByteArray witness = dripHead(fx.server.port(), "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n", 'b');
            QVERIFY2(witness.startsWith("HTTP/1.1 408 "), witness.left(200).constData());
            fx.uploads.setReceivingPaused(false);
            QTRY_VERIFY_WITH_TIMEOUT((answer += upload.readAll()).contains("\r\n\r\n"), 20000);
        } else {
            answer = sendBody(port, head, chunked ? chunks(20, 2048) : pieces(kBody, 2048), 50, 1);
        }
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(200).constData());
        if (uploadHost) {
            QTRY_COMPARE(fx.uploads.transaction(transaction)->status, qint32(UploadRoutes::Stored));
        } else {
            QCOMPARE(fx.server.requestsTo("/echo").size(), 1);
            QCOMPARE(fx.server.requestsTo("/echo").first().body.size(), kBody);
        }
    }

    // The service takes a body of at most 32 MiB as sent (a chunked body's framing counted): past it
    // the request is answered 413 and its connection closed, as soon as its length or what has come
    // tells, before the rest is read; nothing of it reaches a handler. On one connection, then a
    // request at the cap is served.
    void bigBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("chunkCount"); // chunks of 1 MiB, then the last one; -1: the length's bytes
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("status");
        const QByteArray post = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
        const auto sized = [&](qint64 n) { return post + "Content-Length: " + QByteArray::number(n) + "\r\n\r\n"; };
        QTest::newRow("32 MiB") << sized(33554432) << -1 << qint64(33554432) << 200;
        QTest::newRow("32 MiB and a byte, the length alone sent") << sized(33554433) << -1 << qint64(0) << 413;
        QTest::newRow("300 MiB, the length alone sent") << sized(314572800) << -1 << qint64(0) << 413;
        // 31 chunks of 1 MiB take 31 MiB and 280 bytes.
        QTest::newRow("chunked, 31 MiB") << chunked << 31 << qint64(0) << 200;
        QTest::newRow("chunked, 40 MiB") << chunked << 40 << qint64(0) << 413;
        QTest::newRow("chunked, one chunk of 32 MiB and a byte announced")
            << chunked + "2000001\r\n" << 0 << qint64(0) << 413;
    }
    void bigBodiesAreRefused()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, chunkCount);
        QFETCH(qint64, length);
        QFETCH(int, status);
        ServiceFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &r) { return StandInReply::json({{"rtn", 0}, {"n", r.body.size()}}); });
        const auto body = chunkCount < 0 ? pieces(length, 1024 * 1024)
                          : chunkCount == 0 ? std::function<QByteArray()>([] { return QByteArray(); })
                                            : chunks(chunkCount, 1024 * 1024);
        const QByteArray answer = sendBody(fx.server.port(), head, body, 0, status == 200 ? 1 : 0);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.left(200).constData());
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
        if (status == 200) {
            QCOMPARE(fx.server.requestsTo("/echo").size(), 1);
            QCOMPARE(fx.server.requestsTo("/echo").first().body.size(), chunkCount < 0 ? length : chunkCount * 1024 * 1024);
        } else {
            QVERIFY(fx.server.requestsTo("/echo").isEmpty());
        }
    }

    // The bodies all connections hold, from their first byte until their answers are written, take at
    // most 64 MiB together as sent: with two bodies of 32 MiB announced, any other body is answered
    // 503 and its connection closed, sized or chunked; once one of the two is answered, another is
    // served.
    void bodiesInFlightAreBoundedTogether()
    {
        ServiceFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &r) { return StandInReply::json({{"rtn", 0}, {"n", r.body.size()}}); });
        const QByteArray post = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        constexpr qint64 kBody = 32 * 1024 * 1024;
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 2; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            QTcpSocket &socket = *held.back();
            socket.connectToHost(QHostAddress::LocalHost, fx.server.port());
            QVERIFY(socket.waitForConnected(10000));
            // Its head comes with a request before it: read along, once that one is answered.
            socket.write("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + post + "Content-Length: "
                         + QByteArray::number(kBody) + "\r\n\r\n");
            QByteArray first;
            QTRY_VERIFY((first += socket.readAll()).endsWith('}'));
            QVERIFY2(first.startsWith("HTTP/1.1 200 "), first.left(200).constData());
        }
        const QByteArray sized = post + "Content-Length: 5\r\n\r\nabcde";
        const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n";
        for (const QByteArray &request : {sized, chunked}) {
            const QByteArray refused = exchange(fx.server.port(), request);
            QVERIFY2(refused.startsWith("HTTP/1.1 503 "), refused.left(200).constData());
        }
        QCOMPARE(fx.server.requestsTo("/echo").size(), 2);

        held.front()->write(QByteArray(kBody, 'b'));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += held.front()->readAll()).endsWith('}'), 30000);
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(200).constData());
        const QByteArray served = exchange(fx.server.port(), sized, false);
        QVERIFY2(served.startsWith("HTTP/1.1 200 "), served.left(200).constData());
    }

    // A chunked body framed otherwise than "size[;extension] CRLF data CRLF ... 0 CRLF CRLF" is answered
    // 400 and its connection closed: what follows is never read as a request of its own.
    void badChunkFramingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a trailer") << QByteArray("5\r\nabcde\r\n0\r\nX-Trailer: 1\r\n\r\n");
        QTest::newRow("no line end after the data") << QByteArray("5\r\nabcdeXY0\r\n\r\n");
        QTest::newRow("a size that is not hexadecimal") << QByteArray("5x\r\nabcde\r\n0\r\n\r\n");
        QTest::newRow("a bare LF after the size") << QByteArray("5\nabcde\r\n0\r\n\r\n");
        QTest::newRow("no size") << QByteArray("\r\nabcde\r\n0\r\n\r\n");
        // A size line holds what a head's line may: no control byte but a tab.
        QTest::newRow("a bare LF in an extension") << QByteArray("5;a\nb\r\nabcde\r\n0\r\n\r\n");
        QTest::newRow("a NUL in an extension") << QByteArray("5;a\0b\r\nabcde\r\n0\r\n\r\n", 19);
        QTest::newRow("a lone CR in an extension") << QByteArray("5;a\rb\r\nabcde\r\n0\r\n\r\n");
    }
    void badChunkFramingIsRefused()
    {
        QFETCH(QByteArray, body);
        ServiceFixture fx;
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        fx.server.route("/smuggled", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        const QByteArray answer = exchange(fx.server.port(), "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                                 + body + "GET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 400 "), answer.left(200).constData());
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
        QVERIFY(fx.server.requestsTo("/echo").isEmpty());
        QVERIFY(fx.server.requestsTo("/smuggled").isEmpty());
    }

    // A head that two parsers could frame apart is answered 400 from the head and its connection
    // closed, on the service and on its upload host, whatever body follows: nothing of it or after it
    // is read as a request. Heads framed one way are served, or refused past their caps (413).
    void headsFramedTwoWaysAreRefused_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<QByteArray>("framing"); // the head's framing headers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("megabyteChunks"); // chunks of 1 MiB after the body, then the last chunk
        QTest::addColumn<int>("status");
        const QByteArray chunked = "5\r\nabcde\r\n0\r\n\r\n";
        const QByteArray sized = "abcde";
        const auto row = [](const char *name, bool upload, const QByteArray &framing, const QByteArray &body,
                            int megabyteChunks, int status) {
            QTest::addRow("%s%s", upload ? "upload host, " : "service, ", name)
                << upload << framing << body << megabyteChunks << status;
        };
        row("folded Transfer-Encoding", false, "Transfer-Encoding:\r\n chunked\r\n", chunked, 0, 400);
        row("folded Transfer-Encoding after a tab", false, "Transfer-Encoding:\r\n\tchunked\r\n", chunked, 0, 400);
        row("folded Transfer-Encoding, 40 MiB of chunks", false, "Transfer-Encoding:\r\n chunked\r\n", {}, 40, 400);
        row("identity, then chunked", false, "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n", chunked, 0, 400);
        row("gzip, then chunked", false, "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", chunked, 0, 400);
        row("gzip and chunked in one", false, "Transfer-Encoding: gzip, chunked\r\n", chunked, 0, 400);
        row("chunked twice", false, "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", chunked, 0, 400);
        row("chunked and a length", false, "Transfer-Encoding: chunked\r\nContent-Length: 17\r\n", chunked, 0, 400);
        row("a blank before the colon of the length", false, "Content-Length : 5\r\n", sized, 0, 400);
        row("a tab before the colon of the encoding", false, "Transfer-Encoding\t: chunked\r\n", chunked, 0, 400);
        row("an empty length", false, "Content-Length:\r\n", sized, 0, 400);
        row("a folded line of another header", false, "X-Note: a\r\n b\r\nContent-Length: 5\r\n", sized, 0, 400);
        row("a lone CR inside a line", false, "X-Note: a\rTransfer-Encoding: chunked\r\nContent-Length: 5\r\n", sized, 0, 400);
        row("a header without a colon", false, "Transfer-Encoding chunked\r\nContent-Length: 5\r\n", sized, 0, 400);
        row("a NUL inside a line", false, QByteArray("X-Note: a\0b\r\nContent-Length: 5\r\n", 32), sized, 0, 400);
        row("a chunk extension with a tab", false, "Transfer-Encoding: chunked\r\n", "5;a=\tb\r\nabcde\r\n0\r\n\r\n", 0, 200);
        row("chunked", false, "Transfer-Encoding: chunked\r\n", chunked, 0, 200);
        row("chunked in capitals", false, "Transfer-Encoding: CHUNKED\r\n", chunked, 0, 200);
        row("a length", false, "Content-Length: 5\r\n", sized, 0, 200);
        row("a length with blanks around its value", false, "Content-Length:  5 \r\n", sized, 0, 200);
        row("chunked, 40 MiB of chunks", false, "Transfer-Encoding: chunked\r\n", {}, 40, 413);
        row("folded Transfer-Encoding", true, "Transfer-Encoding:\r\n chunked\r\nContent-Length: 5\r\n", sized, 0, 400);
        row("a blank before the colon of the length", true, "Content-Length : 5\r\n", sized, 0, 400);
        row("an empty length", true, "Content-Length:\r\n", sized, 0, 400);
        row("chunked", true, "Transfer-Encoding: chunked\r\n", chunked, 0, 400);
        row("a length", true, "Content-Length: 5\r\n", sized, 0, 200);
    }
    void headsFramedTwoWaysAreRefused()
    {
        QFETCH(bool, uploadHost);
        QFETCH(QByteArray, framing);
        QFETCH(QByteArray, body);
        QFETCH(int, megabyteChunks);
        QFETCH(int, status);
        UploadFixture fx;
        for (const char *path : {"/echo", "/smuggled"})
            fx.server.route(path, [](const RecordedRequest &r) { return StandInReply::json({{"rtn", 0}, {"n", r.body.size()}}); });
        QByteArray head = uploadHost ? fx.uploadHead(5) : QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n");
        head.replace("Content-Length: 5\r\n", framing);
        const QByteArray smuggled = status != 400 ? QByteArray() : QByteArray("GET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const auto rest = megabyteChunks ? chunks(megabyteChunks, 1024 * 1024) : std::function<QByteArray()>([] { return QByteArray(); });
        const QByteArray answer = sendBody(uploadHost ? fx.uploads.uploadPort() : fx.server.port(), head + body + smuggled, rest,
                                           0, status == 200 && !uploadHost ? 1 : 0);
        QCOMPARE(statuses(answer), QList<int>{status});
        QVERIFY(fx.server.requestsTo("/smuggled").isEmpty());
        if (!uploadHost)
            QCOMPARE(fx.server.requestsTo("/echo").size(), status == 200 ? 1 : 0);
        if (status == 200 && !uploadHost)
            QCOMPARE(fx.server.requestsTo("/echo").first().body, QByteArray("abcde"));
    }

    // A refusal comes in its turn: an answer held back (800 ms here) by a fault, then on the same
    // connection a request past a bound whose bytes keep coming: the held answer, then the refusal,
    // then the close.
    void refusalsComeAfterTheAnswersBeforeThem_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<int>("status");
        QTest::newRow("a body past its cap")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 40000000\r\n\r\n") << 413;
        QTest::newRow("a head framed two ways")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding:\r\n chunked\r\n\r\n") << 400;
        QTest::newRow("a request line past its cap") << "GET /echo?pad=" + QByteArray(9000, 'p') << 414;
    }
    void refusalsComeAfterTheAnswersBeforeThem()
    {
        QFETCH(QByteArray, refused);
        QFETCH(int, status);
        ServiceFixture fx;
        fx.server.route("/slow", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}, {"slow", 1}}); });
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        fx.server.setFault("/slow", {StandInFault::Delay, 800}, 1);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(socket.waitForConnected(10000));
        socket.write("GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(fx.server.requestsTo("/slow").size(), 1);
        socket.write(refused);
        // Then 64 KiB every 20 ms until the connection is closed.
        QTimer more;
        more.setInterval(20);
        connect(&more, &QTimer::timeout, &socket, [&] {
            if (socket.state() == QAbstractSocket::ConnectedState)
                socket.write(QByteArray(64 * 1024, 'p'));
        });
        more.start();
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 20000);
        answer += socket.readAll();
        QCOMPARE(statuses(answer), (QList<int>{200, status}));
        QVERIFY2(answer.contains("{\"rtn\":0,\"slow\":1}"), answer.left(300).constData());
        QVERIFY(fx.server.requestsTo("/echo").isEmpty());
    }

    // Requests sent one after another on a connection without waiting are answered in order up to one
    // past a bound; then comes its refusal, and the connection is closed. A request whose start came
    // with the one before it is bounded by its own bytes alone: sent in two parts, a request line of
    // 5,000 bytes is served.
    void pipelinedRequestsAreAnsweredInOrder_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("rest"); // sent once the answers to the first part have come
        QTest::addColumn<QList<int>>("answers");
        const QByteArray good = "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const QByteArray sized = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nabcde";
        const QByteArray chunked = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n";
        const QByteArray longLine = "GET /bad?pad=" + QByteArray(9000, 'p') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const QByteArray longHeaders = "GET /bad HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + QByteArray(70000, 'h') + "\r\n\r\n";
        const QByteArray bigBody = "POST /bad HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 33554433\r\n\r\n";
        const QByteArray badChunks = "POST /bad HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n";
        QTest::newRow("then a request line past its cap") << good + longLine << QByteArray() << QList<int>{200, 414};
        QTest::newRow("then headers past their cap") << good + longHeaders << QByteArray() << QList<int>{200, 431};
        QTest::newRow("then a body past its cap") << good + bigBody << QByteArray() << QList<int>{200, 413};
        QTest::newRow("then bad chunks") << good + badChunks << QByteArray() << QList<int>{200, 400};
        QTest::newRow("three with bodies, then a request line past its cap")
            << sized + chunked + good + longLine << QByteArray() << QList<int>{200, 200, 200, 414};
        QTest::newRow("then a head never finished") << good + "GET /bad HTTP/1.1\r\n" << QByteArray() << QList<int>{200, 408};
        const QByteArray line = "GET /echo?pad=" + QByteArray(5000, 'p');
        QTest::newRow("then half of a request line of 5,000 bytes")
            << good + line << QByteArray(" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << QList<int>{200, 200};
    }
    void pipelinedRequestsAreAnsweredInOrder()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, rest);
        QFETCH(QList<int>, answers);
        ServiceFixture fx;
        fx.server.setHeadDeadline(300);
        for (const char *path : {"/echo", "/bad"})
            fx.server.route(path, [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(socket.waitForConnected(10000));
        socket.write(first);
        QByteArray answer;
        const bool refused = answers.last() != 200;
        if (!rest.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).count("HTTP/1.1 ") == answers.size() - 1, 20000);
            socket.write(rest);
        }
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll(), refused ? socket.state() == QAbstractSocket::UnconnectedState
                                                                      : answer.count("HTTP/1.1 ") == answers.size()),
                                 20000);
        answer += socket.readAll();
        QCOMPARE(statuses(answer), answers);
        QCOMPARE(fx.server.requestsTo("/echo").size(), answers.size() - (refused ? 1 : 0));
        QVERIFY(fx.server.requestsTo("/bad").isEmpty());
    }

    // A peer that reads none of its answers is read no further once the answers it has not taken pass
    // a small cap: of 1,000 answers of 73 KB asked at once on one connection, the stand-in serves few
    // while another connection is answered at once, and serves no more until the peer reads; then
    // every answer comes, in the order asked.
    void unreadAnswersAreHeldUnderACap()
    {
        ServiceFixture fx;
        const QByteArray content(73 * 1000, 'c');
        fx.server.route("/content/file", [content](const RecordedRequest &r) {
            return StandInReply::raw(r.query.value("n").toLatin1() + ':' + content, "application/octet-stream");
        });
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        constexpr int kAsked = 1000;
        QByteArray requests;
        for (int i = 0; i < kAsked; ++i)
            requests += "GET /content/file?n=" + QByteArray::number(i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        QTcpSocket peer;
        peer.setReadBufferSize(4096); // takes next to nothing from the system
        peer.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(peer.waitForConnected(10000));
        peer.write(requests);
        QTRY_VERIFY(fx.server.requestsTo("/content/file").size() > 0);
        // Exchanges on another connection, each answered at once, until one passes without a request
        // of the peer served.
        qsizetype before = -1;
        qsizetype served = fx.server.requestsTo("/content/file").size();
        for (int i = 0; i < 2000 && served != before; ++i) {
            const QByteArray echo = exchange(fx.server.port(), "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false);
            QVERIFY2(echo.startsWith("HTTP/1.1 200 "), echo.left(200).constData());
            before = served;
            served = fx.server.requestsTo("/content/file").size();
        }
        QVERIFY2(served < 400, qPrintable(QString::number(served)));

        peer.setReadBufferSize(0);
        QByteArray answers;
        int complete = 0;
        QList<int> order;
        QTRY_VERIFY_WITH_TIMEOUT((answers += peer.readAll(), order = answerOrder(answers), order.size() == kAsked), 60000);
        for (int i = 0; i < kAsked; ++i)
            complete += order[i] == i ? 1 : 0;
        QCOMPARE(complete, kAsked);
    }

    // A request that asks for the connection to be closed after it ("Connection: close", or HTTP/1.0
    // without "keep-alive") is answered with "Connection: close", and then the connection is closed,
    // on the service and on its upload host; a request sent after it is not served. Others keep it:
    // a request sent after theirs is answered on it.
    void connectionsCloseWhenAsked_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("options"); // of "Connection", none when empty
        QTest::addColumn<QByteArray>("answered"); // the "Connection" of the answer, none when empty
        QTest::newRow("service, HTTP/1.1, close") << false << QByteArray("HTTP/1.1") << QByteArray("close") << QByteArray("close");
        QTest::newRow("service, HTTP/1.1, Close among others")
            << false << QByteArray("HTTP/1.1") << QByteArray("TE, Close") << QByteArray("close");
        QTest::newRow("service, HTTP/1.0") << false << QByteArray("HTTP/1.0") << QByteArray() << QByteArray("close");
        QTest::newRow("service, HTTP/1.1") << false << QByteArray("HTTP/1.1") << QByteArray() << QByteArray();
        QTest::newRow("service, HTTP/1.1, keep-alive")
            << false << QByteArray("HTTP/1.1") << QByteArray("keep-alive") << QByteArray();
        QTest::newRow("service, HTTP/1.0, keep-alive")
            << false << QByteArray("HTTP/1.0") << QByteArray("Keep-Alive") << QByteArray("keep-alive");
        QTest::newRow("upload host, HTTP/1.1, close") << true << QByteArray("HTTP/1.1") << QByteArray("close") << QByteArray("close");
        QTest::newRow("upload host, HTTP/1.0") << true << QByteArray("HTTP/1.0") << QByteArray() << QByteArray("close");
    }
    void connectionsCloseWhenAsked()
    {
        QFETCH(bool, uploadHost);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, options);
        QFETCH(QByteArray, answered);
        UploadFixture fx;
        for (const char *path : {"/echo", "/after"})
            fx.server.route(path, [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        const QByteArray method = uploadHost ? "POST /upload/a.bin " : "GET /echo ";
        const QByteArray connection = options.isEmpty() ? QByteArray() : "Connection: " + options + "\r\n";
        const QByteArray after = "GET /after HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, uploadHost ? fx.uploads.uploadPort() : fx.server.port());
        QVERIFY(socket.waitForConnected(10000));
        socket.write(method + version + "\r\nHost: 127.0.0.1\r\n" + connection + "Content-Length: 0\r\n\r\n" + after);
        const bool closes = answered == "close";
        QByteArray answers;
        QTRY_VERIFY((answers += socket.readAll()).count('}') == (closes ? 1 : 2));
        const QByteArray head = answers.left(answers.indexOf("\r\n\r\n") + 2);
        QVERIFY2(answered.isEmpty() ? !head.contains("Connection:") : head.contains("\r\nConnection: " + answered + "\r\n"),
                 head.constData());
        if (closes) {
            // Closed once answered, long before the idle time-out (30 s).
            QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
            QCOMPARE((answers + socket.readAll()).count("HTTP/1.1 "), 1);
            QVERIFY(fx.server.requestsTo("/after").isEmpty());
        } else {
            QCOMPARE(statuses(answers), (QList<int>{200, 200}));
            QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
            QCOMPARE(fx.server.requestsTo("/after").size(), 1);
        }
    }

    // A peer that pipelines small requests and reads none of their answers is read no further once
    // those read and not answered pass a small cap: of 96 MiB of requests for a small answer the
    // stand-in takes a part and then nothing, while another connection is answered at once.
    void pipelinedRequestsUnansweredAreHeldUnderACap()
    {
        ServiceFixture fx;
        fx.server.route("/content", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        const QByteArray request = "GET /content HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        constexpr qint64 kSent = 96 * 1024 * 1024;
        QTcpSocket peer;
        peer.setReadBufferSize(4096); // takes next to nothing from the system
        peer.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(peer.waitForConnected(10000));
        peer.write(request.repeated(kSent / request.size()));
        QTRY_VERIFY(fx.server.requestsTo("/content").size() > 0);
        // Exchanges on another connection, each answered at once, until 20 in a row pass with neither
        // a request of the peer served nor a byte more of it taken.
        int steady = 0;
        qsizetype served = -1;
        qint64 unsent = -1;
        for (int i = 0; i < 5000 && steady < 20 && peer.bytesToWrite() > 0; ++i) {
            const QByteArray echo = exchange(fx.server.port(), "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false);
            QVERIFY2(echo.startsWith("HTTP/1.1 200 "), echo.left(200).constData());
            const qsizetype nowServed = fx.server.requestsTo("/content").size();
            steady = nowServed == served && peer.bytesToWrite() == unsent ? steady + 1 : 0;
            served = nowServed;
            unsent = peer.bytesToWrite();
        }
        // Less than half, though what the system buffers on both sides counts.
        QVERIFY2(kSent - peer.bytesToWrite() < 48 * 1024 * 1024, qPrintable(QString::number(kSent - peer.bytesToWrite())));
    }

    // A file's body is written piece by piece; an answer asked for after it on the same connection
    // comes once all of it is written: a file of 3 MiB, then a small answer, each whole, in order.
    void answersAfterAFileComeAfterAllOfIt()
    {
        ServiceFixture fx;
        QTemporaryDir dir;
        constexpr qint64 kFile = 3 * 1024 * 1024;
        QVERIFY(FileServing::writeGeneratedFile(dir.filePath("big.bin"), kFile));
        QFile file(dir.filePath("big.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        FileServing files(&fx.server, dir.path());
        fx.server.route("/echo", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fx.server.port());
        QVERIFY(socket.waitForConnected(10000));
        socket.write("GET /files/big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const QByteArray small = "{\"rtn\":0}";
        QByteArray answers;
        QTRY_VERIFY_WITH_TIMEOUT((answers += socket.readAll()).size() > kFile && answers.endsWith(small), 20000);
        const qsizetype firstHead = answers.indexOf("\r\n\r\n") + 4;
        QVERIFY2(answers.startsWith("HTTP/1.1 200 "), answers.left(200).constData());
        QVERIFY(answers.left(firstHead).contains("Content-Length: 3145728\r\n"));
        QVERIFY(answers.mid(firstHead, kFile) == content);
        const QByteArray second = answers.mid(firstHead + kFile);
        QVERIFY2(second.startsWith("HTTP/1.1 200 ") && second.endsWith("\r\n\r\n" + small), second.left(200).constData());
    }

    // While a connection is held, nothing more of it is taken from the system: its peer's bytes wait
    // in the system's buffer, also once its consumer has read what came before the hold. Let go, they
    // are read.
    void heldConnectionsAreReadNoFurther()
    {
        StandInServer limits;
        std::unique_ptr<QTcpServer> listener(
            listenStandIn(QHostAddress::LocalHost, 0, &limits, StandInRequestReader::Scope::EveryRequest, nullptr));
        QVERIFY(listener);
        // The consumer takes one line a read, and asks for another read while its buffer holds more
        // (as the server does with requests).
        QTcpSocket *socket = nullptr;
        bool consuming = false;
        QByteArray consumed;
        connect(listener.get(), &QTcpServer::pendingConnectionAvailable, this, [&] {
            socket = listener->nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&] {
                if (!consuming || !socket->canReadLine())
                    return;
                consumed += socket->readLine();
                if (socket->bytesAvailable() > 0)
                    QMetaObject::invokeMethod(socket, [&] { Q_EMIT socket->readyRead(); }, Qt::QueuedConnection);
            });
        });
        const auto inSystem = [&] {
            int pending = -1;
            ::ioctl(int(socket->socketDescriptor()), FIONREAD, &pending);
            return pending;
        };
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, listener->serverPort());
        QTRY_VERIFY(socket);
        // Lines of a request head, as the watch reads along.
        const QByteArray before = "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\n";
        peer.write(before);
        QTRY_COMPARE(socket->bytesAvailable(), before.size());

        holdStandInReading(socket, true);
        peer.write("C: 3\r\n");
        QTRY_COMPARE(inSystem(), 6);
        consuming = true;
        Q_EMIT socket->readyRead();
        QTRY_COMPARE(consumed, before);
        QCoreApplication::processEvents();
        QCOMPARE(inSystem(), 6);
        QCOMPARE(socket->bytesAvailable(), 0);

        holdStandInReading(socket, false);
        QTRY_COMPARE(consumed, before + "C: 3\r\n");
    }

    // The upload host writes a body to its file as it comes, never holding it whole (bench_bodies
    // measures its memory): of 128 MiB, the first 96 are on disk before the rest is sent, and then
    // all are stored whole. It reads bodies of a known length only: a chunked one is refused with 400.
    void uploadBodiesAreWrittenAsTheyCome()
    {
        UploadFixture fx;
        constexpr qint64 kBody = 128 * 1024 * 1024;
        constexpr qint64 kFirst = 96 * 1024 * 1024;
        QString transaction;
        const QByteArray head = fx.uploadHead(kBody, {}, &transaction);
        QTcpSocket upload;
        upload.connectToHost(QHostAddress::LocalHost, fx.uploads.uploadPort());
        QVERIFY(upload.waitForConnected(10000));
        upload.write(head + QByteArray(kFirst, 'b'));
        // What is read is written: at most a file buffer's worth is not on disk yet.
        const QString part = fx.dir.filePath(QStringLiteral("uploads/%1.part").arg(transaction));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > kFirst - 1024 * 1024, 30000);
        QCOMPARE(fx.uploads.transaction(transaction)->status, qint32(UploadRoutes::Receiving));
        upload.write(QByteArray(kBody - kFirst, 'b'));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += upload.readAll()).contains("\r\n\r\n"), 30000);
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(200).constData());
        QTRY_COMPARE(fx.uploads.transaction(transaction)->status, qint32(UploadRoutes::Stored));
        QCOMPARE(QFileInfo(fx.uploads.transaction(transaction)->storedFile).size(), kBody);

        for (const QByteArray &length : {QByteArray("Content-Length: 10\r\n"), QByteArray()}) {
            QString chunkedTransaction;
            QByteArray chunkedHead = fx.uploadHead(10, "Transfer-Encoding: chunked\r\n", &chunkedTransaction);
            if (length.isEmpty())
                chunkedHead.replace("Content-Length: 10\r\n", "");
            const QByteArray refused = exchange(fx.uploads.uploadPort(), chunkedHead + "a\r\n0123456789\r\n0\r\n\r\n");
            QVERIFY2(refused.startsWith("HTTP/1.1 400 "), refused.left(200).constData());
            QVERIFY(fx.uploads.transaction(chunkedTransaction)->status != UploadRoutes::Stored);
        }
    }

    // 4,096 connections made at once, before the service accepts any, are all queued by the system.
    void listenBacklogHoldsACrowd()
    {
        constexpr int kCrowd = 4096;
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < kCrowd + 256) {
            files.rlim_cur = qMin<rlim_t>(files.rlim_max, kCrowd + 256);
            setrlimit(RLIMIT_NOFILE, &files);
        }
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < kCrowd + 256)
            QSKIP("too few file descriptors for the crowd");
        ServiceFixture fx;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(fx.server.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<pollfd> crowd;
        const auto closeAll = qScopeGuard([&] {
            for (const pollfd &p : crowd)
                ::close(p.fd);
        });
        // The event loop does not run meanwhile: nothing is accepted, the connections wait in the queue.
        for (int i = 0; i < kCrowd; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            QVERIFY(fd >= 0);
            crowd.push_back({fd, POLLOUT, 0});
            ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        }
        // A connection past the queue stays unanswered (its handshake is retried after a second and more).
        int connected = 0;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            ::poll(crowd.data(), crowd.size(), 100);
            connected = 0;
            for (pollfd &p : crowd) {
                int error = 0;
                socklen_t size = sizeof error;
                if ((p.revents & POLLOUT) && ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                    ++connected;
            }
            if (connected == kCrowd)
                break;
        }
        QCOMPARE(connected, kCrowd);
    }

    void executablePrintsItsAddressFirst()
    {
        const QString exe = qEnvironmentVariable("ZORV_BINARY_DIR") + "/zorv-service";
        if (!QFileInfo::exists(exe))
            QSKIP("zorv-service not built");
        QProcess p;
        p.start(exe, {"--port", "0"});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(10000));
        const QString line = QString::fromUtf8(p.readLine()).trimmed();
        QVERIFY2(QRegularExpression("^http://127\\.0\\.0\\.1:[0-9]+$").match(line).hasMatch(), qPrintable(line));
        // Then its upload host's, on a port of its own.
        QTRY_VERIFY(p.canReadLine());
        const QString upload = QString::fromUtf8(p.readLine()).trimmed();
        QVERIFY2(QRegularExpression("^http://127\\.0\\.0\\.1:[0-9]+$").match(upload).hasMatch(), qPrintable(upload));
        QVERIFY(QUrl(upload).port() != QUrl(line).port());
        p.kill();
        p.waitForFinished();

        QProcess bad;
        bad.start(exe, {"--port", "70000"});
        QVERIFY(bad.waitForFinished(10000));
        QCOMPARE(bad.exitCode(), 2);
    }

    // With --log-requests each request is one line of method and path; its query stays out.
    void executableLogsRequestsWithoutTheirArguments()
    {
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        service.arguments = {"--log-requests"};
        QVERIFY(service.start());
        Recorder rec;
        auto loader = JSONLoader::create();
        loader->setURL(service.base + "/userInfo/sec2login?onlyjson=1");
        loader->addArg("password", "digest-0f3a");
        loader->setObserver(&rec);
        loader->load();
        QTRY_COMPARE(rec.codes.size(), 1);
        QByteArray log;
        QTRY_VERIFY((log += service.process.readAllStandardOutput()).contains('\n'));
        QCOMPARE(log, QByteArray("GET /userInfo/sec2login\n"));
    }

    // Control characters of a logged field are written escaped (%0A, %1B), and so is "%": a path
    // cannot forge a line of its own or reach the terminal as a code. So are the line and paragraph
    // separators and the format characters (a bidirectional override turns the rest of a line
    // around), in the plane beyond the first too; other characters are written as they are. Requests
    // to the upload host have their lines too.
    void executableEscapesControlCharactersInItsLog_data()
    {
        QTest::addColumn<bool>("uploadHost");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("control characters and %") << false << QByteArray("/a%0AGET%20/forged%1B[31m%25")
                                                   << QByteArray("GET /a%0AGET /forged%1B[31m%25\n");
        QTest::newRow("line and paragraph separators")
            << false << QByteArray("/a%E2%80%A8GET%20/b%E2%80%A9c") << QByteArray("GET /a%E2%80%A8GET /b%E2%80%A9c\n");
        QTest::newRow("a bidirectional override") << false << QByteArray("/a%E2%80%AEgpj.exe")
                                                  << QByteArray("GET /a%E2%80%AEgpj.exe\n");
        QTest::newRow("a soft hyphen, a right-to-left mark, a tag")
            << false << QByteArray("/a%C2%ADb%E2%80%8Fc%F3%A0%80%81") << QByteArray("GET /a%C2%ADb%E2%80%8Fc%F3%A0%80%81\n");
        QTest::newRow("letters beyond ASCII") << false << QByteArray("/%C3%A9t%C3%A9/%E4%B8%AD")
                                              << QByteArray("GET /\xC3\xA9t\xC3\xA9/\xE4\xB8\xAD\n");
        QTest::newRow("upload host") << true << QByteArray("/upload/a%0Ab%E2%80%A8c.bin")
                                     << QByteArray("POST /upload/a%0Ab%E2%80%A8c.bin\n");
    }
    void executableEscapesControlCharactersInItsLog()
    {
        QFETCH(bool, uploadHost);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, logged);
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        service.arguments = {"--log-requests"};
        QVERIFY(service.start());
        // The upload host knows no such transaction.
        const QByteArray answer =
            uploadHost ? exchange(service.uploadPort(), "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n")
                       : exchange(service.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false);
        QVERIFY2(answer.startsWith("HTTP/1.1 404 "), answer.left(200).constData());
        QByteArray log;
        QTRY_VERIFY((log += service.process.readAllStandardOutput()).contains('\n'));
        QCOMPARE(log, logged);
    }

    // Past the 1,024 requests the stand-in keeps, every request still has its line.
    void executableLogsEveryRequest()
    {
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        service.arguments = {"--log-requests"};
        QVERIFY(service.start());
        constexpr int kRequests = 1100;
        constexpr int kBatch = 10;
        for (int sent = 0; sent < kRequests; sent += kBatch) {
            Recorder rec;
            std::vector<std::shared_ptr<JSONLoader>> loaders;
            for (int i = 0; i < kBatch; ++i) {
                auto l = JSONLoader::create();
                l->setURL(service.base + (i % 2 ? "/userInfo/checkIp?onlyjson=1" : "/nowhere?onlyjson=1"));
                l->setObserver(&rec);
                l->load();
                loaders.push_back(l);
            }
            QTRY_COMPARE_WITH_TIMEOUT(rec.codes.size(), kBatch, 30000);
        }
        QByteArray log;
        QTRY_COMPARE_WITH_TIMEOUT((log += service.process.readAllStandardOutput()).count('\n'), kRequests, 30000);
        const QList<QByteArray> lines = log.split('\n');
        QCOMPARE(lines.count("GET /userInfo/checkIp"), kRequests / 2);
        QCOMPARE(lines.count("GET /nowhere"), kRequests / 2);
    }
};

QTEST_GUILESS_MAIN(TestStandIn)
#include "tst_standin.moc"
