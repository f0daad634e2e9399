/*
 * Shows a row of pages in a scroll view and keeps page views just around the current one.
 * Scrolling past half a page changes the current number; that drops distant pages and queues the
 * missing ones, each built by getPage from the delegate. While the delegate reports more data on
 * its way, spinner placeholders stand in for pages not yet available, and reloadData must follow
 * to clear the waiting flag and retry them. Page views are found by their tag, so each one needs
 * it before it is added.
 */
#include "ZorvPagingView.h"

#include "ZorvPagingCellView.h"
#include "ZorvScrollView.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>
#include <QProgressBar>
#include <QTimer>
#include <cmath>

namespace {
const char *const kTagProperty = "zorvViewTag";

ZorvPagingCellView *asCell(QWidget *w)
{
    return qobject_cast<ZorvPagingCellView *>(w);
}
// A placeholder has cell page number 0 but keeps its real page as tag, so pageView finds it and
// loadPage knows to try again.
bool isPlaceholder(QWidget *w)
{
    ZorvPagingCellView *cell = asCell(w);
    return cell && cell->pageNumber() == 0;
}
} // namespace

ZorvPagingView::ZorvPagingView(const QRect &frame, quint32 footerPageNum, QWidget *parent)
    : QWidget(parent)
    , mFooterPageNumber(footerPageNum)
{
    setGeometry(frame);
    initData();
}

ZorvPagingView::~ZorvPagingView()
{
    // The scroll signals must not reach a half-destroyed view.
    mContentView->disconnect(this);
}

int ZorvPagingView::viewTag(const QWidget *view)
{
    // A view that was never tagged reads as 0, which is no valid page.
    return view ? view->property(kTagProperty).toInt() : 0;
}

void ZorvPagingView::setViewTag(QWidget *view, int tag)
{
    view->setProperty(kTagProperty, tag);
}

void ZorvPagingView::initData()
{
    mContentPageNumber = 1;
    mUserActionType = 0;
    mIsEditing = false;
    mContentView = new ZorvScrollView(this);
    mContentView->setObjectName(QStringLiteral("contentView"));
    mContentView->setGeometry(rect());
    mContentView->setPagingEnabled(true);
    mContentView->setShowsHorizontalScrollIndicator(false);
    mContentView->setShowsVerticalScrollIndicator(false);
    connect(mContentView, &ZorvScrollView::didScroll, this, &ZorvPagingView::scrollViewDidScroll);
    connect(mContentView, &ZorvScrollView::willBeginDecelerating, this,
            &ZorvPagingView::scrollViewWillBeginDecelerating);
    connect(mContentView, &ZorvScrollView::didEndDecelerating, this,
            &ZorvPagingView::scrollViewDidEndDecelerating);
    connect(mContentView, &ZorvScrollView::didEndScrollingAnimation, this,
            [] { qCDebug(lcPaging, "scrollViewDidEndScrollingAnimation"); });
    // No delegate is set yet, so the count is 1. Page 1 is built in a later turn of the event
    // loop, which lets a delegate set right after construction supply it.
    reloadData();
}

int ZorvPagingView::pageWidth() const
{
    return mContentView->width();
}

void ZorvPagingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mContentView->setGeometry(rect());
    // Uses the stored page count, so a resize does not ask the delegate.
    mContentView->setContentSize(QSize(width() * int(mContentPageNumber + mFooterPageNumber), height()));
}

QWidget *ZorvPagingView::pageView(quint32 page) const
{
    for (QObject *child : mContentView->contentView()->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && viewTag(w) == int(page))
            return w;
    }
    return nullptr;
}

// Returns a separate list, so callers can remove pages while they walk through it.
QList<QWidget *> ZorvPagingView::pageViews() const
{
    QList<QWidget *> pages;
    for (QObject *child : mContentView->contentView()->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            pages.append(w);
    return pages;
}

void ZorvPagingView::addPageView(QWidget *page)
{
    page->setParent(mContentView->contentView());
    // setParent hides a widget, so it has to be shown again.
    page->show();
}

void ZorvPagingView::removePageView(QWidget *page)
{
    // The no-items view outlives the page that shows it.
    if (mNoItemTipView && page->isAncestorOf(mNoItemTipView)) {
        mNoItemTipView->hide();
        mNoItemTipView->setParent(this);
    }
    page->hide();
    // Detaching takes effect at once, so pageView no longer finds the page, while deleteLater lets
    // event handling still running in it finish.
    page->setParent(nullptr);
    page->deleteLater();
}

// Pages already built stay as they are and only placeholders and gaps are filled; call clearCache
// first to have every page rebuilt.
void ZorvPagingView::reloadData()
{
    // Lets isDataUnfinishedAndGetMore ask the delegate again, as the awaited batch counts as
    // delivered.
    mIsGettingData = false;
    // Stored before the size and range checks below, because getTotalPageNumber works from this
    // value.
    mContentPageNumber = getNumberOfContentPage();
    mContentView->setContentSize(QSize(width() * int(getTotalPageNumber()), height()));
    quint32 page = mCurrentPageNumber;
    if (page == 0 || page > getTotalPageNumber()) {
        // The page shown is gone (a refresh, a shorter list): the view goes to page 1 with the
        // number, so that it shows the page it names.
        page = 1;
        moveToPage(page);
    }
    setCurrentPageNum(page, true);
}

void ZorvPagingView::jumpToPage(quint32 page)
{
    if (page == 0 || page > getTotalPageNumber())
        return;
    // The number alone is not enough: a view resting between two pages, or one whose page is not
    // built, still needs the jump.
    if (page == mCurrentPageNumber && pageView(page) && mContentView->contentOffset() == pageOffset(page))
        return;
    moveToPage(page);
    setCurrentPageNum(page, false);
    // Covers pages that already exist; those built later learn in getPage that they are on screen.
    showContentChanged();
}

QPoint ZorvPagingView::pageOffset(quint32 page) const
{
    // Page 3 at a width of 320 starts at x = 640. The page must be at least 1.
    return QPoint(int(page - 1) * pageWidth(), 0);
}

// The move made here is no swipe: the scroll handling must not page through the pages in between,
// so it sees the new offset as where it last acted.
void ZorvPagingView::moveToPage(quint32 page)
{
    const QPoint target = pageOffset(page);
    // Set before the scroll view moves: if its signal arrives during the call, the distance is 0
    // and can't exceed the threshold, so no page turn follows.
    mOffset = QPointF(target);
    mContentView->setContentOffset(target);
}

quint32 ZorvPagingView::getTotalPageNumber()
{
    // Counts with the number stored by the last reloadData, whereas getNumberOfContentPage asks
    // the delegate each time; the two can differ in between.
    return mContentPageNumber + mFooterPageNumber;
}

void ZorvPagingView::setEditing(bool editing, bool)
{
    mIsEditing = editing;
    // Only existing pages are told here; pages built later take the mode over in getPage.
    for (QWidget *w : pageViews())
        if (ZorvPagingCellView *cell = asCell(w))
            cell->updatePagingCellEditingState(editing);
}

bool ZorvPagingView::currentPageIsFooterPage()
{
    return mCurrentPageNumber > getNumberOfContentPage();
}

void ZorvPagingView::attachNoItemTipView(QWidget *page)
{
    mNoItemTipView->setParent(page);
    mNoItemTipView->move((page->width() - mNoItemTipView->width()) / 2,
                         (page->height() - mNoItemTipView->height()) / 2);
    mNoItemTipView->show();
}

// Replaces page 1 with an empty page that carries the view. Null deletes the former no-items view
// and leaves the page blank.
void ZorvPagingView::showNoItemTipView(QWidget *view)
{
    // Passing the view already held keeps it alive; a different one replaces and destroys it.
    if (mNoItemTipView && mNoItemTipView != view)
        delete mNoItemTipView.data();
    mNoItemTipView = view;
    // The pointer is set by now, so if the same view sits in the old page, removePageView moves it
    // out before that page is deleted.
    if (QWidget *old = pageView(1))
        removePageView(old);
    auto *page = new ZorvPagingCellView(rect());
    setViewTag(page, 1);
    page->setPageNumber(1);
    if (view)
        attachNoItemTipView(page);
    addPageView(page);
}

void ZorvPagingView::removeNoItemTipView()
{
    if (mNoItemTipView) {
        mNoItemTipView->hide();
        mNoItemTipView->setParent(nullptr);
        mNoItemTipView->deleteLater();
    }
    // Cleared at once, since the deletion is still pending and getPage would otherwise attach the
    // view to a new page 1.
    mNoItemTipView = nullptr;
}

void ZorvPagingView::beginActivity()
{
    if (mIndicator)
        return;
    auto *overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("busyOverlay"));
    overlay->setGeometry(rect());
    auto *spinner = new QProgressBar(overlay);
    spinner->setObjectName(QStringLiteral("activityIndicator"));
    // An empty range makes the progress bar show a busy state without an end.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setGeometry((width() - 36) / 2, (height() - 36) / 2, 36, 36);
    overlay->show();
    overlay->raise();
    mIndicator = overlay;
}

void ZorvPagingView::endActivity()
{
    if (mIndicator)
        delete mIndicator.data();
}

void ZorvPagingView::clearCache()
{
    // The current page number survives, so loadCache can rebuild the same window afterwards.
    for (QWidget *w : pageViews())
        removePageView(w);
}

void ZorvPagingView::loadCache()
{
    setCurrentPageNum(mCurrentPageNumber, false);
}

// Changes the current number and its window of pages but does not scroll; jumpToPage moves the
// view first, and in a swipe it is already moving.
void ZorvPagingView::setCurrentPageNum(quint32 page, bool isReload)
{
    // Going past the last page leaves the number alone and asks the delegate for more data.
    if (page > getTotalPageNumber()) {
        isDataUnfinishedAndGetMore();
        return;
    }
    if (page == 0)
        return;
    if (page == mCurrentPageNumber) {
        qCDebug(lcPaging, "currentPageNumber!=index=%u", page);
    } else {
        // Stored before the delegate is told, so it reads the new number if it asks for it.
        mCurrentPageNumber = page;
        curPageNumberDidChange();
    }
    ++mWindowPass; // the window pass under way, if any, is for another page
    QTimer::singleShot(0, this, [this, isReload] { loadCurrentPages(isReload); });
    for (QWidget *w : pageViews()) {
        // Signed 64-bit values keep the difference right when the tag is smaller: tag 1 with
        // current page 5 gives -4, and the page goes. Pages 3 to 7 stay.
        const qint64 diff = qint64(viewTag(w)) - qint64(mCurrentPageNumber);
        if (diff > 2 || diff < -2)
            removePageView(w);
    }
}

void ZorvPagingView::loadCurrentPages(bool isReload)
{
    // Read when the timer fires, so several page turns queued together all work on the latest
    // page.
    const quint32 current = mCurrentPageNumber;
    loadPage(current, isReload);
    // The rest of the window, in ascending order, one page a turn of the event loop: no turn builds
    // more than one page. A page turn meanwhile builds its own current page first and starts over.
    const quint64 pass = ++mWindowPass;
    // Page 7 starts its window at 5. Pages 1 and 2 start at 1, since subtracting 2 would reach 0
    // or wrap around.
    loadWindowPages(pass, current > 2 ? current - 2 : 1, isReload);
}

// Finds the next page to build, queues it and returns; the timer then carries on with the
// following page. At current page 5 with 3 and 4 present, page 6 is queued, then page 7.
void ZorvPagingView::loadWindowPages(quint64 pass, quint32 page, bool isReload)
{
    if (pass != mWindowPass)
        return;
    const quint32 current = mCurrentPageNumber;
    const quint32 last = current + 2;
    // The window may run past the last page; getPage then gives null, or a placeholder while data
    // is awaited.
    for (; page <= last; ++page) {
        QWidget *existing = pageView(page);
        if (page == current || (existing && !isPlaceholder(existing)))
            continue;
        QTimer::singleShot(0, this, [this, pass, page, isReload] {
            // Checked again, because the page may have turned between queueing and firing.
            if (pass != mWindowPass)
                return;
            loadPage(page, isReload);
            loadWindowPages(pass, page + 1, isReload);
        });
        return;
    }
}

void ZorvPagingView::loadPages(quint32 first, quint32 count, bool isReload)
{
    for (quint32 i = 0; i < count; ++i)
        loadPage(first + i, isReload);
}

void ZorvPagingView::loadPage(quint32 page, bool)
{
    // Stops a data source that calls back during getPage from building the same page a second
    // time.
    if (page == mLoadingPageNumber)
        return;
    mLoadingPageNumber = page;
    if (page == 0)
        return;
    QWidget *existing = pageView(page);
    if (!existing) {
        if (QWidget *built = getPage(page))
            addPageView(built);
    } else if (isPlaceholder(existing)) {
        QWidget *built = getPage(page);
        // If the retry is only another placeholder, it is deleted and the old one stays in place
        // with its spinner running.
        if (built && !isPlaceholder(built)) {
            removePageView(existing);
            // A data source that re-entered may have built this page meanwhile.
            if (QWidget *again = pageView(page); again && again != built)
                removePageView(again);
            addPageView(built);
        } else {
            delete built;
        }
    }
    mLoadingPageNumber = 0;
}

bool ZorvPagingView::isShowingForPagingCell(quint32 page) const
{
    if (page == 0)
        return false;
    const double w = pageWidth();
    // Touching edges don't count. At width 320 and offset 320 only page 2 shows; at offset 400 the
    // distances are 80 for page 2 and 240 for page 3, so both do.
    return std::abs(mContentView->contentOffset().x() - double(page - 1) * w) < w;
}

// Footer pages come only once the data is complete. The question can itself start a fetch, and for
// a content page it is not put.
bool ZorvPagingView::willShowFooterPage(quint32 page)
{
    return page > getNumberOfContentPage() && !isDataUnfinishedAndGetMore();
}

// Builds, places and tags a page view without adding it; the caller owns the result. With 3
// content pages and 1 footer page, page 4 is footer page 1, or a placeholder while data is
// awaited, and page 5 gives null once the data is complete.
QWidget *ZorvPagingView::getPage(quint32 page)
{
    if (page == 0)
        return nullptr;
    QWidget *view = nullptr;
    bool placeholder = false;
    const quint32 contentPages = getNumberOfContentPage();
    if (page > contentPages) {
        if (!willShowFooterPage(page)) {
            placeholder = true;
        } else if (page > contentPages + mFooterPageNumber) {
            return nullptr;
        } else {
            view = getFooterPage(page - contentPages);
            if (!view)
                return nullptr;
            if (ZorvPagingCellView *cell = asCell(view))
                cell->setIsViewFullFilled(true);
        }
    } else {
        view = getNormalPage(page);
        if (!view)
            return nullptr;
        ZorvPagingCellView *cell = asCell(view);
        // A page with room left would gain items from the next batch, so it is dropped for a
        // placeholder and built again when they are there.
        if (cell && !cell->isViewFullFilled() && isDataUnfinishedAndGetMore()) {
            delete view;
            view = nullptr;
            placeholder = true;
        }
    }
    if (placeholder) {
        auto *cell = new ZorvPagingCellView(rect());
        cell->setIsViewFullFilled(false);
        cell->beginActivity();
        view = cell;
    }
    const double w = width();
    // Centres the view in its page slot. For page 2 at width 320, a view 300 wide gets x = 480 -
    // 150 = 330.
    view->move(int(std::lround((double(page) - 0.5) * w - view->width() / 2.0)),
               int(std::lround(height() / 2.0 - view->height() / 2.0)));
    if (ZorvPagingCellView *cell = asCell(view)) {
        if (placeholder) {
            cell->setPageNumber(0);
        } else {
            cell->setPageNumber(page);
            if (page == 1 && mNoItemTipView)
                attachNoItemTipView(cell);
            if (cell->isEditingState() != mIsEditing)
                cell->updatePagingCellEditingState(mIsEditing);
            // A page built while its slot is already in view may see no further scroll step, so it
            // is told here.
            if (isShowingForPagingCell(page))
                cell->viewDidAppear();
        }
    }
    // Set for placeholders and for views of other classes too, since lookup and removal go by the
    // tag.
    setViewTag(view, int(page));
    return view;
}

void ZorvPagingView::nextPage()
{
    // From the last page this becomes a request for more data.
    setCurrentPageNum(mCurrentPageNumber + 1, false);
}

void ZorvPagingView::prePage()
{
    // From page 1 this gives 0, which setCurrentPageNum ignores.
    setCurrentPageNum(mCurrentPageNumber - 1, false);
}

QWidget *ZorvPagingView::getNormalPage(quint32 page)
{
    if (ZorvPagingViewDelegate *d = delegate())
        return d->zorvPagingViewCellForPageAtIndex(this, page);
    auto *cell = new ZorvPagingCellView(rect());
    cell->beginActivity();
    return cell;
}

QWidget *ZorvPagingView::getFooterPage(quint32 page)
{
    if (ZorvPagingViewDelegate *d = delegate())
        return d->zorvPagingViewFooterPageAtIndex(this, page);
    auto *cell = new ZorvPagingCellView(rect());
    cell->beginActivity();
    return cell;
}

quint32 ZorvPagingView::getNumberOfContentPage()
{
    ZorvPagingViewDelegate *d = delegate();
    if (!d)
        return 1;
    const quint32 n = d->numberOfContentPageInZorvPagingView(this);
    // There is at least one content page, so an empty list still has a page 1 to show.
    return qint32(n) <= 0 ? 1 : n;
}

void ZorvPagingView::curPageNumberDidChange()
{
    if (ZorvPagingViewDelegate *d = delegate())
        d->zorvPagingViewChangedToPage(this, mCurrentPageNumber);
}

// Asking has an effect: the delegate may start fetching. Once it answers true, that answer is kept
// and it is not asked again until reloadData. Without a delegate the data counts as complete.
bool ZorvPagingView::isDataUnfinishedAndGetMore()
{
    ZorvPagingViewDelegate *d = delegate();
    if (!d)
        return false;
    if (mIsGettingData)
        return true;
    mIsGettingData = d->moreDataForZorvPagingView(this);
    return mIsGettingData;
}

void ZorvPagingView::scrollViewWillBeginDecelerating()
{
    qCDebug(lcPaging, "scrollViewWillBeginDecelerating");
    mOffset = QPointF(mContentView->contentOffset());
    // A threshold of 1 makes the first move beyond one pixel count, whatever the last swipe left
    // behind.
    mScrollDeta = 1.0;
    mScrollDetaDeta = 0;
    // Both targets go back to the current page, so its neighbours can be requested again in this
    // run.
    mWillLoadPageNumber = mCurrentPageNumber;
    mWillShowPageNumber = mCurrentPageNumber;
}

void ZorvPagingView::willLoad()
{
    qCDebug(lcPaging, "ZorvPagingView willLoad:%u", mWillLoadPageNumber);
    // Read when the timer fires, so requests queued together load the last page asked for.
    if (mWillLoadPageNumber != 0)
        loadPage(mWillLoadPageNumber, false);
}

void ZorvPagingView::scrollViewDidScroll()
{
    const double x = mContentView->contentOffset().x();
    const double d = std::abs(x - mOffset.x());
    // Acts only after enough movement since the last action, which spares the page lookup on small
    // steps.
    if (d > mScrollDeta) {
        const double w = pageWidth();
        const quint32 current = mCurrentPageNumber;
        // A page not built yet stands at its own place.
        QWidget *currentView = pageView(current);
        const double cx = currentView ? currentView->x() : double(current - 1) * w;
        auto scheduleLoad = [this] { QTimer::singleShot(0, this, [this] { willLoad(); }); };
        if (x < mOffset.x()) {
            // More than half a page back turns the page. At width 320 with page 2 at x = 320,
            // offset 150 is 170 away, above 160, so page 1 becomes current.
            if (cx - x > w / 2 && current >= 2) {
                qCDebug(lcPaging, "prePage..");
                if (mWillShowPageNumber != current - 1) {
                    mWillShowPageNumber = current - 1;
                    prePage();
                }
                qCDebug(lcPaging, "..prePage");
            } else if (cx - x > 0 && current > 3) {
                // The window holds two pages on each side, so a shorter move fetches the third,
                // which the turn will need.
                if (mWillLoadPageNumber != current - 3) {
                    mWillLoadPageNumber = current - 3;
                    scheduleLoad();
                }
            }
        } else if (x > mOffset.x()) {
            if (x - cx > w / 2 && current < getTotalPageNumber()) {
                qCDebug(lcPaging, "nextPage..");
                if (mWillShowPageNumber != current + 1) {
                    mWillShowPageNumber = current + 1;
                    nextPage();
                }
                qCDebug(lcPaging, "..nextPage");
            } else if (x - cx > 0) {
                // This may lie beyond the last page; getPage handles that case.
                if (mWillLoadPageNumber != current + 3) {
                    mWillLoadPageNumber = current + 3;
                    scheduleLoad();
                }
            }
        }
        const double u = std::abs(d - mScrollDeta);
        // Adapts the threshold to the scroll speed. From threshold 1 and last difference 0, a move
        // of 10 gives a difference of 9 and a threshold of 10 + 4.5 = 14.5. A move of 16 then
        // differs by 1.5, less than 9, so it falls to 13.
        mScrollDeta = u > mScrollDetaDeta ? d + u / 2 : std::abs(mScrollDeta - u);
        mScrollDetaDeta = u;
        mOffset = QPointF(mContentView->contentOffset());
        qCDebug(lcPaging, "scrollDeta = %f,scrollDetaDeta=%f", mScrollDeta, mScrollDetaDeta);
    }
    // Runs on every scroll step, also below the threshold, so no page coming into view is missed.
    showContentChanged();
}

void ZorvPagingView::showContentChanged()
{
    for (QWidget *w : pageViews()) {
        ZorvPagingCellView *cell = asCell(w);
        if (!cell)
            continue;
        // Comparing with the cell's own flag reports changes only. Placeholders have number 0 and
        // so never count as showing.
        const bool showing = isShowingForPagingCell(cell->pageNumber());
        if (showing && !cell->isShowing())
            cell->viewDidAppear();
        else if (!showing && cell->isShowing())
            cell->viewDidDisappear();
    }
}

void ZorvPagingView::scrollViewDidEndDecelerating()
{
    qCDebug(lcPaging, "scrollViewDidEndDecelerating");
    const int w = pageWidth();
    if (w <= 0)
        return;
    const QPoint offset = mContentView->contentOffset();
    // At width 320, offset 650 gives floor(3.03) = 3. An offset left of page 1 ends at 0, which
    // jumpToPage ignores; the lower bound also keeps a negative value out of the unsigned
    // conversion.
    const quint32 page = quint32(std::max(0.0, std::floor(double(offset.x()) / w + 1)));
    qCDebug(lcPaging, "contentView.contentOffset:{%d, %d}", offset.x(), offset.y());
    if (page != mCurrentPageNumber) {
        qCDebug(lcPaging, "调整页");
        jumpToPage(page);
    }
}
