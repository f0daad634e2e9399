#pragma once

#include <QList>
#include <QObject>
#include <any>

class QWidget;

// Base of the page factories: turns the screen's list of items into page views. Items are the
// screen's records as it holds them (as a rule a std::shared_ptr of the record).
class ZorvPagingViewItemFactory : public QObject
{
    Q_OBJECT
public:
    using Item = std::any;

    explicit ZorvPagingViewItemFactory(QObject *parent = nullptr);

    virtual void refresh();
    // Code 0: the item list becomes exactly the given items; any other code changes nothing.
    virtual void staticOnGetItems(qint32 retCode, const QList<Item> &items);
    // Code 0: the given items are appended; any other code changes nothing.
    virtual void dynamicOnGetItems(qint32 retCode, const QList<Item> &items);
    // The view of page `pageNo` (from 1), owned by the caller; none in the base.
    virtual QWidget *getPageWithPageNo(quint32 pageNo);
    quint32 getTotalPageNum() const { return totalPageNo; }

    QList<Item> listItems;
    quint32 totalPageNo = 0;
};
