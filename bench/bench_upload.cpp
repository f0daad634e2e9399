// Uploads one large file to the stand-in through the upload queue and with curl, and prints the
// throughput ratio and the client's peak resident memory growth.
//   bench_upload [size in MiB, default 1024]
// The stand-in runs in a child process (this program with --serve), so the client's memory is its own.
#include "BenchServer.h"
#include "FeedZorv.h"
#include "FileServing.h"
#include "QFUploadManager.h"
#include "QMUserCenterManager.h"
#include "StandInServer.h"
#include "UploadRoutes.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

namespace {

// Counts the outcomes the queue reports. main sends a single file and waits for either counter to
// leave zero, then tells failure from success by `failed` alone.
class Done : public UploadManagerDelegate
{
public:
    int ended = 0;
    int failed = 0;
    void uploadEnd(const QString &, const QString &, const QString &) override { ++ended; }
    void uploadFail(const QString &, const QString &, qint32, const QString &) override { ++failed; }
};

} // namespace

int main(int argc, char **argv)
{
    // Tested before anything else, so the child serves and returns without making the client's
    // temporary folder, settings or queue.
    if (benchIsServer(argc, argv))
        return benchServeUploads(argc, argv);

    QTemporaryDir dir;
    // Both paths lie in the temporary folder, so the run's state goes away with `dir`. They are
    // set before any client code runs, and zorv.ini is the file filled in further down.
    qputenv("ZORV_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("ZORV_CONFIG", QFile::encodeName(dir.filePath(QStringLiteral("zorv.ini"))));
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*.debug=false\nzorv.*.info=false"));
    QTextStream out(stdout);
    const qint64 mib = argc >= 2 ? QByteArray(argv[1]).toLongLong() : 1024;
    // Text that is no number converts to 0 and is raised to 1 MiB, as are negative values. The
    // default gives 1024 * 1024 * 1024 = 1073741824 bytes; 64-bit arithmetic keeps payloads of 2
    // GiB and more from overflowing.
    const qint64 size = qMax<qint64>(1, mib) * 1024 * 1024;

    QProcess service;
    service.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--serve"), dir.filePath(QStringLiteral("received"))});
    // The child's first output is its line of ports, so readable output also means that it is up.
    // Silence for ten seconds ends the run.
    if (!service.waitForReadyRead(10000)) {
        out << "bench_upload: the stand-in did not start\n";
        return 1;
    }
    // The line holds two ports separated by a space, the main service's first: "40001 40002" puts
    // registrations on 40001 and uploads on 40002.
    const QList<QByteArray> ports = service.readLine().trimmed().split(' ');
    const QString mainBase = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(ports.value(0));
    const QString uploadBase = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(ports.value(1));
    {
        // The inner scope matters: QSettings writes its pending values when destroyed, so the file
        // is complete before reload() below reads it.
        QSettings ini(dir.filePath(QStringLiteral("zorv.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("service/main"), mainBase);
        ini.setValue(QStringLiteral("service/upload"), uploadBase);
    }
    ZorvSettings::reload();
    // Status queries follow the body almost at once: the measure is the transfer.
    ZorvTimeScale::setFactor(0.001);

    const QString file = dir.filePath(QStringLiteral("payload.bin"));
    // Written before either clock starts, so generating the payload counts against neither
    // transfer.
    if (!FileServing::writeGeneratedFile(file, size)) {
        out << "bench_upload: cannot write the payload\n";
        return 1;
    }
    FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("bench-session"));
    QMUserCenterManager::setSessionIDString(QStringLiteral("bench-session"));
    QMUserCenterManager::setUserIDString(QStringLiteral("1001"));

    // Through the queue.
    QFUploadManager queue;
    Done done;
    queue.setDelegate(&done);
    // The peak is reset and the baseline read only now, after the payload is written, so that
    // start-up and file generation don't show up as growth of the upload.
    benchResetPeak();
    const qint64 rssBefore = benchMemoryKiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    queue.uploadFileWithLocalPath(file, QStringLiteral("1001"), QStringLiteral("topic"), QStringLiteral("folder"),
                                  QStringLiteral("/bench/payload.bin"));
    // One file is queued, so the first end or failure finishes the wait. There is no time limit:
    // the loop runs until the queue reports.
    while (done.ended + done.failed == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // At least 1 ms, so the rates below never divide by zero.
    const qint64 clientMs = qMax<qint64>(1, clock.elapsed());
    // Read before the curl part, so the memory used for its registration answer stays out of the
    // queue's figure.
    const qint64 peak = benchMemoryKiB("VmHWM:");
    if (done.failed) {
        out << "bench_upload: the queue's upload failed\n";
        return 1;
    }

    // With curl, under a registration of its own.
    QProcess reg;
    reg.start(QStringLiteral("curl"), {QStringLiteral("-s"),
                                       mainBase + QStringLiteral("/file/addFile?onlyjson=1&userId=1001&nodeId=topic&path=")
                                           + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/bench/curl.bin")))
                                           + QStringLiteral("&size=") + QString::number(size)});
    reg.waitForFinished(10000);
    // Missing output, malformed JSON or an empty list each fall through to an empty map here, so
    // the single test of the transaction id below covers every such failure.
    const QVariantMap element =
        QJsonDocument::fromJson(reg.readAllStandardOutput()).toVariant().toMap().value("data").toList().value(0).toMap();
    const QString tx = element.value("_transaction_id").toString();
    const QString node = element.value("_nodeid").toString();
    if (tx.isEmpty()) {
        out << "bench_upload: curl is missing or the registration failed\n";
        return 1;
    }
    // The file goes as one chunk: the size fills both filesize and chunksize, and the sequence
    // number is 0. For 1 MiB both read 1048576. Session and user are those given to the client
    // above.
    const QString cookies = QStringLiteral("sessionid=bench-session; userid=1001; transactionid=%1; nodeid=%2; "
                                           "encrypttype=0; iscompress=0; filesize=%3; chunksize=%3; chunkseq=0")
                                .arg(tx, node, QString::number(size));
    const QString url = element.value("_upload_url").toString()
                        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/bench/curl.bin")));
    // The empty "Expect:" header stops curl from asking for a 100-continue answer before it sends
    // the body, a wait that would count in its time.
    const QStringList common{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                             QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("-b"), cookies};
    // Restarted after the registration, so curl's time holds its process start and the transfer
    // only.
    clock.restart();
    int rc = QProcess::execute(QStringLiteral("curl"), common + QStringList{QStringLiteral("--data-binary"),
                                                                             QStringLiteral("@") + file, url});
    QString curlMode = QStringLiteral("--data-binary @file");
    if (rc == 2) {
        // curl could not hold the whole body in memory: stream it from the file instead.
        curlMode = QStringLiteral("-X POST -T file (--data-binary ran out of memory)");
        // Restarted so that the failed first attempt isn't counted. -T alone would make curl send
        // a PUT, hence the explicit POST.
        clock.restart();
        rc = QProcess::execute(QStringLiteral("curl"), common + QStringList{QStringLiteral("-X"), QStringLiteral("POST"),
                                                                             QStringLiteral("-T"), file, url});
    }
    const qint64 curlMs = qMax<qint64>(1, clock.elapsed());
    if (rc != 0) {
        out << "bench_upload: curl failed (" << rc << ")\n";
        return 1;
    }

    const double mb = double(size) / (1024.0 * 1024.0);
    // 1024 MiB in 2000 ms gives 512 MiB/s. In the ratio printed below, a value above 1 means that
    // the queue was faster than curl.
    const double clientRate = mb / (double(clientMs) / 1000.0);
    const double curlRate = mb / (double(curlMs) / 1000.0);
    out << "payload: " << mib << " MiB\n";
    out << "queue:   " << clientMs << " ms, " << QString::number(clientRate, 'f', 1) << " MiB/s\n";
    out << "curl " << curlMode << "\n";
    out << "curl:    " << curlMs << " ms, " << QString::number(curlRate, 'f', 1) << " MiB/s\n";
    out << "ratio (queue / curl): " << QString::number(clientRate / curlRate, 'f', 2) << " (goal >= 0.90)\n";
    out << "peak resident growth: " << QString::number(double(peak - rssBefore) / 1024.0, 'f', 1)
        << " MiB (goal < 64)\n";
    // The child serves until it is stopped. Waiting for its end keeps it from still using the
    // temporary folder while `dir` removes it.
    service.kill();
    service.waitForFinished();
    return 0;
}
