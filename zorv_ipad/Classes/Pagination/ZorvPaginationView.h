#pragma once

#include "ZorvPaginationParticularItemDelegate.h"
#include "ZorvPaginationSliderDelegate.h"
#include "ZorvPaginationViewDelegate.h"
#include "ZorvWeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class ZorvPaginationDotView;
class ZorvPaginationPageNumView;
class ZorvPaginationSlider;
class ZorvPaginationParticularItem;

// The page bar under a paged view: one dot per page, a bubble over the current page's dot, the
// label "current/total" left of the dots, and an invisible slider over the dots to drag to another
// page. Particular items stand after the dots and count as the last pages.
//
// The label and the outer halves of the end dots stand outside the bar's frame. Since a widget
// clips its children, the widget reaches as far beyond frame() as they do (origin() is where the
// frame's top-left lies inside it) and is masked to the frame plus what it shows there, so that
// touches beside it still reach the views underneath.
class ZorvPaginationView : public QWidget, public ZorvPaginationParticularItemDelegate, public ZorvPaginationSliderDelegate
{
    Q_OBJECT
public:
    static constexpr int kLabelGap = 18;

    explicit ZorvPaginationView(const QRect &frame, QWidget *parent = nullptr);
    // Takes ownership of the items.
    ZorvPaginationView(const QRect &frame, const QList<ZorvPaginationParticularItem *> &theParticularItems,
                       QWidget *parent = nullptr);
    ~ZorvPaginationView() override;

    // The bar's rectangle in the parent, as given at creation.
    QRect frame() const { return mFrame; }
    void setFrame(const QRect &frame);
    QPoint origin() const { return mOrigin; }

    quint32 getTotalPageNo() const { return mNormalPageNum + mParticularPageNum; }
    void setMaxPage(int total);
    void setCurrentPage(int page);
    void setPageNumView(quint32 page);
    void adjustDotView();
    void adjustPageNumView();
    void adjustSliderPos();

    void onZorvPaginationSliderValueChanged(float value, int valueChangeType) override;
    void onZorvPaginationParticularItemSelected(ZorvPaginationParticularItem *item) override;

    ZorvPaginationViewDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(ZorvPaginationViewDelegate *d) { mDelegate.set(d); }
    ZorvPaginationDotView *dotView() const { return mDotView; }
    ZorvPaginationPageNumView *pageNumView() const { return mPageNumView; }
    ZorvPaginationSlider *pageSlider() const { return mPageSlider; }
    QLabel *pageNumLabel() const { return mPageNumLabel; }
    quint32 currentPage() const { return mCurrentPage; }
    quint32 normalPageNum() const { return mNormalPageNum; }
    const QList<QPointer<ZorvPaginationParticularItem>> &particularItems() const { return mParticularItems; }

private:
    void init(const QList<ZorvPaginationParticularItem *> &items);
    void initParticularItemsDelegate();
    void initPageNumView();
    void initDotView(const QList<ZorvPaginationParticularItem *> &items);
    void initSlider();
    void placeLabel();
    void updateReach();
    void centreHorizontally(QWidget *w);
    int creationWidth() const;

    ZorvPaginationDotView *mDotView = nullptr;
    ZorvPaginationPageNumView *mPageNumView = nullptr;
    quint32 mCurrentPage = 1;
    ZorvPaginationSlider *mPageSlider = nullptr;
    ZorvWeakDelegate<ZorvPaginationViewDelegate> mDelegate;
    quint32 mParticularPageNum = 0;
    quint32 mNormalPageNum = 1;
    QList<QPointer<ZorvPaginationParticularItem>> mParticularItems;
    QLabel *mPageNumLabel = nullptr;
    QRect mFrame;
    QPoint mOrigin;
};
