#pragma once

#include "CompoundedListingItemShape.h"
#include "CompoundedListingModel.h"

#include <QList>
#include <QPoint>
#include <QSizeF>
#include <array>
#include <functional>
#include <memory>

// Lays out the items of one waterfall page on a grid of 3 columns by 2 rows of blocks: each item
// becomes a single (one block) or a pair (two neighbouring blocks), placed at random free blocks;
// a page left with empty blocks is laid out again in a fixed pattern.
class CompoundedListingSelector
{
public:
    // [row][column]: 1 free, 0 taken.
    using BlockMap = std::array<std::array<qint32, 3>, 2>;
    // Uniform 32-bit random numbers.
    using RandomSource = std::function<quint32()>;
    using ModelPtr = std::shared_ptr<CompoundedListingModel>;
    using FramePtr = std::shared_ptr<ModelFrameInfo>;

    explicit CompoundedListingSelector(const QSizeF &size);

    void setRandomSource(RandomSource source);

    ModelPtr getCompoundedListFrameInfoByItemCount(qint32 count);
    ModelPtr getRandomCompoundedListFrameInfoByFileArray(const QList<CompoundedListingItemShape> &items);
    ModelPtr getFixedCompoundedListingModel(const CompoundedListingModel &model);
    ModelPtr getRandomCompoundedListFrameInfo();
    QList<qint32> compoundedListingModelSizeFromFileInfoArray(const QList<CompoundedListingItemShape> &items);
    qint32 modelSizeWithFileInfo(const CompoundedListingItemShape &item);
    bool getANeighPointBySizeInfo(QPoint start, QPoint *neighPoint, const BlockMap &map, qint32 modelSize);
    ModelPtr createRandomModel(int pairs);
    FramePtr getARandomTwoBlockFrame(BlockMap &map);
    QPoint getARandomStartPoint(const BlockMap &map);
    QPoint getARandomNeighPoint(QPoint point, const BlockMap &map);
    QRectF frameRectMakeEdge(const QRectF &rect) const;
    FramePtr getTwoBlockFrame(QPoint point, QPoint neighPoint) const;
    FramePtr getOneBlockFrame(QPoint point) const;
    static bool isModelFullFilled(const CompoundedListingModel::Frames &frames);
    // Score of a tile kind: 1 single, 2 pair, 0 anything else.
    static int scoreOfModelSize(qint32 modelSize);
    static BlockMap freshBlockMap();

    quint32 subviewFrameEdgeWidth() const { return mSubviewFrameEdgeWidth; }
    void setSubviewFrameEdgeWidth(quint32 edge) { mSubviewFrameEdgeWidth = edge; }
    QSizeF parentViewSize() const { return mParentViewSize; }
    quint32 oneBlockWidth() const { return mOneBlockWidth; }
    quint32 oneBlockHeight() const { return mOneBlockHeight; }

private:
    quint32 random();
    static bool isFree(const BlockMap &map, QPoint p);
    static void take(BlockMap &map, QPoint p) { map[p.y()][p.x()] = 0; }

    QSizeF mParentViewSize;
    quint32 mSubviewFrameEdgeWidth = 7;
    quint32 mOneBlockWidth = 0;
    quint32 mOneBlockHeight = 0;
    RandomSource mRandom;
};
