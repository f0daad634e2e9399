/*
 * Builds pages of category tiles in which each item brings its own page number and rectangle, so
 * paging follows the data and not a tile count. Both item callbacks let the base class take the
 * answer first and then recount the pages from listItems, the list that page building scans again.
 */
#include "ExcellentTopicViewFactory.h"

#include "CategoryMenu.h"
#include "TopicImageView.h"
#include "ZorvPagingCellView.h"

namespace {
std::shared_ptr<CategoryMenu> categoryOf(const ZorvPagingViewItemFactory::Item &item)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so foreign
    // items are skipped.
    if (const auto *c = std::any_cast<std::shared_ptr<CategoryMenu>>(&item))
        return *c;
    return nullptr;
}
} // namespace

ExcellentTopicViewFactory::ExcellentTopicViewFactory(const QRect &frame, QObject *parent)
    : ZorvPagingViewItemFactory(parent), mViewFrame(frame)
{
}

void ExcellentTopicViewFactory::countPages()
{
    // Items on pages 1, 3 and 3 give a total of 3; page 2 still counts, though it has no tiles.
    // Without items the total is 0.
    qint32 highest = 0;
    for (const Item &item : std::as_const(listItems))
        if (auto c = categoryOf(item))
            highest = qMax(highest, c->mPageNo);
    mViewTotalPageNo = quint32(highest);
    totalPageNo = mViewTotalPageNo;
}

void ExcellentTopicViewFactory::staticOnGetItems(qint32 retCode, const QList<Item> &items)
{
    ZorvPagingViewItemFactory::staticOnGetItems(retCode, items);
    countPages();
}

void ExcellentTopicViewFactory::dynamicOnGetItems(qint32 retCode, const QList<Item> &items)
{
    ZorvPagingViewItemFactory::dynamicOnGetItems(retCode, items);
    countPages();
}

QWidget *ExcellentTopicViewFactory::getPageWithPageNo(quint32 pageNo)
{
    return getPageWithIndex(pageNo);
}

QWidget *ExcellentTopicViewFactory::getPageWithIndex(quint32 pageNo)
{
    auto *cell = new ZorvPagingCellView(mViewFrame);
    cell->setPageNumber(pageNo);
    // Pages count from 1. A number out of range still gets a cell, marked as not filled, and never
    // null.
    if (pageNo == 0 || pageNo > getTotalPageNum()) {
        cell->setIsViewFullFilled(false);
        return cell;
    }
    for (const Item &item : std::as_const(listItems)) {
        auto c = categoryOf(item);
        if (!c || c->mPageNo != qint32(pageNo))
            continue;
        // Grows the rectangle by 10 on the left and right and by 20 at the top only: left 100, top
        // 80, 200 x 150 becomes 90, 60, 220 x 170.
        auto *tile = new TopicImageView(QRect(c->mLeft - 10, c->mTop - 20, c->mWidth + 20, c->mHeight + 20), c, cell);
        tile->initView();
    }
    cell->setIsViewFullFilled(true);
    return cell;
}
