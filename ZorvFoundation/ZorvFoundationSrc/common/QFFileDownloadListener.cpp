/*
 * Polls one running download for a delegate. startListen looks the task up in FeedZorvThread,
 * reports once and starts a timer whose ticks report again until stopListen.
 */
#include "QFFileDownloadListener.h"

#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "File.h"
#include "QFDownloadCenter.h"
#include "ZorvTimeScale.h"

#include <QTimer>

QFFileDownloadListener::QFFileDownloadListener(std::shared_ptr<File> file, QObject *parent)
    : QObject(parent)
    , mFile(std::move(file))
{
}

QFFileDownloadListener::~QFFileDownloadListener()
{
    stopListen();
}

bool QFFileDownloadListener::startListen()
{
    if (mListening)
        return true;
    getDownloadTask();
    if (!mTask)
        return false;
    if (!mTimer) {
        mTimer = new QTimer(this);
        connect(mTimer, &QTimer::timeout, this, &QFFileDownloadListener::timerFire);
        // The interval is read only here, so setInterval during listening takes effect at the next
        // start.
        mTimer->start(ZorvTimeScale::scaledMs(mInterval));
    }
    mListening = true;
    return true;
}

void QFFileDownloadListener::stopListen()
{
    mListening = false;
    if (mTimer) {
        mTimer->stop();
        // Deleting the timer clears the QPointer, which lets a later startListen create a new one.
        delete mTimer.data();
    }
}

void QFFileDownloadListener::getDownloadTask()
{
    if (!mFile || mFile->mDownloadURL.isNull())
        return;
    mTask = FeedZorvThread::instance()->getDownloadTask(mFile->mUserId, QFDownloadCenter::cloudPathOfFile(*mFile));
    if (mTask)
        reportTo();
}

void QFFileDownloadListener::timerFire()
{
    // The shared pointer keeps the task alive, so its record can still be reported after the
    // download has ended.
    if (mTask)
        reportTo();
}

void QFFileDownloadListener::reportTo()
{
    if (QFFileDownloadListenerDelegate *d = mDelegate.get())
        d->downloadStatusWithFile(mFile, mTask->mTaskInfo());
}
