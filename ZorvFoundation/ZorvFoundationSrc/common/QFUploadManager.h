#pragma once

#include "FeedZorvListeners.h"
#include "UploadInfo.h"
#include "UploadTask.h"
#include "ZorvServiceCodes.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

// Told of the queue's entries as they end.
class UploadManagerDelegate : public virtual ZorvObserver
{
public:
    virtual void uploadEnd(const QString &localPath, const QString &remotePath, const QString &topicNodeID) {}
    // errorCode: -1 the transfer failed, 400 the service refused the registration.
    virtual void uploadFail(const QString &localPath, const QString &remotePath, qint32 errorCode,
                            const QString &topicNodeID) {}
    // The scheduler found nothing waiting; always 0.
    virtual void uploadFinished(qint32 result) {}
};

// The arguments of one registration.
struct AddFileArg {
    QString userID;
    QString toPath;
    QString folderNodeID;
    QString topicNodeID;
    quint64 fileSize = 0;
    void *userData = nullptr;
};

// The one upload queue: photos from the library, camera pictures and files on disk, uploaded one at
// a time in the order they were added. Every queue shares one process-wide list. Main thread.
class QFUploadManager : public QObject, public FileListener, public UploadTaskListener
{
    Q_OBJECT
public:
    static constexpr qint32 kRefusedCode = ZorvServiceCode::SaveRefused;
    static constexpr qint32 kTaskFailedCode = -1;

    explicit QFUploadManager(QObject *parent = nullptr);
    ~QFUploadManager() override;

    // Adders: the new entry (owned by the list). The library adder gives none for an empty URL.
    std::shared_ptr<UploadInfo> uploadAssetsLibraryFileWithUrl(const QUrl &assetUrl, const QString &localPath,
                                                               const QString &toUser, const QString &topicNodeID,
                                                               const QString &folderNodeID, const QString &remotePath);
    std::shared_ptr<UploadInfo> uploadFileWithImage(const QImage &image, const QString &localPath, const QString &toUser,
                                                    const QString &topicNodeID, const QString &folderNodeID,
                                                    const QString &remotePath);
    std::shared_ptr<UploadInfo> uploadFileWithLocalPath(const QString &localPath, const QString &toUser,
                                                        const QString &topicNodeID, const QString &folderNodeID,
                                                        const QString &remotePath);

    // While held the queue starts nothing (no registration, no write step) and the entries keep their states;
    // tests hold it to show entries in fixed states.
    static void setHeld(bool held);

    // The scheduler: registers the first waiting entry that has a size, unless one is uploading.
    void upload();
    void addFile(const AddFileArg &arg);
    void addFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) override;

    void uploadAgain(const QString &localPath);
    void uploadAllFailedTask();
    // Stops the entry's transfer when it is the one uploading; always true.
    bool deleteUploadTask(const std::shared_ptr<UploadInfo> &info);
    void clearAllTask();
    void clearEndTask();
    void userLogout();
    std::shared_ptr<UploadInfo> getUploadInfoWithLocalPath(const QString &localPath) const;

    // UploadTaskListener
    void onUploadCompleted(const QString &path) override;
    void onUploading(const QString &path, quint64 uploadedSize, float speed) override;
    void onUploadFailed(const QString &path) override;

    // The write step on a new thread: writes the next picture, or reads the next one from the library.
    void beginWriteThread();

    // A snapshot of the shared list, in the order added.
    QList<std::shared_ptr<UploadInfo>> uploadList() const;

    UploadManagerDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(UploadManagerDelegate *delegate) { mDelegate.reset(delegate); }
    std::shared_ptr<UploadTask> task() const { return mTask; }
    float uploadSpeed() const { return mUploadSpeed; }
    bool finished() const { return mFinished; }

    QString userID;
    QString folderNodeID;
    QString topicNodeID;
    QString filePath;

private:
    std::shared_ptr<UploadInfo> append(const std::shared_ptr<UploadInfo> &info);
    std::shared_ptr<UploadInfo> uploadingEntry(const QString &localPath) const;
    void writeDataToFileFinished();

    ObserverRef<UploadManagerDelegate> mDelegate;
    std::shared_ptr<UploadTask> mTask;
    float mUploadSpeed = 0;
    bool mFinished = false;
};
