#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// The zorv-service executable on a free port with its own sample data; stopped when it goes.
struct ServiceProcess {
    QProcess process;
    QString base; // "http://127.0.0.1:<port>", empty when it did not start
    QStringList arguments; // given after "--port N"

    static QString executable() { return qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/zorv-service"); }
    static bool built() { return QFileInfo::exists(executable()); }

    bool start(quint16 port = 0)
    {
        process.start(executable(), QStringList{QStringLiteral("--port"), QString::number(port)} + arguments);
        if (!process.waitForStarted() || !process.waitForReadyRead(10000))
            return false;
        base = QString::fromUtf8(process.readLine()).trimmed();
        return QUrl(base).port() > 0;
    }
    quint16 port() const { return quint16(QUrl(base).port()); }

    // Started on a port whose next one is free too, so that its upload host is at port() + 1.
    bool startWithUploadHost()
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            const quint16 p = probe.serverPort();
            QTcpServer next;
            if (p == 65535 || !next.listen(QHostAddress::LocalHost, quint16(p + 1)))
                continue;
            probe.close();
            next.close();
            if (start(p))
                return true;
            process.kill();
            process.waitForFinished();
        }
        return false;
    }

    ~ServiceProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
