#include "FileTaskInfo.h"

#include <QDateTime>

FileTaskInfo::FileTaskInfo()
    : mCurTime(now())
{
}

double FileTaskInfo::now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void FileTaskInfo::updateProgress(quint64 n)
{
    updateProgressAt(n, now());
}

void FileTaskInfo::updateProgressAt(quint64 n, double now)
{
    const quint64 fileSize = mFileSize;
    if (fileSize == 0)
        return;
    const quint64 operated = mOperatedSize += n;
    const quint64 uncounted = mUnCalcaluteSize += n;
    if (operated == fileSize)
        mProgress = 100;
    else
        mProgress = qint32(double(operated) * 100.0 / double(fileSize));
    const double elapsed = now - mCurTime;
    if (elapsed > kSpeedSampleSeconds) {
        mSpeed = qint32(double(uncounted) / elapsed);
        mCurTime = now;
        mUnCalcaluteSize = 0;
    }
}
