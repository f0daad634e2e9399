#pragma once

#include <QString>
#include <atomic>

// The progress record of one transfer. Written on the worker thread, read anywhere: every number is
// read and written whole.
class FileTaskInfo
{
public:
    static constexpr qint32 kTypeDownload = 1001;
    static constexpr double kSpeedSampleSeconds = 0.2;

    FileTaskInfo();

    // Adds n transferred bytes: percent, and the speed when more than 0.2 s passed since the last sample.
    void updateProgress(quint64 n);
    // The same at a given time (seconds since 1970).
    void updateProgressAt(quint64 n, double now);

    QString mURL;
    QString mLocalPath;
    std::atomic<qint32> mProgress{0};
    std::atomic<qint32> mSpeed{0};
    std::atomic<quint64> mFileSize{0};
    std::atomic<quint64> mOperatedSize{0};
    std::atomic<bool> mError{false};
    std::atomic<bool> mIsCancel{false};
    std::atomic<qint32> mType{0};
    std::atomic<double> mCurTime{0};
    std::atomic<quint64> mUnCalcaluteSize{0};

    static double now();
};
