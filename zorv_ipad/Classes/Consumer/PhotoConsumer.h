#pragma once

#include "FileConsumer.h"
#include "QFImageAlbum.h"
#include "QFThumbnailPreview.h"

#include <QLabel>
#include <QPointer>

// The viewer of pictures: the pictures of the current file's folder in a paged album sliding
// horizontally, a thumbnail strip under it, full screen on a tap with a "n/m" title; each picture is
// downloaded when it comes into view (the host's progress panel on show) and the next five are
// fetched ahead; the page's save request copies the picture on show into the photo album.
class PhotoConsumer : public FileConsumer, public QFImageAlbumDelegate
{
    Q_OBJECT
public:
    static constexpr QRect kViewFrame{321, 135, 655, 596};
    static constexpr QSize kAlbumSize{655, 484};
    static constexpr QSize kImageSize{645, 474};
    static constexpr QSize kStripScrollSize{655, 83};
    static constexpr int kStripHeight = 76;
    static constexpr int kStripGap = 16;
    static constexpr int kPreDownloadCount = 5;
    static constexpr int kPictureType = 1;
    static constexpr const char *kErrorText = "文件信息获取失败,请查看其他文件";

    explicit PhotoConsumer(QObject *parent = nullptr);
    ~PhotoConsumer() override;

    void viewDidLoad() override;
    void saveCurrentPhotoToAlbum();

    // QFImageAlbumDelegate
    void imageDidSlide(QFImageAlbum *album, const QString &path, quint32 index) override;
    void tapImageAlbum(QFImageAlbum *album) override;
    void albumWillExitFromeFullScreen(QFImageAlbum *album) override;
    virtual void onDidTapImageAlbum() {}

    // QFFileViewerControllerDelegate, QFFileViewerModelDelegate
    void viewerControllerGetFileListRet(const std::optional<QFFileItems> &list) override;
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;
    void image(const QString &imagePath, const QString &error, void *contextInfo) override;

    void addImageErrorViewWithPath(const QString &path);
    void removeErrorView();
    void addThumbnails(const QFFileItems &list);

    bool tapActionEnabled() const { return mTapActionEnabled; }
    void setTapActionEnabled(bool on) { mTapActionEnabled = on; }
    QFImageAlbum *imageAlbum() const { return mImageAlbum; }
    QFThumbnailPreview *preview() const { return mPreview; }
    QLabel *errorLabel() const { return mErrorLabel; }
    // The container the album is lent to while full screen; null otherwise.
    FullScreenViewController *albumContainer() const { return mAlbumContainer; }

protected:
    // The full-screen title of the picture on show.
    virtual QString albumTitle() const;
    void presentAlbumFullScreen();

    QPointer<QFImageAlbum> mImageAlbum;

private:
    QPointer<QLabel> mErrorLabel;
    bool mTapActionEnabled = false;
    QPointer<QFThumbnailPreview> mPreview;
    QPointer<FullScreenViewController> mAlbumContainer;
    QString mShownNodeId; // the file the host last read
};
