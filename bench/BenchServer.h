#pragma once

// A stand-in serving a folder: on a thread of its own (BenchServer), or in a child process
// (BenchServerProcess), so that client and server never share one process's time and memory; the
// stand-in's stateful model on a thread of its own (BenchModelServer).
#include "FileServing.h"
#include "ModelFixture.h"
#include "ProcessMemory.h"
#include "StandInServer.h"
#include "UploadRoutes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>

struct BenchServer {
    QThread thread;
    StandInServer *server = nullptr;
    FileServing *files = nullptr;

    explicit BenchServer(const QString &folder)
    {
        thread.start();
        QObject context;
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(&context, [this, folder]() {
            server = new StandInServer();
            server->start(0);
            files = new FileServing(server, folder);
        }, Qt::BlockingQueuedConnection);
    }
    ~BenchServer()
    {
        QObject context;
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(&context, [this]() {
            delete files;
            delete server;
        }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

// The stand-in's model seeded from the sample accounts and model, its server answering on a thread
// of its own. Seed more under model.mutex(); sign in through fx.signIn().
struct BenchModelServer {
    ModelFixture fx{ModelFixture::sample(QStringLiteral("accounts.json")), ModelFixture::sample(QStringLiteral("model.json"))};
    QThread thread;

    BenchModelServer()
    {
        thread.start();
        fx.server.moveToThread(&thread);
    }
    ~BenchModelServer()
    {
        // Back to this thread before the fixture goes.
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(&fx.server, [this, home]() { fx.server.moveToThread(home); },
                                  Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    ServiceModel &model() { return fx.model; }
    // Drops the server's record of the requests so far, so that it does not grow over a long run.
    void forgetRequests() { fx.server.clearRequests(); }
};

// The child side of BenchServerProcess: a benchmark's main() starts with
//   if (benchIsServer(argc, argv)) return benchServe(argc, argv);
inline bool benchIsServer(int argc, char **argv) { return argc >= 3 && qstrcmp(argv[1], "--serve") == 0; }

inline int benchServe(int argc, char **argv, const std::function<void(StandInServer &)> &routes = {})
{
    QCoreApplication app(argc, argv);
    StandInServer server;
    server.start(0);
    FileServing files(&server, QString::fromLocal8Bit(argv[2]));
    if (routes)
        routes(server);
    // The base of the file URLs and of the thumbnail URLs, on one line.
    std::printf("%s %s\n", qPrintable(files.fileUrl(QString())), qPrintable(files.thumbUrl(QString())));
    std::fflush(stdout);
    return app.exec();
}

// The child side of a benchmark that runs the stand-in's service and upload host in a child process
// (this program run again with "--serve <folder>"): the upload host stores bodies under the folder
// and "/file/addFile" registers uploads. Prints the two ports on one line.
inline int benchServeUploads(int argc, char **argv, const std::function<void(StandInServer &)> &routes = {})
{
    QCoreApplication app(argc, argv);
    StandInServer server;
    server.start(0);
    if (routes)
        routes(server);
    UploadRoutes uploads(server, QString::fromLocal8Bit(argv[2]));
    if (!uploads.install())
        return 1;
    uploads.installRegistration();
    std::printf("%u %u\n", unsigned(server.port()), unsigned(uploads.uploadPort()));
    std::fflush(stdout);
    return app.exec();
}

// The stand-in serving `folder` in a child process: this program run again with "--serve <folder>".
struct BenchServerProcess {
    QProcess process;
    QString fileBase;
    QString thumbBase;

    explicit BenchServerProcess(const QString &folder)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), folder});
        if (!process.waitForReadyRead(20000))
            return;
        const QList<QByteArray> bases = process.readLine().trimmed().split(' ');
        fileBase = QString::fromUtf8(bases.value(0));
        thumbBase = QString::fromUtf8(bases.value(1));
    }
    ~BenchServerProcess()
    {
        process.kill();
        process.waitForFinished();
    }
    bool isRunning() const { return !fileBase.isEmpty(); }
    quint16 port() const { return quint16(QUrl(fileBase).port()); }
    QString url(const QString &path) const
    {
        const QUrl base(fileBase);
        return QStringLiteral("http://%1:%2%3").arg(base.host()).arg(base.port()).arg(path);
    }
    QString fileUrl(const QString &relativePath) const { return fileBase + encoded(relativePath); }
    QString thumbUrl(const QString &relativePath) const { return thumbBase + encoded(relativePath); }
    // CPU time (user + system) the child has used so far, in seconds.
    double cpuSeconds() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        // After the command name in parentheses: fields 14 and 15 of the line are utime and stime.
        const QByteArray line = f.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }

private:
    static QString encoded(const QString &relativePath)
    {
        return QString::fromUtf8(QUrl::toPercentEncoding(relativePath, "/"));
    }
};

// CPU time (user + system) of this process so far, in seconds.
inline double benchCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU time (user + system) so far of this process's threads named `name` ("FeedZorvThread"), in seconds;
// the main thread is the one named as the program.
inline double benchThreadCpuSeconds(const QByteArray &name)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != name)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        total += (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

// Resident memory of this process in KiB: "VmRSS:" now, "VmHWM:" the peak.
inline qint64 benchMemoryKiB(const char *key)
{
    return ProcessMemory::statusKiB(0, key);
}

// Resets the peak so that VmHWM measures from here on (Linux: write 5 to clear_refs).
inline void benchResetPeak()
{
    ProcessMemory::resetPeak(0);
}
