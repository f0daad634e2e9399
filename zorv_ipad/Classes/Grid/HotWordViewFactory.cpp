/*
 * Lays hot words out on pages of four columns and three rows, numbered from 1. Each new list goes
 * through the base class before the page count is taken from listItems. Unlike a page of
 * GridFactory, a page here is returned with its tiles already built.
 */
#include "HotWordViewFactory.h"

#include "HotWord.h"
#include "ZorvPagingCellView.h"

HotWordViewFactory::HotWordViewFactory(const QRect &frame, const QList<Item> &info, QObject *parent)
    : ZorvPagingViewItemFactory(parent), mViewFrame(frame), mFolderMenuList(info)
{
}

void HotWordViewFactory::staticOnGetItems(qint32 retCode, const QList<Item> &items)
{
    ZorvPagingViewItemFactory::staticOnGetItems(retCode, items);
    totalPageNo = (quint32(listItems.size()) + kWordsPerPage - 1) / kWordsPerPage;
}

void HotWordViewFactory::dynamicOnGetItems(qint32 retCode, const QList<Item> &items)
{
    ZorvPagingViewItemFactory::dynamicOnGetItems(retCode, items);
    totalPageNo = (quint32(listItems.size()) + kWordsPerPage - 1) / kWordsPerPage;
}

QWidget *HotWordViewFactory::getPageWithPageNo(quint32 pageNo)
{
    return getPageWithIndex(pageNo);
}

QWidget *HotWordViewFactory::getPageWithIndex(quint32 pageNo)
{
    auto *cell = new ZorvPagingCellView(mViewFrame);
    cell->setPageNumber(pageNo);
    // A number outside the pages gives an empty page; the check also keeps pageNo - 1 from
    // wrapping at 0.
    if (pageNo == 0 || pageNo > getTotalPageNum()) {
        cell->setIsViewFullFilled(false);
        return cell;
    }
    for (quint32 i = 0; i < kWordsPerPage; ++i) {
        const quint64 index = quint64(pageNo - 1) * kWordsPerPage + i;
        if (index >= quint64(listItems.size()))
            break;
        // i = 5 stands in column 1, row 1, at (58 + 234, 160) = (292, 160).
        auto *word = new HotWord(QRect(58 + 234 * int(i % 4), 160 * int(i / 4), 204, 70), listItems.at(qsizetype(index)),
                                 mFolderMenuList, cell);
        word->initView();
    }
    cell->setIsViewFullFilled(true);
    return cell;
}
