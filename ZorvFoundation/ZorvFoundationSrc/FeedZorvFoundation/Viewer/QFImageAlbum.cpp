/*
 * Shows a list of local picture files as pages in a paging scroll view. Each reported scroll runs
 * tilePages, which moves cells that left the visible area into the recycled set and fills cells
 * for the pages coming in through configurePage. Tiling, sliding and the delegate calls share
 * mCurIndex. Page frames and scroll offsets derive from the paging view's size, so after a resize
 * the pages must be dropped, the offset set again and the tiling rerun, as the two full-screen
 * switches do.
 */
#include "QFImageAlbum.h"

#include "File.h"
#include "QFImageAlbumCell.h"
#include "QFThumbnailPreview.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFoundationLog.h"
#include "ZorvScrollView.h"
#include "ZorvToolbar.h"
#include "ZorvView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMutexLocker>
#include <QThread>
#include <cmath>

namespace {
void assertMainThread()
{
    Q_ASSERT_X(QThread::currentThread() == QCoreApplication::instance()->thread(), "QFImageAlbum", "Crash!.");
}
} // namespace

QFImageAlbum::QFImageAlbum(const QRect &albumFrame, QObject *parent)
    : ZorvViewController(parent)
{
    view()->setGeometry(albumFrame);
    // The paging view must exist by now: setAlbumSize uses it unchecked, and loadView is where it
    // is made.
    setAlbumSize(albumFrame.size());
    setSlideOrientation(kHorizontal);
}

QFImageAlbum::~QFImageAlbum()
{
    // Pages in view went with the paging view if it is gone already; recycled ones are ours alone,
    // and so are dropped ones still waiting for their deletion.
    if (!mPagingScrollView)
        mVisiblePages.clear();
    qDeleteAll(mVisiblePages);
    qDeleteAll(mRecycledPages);
    for (const QPointer<QFImageAlbumCell> &page : std::as_const(mDroppedPages))
        delete page.data();
    delete mToolbar.data();
}

bool QFImageAlbum::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == ZorvOrientationLandscapeLeft || orientation == ZorvOrientationLandscapeRight;
}

void QFImageAlbum::loadView()
{
    auto *root = new QWidget;
    setView(root);
    mPagingScrollView = new ZorvScrollView(root);
    mPagingScrollView->setPagingEnabled(true);
    mPagingScrollView->setShowsHorizontalScrollIndicator(false);
    mPagingScrollView->setShowsVerticalScrollIndicator(false);
    mPagingScrollView->setAutoFillBackground(true);
    QPalette pal = mPagingScrollView->palette();
    pal.setColor(QPalette::Window, Qt::black);
    mPagingScrollView->setPalette(pal);
    connect(mPagingScrollView, &ZorvScrollView::didScroll, this, &QFImageAlbum::scrollViewDidScroll);
    connect(mPagingScrollView, &ZorvScrollView::willBeginDecelerating, this,
            &QFImageAlbum::scrollViewWillBeginDecelerating);
    connect(mPagingScrollView, &ZorvScrollView::didEndDecelerating, this, &QFImageAlbum::scrollViewDidEndDecelerating);
    connect(mPagingScrollView, &ZorvScrollView::tapped, this, &QFImageAlbum::tapped);
}

void QFImageAlbum::setSlideOrientation(int orientation)
{
    mSlideOrientation = orientation;
    if (mPagingScrollView)
        mPagingScrollView->setScrollDirections(orientation == kHorizontal ? Qt::Horizontal : Qt::Vertical);
    refreshContentSize();
}

void QFImageAlbum::setPreview(QFThumbnailPreview *preview)
{
    mPreview = preview;
    // Both members are set together: preview() hands out the raw pointer only while the guard is
    // non-null, so a deleted strip reads as none.
    mPreviewGuard = preview;
}

// The extent is refreshed last because it is computed from the paging view's new size. Pages on
// show keep their old frames until they are dropped and tiled again.
void QFImageAlbum::setAlbumSize(const QSize &size)
{
    QWidget *v = view();
    v->resize(size);
    mPagingScrollView->setGeometry(QRect(QPoint(0, 0), size));
    refreshContentSize();
}

QSize QFImageAlbum::contentSize() const
{
    if (!mPagingScrollView)
        return {};
    // Three pictures on a 1024 x 748 paging view give 3072 x 0 horizontally and 0 x 2244
    // vertically.
    const QSize s = mPagingScrollView->size();
    return mSlideOrientation == kHorizontal ? QSize(s.width() * int(mImageCount), 0)
                                             : QSize(0, s.height() * int(mImageCount));
}

// The paging view's own content keeps the cross extent: a 0-wide content would hide the pages.
void QFImageAlbum::refreshContentSize()
{
    if (!mPagingScrollView)
        return;
    const QSize s = mPagingScrollView->size();
    mPagingScrollView->setContentSize(mSlideOrientation == kHorizontal ? QSize(s.width() * int(mImageCount), s.height())
                                                                      : QSize(s.width(), s.height() * int(mImageCount)));
}

QRect QFImageAlbum::frameForPageAtIndex(quint32 index) const
{
    // Index 2 on a 1024 x 748 paging view starts at x 2048 or y 1496, the same product
    // slideToIndex uses for its offset.
    const QSize s = mPagingScrollView->size();
    return mSlideOrientation == kHorizontal ? QRect(s.width() * int(index), 0, s.width(), s.height())
                                             : QRect(0, s.height() * int(index), s.width(), s.height());
}

QList<QFImageAlbumCell *> QFImageAlbum::visiblePages() const
{
    return QList<QFImageAlbumCell *>(mVisiblePages.cbegin(), mVisiblePages.cend());
}

QList<QFImageAlbumCell *> QFImageAlbum::recycledPages() const
{
    return QList<QFImageAlbumCell *>(mRecycledPages.cbegin(), mRecycledPages.cend());
}

// The pages leave the paging view at once and are deleted on a later turn: a tap on the page on
// show is still being delivered to it when the tap switches the mode or the list.
void QFImageAlbum::dropAllPages()
{
    mDroppedPages.removeAll(nullptr);
    for (const QSet<QFImageAlbumCell *> *pages : {&mVisiblePages, &mRecycledPages}) {
        for (QFImageAlbumCell *page : *pages) {
            page->hide();
            // Without a parent the page no longer goes with the paging view, so mDroppedPages
            // remembers it for the destructor in case the deferred deletion has not run by then.
            page->setParent(nullptr);
            page->deleteLater();
            mDroppedPages.append(page);
        }
    }
    mVisiblePages.clear();
    mRecycledPages.clear();
}

void QFImageAlbum::setImageList(const QStringList &paths, quint32 index)
{
    assertMainThread();
    // An empty list fails this test for every index, so it is ignored like an index past the end
    // and the present pictures stay.
    if (index >= quint32(paths.size()))
        return;
    dropAllPages();
    mImageLocalPathList = paths;
    // The count and the extent must be set before the slide: slideToIndex rejects an index beyond
    // the count, and its offset has to lie within the content.
    mImageCount = quint32(paths.size());
    refreshContentSize();
    slideToIndex(qint32(index), false);
    tilePages();
    // No drag has ended here; the call brings the thumbnail strip to the index. A delegate hears
    // imageDidSlide from slideToIndex and again from this.
    scrollViewDidEndDecelerating();
}

QString QFImageAlbum::imagePathAtIndex(quint32 index) const
{
    return index < mImageCount && index < quint32(mImageLocalPathList.size()) ? mImageLocalPathList[int(index)] : QString();
}

QString QFImageAlbum::currentImagePath() const
{
    return mCurIndex < 0 ? QString() : imagePathAtIndex(quint32(mCurIndex));
}

bool QFImageAlbum::isCurrentImageExist() const
{
    return ZorvFileSystemUtility::isFileExist(currentImagePath());
}

bool QFImageAlbum::isDisplayingPageForIndex(quint32 index) const
{
    assertMainThread();
    for (QFImageAlbumCell *page : mVisiblePages)
        if (page->index() == index)
            return true;
    return false;
}

// Visible pages first, then recycled ones that still hold the index.
QFImageAlbumCell *QFImageAlbum::pageForIndex(quint32 index) const
{
    for (QFImageAlbumCell *page : mVisiblePages)
        if (page->index() == index)
            return page;
    for (QFImageAlbumCell *page : mRecycledPages)
        if (page->index() == index)
            return page;
    return nullptr;
}

// The set has no order, so any recycled page may come out. That is fine because configurePage
// overwrites its index, frame and picture.
QFImageAlbumCell *QFImageAlbum::dequeueRecycledPage()
{
    if (mRecycledPages.isEmpty())
        return nullptr;
    QFImageAlbumCell *page = *mRecycledPages.begin();
    mRecycledPages.remove(page);
    return page;
}

void QFImageAlbum::tilePages()
{
    assertMainThread();
    if (!mPagingScrollView || mImageCount == 0)
        return;
    const QRect bounds(mPagingScrollView->contentOffset(), mPagingScrollView->size());
    const bool h = mSlideOrientation == kHorizontal;
    const int length = h ? bounds.width() : bounds.height();
    if (length <= 0)
        return;
    const int minEdge = h ? bounds.left() : bounds.top();
    const int maxEdge = minEdge + length; // exclusive: the next page stays out at rest
    // Take pages 1024 wide. At offset 1500 the edges are 1500 and 2524, giving pages 1 and 2; at
    // rest on 1024 the far edge is 2048 and 2047 / 1024 floors to 1, so page 1 stands alone.
    // Pulled to -1100, last becomes -1 and nothing is tiled, where integer division would give 0.
    int first = int(std::floor(double(minEdge) / length));
    int last = int(std::floor(double(maxEdge - 1) / length));
    first = std::max(first, 0);
    if (last >= int(mImageCount) - 1)
        last = int(mImageCount) - 1;
    {
        QMutexLocker lock(&mLock);
        for (auto it = mVisiblePages.begin(); it != mVisiblePages.end();) {
            QFImageAlbumCell *page = *it;
            if (int(page->index()) < first || int(page->index()) > last) {
                mRecycledPages.insert(page);
                page->hide();
                page->setParent(nullptr);
                it = mVisiblePages.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (int i = first; i <= last; ++i) {
        // Pages already on show move mCurIndex, and the last one wins. With page 1 on show and
        // page 2 coming in, the first pass fills page 2 and leaves mCurIndex at 1; a later pass
        // that still meets both sets 2, and one that meets page 1 alone sets 1 again.
        if (isDisplayingPageForIndex(quint32(i))) {
            mCurIndex = i;
            continue;
        }
        QFImageAlbumCell *page = dequeueRecycledPage();
        if (!page)
            page = new QFImageAlbumCell(QRect(QPoint(0, 0), mImageSize));
        // Setting a parent leaves a widget hidden, so show() has to follow; it comes after
        // configurePage so that the page appears already filled.
        page->setParent(mPagingScrollView->contentView());
        configurePage(page, quint32(i));
        page->show();
        mVisiblePages.insert(page);
    }
}

void QFImageAlbum::configurePage(QFImageAlbumCell *page, quint32 index)
{
    page->setIndex(index);
    // The frame comes before the picture: the cell centres its content by its own width and height
    // while it loads.
    page->setGeometry(frameForPageAtIndex(index));
    const QString path = imagePathAtIndex(index);
    if (auto *d = mDelegate.get())
        d->imageWillLoad(this, path);
    page->displayImagePath(path, mImageSize);
    if (auto *d = mDelegate.get())
        d->imageDidLoad(this, path, page->isSuccessLoadImage() ? 0 : -1);
}

void QFImageAlbum::updateImageAtIndex(quint32 index)
{
    assertMainThread();
    if (index >= mImageCount)
        return;
    // An index with no page needs nothing: its file is read when tilePages next fills a page for
    // it.
    if (QFImageAlbumCell *page = pageForIndex(index))
        page->updateImage();
}

void QFImageAlbum::updateImageWithPath(const QString &path)
{
    const qsizetype i = mImageLocalPathList.indexOf(path);
    if (i >= 0)
        updateImageAtIndex(quint32(i));
}

void QFImageAlbum::updateImageWithNodeId(const QString &nodeId)
{
    // Positions in mFileItemList must match those in mImageLocalPathList. setImageList does not
    // touch the file items, so the owner has to set both lists in the same order. Null entries are
    // passed over.
    for (qsizetype i = 0; i < mFileItemList.size(); ++i) {
        if (mFileItemList[i] && mFileItemList[i]->mNodeId == nodeId) {
            updateImageAtIndex(quint32(i));
            return;
        }
    }
}

void QFImageAlbum::addView(QWidget *view, quint32 index)
{
    assertMainThread();
    // If no page holds the index, the view is neither attached nor kept for later. An attached
    // view comes off when its page is filled again, so it then has to be added anew.
    if (QFImageAlbumCell *page = pageForIndex(index))
        page->addCustomView(view);
}

void QFImageAlbum::addViewAbovePath(QWidget *view, const QString &path)
{
    const qsizetype i = mImageLocalPathList.indexOf(path);
    if (i >= 0)
        addView(view, quint32(i));
}

void QFImageAlbum::removeCustomViewAtIndex(quint32 index)
{
    assertMainThread();
    if (QFImageAlbumCell *page = pageForIndex(index))
        page->removeCustomView();
}

void QFImageAlbum::removeCustomViewAtPath(const QString &path)
{
    const qsizetype i = mImageLocalPathList.indexOf(path);
    if (i >= 0)
        removeCustomViewAtIndex(quint32(i));
}

void QFImageAlbum::slideToIndex(qint32 index, bool animated)
{
    if (index < 0 || index >= qint32(mImageCount))
        return;
    // Set before the offset, since a scroll reported during setContentOffset runs tilePages, which
    // can change mCurIndex.
    mCurIndex = index;
    const QSize s = mPagingScrollView->size();
    const QPoint offset = mSlideOrientation == kHorizontal ? QPoint(s.width() * index, 0) : QPoint(0, s.height() * index);
    mPagingScrollView->setContentOffset(offset, animated);
    if (auto *d = mDelegate.get())
        d->imageDidSlide(this, currentImagePath(), quint32(mCurIndex));
}

void QFImageAlbum::slideToNextWithAnimation(bool animated)
{
    if (mCurIndex + 1 < qint32(mImageCount))
        slideToIndex(mCurIndex + 1, animated);
}

void QFImageAlbum::slideToPrevWithAnimation(bool animated)
{
    if (mCurIndex > 0)
        slideToIndex(mCurIndex - 1, animated);
}

void QFImageAlbum::scrollViewDidScroll()
{
    tilePages();
    if (auto *d = mDelegate.get())
        d->imageIsScrolling(this);
}

void QFImageAlbum::scrollViewWillBeginDecelerating()
{
    // mCurIndex can be negative through setCurIndex; cast as it is, -1 would reach the delegate as
    // 4294967295.
    if (auto *d = mDelegate.get())
        d->imageWillSlide(this, currentImagePath(), quint32(std::max(mCurIndex, 0)));
}

void QFImageAlbum::scrollViewDidEndDecelerating()
{
    if (auto *d = mDelegate.get())
        d->imageDidSlide(this, currentImagePath(), quint32(std::max(mCurIndex, 0)));
    if (QFThumbnailPreview *strip = preview())
        strip->setActiveIndex(mCurIndex, true);
}

// The tap filter: in full screen the toolbar's band and buttons keep their touches.
void QFImageAlbum::tapped(QPoint position, QWidget *pressed)
{
    if (mIsFullScreen) {
        // The point arrives in the paging view's coordinates. With a band 40 high, y 39 is held
        // back and y 40 counts as a tap on the picture unless a button was pressed.
        const QPoint inAlbum = mPagingScrollView->mapTo(view(), position);
        if (inAlbum.y() < kToolbarHeight || qobject_cast<QAbstractButton *>(pressed))
            return;
    }
    tapImageAction();
}

void QFImageAlbum::tapImageAction()
{
    if (auto *d = mDelegate.get())
        d->tapImageAlbum(this);
}

void QFImageAlbum::enterFullScreen()
{
    assertMainThread();
    if (mIsFullScreen)
        return;
    mOriginalFrame = view()->geometry();
    view()->setGeometry(kFullScreenFrame);
    setAlbumSize(kFullScreenFrame.size());
    mIsFullScreen = true;
    dropAllPages();
    // After the drop no page counts as shown, so this pass leaves mCurIndex alone even where the
    // old offset meets other pages. Index 2 at width 500 has offset 1000, which at width 1024
    // meets pages 0 and 1; the slide then goes to 2048, and the second pass recycles those two and
    // fills page 2.
    tilePages();
    slideToIndex(mCurIndex, false);
    tilePages();
    if (auto *d = mDelegate.get())
        d->albumEnterToFullScreen(this);
    showToolbar();
}

void QFImageAlbum::exitFullScreen()
{
    assertMainThread();
    if (!mIsFullScreen)
        return;
    // Called while the album is still full screen; the second call below follows once the frame,
    // pages and offset are restored.
    if (auto *d = mDelegate.get())
        d->albumWillExitFromeFullScreen(this);
    view()->setGeometry(mOriginalFrame);
    setAlbumSize(mOriginalFrame.size());
    mIsFullScreen = false;
    hideToolbar();
    dropAllPages();
    tilePages();
    slideToIndex(mCurIndex, false);
    tilePages();
    if (auto *d = mDelegate.get())
        d->albumDidExitFromeFullScreen(this);
}

void QFImageAlbum::showToolbar()
{
    // Built on first use and then kept. The width and the mode are read at that moment, so
    // setToolbarMode must come before the first showing for the switch button to appear.
    if (!mToolbar) {
        mToolbar = new ZorvToolbar(view());
        mToolbar->setGeometry(0, 0, view()->width(), kToolbarHeight);
        // The items act by themselves, once per touch.
        mButtonItem = mToolbar->addItem(QStringLiteral("返回"), [this] { onClickBackBtn(); });
        if (mToolbarMode == kToolbarModeSwitch && !mModeSwitchItem) {
            mToolbar->addFlexibleSpace();
            mModeSwitchItem = mToolbar->addItem(QStringLiteral("高质预览"), [this] { onSwitchDocMode(); });
        }
    }
    mToolbar->show();
    mToolbar->raise();
    mIsToolbarHide = false;
}

void QFImageAlbum::hideToolbar()
{
    if (!mToolbar)
        return;
    mToolbar->hide();
    mIsToolbarHide = true;
}

void QFImageAlbum::setTitle(const QString &title)
{
    // A title given before the first showToolbar is dropped, not stored.
    if (mToolbar)
        mToolbar->setTitle(title, kTitleFrame);
}

void QFImageAlbum::setSwitchModeItemTitle(const QString &title)
{
    if (mModeSwitchItem)
        mModeSwitchItem->setTitle(title);
}

void QFImageAlbum::setSwitchItemEnabled(bool enabled)
{
    if (mModeSwitchItem)
        mModeSwitchItem->setEnabled(enabled);
}

void QFImageAlbum::onClickBackBtn()
{
    // exitFullScreen returns early outside full screen, so hiding here covers a toolbar shown in
    // either state.
    hideToolbar();
    exitFullScreen();
}

void QFImageAlbum::onSwitchDocMode()
{
    if (auto *d = mDelegate.get())
        d->albumSwitchDocMode(this);
}
