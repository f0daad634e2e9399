#pragma once

#include "ZorvPagingViewDelegate.h"
#include "ZorvWeakDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

class ZorvScrollView;
class ZorvPagingCellView;

// Horizontally paged container of the list screens. Pages are numbered from 1: the content pages
// of the data source, then a fixed number of footer pages. Only the current page and two on each
// side are kept; page views are built on zero-interval timers, never inside the scroll callback
// that asks for them, the current page first and then the others one a turn. Every page view
// carries its page number as its tag (see viewTag).
class ZorvPagingView : public QWidget
{
    Q_OBJECT
public:
    explicit ZorvPagingView(const QRect &frame, quint32 footerPageNum = 0, QWidget *parent = nullptr);
    ~ZorvPagingView() override;

    static int viewTag(const QWidget *view);
    static void setViewTag(QWidget *view, int tag);

    void reloadData();
    void jumpToPage(quint32 page);
    quint32 getTotalPageNumber();
    void setEditing(bool editing, bool animate);
    bool currentPageIsFooterPage();
    // Takes ownership of `view` and shows it in the middle of page 1.
    void showNoItemTipView(QWidget *view);
    void removeNoItemTipView();
    void beginActivity();
    void endActivity();
    void clearCache();
    void loadCache();
    void setCurrentPageNum(quint32 page, bool isReload);
    void loadPage(quint32 page, bool isReload);
    void loadPages(quint32 first, quint32 count, bool isReload);
    bool isShowingForPagingCell(quint32 page) const;
    bool willShowFooterPage(quint32 page);
    QWidget *getPage(quint32 page);
    void nextPage();
    void prePage();
    QWidget *getNormalPage(quint32 page);
    QWidget *getFooterPage(quint32 page);
    quint32 getNumberOfContentPage();
    void curPageNumberDidChange();
    bool isDataUnfinishedAndGetMore();
    void showContentChanged();

    bool isEditing() const { return mIsEditing; }
    void setIsEditing(bool editing) { mIsEditing = editing; }
    quint32 currentPageNumber() const { return mCurrentPageNumber; }
    ZorvPagingViewDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(ZorvPagingViewDelegate *delegate) { mDelegate.set(delegate); }

    ZorvScrollView *contentView() const { return mContentView; }
    QWidget *noItemTipView() const { return mNoItemTipView; }
    QWidget *indicator() const { return mIndicator; }
    // The page view tagged `page` among the content view's subviews, or nullptr.
    QWidget *pageView(quint32 page) const;
    // Page views present, in no particular order.
    QList<QWidget *> pageViews() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initData();
    void loadCurrentPages(bool isReload);
    // Schedules the next page of the current window from `page` on that still needs building.
    void loadWindowPages(quint64 pass, quint32 page, bool isReload);
    void willLoad();
    void scrollViewWillBeginDecelerating();
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();
    void addPageView(QWidget *page);
    void removePageView(QWidget *page);
    void attachNoItemTipView(QWidget *page);
    int pageWidth() const;
    QPoint pageOffset(quint32 page) const;
    void moveToPage(quint32 page);

    quint32 mCurrentPageNumber = 0;
    ZorvWeakDelegate<ZorvPagingViewDelegate> mDelegate;
    ZorvScrollView *mContentView = nullptr;
    QPointer<QWidget> mNoItemTipView;
    QPointer<QWidget> mIndicator;
    quint32 mContentPageNumber = 1;
    quint32 mFooterPageNumber = 0;
    bool mIsEditing = false;
    bool mIsGettingData = false;
    QPointF mOffset;
    quint32 mWillLoadPageNumber = 0;
    quint32 mWillShowPageNumber = 0;
    quint32 mLoadingPageNumber = 0;
    quint64 mWindowPass = 0;
    qint32 mUserActionType = 0;
    double mScrollDeta = 0;
    double mScrollDetaDeta = 0;
};
