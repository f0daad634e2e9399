/*
 * Turns a growing list of mixed items into pages of tiles. Each item is reduced to a shape, the
 * listing cache arranges the shapes into page models, and a page is built from its model only when
 * asked for. Items, shapes and page count have to stay in step, so both ways of adding items end
 * in layoutItems.
 */
#include "CompoundedListingFactory.h"

#include "CompoundedListingFileView.h"
#include "CompoundedListingImageView.h"
#include "IlegalFileItem.h"
#include "IlegalFileView.h"
#include "PopularItemData.h"
#include "WfFile.h"
#include "ZorvLabel.h"
#include "ZorvNextFrame.h"
#include "ZorvPagingCellView.h"
#include "ZorvView.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <cmath>

namespace {
// Yields null for an item of another type instead of throwing, so callers can try one type after
// another.
template <class T>
std::shared_ptr<T> itemAs(const ZorvPagingViewItemFactory::Item &item)
{
    if (const auto *p = std::any_cast<std::shared_ptr<T>>(&item))
        return *p;
    return nullptr;
}
} // namespace

CompoundedListingFactory::CompoundedListingFactory(const QRect &theViewFrame, QObject *parent)
    : ZorvPagingViewItemFactory(parent), mTheViewFrame(theViewFrame), mModelSelector(QSizeF(theViewFrame.size())),
      mListingCache(&mModelSelector)
{
    // While the first list is on its way, once the screen is up.
    static bool fontsAsked = false;
    // The static flag limits this to once per process; without an application object it stays
    // unset and a later factory tries again.
    if (!fontsAsked && qApp) {
        fontsAsked = true;
        zorvAfterNextFrame(qApp, [] { CompoundedListingFileView::prepareFonts(); });
    }
}

CompoundedListingFactory::CompoundedListingFactory(const QRect &theViewFrame, quint32 subviewEdge, QObject *parent)
    : CompoundedListingFactory(theViewFrame, parent)
{
    mModelSelector.setSubviewFrameEdgeWidth(subviewEdge);
}

CompoundedListingItemShape CompoundedListingFactory::shapeOf(const Item &item)
{
    // A withheld notice has no thumbnail size, only its mark. Items that are neither notice nor
    // WfFile get the default shape.
    if (itemAs<IlegalFileItem>(item))
        return {true, 0, 0};
    if (auto file = itemAs<WfFile>(item))
        return {false, file->mThumbWidth, file->mThumbHeight};
    return {};
}

void CompoundedListingFactory::refresh()
{
    ZorvPagingViewItemFactory::refresh();
    mListingCache.reset();
    mShapes.clear();
}

void CompoundedListingFactory::staticOnGetItems(qint32 retCode, const QList<Item> &items)
{
    // A failed answer leaves the present pages untouched.
    if (retCode != 0)
        return;
    ZorvPagingViewItemFactory::staticOnGetItems(retCode, items);
    mListingCache.reset();
    mShapes.clear();
    totalPageNo = 0;
    layoutItems();
}

void CompoundedListingFactory::dynamicOnGetItems(qint32 retCode, const QList<Item> &items)
{
    if (retCode != 0)
        return;
    ZorvPagingViewItemFactory::dynamicOnGetItems(retCode, items);
    layoutItems();
}

void CompoundedListingFactory::layoutItems()
{
    // Only items without a shape are measured: with 20 shapes and 30 items, the last 10 are added.
    // The base class must therefore have stored the new items first.
    for (qsizetype i = mShapes.size(); i < listItems.size(); ++i)
        mShapes.append(shapeOf(listItems.at(i)));
    mListingCache.layoutItems(mShapes);
    totalPageNo = mListingCache.pageCount();
}

QString CompoundedListingFactory::ilegalText(bool myIlegalFile)
{
    return myIlegalFile ? QStringLiteral("部分资源合法性存疑，未予公开") : QStringLiteral("部分资源合法性存疑，未予显示");
}

QWidget *CompoundedListingFactory::getPageWithPageNo(quint32 pageNo)
{
    auto *cell = new ZorvPagingCellView(mTheViewFrame);
    cell->setPageNumber(pageNo);
    const auto model = mListingCache.model(pageNo);
    cell->setIsViewFullFilled(model && model->isFullFilled);
    // A page without a layout is still returned, as an empty cell.
    if (!model)
        return cell;
    const int start = mListingCache.firstItemOfPage(pageNo);
    for (int i = 0; i < model->modelFrames.size(); ++i) {
        // With start 12, five frames and 15 items, the loop fills items 12 to 14 and stops at the
        // fourth frame.
        if (start + i >= listItems.size())
            break;
        const Item &item = listItems.at(start + i);
        const auto &frame = model->modelFrames.at(i);
        if (auto file = itemAs<WfFile>(item)) {
            auto *tile = new CompoundedListingFileView(frame, file, cell);
            // Links that would lead to the place already on show are turned off; an empty id turns
            // nothing off.
            if (!mSpecialNodeId.isEmpty() && mSpecialNodeId == file->mFolderNodeId)
                tile->setGotoTopicEnabled(false);
            if (!mSpecialUserId.isEmpty() && mSpecialUserId == file->mFolderUserId)
                tile->setGotoUserEnabled(false);
            if (!mSpecialFromFolderNodeId.isEmpty() && mSpecialFromFolderNodeId == file->mFromFolderNodeId)
                tile->setGotoFromTopicEnabled(false);
            if (mAllLikeReport)
                tile->setStatOpen(true);
        } else if (auto picture = itemAs<PopularItemData>(item)) {
            new CompoundedListingImageView(frame, picture, cell);
        } else if (auto withheld = itemAs<IlegalFileItem>(item)) {
            const QRect f = frame->frame().toRect();
            const QString text = ilegalText(withheld->myIlegalFile);
            auto *label = new ZorvLabel(text);
            label->setObjectName(QStringLiteral("ilegalTips"));
            label->setFontSize(13);
            label->setTextColor(QColor(149, 149, 149));
            label->setAlignment(Qt::AlignCenter);
            const QFontMetricsF fm(label->font());
            // In a frame 300 wide and 200 high, a text 180 wide and 16 high gives x = 60, y = 200
            // - 71 - 16 = 113 and a width of 190. A text 400 wide is capped at 280, which gives x
            // = 10.
            const int tw = int(std::ceil(qMin<qreal>(fm.horizontalAdvance(text), f.width() - 20)));
            const int th = int(std::ceil(fm.lineSpacing()));
            label->setGeometry((f.width() - tw) / 2, f.height() - 71 - th, tw + 10, th);
            new IlegalFileView(f, 10, QPointF(f.width() / 2.0, 130), label, cell);
        }
    }
    return cell;
}
