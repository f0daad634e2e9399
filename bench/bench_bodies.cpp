// The stand-in's memory under request bodies: the peak resident memory of the stand-in, in a child
// process (this program with --serve: the service and its upload host), while it takes
//   - bodies of 300 MiB, sized and chunked, sent as fast as taken, on the service (refused past its
//     cap) and on the upload host (written to disk as they come; a chunked one refused);
//   - bodies at the service's cap, sized and chunked, and chunked in chunks of 100 bytes;
//   - 32 bodies in chunks of 100 bytes sent at once on the service (their total held to its bound);
//   - a chunked body of that size behind a folded "Transfer-Encoding" (refused from its head);
//   - 1,000 bodies on the service and 500 on the upload host held at once, one byte every 5 s each,
//     until each is cut at its minimum rate once its grace has passed;
//   - 4 connections of 4,000 requests each for an answer of 73 KB, sent at once by peers that read
//     nothing for 5 s, while another connection's requests are answered; then every answer read;
//   - one connection that sends 60 MiB of small requests at once and reads nothing for 5 s, while
//     another connection's requests are answered.
// Fails (exit 1) when the upload host's body costs 32 MiB or more, the unread answers 64 MiB or more,
// the 32 bodies at once 512 MiB or more, the stand-in takes 32 MiB or more of the small requests, or a
// slow body is not cut.
//   bench_bodies [size in MiB of the big bodies, default 300]
#include "BenchServer.h"
#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

using ProcessMemory::resetPeak;
using ProcessMemory::statusKiB;

// The stand-in in a child process of its own, fresh for each measure.
struct Child {
    QProcess process;
    quint16 port = 0;
    quint16 uploadPort = 0;
    qint64 pid = 0;

    explicit Child(const QString &folder)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), folder});
        if (!process.waitForStarted() || !process.waitForReadyRead(20000))
            return;
        const QList<QByteArray> ports = process.readLine().trimmed().split(' ');
        port = quint16(ports.value(0).toUInt());
        uploadPort = quint16(ports.value(1).toUInt());
        pid = process.processId();
    }
    ~Child()
    {
        process.kill();
        process.waitForFinished();
    }
};

struct Outcome {
    QByteArray answer;
    qint64 sent = 0;
    double seconds = 0;
};

// Writes `head`, then what `next` gives until it gives nothing, as fast as it is taken; until the
// peer closes or an answer has come whole after all was sent.
Outcome send(QCoreApplication &app, quint16 port, const QByteArray &head, const std::function<QByteArray()> &next)
{
    Outcome out;
    QTcpSocket socket;
    QElapsedTimer timer;
    timer.start();
    bool over = false;
    const auto pump = [&] {
        while (!over && socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 4 * 1024 * 1024) {
            const QByteArray piece = next();
            over = piece.isEmpty();
            out.sent += socket.write(piece);
        }
    };
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
        socket.write(head);
        pump();
    });
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, pump);
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        out.answer += socket.readAll();
        if (over && out.answer.endsWith('}'))
            app.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &app, &QCoreApplication::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    app.exec();
    out.answer += socket.readAll();
    out.seconds = timer.elapsed() / 1000.0;
    return out;
}

std::function<QByteArray()> sized(qint64 total)
{
    const QByteArray piece(1024 * 1024, 'b');
    return [piece, total, sent = qint64(0)]() mutable {
        const qint64 n = qMin<qint64>(piece.size(), total - sent);
        sent += n;
        return piece.left(n);
    };
}

// `count` chunks of 100 bytes, about 1 MiB at a time, then the last chunk.
std::function<QByteArray()> smallChunks(int count)
{
    const QByteArray chunk = "64\r\n" + QByteArray(100, 's') + "\r\n";
    return [chunk, count, sent = 0, ended = false]() mutable {
        const int n = qMin(10000, count - sent);
        sent += n;
        if (n > 0)
            return chunk.repeated(n);
        if (ended)
            return QByteArray();
        ended = true;
        return QByteArray("0\r\n\r\n");
    };
}

std::function<QByteArray()> chunked(qint64 total)
{
    const QByteArray piece(1024 * 1024, 'c');
    return [piece, total, sent = qint64(0), ended = false]() mutable {
        const qint64 n = qMin<qint64>(piece.size(), total - sent);
        sent += n;
        if (n > 0)
            return QByteArray::number(n, 16) + "\r\n" + piece.left(n) + "\r\n";
        if (ended)
            return QByteArray();
        ended = true;
        return QByteArray("0\r\n\r\n");
    };
}

QByteArray statusLine(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n");
    return end < 0 ? QByteArray("(no answer)") : answer.left(end);
}

// Registers an upload of `size` bytes on the service and gives the head of its POST.
QByteArray uploadHead(QCoreApplication &app, quint16 port, qint64 size, const QByteArray &framing)
{
    const QByteArray get = "GET /file/addFile?onlyjson=1&userId=1001&nodeId=topic&path=%2Fa.bin&size="
                           + QByteArray::number(size) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const Outcome registration = send(app, port, get, [] { return QByteArray(); });
    const QByteArray json = registration.answer.mid(registration.answer.indexOf("\r\n\r\n") + 4);
    const QJsonObject data = QJsonDocument::fromJson(json).object().value("data").toArray().first().toObject();
    const QByteArray n = QByteArray::number(size);
    return "POST /upload/%2Fa.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: sessionid=s; userid=1001; nodeid="
           + data.value("_nodeid").toString().toLatin1() + "; transactionid="
           + data.value("_transaction_id").toString().toLatin1() + "; filesize=" + n + "; chunksize=" + n
           + "; chunkseq=0; encrypttype=0; iscompress=0\r\n" + framing + "\r\n";
}

// An ordinary connection beside the peers: one request every 100 ms, the slowest answer's time kept.
struct Ordinary {
    QTcpSocket socket;
    QTimer ask;
    QElapsedTimer asked;
    double slowestMs = 0;
    int answers = 0;
    QByteArray bytes;

    explicit Ordinary(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            bytes += socket.readAll();
            while (bytes.contains('}')) {
                bytes = bytes.mid(bytes.indexOf('}') + 1);
                slowestMs = qMax(slowestMs, asked.nsecsElapsed() / 1e6);
                ++answers;
            }
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
        ask.setInterval(100);
        QObject::connect(&ask, &QTimer::timeout, &socket, [this] {
            asked.start();
            socket.write("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        });
        ask.start();
    }
    void print() const { std::printf("  ordinary answers meanwhile: %d, the slowest in %.1f ms\n", answers, slowestMs); }
};

// Prints the stand-in's resident memory every second for `seconds`.
void watchMemory(QCoreApplication &app, qint64 pid, int seconds)
{
    std::printf("  %8s %10s %10s\n", "s", "KiB", "peak KiB");
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        std::printf("  %8.1f %10lld %10lld\n", elapsed.elapsed() / 1000.0, statusKiB(pid, "VmRSS:"), statusKiB(pid, "VmHWM:"));
        if (elapsed.elapsed() >= seconds * 1000)
            app.quit();
    });
    tick.start();
    app.exec();
}

qint64 report(const char *what, qint64 pid, const Outcome &o, qint64 beforeKiB)
{
    const qint64 grown = statusKiB(pid, "VmHWM:") - beforeKiB;
    std::printf("  %-44s %-34s %9.1f %7.2f %9lld %9lld\n", what, statusLine(o.answer).constData(), o.sent / 1048576.0,
                o.seconds, grown, statusKiB(pid, "VmRSS:"));
    return grown;
}

// `count` connections that send `head` and then one body byte every 5 s, until each is answered;
// the number not answered 408.
int slowCrowd(QCoreApplication &app, quint16 port, qint64 pid, const QList<QByteArray> &heads)
{
    const int count = int(heads.size());
    int answered = 0;
    int wrong = 0;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < count; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *socket = sockets.back().get();
        auto answer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        const auto end = [=, &answered, &wrong, &app](bool ok) {
            if (*done)
                return;
            *done = true;
            ++(ok ? answered : wrong);
            socket->abort();
            if (answered + wrong == count)
                app.quit();
        };
        const QByteArray h = heads[i];
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, h] { socket->write(h); });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
            *answer += socket->readAll();
            if (answer->contains("\r\n"))
                end(answer->startsWith("HTTP/1.1 408 "));
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [=] { end(false); });
        socket->connectToHost(QHostAddress::LocalHost, port);
    }
    QTimer drip;
    drip.setInterval(5000);
    QObject::connect(&drip, &QTimer::timeout, &drip, [&] {
        for (const auto &socket : sockets)
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("b");
    });
    drip.start();
    QTimer tick;
    tick.setInterval(5000);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        std::printf("  %8.1f %10d %10lld %10lld\n", elapsed.elapsed() / 1000.0, answered, statusKiB(pid, "VmRSS:"),
                    statusKiB(pid, "VmHWM:"));
        if (elapsed.elapsed() > 90000)
            app.quit();
    });
    tick.start();
    app.exec();
    std::printf("  %8.1f %10d %10lld %10lld\n", elapsed.elapsed() / 1000.0, answered, statusKiB(pid, "VmRSS:"),
                statusKiB(pid, "VmHWM:"));
    return count - answered;
}

// `connections` peers that each send `count` requests for an answer of 73 KB at once and read
// nothing for 5 s, while one more connection asks for an ordinary answer every 100 ms; then each
// peer reads all its answers. Gives the stand-in's peak growth in KiB, -1 when an answer went
// missing or came out of order.
qint64 unreadAnswers(QCoreApplication &app, quint16 port, qint64 pid, int connections, int count)
{
    QByteArray requests;
    for (int i = 0; i < count; ++i)
        requests += "GET /content/file?n=" + QByteArray::number(i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const qint64 before = statusKiB(pid, "VmRSS:");
    resetPeak(pid);
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int c = 0; c < connections; ++c) {
        peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *peer = peers.back().get();
        peer->setReadBufferSize(4096); // takes next to nothing from the system
        QObject::connect(peer, &QTcpSocket::connected, peer, [peer, requests] { peer->write(requests); });
        peer->connectToHost(QHostAddress::LocalHost, port);
    }
    auto ordinary = std::make_unique<Ordinary>(port);
    watchMemory(app, pid, 5);
    ordinary->print();
    ordinary.reset();

    // Then every peer reads: all answers, in the order asked.
    QElapsedTimer reading;
    reading.start();
    int complete = 0;
    bool ordered = true;
    std::vector<QByteArray> pending(peers.size());
    std::vector<int> next(peers.size(), 0);
    for (size_t c = 0; c < peers.size(); ++c) {
        QTcpSocket *peer = peers[c].get();
        const auto take = [&, peer, c] {
            pending[c] += peer->readAll();
            while (true) {
                const qsizetype headEnd = pending[c].indexOf("\r\n\r\n");
                const qsizetype lengthAt = pending[c].indexOf("Content-Length: ");
                if (headEnd < 0 || lengthAt < 0)
                    break;
                const qint64 length = pending[c].mid(lengthAt + 16, pending[c].indexOf("\r\n", lengthAt) - lengthAt - 16).toLongLong();
                if (pending[c].size() < headEnd + 4 + length)
                    break;
                const QByteArray body = pending[c].mid(headEnd + 4, 16);
                ordered = ordered && body.left(body.indexOf(':')).toInt() == next[c];
                ++next[c];
                pending[c] = pending[c].mid(headEnd + 4 + length);
                if (next[c] == count && ++complete == connections)
                    app.quit();
            }
        };
        QObject::connect(peer, &QTcpSocket::readyRead, peer, take);
        peer->setReadBufferSize(0);
        QMetaObject::invokeMethod(peer, take, Qt::QueuedConnection);
    }
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &app, &QCoreApplication::quit);
    limit.start(120000);
    app.exec();
    const qint64 grown = statusKiB(pid, "VmHWM:") - before;
    std::printf("  %d of %d connections read all %d answers in %.1f s, %s; peak +%lld KiB over %lld KiB\n", complete,
                connections, count, reading.elapsed() / 1000.0, ordered ? "in order" : "OUT OF ORDER", grown, before);
    return complete == connections && ordered ? grown : -1;
}

// `count` connections that each send `head` and then what `body` gives, at once, as fast as taken;
// until each is answered or closed. Prints the answers' statuses and gives the stand-in's peak growth
// in KiB.
qint64 bodiesAtOnce(QCoreApplication &app, quint16 port, qint64 pid, int count, const QByteArray &head,
                    const std::function<std::function<QByteArray()>()> &body)
{
    const qint64 before = statusKiB(pid, "VmRSS:");
    resetPeak(pid);
    QMap<QByteArray, int> answers;
    int ended = 0;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *socket = sockets.back().get();
        auto next = std::make_shared<std::function<QByteArray()>>(body());
        auto over = std::make_shared<bool>(false);
        auto answer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        const auto end = [=, &answers, &ended, &app] {
            if (*done)
                return;
            *done = true;
            ++answers[statusLine(*answer)];
            socket->abort();
            if (++ended == count)
                app.quit();
        };
        const auto pump = [=] {
            while (!*over && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * 1024 * 1024) {
                const QByteArray piece = (*next)();
                *over = piece.isEmpty();
                socket->write(piece);
            }
        };
        QObject::connect(socket, &QTcpSocket::connected, socket, [=] {
            socket->write(head);
            pump();
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
            *answer += socket->readAll();
            if (answer->endsWith('}'))
                end();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, end);
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, end);
        socket->connectToHost(QHostAddress::LocalHost, port);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    app.exec();
    const qint64 grown = statusKiB(pid, "VmHWM:") - before;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        std::printf("  %4d answered %s\n", it.value(), it.key().constData());
    std::printf("  in %.1f s; peak +%lld KiB over %lld KiB\n", elapsed.elapsed() / 1000.0, grown, before);
    return grown;
}

// One peer that sends `total` bytes of small requests at once and reads none of the answers for 5 s,
// while an ordinary connection asks every 100 ms. Prints what the stand-in took of them, and gives it.
qint64 pipelinedSmallRequests(QCoreApplication &app, quint16 port, qint64 pid, qint64 total)
{
    const QByteArray request = "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n";
    const qint64 before = statusKiB(pid, "VmRSS:");
    resetPeak(pid);
    QTcpSocket peer;
    peer.setReadBufferSize(4096); // takes next to nothing from the system
    const QByteArray requests = request.repeated(total / request.size());
    QObject::connect(&peer, &QTcpSocket::connected, &peer, [&] { peer.write(requests); });
    peer.connectToHost(QHostAddress::LocalHost, port);
    Ordinary ordinary(port);
    watchMemory(app, pid, 5);
    ordinary.print();
    std::printf("  the stand-in took %.1f MiB of %.1f MiB (with the system's buffers); peak +%lld KiB over %lld KiB\n",
                (requests.size() - peer.bytesToWrite()) / 1048576.0, requests.size() / 1048576.0,
                statusKiB(pid, "VmHWM:") - before, before);
    return requests.size() - peer.bytesToWrite();
}

} // namespace

int main(int argc, char **argv)
{
    if (benchIsServer(argc, argv)) {
        return benchServeUploads(argc, argv, [](StandInServer &server) {
            server.route(QStringLiteral("/echo"),
                         [](const RecordedRequest &r) { return StandInReply::json({{"rtn", 0}, {"n", r.body.size()}}); });
            // "n:" and 73 KB: an answer the size of a small file's content.
            server.route(QStringLiteral("/content/file"), [content = QByteArray(73 * 1000, 'c')](const RecordedRequest &r) {
                return StandInReply::raw(r.query.value(QStringLiteral("n")).toLatin1() + ':' + content, "application/octet-stream");
            });
        });
    }

    QCoreApplication app(argc, argv);
    const qint64 bigMiB = argc > 1 ? QByteArray(argv[1]).toLongLong() : 300;
    const qint64 big = (bigMiB > 0 ? bigMiB : 300) * 1024 * 1024;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    QTemporaryDir dir;
    const QByteArray post = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const auto sizedHead = [&](qint64 n) { return post + "Content-Length: " + QByteArray::number(n) + "\r\n\r\n"; };
    const QByteArray chunkedHead = post + "Transfer-Encoding: chunked\r\n\r\n";
    const qint64 cap = StandInServer::kMaxBodyBytes;

    std::printf("bodies: peak resident memory of the stand-in over each (growth from its resident memory before)\n");
    std::printf("  %-44s %-34s %9s %7s %9s %9s\n", "body", "answer", "sent MiB", "s", "peak +KiB", "KiB after");
    struct Case {
        QByteArray name;
        std::function<QByteArray(quint16)> head; // called when the case runs (an upload registers then)
        std::function<QByteArray()> body;
        bool upload;
    };
    const QByteArray bigName = QByteArray::number(bigMiB);
    const std::vector<Case> cases{
        {"service, sized, " + bigName + " MiB", [&](quint16) { return sizedHead(big); }, sized(big), false},
        {"service, chunked, " + bigName + " MiB", [&](quint16) { return chunkedHead; }, chunked(big), false},
        {"service, sized, at the cap", [&](quint16) { return sizedHead(cap); }, sized(cap), false},
        {"service, chunked, 31 MiB (within the cap)", [&](quint16) { return chunkedHead; }, chunked(31 * 1024 * 1024),
         false},
        // 316,000 chunks of 100 bytes: 31.9 MiB as sent, within the cap.
        {"service, chunks of 100 bytes, 30.1 MiB", [&](quint16) { return chunkedHead; }, smallChunks(316000), false},
        {"upload host, sized, " + bigName + " MiB",
         [&](quint16 port) { return uploadHead(app, port, big, "Content-Length: " + QByteArray::number(big) + "\r\n"); },
         sized(big), true},
        {"upload host, chunked, " + bigName + " MiB",
         [&](quint16 port) { return uploadHead(app, port, big, "Transfer-Encoding: chunked\r\n"); }, chunked(big), true},
        {"service, folded Transfer-Encoding, " + bigName + " MiB",
         [&](quint16) { return post + "Transfer-Encoding:\r\n chunked\r\n\r\n"; }, chunked(big), false},
    };
    bool uploadTooCostly = false;
    for (const Case &c : cases) {
        Child child(dir.path());
        if (!child.pid) {
            std::printf("bodies: the stand-in did not start\n");
            return 1;
        }
        const QByteArray head = c.head(child.port);
        const qint64 before = statusKiB(child.pid, "VmRSS:");
        resetPeak(child.pid);
        const Outcome o = send(app, c.upload ? child.uploadPort : child.port, head, c.body);
        const qint64 grown = report(c.name.constData(), child.pid, o, before);
        // Written to its file as it comes: the body costs the upload host little.
        if (c.upload && c.name.contains("sized") && grown >= 32 * 1024) {
            std::printf("bodies: the upload host grew by %lld KiB over a sized body\n", grown);
            uploadTooCostly = true;
        }
    }

    std::printf("bodies: slow bodies held at once, one byte every 5 s each, until each is answered 408\n");
    std::printf("  %8s %10s %10s %10s\n", "s", "answered", "KiB", "peak KiB");
    int failed = 0;
    {
        Child child(dir.path());
        std::printf(" 1,000 on the service; the stand-in at %lld KiB before them\n", statusKiB(child.pid, "VmRSS:"));
        failed += slowCrowd(app, child.port, child.pid, QList<QByteArray>(1000, sizedHead(1000)));
    }
    {
        Child child(dir.path());
        QList<QByteArray> uploads;
        for (int i = 0; i < 500; ++i)
            uploads << uploadHead(app, child.port, 1000, "Content-Length: 1000\r\n");
        std::printf(" 500 on the upload host; the stand-in at %lld KiB before them\n", statusKiB(child.pid, "VmRSS:"));
        failed += slowCrowd(app, child.uploadPort, child.pid, uploads);
    }
    std::printf("bodies: %d slow bodies not answered 408\n", failed);

    std::printf("bodies: 32 bodies of 316,000 chunks of 100 bytes (31.9 MiB as sent) at once on the service\n");
    qint64 atOnce = 0;
    {
        Child child(dir.path());
        atOnce = bodiesAtOnce(app, child.port, child.pid, 32, chunkedHead, [] { return smallChunks(316000); });
    }

    std::printf("bodies: one connection sends 60 MiB of small requests at once, reads nothing for 5 s\n");
    qint64 taken = 0;
    {
        Child child(dir.path());
        taken = pipelinedSmallRequests(app, child.port, child.pid, 60 * 1024 * 1024);
    }

    std::printf("bodies: 4 connections of 4,000 requests for 73 KB answers, read by none for 5 s\n");
    qint64 unread = -1;
    {
        Child child(dir.path());
        unread = unreadAnswers(app, child.port, child.pid, 4, 4000);
    }
    const bool unreadTooCostly = unread < 0 || unread >= 64 * 1024;
    std::printf("bodies: unread answers cost the stand-in %lld KiB at their peak\n", unread);
    const bool atOnceTooCostly = atOnce >= 512 * 1024;
    const bool tookTooMuch = taken >= 32 * 1024 * 1024;
    return failed == 0 && !uploadTooCostly && !unreadTooCostly && !atOnceTooCostly && !tookTooMuch ? 0 : 1;
}
