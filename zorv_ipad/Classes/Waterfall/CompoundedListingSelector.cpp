/*
 * Turns item shapes, or just an item count, into frames on a grid of 3 by 2 blocks. For a list of
 * items, each item first gets a kind; then a random free block and, for a pair, a free neighbour
 * are marked as taken in a BlockMap that lasts for one layout. If the result covers fewer than six
 * blocks, it is rebuilt in a fixed pattern from its counts of kinds. Every draw goes through
 * random(), so an injected source makes the layouts repeatable.
 */
#include "CompoundedListingSelector.h"
#include "ZorvAppLog.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <cmath>

namespace {
// A random source that keeps hitting taken blocks gives up drawing after this many tries and takes
// the first fitting block instead; a uniform source practically never gets there.
constexpr int kMaxDraws = 256;
} // namespace

// Block sizes are rounded down and never negative: a parent of 1000 by 700 gives blocks of 333 by
// 350.
CompoundedListingSelector::CompoundedListingSelector(const QSizeF &size)
    : mParentViewSize(size)
    , mOneBlockWidth(quint32(std::max(0.0, std::floor(double(size.width()) / 3.0))))
    , mOneBlockHeight(quint32(std::max(0.0, std::floor(double(size.height()) * 0.5))))
{
}

void CompoundedListingSelector::setRandomSource(RandomSource source)
{
    mRandom = std::move(source);
}

quint32 CompoundedListingSelector::random()
{
    return mRandom ? mRandom() : QRandomGenerator::global()->generate();
}

CompoundedListingSelector::BlockMap CompoundedListingSelector::freshBlockMap()
{
    BlockMap map;
    for (auto &row : map)
        row.fill(1);
    return map;
}

// The bounds are tested before the lookup, so callers may pass points off the grid, such as (-1,
// 0) or (3, 1).
bool CompoundedListingSelector::isFree(const BlockMap &map, QPoint p)
{
    return p.x() >= 0 && p.x() < 3 && p.y() >= 0 && p.y() < 2 && map[p.y()][p.x()] == 1;
}

int CompoundedListingSelector::scoreOfModelSize(qint32 modelSize)
{
    switch (modelSize) {
    case 0:
        return 1;
    case 1:
    case 2:
    case 3:
        return 2;
    default:
        return 0;
    }
}

// The score equals the number of covered blocks: three pairs make 6 and are full, two pairs and a
// single make 5 and are not.
bool CompoundedListingSelector::isModelFullFilled(const CompoundedListingModel::Frames &frames)
{
    int score = 0;
    for (const FramePtr &f : frames)
        score += scoreOfModelSize(f->modelSize());
    return score > 5;
}

CompoundedListingSelector::ModelPtr CompoundedListingSelector::getCompoundedListFrameInfoByItemCount(qint32 count)
{
    // createRandomModel fills the whole grid, so the pair count fixes the frame count: 2 pairs and
    // 2 singles give 4 frames, 1 pair and 4 singles give 5, no pair gives 6. Counts 1 to 3
    // therefore also get 4 frames, and any other count leaves the number of pairs to chance.
    int pairs = -1;
    if (count >= 1 && count <= 4)
        pairs = 2;
    else if (count == 5)
        pairs = 1;
    else if (count == 6)
        pairs = 0;
    ModelPtr model = createRandomModel(pairs);
    model->isFullFilled = isModelFullFilled(model->modelFrames);
    return model;
}

CompoundedListingSelector::ModelPtr CompoundedListingSelector::getRandomCompoundedListFrameInfo()
{
    ModelPtr model = createRandomModel(-1);
    model->isFullFilled = isModelFullFilled(model->modelFrames);
    return model;
}

CompoundedListingSelector::ModelPtr
CompoundedListingSelector::getRandomCompoundedListFrameInfoByFileArray(const QList<CompoundedListingItemShape> &items)
{
    auto model = std::make_shared<CompoundedListingModel>();
    BlockMap map = freshBlockMap();
    int used = 0;
    const QList<qint32> kinds = compoundedListingModelSizeFromFileInfoArray(items);
    for (qint32 kind : kinds) {
        // The grid is full, so the remaining items get no frame. The caller sees this from the
        // number of frames: three pairs placed out of six items leave three for the next page.
        if (used > 5)
            continue;
        // At least one block is free here because used is at most 5, so the start point is always
        // on the grid.
        const QPoint start = getARandomStartPoint(map);
        QPoint neigh(-1, -1);
        FramePtr frame;
        // A pair needs two free blocks, hence the limit of 4. If no suitable neighbour is free,
        // the item is placed as a single instead.
        if (used <= 4 && kind >= 1 && kind <= 3 && getANeighPointBySizeInfo(start, &neigh, map, kind)) {
            frame = getTwoBlockFrame(start, neigh);
            // Replaces the general pair kind 1 set by getTwoBlockFrame, so that the fixed layout
            // can tell standing pairs from lying ones when it counts them.
            frame->setModelSize(kind);
            take(map, start);
            take(map, neigh);
            used += 2;
        } else {
            frame = getOneBlockFrame(start);
            frame->setModelSize(0);
            take(map, start);
            used += 1;
        }
        model->modelFrames.append(frame);
    }
    model->isFullFilled = isModelFullFilled(model->modelFrames);
    if (model->isFullFilled)
        return model;
    return getFixedCompoundedListingModel(*model);
}

// Rebuilds a page that is not full without any random draws. Standing pairs fill columns from the
// left, lying pairs follow, and singles take the gaps. One of each gives column 0, then blocks (1,
// 0) and (2, 0), then block (1, 1).
CompoundedListingSelector::ModelPtr CompoundedListingSelector::getFixedCompoundedListingModel(const CompoundedListingModel &given)
{
    int standing = 0, lying = 0, singles = 0;
    for (const FramePtr &f : given.modelFrames) {
        switch (f->modelSize()) {
        case 2:
            ++standing;
            break;
        case 1:
        case 3:
            ++lying;
            break;
        case 0:
            ++singles;
            break;
        default:
            break;
        }
    }
    qCDebug(lcWaterfall, "CompoundedListingModel not fullfilled, 竖块数=%d, 横块数=%d, 单块数=%d", standing,
            lying, singles);
    auto model = std::make_shared<CompoundedListingModel>();
    BlockMap map = freshBlockMap();
    // A page that is not full covers at most five blocks; the limits only guard a caller that
    // hands in a model of another origin.
    for (int k = 0; k < standing && k < 3; ++k) {
        FramePtr f = getTwoBlockFrame(QPoint(k, 0), QPoint(k, 1));
        f->setModelSize(2);
        take(map, QPoint(k, 0));
        take(map, QPoint(k, 1));
        model->modelFrames.append(f);
    }
    if (lying > 0) {
        if (isFree(map, QPoint(0, 0))) {
            for (int k = 0; k < lying && k < 2; ++k) {
                FramePtr f = getTwoBlockFrame(QPoint(0, k), QPoint(1, k));
                f->setModelSize(3);
                take(map, QPoint(0, k));
                take(map, QPoint(1, k));
                model->modelFrames.append(f);
            }
        } else if (isFree(map, QPoint(1, 0)) && isFree(map, QPoint(2, 0))) {
            FramePtr f = getTwoBlockFrame(QPoint(1, 0), QPoint(2, 0));
            f->setModelSize(3);
            take(map, QPoint(1, 0));
            take(map, QPoint(2, 0));
            model->modelFrames.append(f);
        }
    }
    // Column by column, top block first: after two lying pairs, which cover columns 0 and 1, a
    // single lands on (2, 0).
    for (int c = 0; c < 3 && singles > 0; ++c) {
        for (int r = 0; r < 2 && singles > 0; ++r) {
            if (!isFree(map, QPoint(c, r)))
                continue;
            FramePtr f = getOneBlockFrame(QPoint(c, r));
            f->setModelSize(0);
            take(map, QPoint(c, r));
            model->modelFrames.append(f);
            --singles;
        }
    }
    model->isFullFilled = false;
    return model;
}

QList<qint32> CompoundedListingSelector::compoundedListingModelSizeFromFileInfoArray(const QList<CompoundedListingItemShape> &items)
{
    QList<qint32> kinds;
    kinds.reserve(items.size());
    for (const CompoundedListingItemShape &item : items)
        kinds.append(modelSizeWithFileInfo(item));
    return kinds;
}

qint32 CompoundedListingSelector::modelSizeWithFileInfo(const CompoundedListingItemShape &item)
{
    if (item.isWithheld)
        return 0;
    const qint32 w = item.thumbWidth;
    const qint32 h = item.thumbHeight;
    // The thumbnail must exceed a block in its longer direction to decide the kind. With blocks of
    // 333 by 350, 800 by 600 becomes a lying pair, while 300 by 200 falls through to the random
    // choice, as do square and unknown sizes.
    if (w != 0 && h != 0) {
        if (w > h && qint64(w) > qint64(mOneBlockWidth))
            return 3;
        if (h > w && qint64(h) > qint64(mOneBlockHeight))
            return 2;
    }
    switch (random() % 3) {
    case 0:
        return 3;
    case 1:
        return 2;
    default:
        return 0;
    }
}

// Finds the second block of a pair: right then left for kind 3, above then below for kind 2, any
// direction for kind 1. On failure it returns false and leaves neighPoint unchanged; it never
// marks blocks as taken.
bool CompoundedListingSelector::getANeighPointBySizeInfo(QPoint start, QPoint *neighPoint, const BlockMap &map, qint32 modelSize)
{
    QList<QPoint> tries;
    if (modelSize == 3)
        tries = {start + QPoint(1, 0), start + QPoint(-1, 0), start + QPoint(1, 0)};
    else if (modelSize == 2)
        tries = {start + QPoint(0, -1), start + QPoint(0, 1), start + QPoint(0, -1)};
    else if (modelSize == 1) {
        const QPoint p = getARandomNeighPoint(start, map);
        if (p.x() < 0)
            return false;
        *neighPoint = p;
        return true;
    }
    for (const QPoint &p : tries) {
        if (isFree(map, p)) {
            *neighPoint = p;
            return true;
        }
    }
    return false;
}

CompoundedListingSelector::ModelPtr CompoundedListingSelector::createRandomModel(int pairs)
{
    // -1 asks for a random 0 to 2 pairs. The loop below places at most two, whatever number is
    // passed.
    if (pairs == -1)
        pairs = int(random() % 3);
    auto model = std::make_shared<CompoundedListingModel>();
    BlockMap map = freshBlockMap();
    for (int i = 0; i < pairs && i < 2; ++i)
        if (FramePtr f = getARandomTwoBlockFrame(map))
            model->modelFrames.append(f);
    // Singles fill whatever the pairs left, so the finished model covers all six blocks.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!isFree(map, QPoint(c, r)))
                continue;
            FramePtr f = getOneBlockFrame(QPoint(c, r));
            f->setModelSize(0);
            take(map, QPoint(c, r));
            model->modelFrames.append(f);
        }
    }
    return model;
}

CompoundedListingSelector::FramePtr CompoundedListingSelector::getARandomTwoBlockFrame(BlockMap &map)
{
    for (int tries = 0; tries < kMaxDraws; ++tries) {
        const QPoint start = getARandomStartPoint(map);
        if (start.x() < 0)
            return nullptr;
        const QPoint neigh = getARandomNeighPoint(start, map);
        // The start block is free but hemmed in, so another one is drawn.
        if (neigh.x() < 0)
            continue;
        take(map, start);
        take(map, neigh);
        return getTwoBlockFrame(start, neigh);
    }
    // Looking only right and down is enough, since every pair is met from its left or upper block.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            for (const QPoint &n : {QPoint(c + 1, r), QPoint(c, r + 1)})
                if (isFree(map, QPoint(c, r)) && isFree(map, n)) {
                    take(map, QPoint(c, r));
                    take(map, n);
                    return getTwoBlockFrame(QPoint(c, r), n);
                }
    return nullptr;
}

// Takes two random numbers per try, column first and then row, which matters to an injected
// source. The result is (-1, -1) only when no block is free.
QPoint CompoundedListingSelector::getARandomStartPoint(const BlockMap &map)
{
    for (int tries = 0; tries < kMaxDraws; ++tries) {
        const int c = int(random() % 3);
        const int r = int(random() & 1);
        if (map[r][c] == 1)
            return QPoint(c, r);
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (map[r][c] == 1)
                return QPoint(c, r);
    return QPoint(-1, -1);
}

QPoint CompoundedListingSelector::getARandomNeighPoint(QPoint point, const BlockMap &map)
{
    static const QPoint kDirections[4] = {QPoint(0, -1), QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0)};
    const int d = int(random() & 3);
    // Goes clockwise from a random direction, so each free neighbour is found whatever the first
    // draw. From (0, 0) with d = 3, left and up are off the grid and (1, 0) is tried next.
    for (int i = 0; i < 4; ++i) {
        const QPoint p = point + kDirections[(d + i) % 4];
        if (isFree(map, p))
            return p;
    }
    return QPoint(-1, -1);
}

// The edge comes off all four sides: a block of 333 by 350 with edge 7 leaves 319 by 336.
QRectF CompoundedListingSelector::frameRectMakeEdge(const QRectF &rect) const
{
    const double e = mSubviewFrameEdgeWidth;
    return QRectF(rect.x() + e, rect.y() + e, rect.width() - 2 * e, rect.height() - 2 * e);
}

CompoundedListingSelector::FramePtr CompoundedListingSelector::getTwoBlockFrame(QPoint a, QPoint b) const
{
    const double w = mParentViewSize.width();
    const double h = mParentViewSize.height();
    // The smaller coordinates give the corner, so the order of a and b does not matter. Positions
    // use exact thirds but sizes use rounded-down blocks: at width 1000, column 1 starts at 333.33
    // and a lying pair is 666 wide before the inset.
    const QRectF rect(std::min(a.x(), b.x()) / 3.0 * w, std::min(a.y(), b.y()) * 0.5 * h,
                      (std::abs(a.x() - b.x()) + 1) * double(mOneBlockWidth),
                      (std::abs(a.y() - b.y()) + 1) * double(mOneBlockHeight));
    auto f = std::make_shared<ModelFrameInfo>(frameRectMakeEdge(rect));
    f->setSubviewImageStyle(a.x() != b.x() ? 7 : 5);
    f->setModelSize(1);
    // Blocks (1, 0) and (2, 0) give 2 | 4 = 6; the lower row starts at bit 3.
    f->setModelPos((1 << (a.x() + 3 * a.y())) | (1 << (b.x() + 3 * b.y())));
    return f;
}

// Leaves the image style at its default of -1, unlike a pair.
CompoundedListingSelector::FramePtr CompoundedListingSelector::getOneBlockFrame(QPoint p) const
{
    const QRectF rect(p.x() / 3.0 * mParentViewSize.width(), p.y() * 0.5 * mParentViewSize.height(),
                      double(mOneBlockWidth), double(mOneBlockHeight));
    auto f = std::make_shared<ModelFrameInfo>(frameRectMakeEdge(rect));
    f->setModelSize(0);
    f->setModelPos(1 << (p.x() + 3 * p.y()));
    return f;
}
