#pragma once

#include "CompoundedListingLayoutCache.h"
#include "CompoundedListingSelector.h"
#include "ZorvPagingViewItemFactory.h"

#include <QRect>
#include <memory>

class ZorvPagingCellView;

// The waterfall page factory: lays a growing list of files, pictures and withheld-file entries out
// on pages of 3 x 2 blocks, keeps each page's layout so that it looks the same every time, lays the
// last page out again while it has empty blocks and more items come, and builds a page's tiles.
// Items are std::shared_ptr of WfFile, PopularItemData or IlegalFileItem; others take their place
// in the layout without a tile.
class CompoundedListingFactory : public ZorvPagingViewItemFactory
{
    Q_OBJECT
public:
    explicit CompoundedListingFactory(const QRect &theViewFrame, QObject *parent = nullptr);
    CompoundedListingFactory(const QRect &theViewFrame, quint32 subviewEdge, QObject *parent = nullptr);

    void refresh() override;
    void staticOnGetItems(qint32 retCode, const QList<Item> &items) override;
    void dynamicOnGetItems(qint32 retCode, const QList<Item> &items) override;
    QWidget *getPageWithPageNo(quint32 pageNo) override;

    QString specialNodeId() const { return mSpecialNodeId; }
    void setSpecialNodeId(const QString &id) { mSpecialNodeId = id; }
    QString specialUserId() const { return mSpecialUserId; }
    void setSpecialUserId(const QString &id) { mSpecialUserId = id; }
    QString specialFromFolderNodeId() const { return mSpecialFromFolderNodeId; }
    void setSpecialFromFolderNodeId(const QString &id) { mSpecialFromFolderNodeId = id; }
    bool allLikeReport() const { return mAllLikeReport; }
    void setAllLikeReport(bool on) { mAllLikeReport = on; }

    QRect theViewFrame() const { return mTheViewFrame; }
    CompoundedListingSelector *modelSelector() { return &mModelSelector; }
    // The layout of page `page` (from 1), or none.
    CompoundedListingSelector::ModelPtr pageModel(quint32 page) const { return mListingCache.model(page); }
    // Index in listItems of the first item of page `page`.
    int firstItemOfPage(quint32 page) const { return mListingCache.firstItemOfPage(page); }

    // The text of a withheld-files tile.
    static QString ilegalText(bool myIlegalFile);

private:
    void layoutItems();
    static CompoundedListingItemShape shapeOf(const Item &item);

    QRect mTheViewFrame;
    CompoundedListingSelector mModelSelector;
    CompoundedListingLayoutCache mListingCache;
    QList<CompoundedListingItemShape> mShapes;
    QString mSpecialNodeId;
    QString mSpecialUserId;
    QString mSpecialFromFolderNodeId;
    bool mAllLikeReport = false;
};
