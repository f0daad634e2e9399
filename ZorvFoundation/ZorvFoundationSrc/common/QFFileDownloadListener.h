#pragma once

#include "ZorvObserver.h"

#include <QObject>
#include <QPointer>
#include <memory>

struct File;
class DownloadTask;
class FileTaskInfo;
class QFFileDownloadListener;
class QTimer;

class QFFileDownloadListenerDelegate : public virtual ZorvObserver
{
public:
    virtual void downloadStatusWithFile(const std::shared_ptr<File> &file, const std::shared_ptr<FileTaskInfo> &info) {}
    virtual void downloadStatusDidEndListening(QFFileDownloadListener *listener) {}
};

// Hands the progress record of one file's running download to its delegate at once and then every
// 0.2 s (scaled) until stopListen. Reads the record, never changes the download. Main thread.
class QFFileDownloadListener : public QObject
{
    Q_OBJECT
public:
    static constexpr double kInterval = 0.2;

    explicit QFFileDownloadListener(std::shared_ptr<File> file, QObject *parent = nullptr);
    ~QFFileDownloadListener() override;

    // False (no report, no timer) when no download of the file runs.
    bool startListen();
    void stopListen();
    void getDownloadTask();
    void timerFire();

    std::shared_ptr<File> fileItem() const { return mFile; }
    void setFileItem(std::shared_ptr<File> file) { mFile = std::move(file); }
    double interval() const { return mInterval; }
    void setInterval(double seconds) { mInterval = seconds; }
    QFFileDownloadListenerDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFFileDownloadListenerDelegate *delegate) { mDelegate.reset(delegate); }
    bool isListening() const { return mListening; }
    std::shared_ptr<DownloadTask> task() const { return mTask; }

private:
    void reportTo();

    std::shared_ptr<File> mFile;
    double mInterval = kInterval;
    std::shared_ptr<DownloadTask> mTask;
    QPointer<QTimer> mTimer;
    ObserverRef<QFFileDownloadListenerDelegate> mDelegate;
    bool mListening = false;
};
