#pragma once

#include "QFThumbnailPreviewCell.h"
#include "ZorvViewController.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <memory>

#include "QFImageAlbum.h"
#include "ZorvScrollView.h"
struct File;
struct QFDownloadRet;

// A horizontal strip of 96 x 96 thumbnails, one tile per file, one tile active. Touching a tile
// slides the linked album there; the album moves the active tile after every slide. Thumbnails are
// fetched through the download centre for the tiles in view (and a margin). Main thread only.
//
// The list's records are shared, not copied: a thumbnail request writes the sized URL into the
// record's mThumb, where the completion looks for it.
class QFThumbnailPreview : public ZorvViewController, public QFThumbnailPreviewCellDelegate
{
    Q_OBJECT
public:
    static constexpr int kTileWidth = 96;
    static constexpr int kTilePitch = 94;
    static constexpr int kTileHeight = 68;
    static constexpr int kThumbSide = 96;
    // Thumbnails requested when the active tile is brought into view.
    static constexpr int kPageRequest = 7;

    explicit QFThumbnailPreview(QObject *parent = nullptr);
    ~QFThumbnailPreview() override;

    void loadView() override;

    void setScrollSize(const QSize &size);
    QSize scrollSize() const { return mScrollSize; }
    void setThumbnailbackgroundPath(const QString &path) { mThumbnailbackgroundPath = path; }
    void setThumbnailbackgroundPathActive(const QString &path) { mThumbnailbackgroundPathActive = path; }
    QString thumbnailbackgroundPath() const { return mThumbnailbackgroundPath; }
    QString thumbnailbackgroundPathActive() const { return mThumbnailbackgroundPathActive; }
    void setFileItemList(const QList<std::shared_ptr<File>> &list);
    const QList<std::shared_ptr<File>> &fileItemList() const { return mFileItemList; }
    void setAlbum(QFImageAlbum *album) { mAlbum = album; }
    QFImageAlbum *album() const { return mAlbum; }
    void setActiveIndex(qint32 index, bool movement);
    qint32 activeIndex() const { return mActiveIndex; }
    void setActiveIndexValue(qint32 index) { mActiveIndex = index; }
    void touchThumbnailWithIndex(qint32 index) override;
    void setOffsetTo(const QPoint &offset, bool animated);

    // The tiles to load for a content offset: (first, length).
    QPair<quint32, quint32> visibleRange(double offsetX) const;
    void downloadThumbnail(quint32 start, quint32 length);
    void downloadComplete(const std::shared_ptr<QFDownloadRet> &ret);

    ZorvScrollView *thumbnailScrollView() const { return mThumbnailScrollView; }
    const QList<QFThumbnailPreviewCell *> &imageArray() const { return mImageArray; }

private:
    void insureThumbnailVisible();
    void refreshIndex(qint32 index);
    void loadVisible();

    qint32 mActiveIndex = -1;
    QList<std::shared_ptr<File>> mFileItemList;
    QPointer<ZorvScrollView> mThumbnailScrollView;
    QSize mScrollSize;
    QList<QFThumbnailPreviewCell *> mImageArray;
    QPointer<QFImageAlbum> mAlbum;
    QString mThumbnailbackgroundPath;
    QString mThumbnailbackgroundPathActive;
};
