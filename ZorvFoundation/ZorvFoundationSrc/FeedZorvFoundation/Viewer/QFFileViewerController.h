#pragma once

#include "QFFileDownloadListener.h"
#include "QFFileViewerModel.h"
#include "ZorvViewController.h"

#include <QHash>
#include <QPointer>
#include <memory>

class FileTaskInfo;

class QFFileViewerControllerDelegate : public virtual ZorvObserver
{
public:
    // The files of the current file's kind in its folder; none when the listing failed.
    virtual void viewerControllerGetFileListRet(const std::optional<QFFileItems> &list) {}
    // When listening starts, then every 0.2 s while the download runs.
    virtual void viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                                 const std::shared_ptr<FileTaskInfo> &info) {}
    // 0 done, -1 failed; also at once for a cached copy.
    virtual void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) {}
};

// The screen base of every file viewer: owns the viewer model, turns its events and the download
// progress into the delegate's callbacks, keeps one progress listener per node id and pre-downloads
// neighbours one at a time. Main thread only.
class QFFileViewerController : public ZorvViewController,
                               public QFFileViewerModelDelegate,
                               public QFFileDownloadListenerDelegate
{
    Q_OBJECT
public:
    explicit QFFileViewerController(QObject *parent = nullptr);
    ~QFFileViewerController() override;

    explicit QFFileViewerController(const std::shared_ptr<File> &file, QObject *parent = nullptr);
    QFFileViewerController(const QFFileItems &list, qint32 index, QObject *parent = nullptr);
    // Local-file mode: paths only, no records.
    explicit QFFileViewerController(const QString &localPath, QObject *parent = nullptr);
    QFFileViewerController(const QStringList &localPaths, qint32 index, QObject *parent = nullptr);

    void setFileItem(const std::shared_ptr<File> &file);
    void setFileItemList(const QFFileItems &list, qint32 index);
    void setLocalPath(const QString &path);
    void setLocalPathList(const QStringList &paths, qint32 index);

    void getFileList();
    void downloadFile(const std::shared_ptr<File> &file);
    void downloadImageFile(const std::shared_ptr<File> &file);
    void downloadCurrentFile();
    void downloadCurrentImageFile();
    // Asks QFLinearDownloadManager for the list entries [start, start + length); the type is not used.
    void preDownloadFileWithRange(qint32 start, qint32 length, qint32 fileType = 0);
    void cancelDownloadWithFile(const std::shared_ptr<File> &file);
    void cancelCurrentDownload();
    bool isCurrentFileExist() const;
    // 0 listening, -1 when no download of the file runs.
    qint32 startListenProgressForFile(const std::shared_ptr<File> &file);
    void stopListenProgressForFile(const std::shared_ptr<File> &file);
    void stopAllListenProgress();

    // QFFileViewerModelDelegate, QFFileDownloadListenerDelegate
    void getFileListRet(const std::optional<QFFileItems> &list) override;
    void fileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;
    void image(const QString &imagePath, const QString &error, void *contextInfo) override {}
    void downloadStatusWithFile(const std::shared_ptr<File> &file, const std::shared_ptr<FileTaskInfo> &info) override;

    virtual void fileWillLoad();
    virtual void fileDidLoad();

    QFFileViewerModel *fileModel();
    void setFileModel(std::unique_ptr<QFFileViewerModel> model);
    QFFileViewerControllerDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFFileViewerControllerDelegate *delegate) { mDelegate.reset(delegate); }
    // The listener watching a node id; null when none.
    QFFileDownloadListener *progressListener(const QString &nodeId) const { return mProgressListenerDic.value(nodeId); }
    qsizetype progressListenerCount() const { return mProgressListenerDic.size(); }

private:
    // The current file of downloadCurrentFile: the list's entry at the index, else the current file.
    std::shared_ptr<File> currentDownloadFile();

    std::unique_ptr<QFFileViewerModel> mFileModel;
    ObserverRef<QFFileViewerControllerDelegate> mDelegate;
    QHash<QString, QPointer<QFFileDownloadListener>> mProgressListenerDic;
};
