#pragma once

#include "QFFileGroup.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

struct File;
struct QFDownloadRet;

class QFFileViewerModelDelegate : public virtual ZorvObserver
{
public:
    virtual void fileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) {}
    // The files of the current file's kind; none after a failed listing.
    virtual void getFileListRet(const std::optional<QFFileItems> &list) {}
    // The end of a save into the photo album: the picture's path, the error (null: none), the context.
    virtual void image(const QString &imagePath, const QString &error, void *contextInfo) {}
};

// The data behind a file viewer: the current file, the files it pages through with their cache
// paths, the current index, their downloads through the download centre, and saving a picture into
// the photo album. Main thread only.
class QFFileViewerModel : public QObject, public QFFileGroupDelegate
{
    Q_OBJECT
public:
    QFFileViewerModel();
    explicit QFFileViewerModel(const std::shared_ptr<File> &file);
    ~QFFileViewerModel() override;

    qint32 indexInFileList(const std::shared_ptr<File> &file) const;
    qint32 indexInLocalPathList(const QString &path) const;
    static QString localPathOfFile(const std::shared_ptr<File> &file);
    void changeCurrentIndexTo(qint32 index);
    // Lists the current file's neighbours of its kind; one listing at a time.
    void getFileList();
    void setFileItemList(const QFFileItems &list, qint32 index);
    // Copies the picture at the path into the photo album folder; the completion comes queued.
    void imageWriteToAlbum(const QString &imagePath);
    QString currentFileLocalPath() const;
    std::optional<QStringList> getLocalPathListWithFileItemList(const std::optional<QFFileItems> &list);
    static bool isFileDownloaded(const std::shared_ptr<File> &file);
    // False for none. A cached file is reported before this returns.
    bool downloadFile(const std::shared_ptr<File> &file);
    // The 640 x 640 picture in place of a png, jpg, bmp or jpeg file (and of a gif off the iPad).
    bool downloadImageFile(const std::shared_ptr<File> &file);
    // Withdraws this model's own ask for the file, if it has one.
    void cancelDownloadWithFile(const std::shared_ptr<File> &file);

    void getFileGroupRet(const std::optional<QFFileItems> &list) override;
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);

    // The 640 x 640 download URL that a picture's name gives (unchanged for other types).
    static QString imageDownloadURL(const File &file);

    std::shared_ptr<File> fileItem() const { return mFileItem; }
    void setFileItem(const std::shared_ptr<File> &file) { mFileItem = file; }
    const std::optional<QFFileItems> &fileItemList() const { return mFileItemList; }
    void setFileItemList(const std::optional<QFFileItems> &list) { mFileItemList = list; }
    QFFileViewerModelDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFFileViewerModelDelegate *delegate) { mDelegate.reset(delegate); }
    const QStringList &fileLocalPathList() const { return mFileLocalPathList; }
    void setFileLocalPathList(const QStringList &list) { mFileLocalPathList = list; }
    qint32 currentFileIndex() const { return mCurrentFileIndex; }
    void setCurrentFileIndex(qint32 index) { mCurrentFileIndex = index; }
    bool isPreviewDoc() const { return mIsPreviewDoc; }
    void setIsPreviewDoc(bool on) { mIsPreviewDoc = on; }
    bool isListing() const { return mFileGroupManager != nullptr; }
    // The download URLs this model has asked the centre for and not yet heard of.
    QSet<QString> pendingAsks() const { return mAsked; }

private:
    void listen();
    void withdrawAsk(const QString &url);

    std::shared_ptr<File> mFileItem;
    std::optional<QFFileItems> mFileItemList;
    QStringList mFileLocalPathList;
    ObserverRef<QFFileViewerModelDelegate> mDelegate;
    std::shared_ptr<QFFileGroup> mFileGroupManager;
    qint32 mCurrentFileIndex = 0;
    bool mIsPreviewDoc = false;
    QSet<QString> mAsked;
};
