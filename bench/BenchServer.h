#pragma once

// A stand-in serving a folder on a thread of its own, so that the client's threads are measured alone.
#include "FileServing.h"
#include "StandInServer.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <memory>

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

// Resident memory of this process in KiB: "VmRSS" now, "VmHWM" the peak.
inline qint64 benchMemoryKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Resets the peak so that VmHWM measures from here on (Linux: write 5 to clear_refs).
inline void benchResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
