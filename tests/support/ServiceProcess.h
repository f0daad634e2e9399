#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

// The zorv-service executable on a free port with its own sample data; stopped when it goes.
struct ServiceProcess {
    QProcess process;
    QString base; // "http://127.0.0.1:<port>", empty when it did not start

    static QString executable() { return qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/zorv-service"); }
    static bool built() { return QFileInfo::exists(executable()); }

    bool start()
    {
        process.start(executable(), {QStringLiteral("--port"), QStringLiteral("0")});
        if (!process.waitForStarted() || !process.waitForReadyRead(10000))
            return false;
        base = QString::fromUtf8(process.readLine()).trimmed();
        return QUrl(base).port() > 0;
    }
    quint16 port() const { return quint16(QUrl(base).port()); }

    ~ServiceProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
