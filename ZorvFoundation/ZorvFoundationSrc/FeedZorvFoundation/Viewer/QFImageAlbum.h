#pragma once

#include "QFImageAlbumDelegate.h"
#include "ZorvToolbar.h"
#include "ZorvViewController.h"

#include <QLabel>

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <memory>

class QFImageAlbumCell;
class QFThumbnailPreview;
#include "ZorvScrollView.h"
struct File;

// Pages through a list of local picture files, one page per picture, sliding horizontally
// (orientation 1) or vertically (any other value). Only the pages that meet the visible area exist;
// pages that leave it are recycled for the next index coming into view. Full screen is 1024 x 748
// with a black toolbar (back, an optional mode switch, a title). The album downloads nothing: a
// page whose file is missing stays empty until its owner reloads it. Main thread only.
class QFImageAlbum : public ZorvViewController
{
    Q_OBJECT
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;
    static constexpr int kToolbarModeSwitch = 1;
    static constexpr QRect kFullScreenFrame{0, 0, 1024, 748};
    static constexpr int kToolbarHeight = 40;
    static constexpr QRect kTitleFrame{100, 0, 824, 40};

    explicit QFImageAlbum(const QRect &albumFrame, QObject *parent = nullptr);
    ~QFImageAlbum() override;

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;

    void setAlbumSize(const QSize &size);
    // The paging area's extent: W x count wide and 0 high (horizontal), or 0 wide and H x count high.
    QSize contentSize() const;
    void setImageList(const QStringList &paths, quint32 index);
    void updateImageAtIndex(quint32 index);
    void updateImageWithPath(const QString &path);
    void updateImageWithNodeId(const QString &nodeId);
    void addView(QWidget *view, quint32 aboveImageAtIndex);
    void addViewAbovePath(QWidget *view, const QString &path);
    void removeCustomViewAtIndex(quint32 index);
    void removeCustomViewAtPath(const QString &path);
    void enterFullScreen();
    void exitFullScreen();
    void showToolbar();
    void hideToolbar();
    void setTitle(const QString &title);
    void setSwitchModeItemTitle(const QString &title);
    void setSwitchItemEnabled(bool enabled);
    void slideToIndex(qint32 index, bool animated);
    void slideToNextWithAnimation(bool animated);
    void slideToPrevWithAnimation(bool animated);
    QString imagePathAtIndex(quint32 index) const;
    QString currentImagePath() const;
    bool isCurrentImageExist() const;
    bool isDisplayingPageForIndex(quint32 index) const;
    QRect frameForPageAtIndex(quint32 index) const;

    void onClickBackBtn();
    void onSwitchDocMode();

    qint32 curIndex() const { return mCurIndex; }
    void setCurIndex(qint32 index) { mCurIndex = index; }
    bool isFullScreen() const { return mIsFullScreen; }
    quint32 imageCount() const { return mImageCount; }
    QFImageAlbumDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFImageAlbumDelegate *delegate) { mDelegate.reset(delegate); }
    QSize imageSize() const { return mImageSize; }
    void setImageSize(const QSize &size) { mImageSize = size; }
    QFThumbnailPreview *preview() const { return mPreviewGuard ? mPreview : nullptr; }
    void setPreview(QFThumbnailPreview *preview);
    int slideOrientation() const { return mSlideOrientation; }
    void setSlideOrientation(int orientation);
    bool isToolbarHide() const { return mIsToolbarHide; }
    void setIsToolbarHide(bool hide) { mIsToolbarHide = hide; }
    int toolbarMode() const { return mToolbarMode; }
    void setToolbarMode(int mode) { mToolbarMode = mode; }
    const QStringList &imageLocalPathList() const { return mImageLocalPathList; }
    const QList<std::shared_ptr<File>> &fileItemList() const { return mFileItemList; }
    void setFileItemList(const QList<std::shared_ptr<File>> &list) { mFileItemList = list; }
    QRect originalFrame() const { return mOriginalFrame; }

    ZorvScrollView *pagingScrollView() const { return mPagingScrollView; }
    QList<QFImageAlbumCell *> visiblePages() const;
    QList<QFImageAlbumCell *> recycledPages() const;
    ZorvToolbar *toolbar() const { return mToolbar; }
    ZorvToolbarItem *buttonItem() const { return mButtonItem; }
    ZorvToolbarItem *modeSwitchItem() const { return mModeSwitchItem; }
    QLabel *titleLabel() const { return mToolbar ? mToolbar->titleLabel() : nullptr; }

private:
    void tilePages();
    void configurePage(QFImageAlbumCell *page, quint32 index);
    QFImageAlbumCell *dequeueRecycledPage();
    QFImageAlbumCell *pageForIndex(quint32 index) const;
    void refreshContentSize();
    void dropAllPages();
    void scrollViewDidScroll();
    void scrollViewWillBeginDecelerating();
    void scrollViewDidEndDecelerating();
    void tapped(QPoint position, QWidget *pressed);
    void tapImageAction();

    QPointer<ZorvScrollView> mPagingScrollView;
    QSet<QFImageAlbumCell *> mRecycledPages;
    QSet<QFImageAlbumCell *> mVisiblePages;
    QList<QPointer<QFImageAlbumCell>> mDroppedPages; // out of the album, deletion pending
    QStringList mImageLocalPathList;
    qint32 mCurIndex = 0;
    bool mIsFullScreen = false;
    quint32 mImageCount = 0;
    ObserverRef<QFImageAlbumDelegate> mDelegate;
    QRect mOriginalFrame;
    QSize mImageSize;
    QFThumbnailPreview *mPreview = nullptr; // not owned; valid while the guard is
    QPointer<QObject> mPreviewGuard;
    int mSlideOrientation = kHorizontal;
    QPointer<ZorvToolbar> mToolbar;
    int mToolbarMode = 0;
    bool mIsToolbarHide = true;
    ZorvToolbarItem *mButtonItem = nullptr;
    ZorvToolbarItem *mModeSwitchItem = nullptr;
    QList<std::shared_ptr<File>> mFileItemList;
    QMutex mLock;
};
