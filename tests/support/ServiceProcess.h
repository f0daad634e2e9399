#pragma once

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

// The zorv-service executable with its own sample data, on ports the system picked for it and its
// upload host (it prints both addresses first); stopped when it goes.
struct ServiceProcess {
    QProcess process;
    QString base;       // "http://127.0.0.1:<port>", empty when it did not start
    QString uploadBase; // its upload host, "http://127.0.0.1:<port>"
    QStringList arguments; // given after "--port 0"

    static QString executable() { return qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/zorv-service"); }
    static bool built() { return QFileInfo::exists(executable()); }

    // True once both addresses are read; false when the process ended or printed something else.
    bool start()
    {
        process.start(executable(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        if (!process.waitForStarted())
            return false;
        // Bounds only a hung start; a slow one is waited for line by line.
        const QDeadlineTimer deadline(120000);
        while (!hasTwoLines()) {
            if (process.state() != QProcess::Running || deadline.hasExpired())
                return false;
            process.waitForReadyRead(int(deadline.remainingTime()));
        }
        base = QString::fromUtf8(process.readLine()).trimmed();
        uploadBase = QString::fromUtf8(process.readLine()).trimmed();
        return port() > 0 && uploadPort() > 0;
    }
    quint16 port() const { return quint16(QUrl(base).port()); }
    quint16 uploadPort() const { return quint16(QUrl(uploadBase).port()); }

    ~ServiceProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

private:
    bool hasTwoLines() { return process.peek(4096).count('\n') >= 2; }
};
