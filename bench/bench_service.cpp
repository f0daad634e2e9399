// The stand-in over a long session: zorv-service (built beside the benchmarks' folder) answers 20,000
// requests of about 100 KiB each (a form body and a cookie), six at a time; its resident memory is
// printed every 2,000 requests. It keeps a window of recent requests bounded in count and bytes, so
// after the window has filled the memory stays flat. Then a crowd: 10,000 connections opened at once,
// each with one request, five times over; every one is answered and the memory stays flat. Then
// endless heads: 500 connections that send a request line as fast as it is taken (each is answered
// 414 once past its cap, never read whole), and 1,000 that send one byte of a head every 5 s (each
// is answered 408 at the head's deadline, 30 s); the memory stays flat meanwhile.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {
// Starts zorv-service as a child process and puts three loads on it in turn: posted forms, crowds
// of short connections, then heads that never end. Each load runs in the application's event loop;
// the handlers count outcomes and quit the loop once everything is settled. Memory and descriptor
// counts come from the child's /proc entries and are only printed, while the exit code depends on
// failed requests alone. The descriptor limit raised before the crowds also serves the endless
// heads.
constexpr int kRequests = 20000;
constexpr int kStep = 2000;
constexpr int kInFlight = 6;
constexpr int kCrowd = 10000;
constexpr int kCrowdRounds = 5;

// Takes the number from the VmRSS line: the six-character label is cut off, the rest trimmed, and
// the first word kept, so "VmRSS:   5120 kB" gives 5120. Gives -1 if the process is gone or has no
// such line.
qint64 residentKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Descriptors the process holds open (its connections among them).
int openFiles(qint64 pid)
{
    // The entries are links, and those of sockets point to names such as socket:[123] that do not
    // exist as files. QDir lists such links only with the System flag; without it the connections
    // would not be counted.
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}
// VmHWM is the highest resident size since the process started, so the figure still holds the
// peaks of earlier loads and does not fall when memory is given back.
qint64 peakKiB(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A crowd of heads that never end, fast or slow; the number of connections not answered `status`.
int endlessHeadCrowd(QCoreApplication &app, const QUrl &url, qint64 pid, int count, bool fast, int status,
                     int timeLimitMs)
{
    const QByteArray piece(64 * 1024, 'a');
    int answered = 0;
    int wrong = 0;
    std::vector<QTcpSocket *> sockets;
    QTimer drip;
    QTimer report;
    QElapsedTimer elapsed;
    elapsed.start();
    // A connection ends up in exactly one of the two counters, so their sum reaches count when the
    // last one is settled.
    const auto settle = [&] {
        if (answered + wrong == count)
            app.quit();
    };
    for (int i = 0; i < count; ++i) {
        auto *socket = new QTcpSocket;
        sockets.push_back(socket);
        auto answer = std::make_shared<QByteArray>();
        // The handlers are separate lambdas that copy their captures; the shared pointers give
        // those of one connection the same answer buffer and the same flag.
        auto done = std::make_shared<bool>(false);
        // Writing only queues data, so the loop needs the cap of 4 x 64 KiB = 256 KiB: from an
        // empty queue it adds four pieces and stops. Each bytesWritten signal then tops the queue
        // up again.
        const auto pump = [socket, &piece, done] {
            while (!*done && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * piece.size())
                socket->write(piece);
        };
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, fast, pump] {
            // No line end is ever sent, so the request line stays open however much follows.
            socket->write("GET /userInfo/checkIp?q=");
            if (fast)
                pump();
        });
        if (fast)
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        // Counts a connection once. The flag is set before the abort, so later signals of the same
        // socket change nothing.
        const auto end = [=, &answered, &wrong](bool ok) {
            if (*done)
                return;
            *done = true;
            ++(ok ? answered : wrong);
            socket->abort();
            settle();
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
            *answer += socket->readAll();
            // The status line may arrive in parts, so it is judged only once its line end is
            // there. The space after the number makes the match exact: "HTTP/1.1 414 ".
            if (answer->contains("\r\n"))
                end(answer->startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '));
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [=] { end(false); });
        socket->connectToHost(url.host(), quint16(url.port()));
    }
    if (!fast) {
        // One timer serves all the slow connections. Those already answered were aborted, are no
        // longer connected and get no more bytes.
        drip.setInterval(5000);
        QObject::connect(&drip, &QTimer::timeout, &drip, [&] {
            for (QTcpSocket *socket : sockets)
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write("q");
        });
        drip.start();
    }
    report.setInterval(fast ? 1000 : 5000);
    QObject::connect(&report, &QTimer::timeout, &report, [&] {
        std::printf("  %8.1f %10d %10lld %10lld %10d\n", elapsed.elapsed() / 1000.0, answered, residentKiB(pid),
                    peakKiB(pid), openFiles(pid));
        // The limit is checked only when a report is due, so a run can pass it by about one
        // interval.
        if (elapsed.elapsed() > timeLimitMs)
            app.quit();
    });
    report.start();
    app.exec();
    std::printf("  %8.1f %10d %10lld %10lld %10d\n", elapsed.elapsed() / 1000.0, answered, residentKiB(pid),
                peakKiB(pid), openFiles(pid));
    // Deleted while the counters and the piece still exist, because the handlers hold references
    // to them.
    for (QTcpSocket *socket : sockets)
        delete socket;
    // Connections still open at the time limit are in neither counter; subtracting from count
    // makes them failures too.
    return count - answered;
}

int endlessHeads(QCoreApplication &app, const QUrl &url, qint64 pid, qint64 settledKiB)
{
    std::printf("service: endless heads; zorv-service at %lld KiB before them (peak so far %lld KiB)\n", settledKiB,
                peakKiB(pid));
    std::printf(" 500 request lines sent as fast as taken, each until answered 414\n");
    std::printf("  %8s %10s %10s %10s %10s\n", "s", "answered", "KiB", "peak KiB", "open fds");
    int failed = endlessHeadCrowd(app, url, pid, 500, true, 414, 30000);
    std::printf(" 1,000 heads of one byte every 5 s, each until answered 408\n");
    std::printf("  %8s %10s %10s %10s %10s\n", "s", "answered", "KiB", "peak KiB", "open fds");
    // The limit of 60 s leaves room for the 30 s head deadline to pass and the answers to arrive.
    failed += endlessHeadCrowd(app, url, pid, 1000, false, 408, 60000);
    std::printf("service: endless heads, %d not answered as due\n", failed);
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString service =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("zorv-service"));
    QProcess process;
    // Errors go straight to this program's stderr, while stdout stays readable here: its first
    // line carries the service's base address.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(service, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!process.waitForStarted() || !process.waitForReadyRead(20000)) {
        std::printf("service: %s did not start\n", qPrintable(service));
        return 1;
    }
    const QUrl url(QString::fromUtf8(process.readLine()).trimmed() + QStringLiteral("/userInfo/checkIp"));
    const qint64 pid = process.processId();

    QNetworkAccessManager manager;
    // The body is 5 + 102,300 = 102,305 bytes and the cookie 29 + 64 = 93, together 102,398, two
    // short of 100 KiB.
    const QByteArray body = "note=" + QByteArray(100 * 1024 - 100, 'x');
    const QByteArray cookie = "userid=1001; clientsessionid=" + QByteArray(64, 'c');
    int sent = 0;
    int answered = 0;
    int failed = 0;
    QElapsedTimer timer;
    timer.start();
    std::printf("service: %d requests of %lld bytes, resident memory of zorv-service\n", kRequests,
                qint64(body.size() + cookie.size()));
    std::printf("  %8s %10s\n", "requests", "KiB");
    std::printf("  %8d %10lld\n", 0, residentKiB(pid));
    // A std::function can capture itself by reference, which lets each finished reply start the
    // next request. Six first calls therefore keep six requests in flight until all are sent.
    std::function<void()> sendOne = [&] {
        if (sent == kRequests)
            return;
        ++sent;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setRawHeader("Cookie", cookie);
        QNetworkReply *reply = manager.post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            // A failed request also counts as answered below; otherwise the total would not be
            // reached and the loop would not quit.
            if (reply->error() != QNetworkReply::NoError)
                ++failed;
            reply->deleteLater();
            if (++answered % kStep == 0)
                std::printf("  %8d %10lld\n", answered, residentKiB(pid));
            if (answered == kRequests)
                app.quit();
            else
                sendOne();
        });
    };
    for (int i = 0; i < kInFlight; ++i)
        sendOne();
    app.exec();
    std::printf("service: %d answered in %.1f s, %d failed\n", answered, timer.elapsed() / 1000.0, failed);

    // The crowd needs a descriptor a connection on this side too.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without special rights.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const QByteArray request = "GET " + url.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie + "\r\n\r\n";
    int crowdFailed = 0;
    std::printf("service: %d connections at once, %d times; resident memory of zorv-service\n", kCrowd, kCrowdRounds);
    std::printf("  %8s %10s %10s %8s %10s %10s\n", "round", "answered", "failed", "s", "KiB", "open fds");
    for (int round = 1; round <= kCrowdRounds; ++round) {
        int ok = 0;
        int bad = 0;
        QElapsedTimer crowdTimer;
        crowdTimer.start();
        std::vector<QTcpSocket *> sockets;
        sockets.reserve(kCrowd);
        const auto settle = [&] {
            if (ok + bad == kCrowd)
                app.quit();
        };
        for (int i = 0; i < kCrowd; ++i) {
            auto *socket = new QTcpSocket;
            sockets.push_back(socket);
            auto answer = std::make_shared<QByteArray>();
            auto done = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::connected, socket, [socket, &request] { socket->write(request); });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [=, &ok, &bad] {
                *answer += socket->readAll();
                // The end of the head is enough; the body is not looked at.
                if (*done || !answer->contains("\r\n\r\n"))
                    return;
                *done = true;
                if (answer->startsWith("HTTP/1.1 200 "))
                    ++ok;
                else
                    ++bad;
                socket->abort();
                settle();
            });
            QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [=, &bad] {
                if (*done)
                    return;
                *done = true;
                ++bad;
                settle();
            });
            socket->connectToHost(url.host(), quint16(url.port()));
        }
        app.exec();
        for (QTcpSocket *socket : sockets)
            delete socket;
        // Measured once the service has closed its side of the crowd (and had a moment to give back what it freed).
        QElapsedTimer quiet;
        quiet.start();
        // Waits at most 20 s for the service to drop to 200 descriptors. The printed seconds
        // include this wait and the pause after it.
        while (openFiles(pid) > 200 && quiet.elapsed() < 20000)
            QThread::msleep(50);
        QThread::msleep(2500);
        std::printf("  %8d %10d %10d %8.1f %10lld %10d\n", round, ok, bad, crowdTimer.elapsed() / 1000.0, residentKiB(pid),
                    openFiles(pid));
        crowdFailed += bad;
    }
    const qint64 settledKiB = residentKiB(pid);
    const int headsFailed = endlessHeads(app, url, pid, settledKiB);
    // The service is ended only after the last load, since all the readings need its process id.
    process.kill();
    process.waitForFinished();
    return failed == 0 && crowdFailed == 0 && headsFailed == 0 ? 0 : 1;
}
