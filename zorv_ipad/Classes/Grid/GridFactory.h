#pragma once

#include "GridDataDelegate.h"
#include "ZorvPagingViewItemFactory.h"
#include "ZorvWeakDelegate.h"
#include "touchesDelegate.h"

#include <QMarginsF>
#include <QRect>

class GridPagingCellView;

// Pages of a fixed grid of rows by columns. The screen makes each item's tile and hears taps (an
// open, or in the edit state a selection) through GridDataDelegate. A page's tiles are built on the
// next turn of the event loop, after the paged view has placed the page.
class GridFactory : public ZorvPagingViewItemFactory, public touchesDelegate
{
    Q_OBJECT
public:
    // Insets: top, left, bottom, right as QMarginsF(left, top, right, bottom).
    GridFactory(const QRect &viewFrame, const QMarginsF &edgeInsets, quint32 horizontal, quint32 vertical,
                QObject *parent = nullptr);
    ~GridFactory() override;

    void staticOnGetItems(qint32 retCode, const QList<Item> &items) override;
    void dynamicOnGetItems(qint32 retCode, const QList<Item> &items) override;
    quint32 needPageNumber() const;
    QWidget *getPageWithPageNo(quint32 pageNo) override;
    void beginLoadPage(QWidget *cell);
    void loadPageCell(GridPagingCellView *cell);
    QWidget *getItemViewWithData(const Item &item);
    void toucheView(ItemView *view) override;
    void onItemWithData(const Item &item);
    void selectDeleteItemWithData(const Item &item);
    void disselectDeleteItemWithData(const Item &item);

    GridDataDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(GridDataDelegate *delegate) { mDelegate.set(delegate); }
    QRect viewFrame() const { return mViewFrame; }
    QMarginsF viewEdgeInsets() const { return mInsets; }
    quint32 horizontal() const { return mRows; }
    quint32 vertical() const { return mColumns; }

    // Whether the item is in the list (by the record it shares).
    bool containsItem(const Item &item) const;

private:
    ZorvWeakDelegate<GridDataDelegate> mDelegate;
    QRect mViewFrame;
    QMarginsF mInsets;
    quint32 mRows;
    quint32 mColumns;
};
