/*
 * Supplies category pages whose number is worked out again after each answer that brings items,
 * static or dynamic.
 */
#pragma once

#include "ZorvPagingViewItemFactory.h"

#include <QRect>

// Pages of curated categories (CategoryMenu), each placed on its page where the service says.
class ExcellentTopicViewFactory : public ZorvPagingViewItemFactory
{
    Q_OBJECT
public:
    explicit ExcellentTopicViewFactory(const QRect &frame, QObject *parent = nullptr);

    void staticOnGetItems(qint32 retCode, const QList<Item> &items) override;
    void dynamicOnGetItems(qint32 retCode, const QList<Item> &items) override;
    QWidget *getPageWithPageNo(quint32 pageNo) override;
    // Takes a page number counted from 1, despite its name; getPageWithPageNo simply forwards to
    // it.
    QWidget *getPageWithIndex(quint32 pageNo);

    QRect viewFrame() const { return mViewFrame; }
    quint32 viewTotalPageNo() const { return mViewTotalPageNo; }

private:
    void countPages();

    QRect mViewFrame;
    quint32 mViewTotalPageNo = 0;
};
