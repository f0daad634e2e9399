/*
 * Collects a screen's items, replacing or extending the list as batches arrive. Building pages is
 * left to subclasses, and the base sets the page count only to 0, in refresh.
 */
#include "ZorvPagingViewItemFactory.h"

ZorvPagingViewItemFactory::ZorvPagingViewItemFactory(QObject *parent)
    : QObject(parent)
{
}

void ZorvPagingViewItemFactory::refresh()
{
    listItems.clear();
    totalPageNo = 0;
}

void ZorvPagingViewItemFactory::staticOnGetItems(qint32 retCode, const QList<Item> &items)
{
    if (retCode == 0)
        listItems = items;
}

void ZorvPagingViewItemFactory::dynamicOnGetItems(qint32 retCode, const QList<Item> &items)
{
    if (retCode == 0)
        listItems.append(items);
}

QWidget *ZorvPagingViewItemFactory::getPageWithPageNo(quint32)
{
    return nullptr;
}
