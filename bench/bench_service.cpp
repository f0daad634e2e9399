// The stand-in over a long session: zorv-service (built beside the benchmarks' folder) answers 20,000
// requests of about 1.5 KiB each (a form body and a cookie), six at a time; its resident memory is
// printed every 2,000 requests. It keeps a bounded window of recent requests, so after the window
// has filled the memory stays flat.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRequests = 20000;
constexpr int kStep = 2000;
constexpr int kInFlight = 6;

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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString service =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("zorv-service"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(service, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!process.waitForStarted() || !process.waitForReadyRead(20000)) {
        std::printf("service: %s did not start\n", qPrintable(service));
        return 1;
    }
    const QUrl url(QString::fromUtf8(process.readLine()).trimmed() + QStringLiteral("/userInfo/checkIp"));
    const qint64 pid = process.processId();

    QNetworkAccessManager manager;
    const QByteArray body = "note=" + QByteArray(1200, 'x');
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
    std::function<void()> sendOne = [&] {
        if (sent == kRequests)
            return;
        ++sent;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setRawHeader("Cookie", cookie);
        QNetworkReply *reply = manager.post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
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
    process.kill();
    process.waitForFinished();
    return failed == 0 ? 0 : 1;
}
