#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every message the process logs while it lives (for checks that no secret is written, or that a
// failure is told once), passed on to the handler before it.
class LogCapture
{
public:
    LogCapture() { sInstance = this; mPrevious = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture()
    {
        qInstallMessageHandler(mPrevious);
        sInstance = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mMutex);
        return mLines;
    }
    // The lines that hold any of the texts.
    QStringList linesWith(const QStringList &secrets) const
    {
        QStringList hits;
        for (const QString &line : lines())
            for (const QString &secret : secrets)
                if (!secret.isEmpty() && line.contains(secret, Qt::CaseInsensitive))
                    hits << line;
        return hits;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (LogCapture *c = sInstance) {
            QMutexLocker lock(&c->mMutex);
            c->mLines << message;
        }
        if (sInstance && sInstance->mPrevious)
            sInstance->mPrevious(type, context, message);
    }
    static inline LogCapture *sInstance = nullptr;
    QtMessageHandler mPrevious = nullptr;
    mutable QMutex mMutex;
    QStringList mLines;
};
