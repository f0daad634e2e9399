/*
 * Declares the factory that turns a list of words into pages of HotWord tiles and hands its folder
 * menu list to each of them.
 */
#pragma once

#include "ZorvPagingViewItemFactory.h"

#include <QRect>

// Pages of twelve hot words.
class HotWordViewFactory : public ZorvPagingViewItemFactory
{
    Q_OBJECT
public:
    // Both the page count and the first index of a page follow from this.
    static constexpr quint32 kWordsPerPage = 12;

    HotWordViewFactory(const QRect &frame, const QList<Item> &info, QObject *parent = nullptr);

    void staticOnGetItems(qint32 retCode, const QList<Item> &items) override;
    void dynamicOnGetItems(qint32 retCode, const QList<Item> &items) override;
    QWidget *getPageWithPageNo(quint32 pageNo) override;
    QWidget *getPageWithIndex(quint32 pageNo);

    QRect viewFrame() const { return mViewFrame; }
    QList<Item> folderMenuList() const { return mFolderMenuList; }

private:
    QRect mViewFrame;
    QList<Item> mFolderMenuList;
};
