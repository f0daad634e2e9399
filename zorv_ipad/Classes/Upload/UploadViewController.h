#pragma once

#include "PhotoItemView.h"
#include "PopoverContentViewController.h"
#include "SelectDirController.h"
#include "ZorvMediaInfo.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

class UploadViewController;

class UploadViewControllerDelegate : public virtual ZorvObserver
{
public:
    virtual void cancelUpload(UploadViewController *screen) = 0;
    virtual void haveBegenUpload(UploadViewController *screen) = 0;
    virtual void createTopic(UploadViewController *screen) = 0;
    virtual void createDir(const DirPathChain &chain, UploadViewController *screen) = 0;
};

// One item of an upload batch, taken on the main thread when "上传" is pressed.
struct UploadItem {
    enum class Kind { LibraryPhoto, Image, Movie, Other };
    Kind kind = Kind::Other;
    PhotoItemRef photo;     // LibraryPhoto
    ZorvMediaInfoRef media; // Image, Movie
    // Worked out for the batch:
    QString remotePath;
    QString localPath;
    QString renameFrom; // a recorded movie to rename in its folder
    QString renameTo;
    QImage thumbnail;
    bool prepared = false;
};

// The upload screen inside the upload popover: what goes (a subclass's list), where it goes (the
// footer button: the destination, or the picker) and "上传". On upload the local files are made on a
// thread of its own; every prepared item is then handed to the upload queue on the main thread.
class UploadViewController : public PopoverContentViewController, public UseSelectDirDelegae
{
    Q_OBJECT
public:
    static constexpr double kCheckPathSeconds = 0.5;
    static constexpr double kHintSeconds = 1.5;

    UploadViewController(const QSize &viewSize, const QVariantList &uploadPathInfo, QObject *parent = nullptr);
    ~UploadViewController() override;

    static QVariantList getLastSavePath();
    static void saveLastSavePath(const QVariantList &destination);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateSelectSavePath();
    void updateUploadBtn();
    void checkSavePathInfo();

    // UseSelectDirDelegae
    void didSelectDir(const QVariantList &result) override;
    void cancelSelectDir() override;
    void createTopic() override;
    void createDir(const DirPathChain &chain) override;

    void onLeftBtn() override;
    void onRightBtn() override;
    void onFooterBtn() override;

    // The items to upload, in order (main thread).
    virtual QList<UploadItem> getUploadItemArray() { return {}; }
    // Hands the prepared items to the queue in order; how many it took (main thread).
    int uploadSelectedPhoto(QList<UploadItem> &items, const QString &savePath, const QString &topicNodeId,
                            const QString &dirNodeId, const QString &userId);
    void addUploadFileTaskRet(int queued, int asked);

    void setDelegate(UploadViewControllerDelegate *delegate) { mDelegate.reset(delegate); }
    QVariantList mSavePathInfoArray;
    bool needSavePath() const { return mNeedSavePath; }
    SelectDirController *selectDirUI() const { return mSelectDirUI; }
    bool isUploading() const { return mUploading; }

    // Collapses every run of slashes into one.
    static QString collapseSlashes(const QString &path);

Q_SIGNALS:
    // The batch has been handed to the queue (after the toast).
    void batchDone(int queued, int asked);

protected:
    ObserverRef<UploadViewControllerDelegate> mDelegate;

private:
    void startBatch(QList<UploadItem> items);

    QPointer<SelectDirController> mSelectDirUI;
    bool mNeedSavePath = false;
    bool mUploading = false;
};
