/*
 * Runs a page layout selector and its page cache on scripted or seeded random numbers and checks
 * where the frames land on a page of three columns by two rows. A frame's blocks are a six-bit
 * mask, bit col + 3 * row, so a fully covered page reads 63. Small helpers turn a model's frames
 * into kinds and masks that compare as plain lists. Where draws matter, the random source is set
 * before a model is asked for, because the draws decide the result. The cache cases hand over the
 * whole item list again whenever it has grown.
 */
#include "CompoundedListingLayoutCache.h"
#include "CompoundedListingSelector.h"

#include <QtTest>
#include <deque>
#include <random>

using Shape = CompoundedListingItemShape;
using Frames = CompoundedListingModel::Frames;

namespace {
// A third of 1024 is 341.33. Frame sizes use the whole number 341 but positions keep the fraction,
// so column 2 starts at 682.67 and its x reads 689.6667 after the edge of 7.
const QSizeF kPage(1024, 600);

// Scripted numbers first, then a seeded generator.
struct Script
{
    std::deque<quint32> values;
    std::mt19937 gen;
    explicit Script(quint32 seed, std::deque<quint32> v = {})
        : values(std::move(v))
        , gen(seed)
    {
    }
    // Once the scripted values run out the seeded generator answers, so a script may be shorter
    // than the number of draws and the run still repeats.
    quint32 operator()()
    {
        if (values.empty())
            return quint32(gen());
        const quint32 v = values.front();
        values.pop_front();
        return v;
    }
};

void useScript(CompoundedListingSelector &s, quint32 seed, std::deque<quint32> v = {})
{
    // The script sits behind a shared pointer because a copied lambda would otherwise carry its
    // own position in the list. All copies draw from the same script and keep it alive.
    auto script = std::make_shared<Script>(seed, std::move(v));
    s.setRandomSource([script] { return (*script)(); });
}

// A shape lists isWithheld, thumbWidth and thumbHeight in that order. The 900 here and the 800 of
// the tall shape are also how invariantsOverManySeeds recognises these items, so a change must be
// made in both places.
Shape wide() { return {false, 900, 300}; }
Shape tall() { return {false, 200, 800}; }
Shape withheld() { return {true, 0, 0}; }
Shape plain() { return {false, 0, 0}; }
Shape smallSquare() { return {false, 100, 100}; }

// The blocks a frame covers, from its rectangle.
int blocksOf(const QRectF &r, const QSizeF &page, double edge)
{
    int bits = 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // A block counts as covered when its centre lies in the frame grown by the edge on
            // each side. The lying frame (7, 7, 668, 286) grows to (0, 0, 682, 300), which holds
            // the centres at x 170.67 and 512 but not 853.33, so the mask is 1 | 2 = 3.
            const QPointF centre((col + 0.5) * page.width() / 3, (row + 0.5) * page.height() / 2);
            if (r.adjusted(-edge, -edge, edge, edge).contains(centre))
                bits |= 1 << (col + 3 * row);
        }
    return bits;
}

QList<QRectF> rects(const Frames &frames)
{
    QList<QRectF> r;
    for (const auto &f : frames)
        r.append(f->frame());
    return r;
}
// Kind 0 is one block, 2 a standing pair and 3 a lying pair. Kind 1 is a pair without a direction,
// which the models made by item count use.
QList<qint32> kinds(const Frames &frames)
{
    QList<qint32> k;
    for (const auto &f : frames)
        k.append(f->modelSize());
    return k;
}
// Expected values are written to four decimals while thirds of the page never end, so an exact
// comparison would fail.
bool fuzzyRect(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01
        && std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}
} // namespace

class TestWaterfallLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes()
    {
        // 601 / 2 is 300.5 and would round to 301, so the expected 300 shows that block sizes are
        // cut to whole numbers.
        CompoundedListingSelector s(QSizeF(1000, 601));
        QCOMPARE(s.oneBlockWidth(), 333u);
        QCOMPARE(s.oneBlockHeight(), 300u);
        QCOMPARE(s.subviewFrameEdgeWidth(), 7u);
    }

    void invariantsOverManySeeds()
    {
        const QList<Shape> palette = {wide(), tall(), withheld(), plain(), smallSquare(), {false, 0, 500}};
        for (quint32 seed = 1; seed <= 3000; ++seed) {
            // The items are picked by a generator of their own, so the number of draws the
            // selector makes cannot change which items a seed gives.
            std::mt19937 pick(seed * 7919u);
            CompoundedListingSelector s(kPage);
            useScript(s, seed);
            QList<Shape> items;
            const int n = int(pick() % 9);
            for (int i = 0; i < n; ++i)
                items.append(palette[pick() % palette.size()]);
            const auto model = s.getRandomCompoundedListFrameInfoByFileArray(items);
            const Frames &frames = model->modelFrames;
            QVERIFY2(frames.size() <= std::min<qsizetype>(n, 6), qPrintable(QString::number(seed)));
            QCOMPARE(frames.size() == 0, n == 0);
            int covered = 0;
            int score = 0;
            for (const auto &f : frames) {
                const QRectF r = f->frame();
                QVERIFY(QRectF(QPointF(0, 0), kPage).contains(r));
                QVERIFY2((covered & f->modelPos()) == 0, "frames overlap");
                covered |= f->modelPos();
                // The mask is worked out a second time from the rectangle alone, which ties the
                // reported position to the geometry.
                QCOMPARE(blocksOf(r, kPage, 7), f->modelPos());
                const int blocks = qPopulationCount(quint32(f->modelPos()));
                QCOMPARE(blocks, f->modelSize() == 0 ? 1 : 2);
                QCOMPARE(f->subviewImageStyle(),
                         f->modelSize() == 0 ? -1 : (f->modelSize() == 2 ? 5 : 7));
                QVERIFY(f->modelSize() != 1);
                score += CompoundedListingSelector::scoreOfModelSize(f->modelSize());
            }
            for (int i = 0; i < frames.size(); ++i)
                for (int j = i + 1; j < frames.size(); ++j)
                    QVERIFY(!frames[i]->frame().intersects(frames[j]->frame()));
            // The score and the covered blocks must agree: a single adds one and a pair two, so a
            // score above 5 and the mask 63 describe the same page.
            QCOMPARE(model->isFullFilled, score > 5);
            QCOMPARE(model->isFullFilled, covered == 63);
            if (model->isFullFilled) {
                // Random placement kept the item order: each item got its kind or a single.
                for (int i = 0; i < frames.size(); ++i) {
                    const qint32 k = frames[i]->modelSize();
                    if (items[i].isWithheld)
                        QCOMPARE(k, 0);
                    // A pair shrinks to one block when no neighbour in its direction is free, so 0
                    // is allowed too. A wide item may never stand, nor a tall one lie.
                    if (items[i].thumbWidth == 900)
                        QVERIFY(k == 3 || k == 0);
                    if (items[i].thumbHeight == 800)
                        QVERIFY(k == 2 || k == 0);
                }
            } else {
                // Not full: the fixed pattern, standing pairs first, then lying pairs, then singles.
                QVERIFY(std::is_sorted(frames.begin(), frames.end(), [](const auto &a, const auto &b) {
                    auto order = [](qint32 k) { return k == 2 ? 0 : (k == 3 ? 1 : 2); };
                    return order(a->modelSize()) < order(b->modelSize());
                }));
            }
        }
    }

    void kindByShape_data()
    {
        QTest::addColumn<Shape>("item");
        QTest::addColumn<quint32>("randomValue");
        QTest::addColumn<qint32>("kind");
        // In these three rows the draw would lead to another kind if it were used: remainders by
        // three mean 0 lying, 1 standing, 2 single. Draw 1 would make the wide item stand, and
        // draw 0 would make the tall and the withheld one lie.
        QTest::newRow("wide") << wide() << 1u << 3;
        QTest::newRow("tall") << tall() << 0u << 2;
        QTest::newRow("withheld never random") << withheld() << 0u << 0;
        QTest::newRow("wide but narrower than a block, random 0") << Shape{false, 300, 100} << 0u << 3;
        QTest::newRow("no size, random 1") << plain() << 1u << 2;
        // 5 leaves 2 when divided by three, hence a single. The large square below draws 3, which
        // leaves 0, hence a lying pair.
        QTest::newRow("no size, random 2") << plain() << 5u << 0;
        QTest::newRow("one side only, random 2") << Shape{false, 900, 0} << 2u << 0;
        QTest::newRow("square large, random 0") << Shape{false, 800, 800} << 3u << 3;
    }
    void kindByShape()
    {
        QFETCH(Shape, item);
        QFETCH(quint32, randomValue);
        QFETCH(qint32, kind);
        CompoundedListingSelector s(kPage);
        useScript(s, 1, {randomValue});
        QCOMPARE(s.modelSizeWithFileInfo(item), kind);
    }

    void sixWithheldGiveSixSinglesInDrawnOrder()
    {
        CompoundedListingSelector s(kPage);
        // Start blocks (column, row): (2,1) (0,0) then (0,0) again (taken, drawn anew) (1,1) ...
        useScript(s, 1, {2, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 2, 0});
        const auto m = s.getRandomCompoundedListFrameInfoByFileArray(QList<Shape>(6, withheld()));
        QVERIFY(m->isFullFilled);
        QCOMPARE(kinds(m->modelFrames), QList<qint32>(6, 0));
        QList<qint32> pos;
        for (const auto &f : m->modelFrames)
            pos.append(f->modelPos());
        // Frames follow the order of the drawn starts: (2,1) is bit 2 + 3 = 5, (0,0) is bit 0,
        // (1,1) is bit 4. Withheld items take no draw for their kind, so the 14 numbers are used
        // up by seven starts.
        QCOMPARE(pos, (QList<qint32>{1 << 5, 1 << 0, 1 << 4, 1 << 1, 1 << 3, 1 << 2}));
        QVERIFY(fuzzyRect(m->modelFrames[0]->frame(), QRectF(689.6667, 307, 327, 286)));
        QVERIFY(fuzzyRect(m->modelFrames[1]->frame(), QRectF(7, 7, 327, 286)));
    }

    void fixedSeedMixedPage()
    {
        CompoundedListingSelector s(kPage);
        // Kinds: tall and wide by shape, both plain items draw 2 (single). Then the starts:
        // tall at (1,0), neighbour up fails, down (1,1); wide at (2,0): right fails, left taken,
        // so a single; plain at (0,1); the second wide at (0,0) with no horizontal neighbour
        // free: single; the withheld item at (2,1) covers the page and the last item is left over.
        useScript(s, 1, {2, 2, 1, 0, 2, 0, 0, 1, 0, 0, 2, 1});
        const QList<Shape> items = {tall(), wide(), plain(), wide(), withheld(), plain()};
        const auto m = s.getRandomCompoundedListFrameInfoByFileArray(items);
        QVERIFY(m->isFullFilled);
        // 2 + 1 + 1 + 1 + 1 = 6 blocks, so five frames fill the page. The twelve numbers are two
        // kind draws and five starts of two numbers.
        QCOMPARE(kinds(m->modelFrames), (QList<qint32>{2, 0, 0, 0, 0}));
        QCOMPARE(m->modelFrames[0]->modelPos(), 18);
        const QList<QRectF> expected = {QRectF(348.3333, 7, 327, 586), QRectF(689.6667, 7, 327, 286),
                                        QRectF(7, 307, 327, 286), QRectF(7, 7, 327, 286),
                                        QRectF(689.6667, 307, 327, 286)};
        QCOMPARE(m->modelFrames.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(fuzzyRect(m->modelFrames[i]->frame(), expected[i]), qPrintable(QString::number(i)));
    }

    void threeWideAlwaysTwoLyingPairsAndASingle()
    {
        for (quint32 seed = 1; seed <= 300; ++seed) {
            CompoundedListingSelector s(kPage);
            useScript(s, seed);
            const auto m = s.getRandomCompoundedListFrameInfoByFileArray({wide(), wide(), wide()});
            // A row of three blocks holds one lying pair at most, so three wide items cover no
            // more than 2 + 2 + 1 = 5 blocks and random placement cannot fill the page. The fixed
            // pattern takes over, which is why the rectangles are the same for all seeds.
            QVERIFY(!m->isFullFilled);
            QCOMPARE(kinds(m->modelFrames), (QList<qint32>{3, 3, 0}));
            QVERIFY(fuzzyRect(m->modelFrames[0]->frame(), QRectF(7, 7, 668, 286)));
            QVERIFY(fuzzyRect(m->modelFrames[1]->frame(), QRectF(7, 307, 668, 286)));
            QVERIFY(fuzzyRect(m->modelFrames[2]->frame(), QRectF(689.6667, 7, 327, 286)));
        }
    }

    void fixedLayouts_data()
    {
        QTest::addColumn<QList<Shape>>("items");
        QTest::addColumn<QList<qint32>>("expectedKinds");
        QTest::addColumn<QList<qint32>>("expectedPos");
        // Four blocks cannot fill the page, so the fixed pattern applies: the pair takes column 0
        // (1 | 8), then the singles go down column 1, block 2 before block 16.
        QTest::newRow("standing then two singles")
            << QList<Shape>{tall(), withheld(), withheld()} << QList<qint32>{2, 0, 0}
            << QList<qint32>{1 | 8, 2, 16};
        QTest::newRow("one lying alone") << QList<Shape>{wide()} << QList<qint32>{3} << QList<qint32>{1 | 2};
        QTest::newRow("empty") << QList<Shape>{} << QList<qint32>{} << QList<qint32>{};
    }
    void fixedLayouts()
    {
        QFETCH(QList<Shape>, items);
        QFETCH(QList<qint32>, expectedKinds);
        QFETCH(QList<qint32>, expectedPos);
        for (quint32 seed = 1; seed <= 50; ++seed) {
            CompoundedListingSelector s(kPage);
            useScript(s, seed);
            const auto m = s.getRandomCompoundedListFrameInfoByFileArray(items);
            QVERIFY(!m->isFullFilled);
            QCOMPARE(kinds(m->modelFrames), expectedKinds);
            QList<qint32> pos;
            for (const auto &f : m->modelFrames)
                pos.append(f->modelPos());
            QCOMPARE(pos, expectedPos);
        }
    }

    void frameGeometry()
    {
        CompoundedListingSelector s(kPage);
        QVERIFY(fuzzyRect(s.getOneBlockFrame(QPoint(2, 1))->frame(), QRectF(689.6667, 307, 327, 286)));
        // The right block is passed first, yet the frame starts at the left one, so the order of
        // the two points does not matter.
        const auto lying = s.getTwoBlockFrame(QPoint(1, 0), QPoint(0, 0));
        QVERIFY(fuzzyRect(lying->frame(), QRectF(7, 7, 668, 286)));
        QCOMPARE(lying->subviewImageStyle(), 7);
        const auto standing = s.getTwoBlockFrame(QPoint(1, 0), QPoint(1, 1));
        QCOMPARE(standing->modelPos(), 18);
        QCOMPARE(standing->subviewImageStyle(), 5);
        s.setSubviewFrameEdgeWidth(0);
        QVERIFY(fuzzyRect(s.getOneBlockFrame(QPoint(1, 0))->frame(), QRectF(341.3333, 0, 341, 300)));
    }

    void scoreRule()
    {
        auto frame = [](qint32 kind) {
            auto f = std::make_shared<ModelFrameInfo>();
            f->setModelSize(kind);
            return f;
        };
        QVERIFY(!CompoundedListingSelector::isModelFullFilled({}));
        // Two pairs and a single make 5, one short of a full page; a third pair makes 6. In the
        // last check the unknown kind 9 must add nothing, or the total would pass 5.
        QVERIFY(!CompoundedListingSelector::isModelFullFilled({frame(3), frame(2), frame(0)}));
        QVERIFY(CompoundedListingSelector::isModelFullFilled({frame(3), frame(2), frame(1)}));
        QVERIFY(CompoundedListingSelector::isModelFullFilled(Frames(6, frame(0))));
        QVERIFY(!CompoundedListingSelector::isModelFullFilled({frame(3), frame(2), frame(9), frame(0)}));
    }

    void randomModelsByCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pairs");
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("4") << 4 << 2;
        QTest::newRow("5") << 5 << 1;
        QTest::newRow("6") << 6 << 0;
    }
    void randomModelsByCount()
    {
        QFETCH(int, count);
        QFETCH(int, pairs);
        for (quint32 seed = 1; seed <= 100; ++seed) {
            CompoundedListingSelector s(kPage);
            useScript(s, seed);
            const auto m = s.getCompoundedListFrameInfoByItemCount(count);
            QVERIFY(m->isFullFilled);
            // A pair covers two blocks with one frame, so six blocks with two pairs need 6 - 2 = 4
            // frames.
            QCOMPARE(kinds(m->modelFrames).count(1), pairs);
            QCOMPARE(m->modelFrames.size(), 6 - pairs);
        }
        CompoundedListingSelector s(kPage);
        useScript(s, 3);
        const auto any = s.getCompoundedListFrameInfoByItemCount(9);
        QVERIFY(any->isFullFilled);
        QVERIFY(kinds(any->modelFrames).count(1) <= 2);
    }

    void constantRandomSourceStillEnds()
    {
        CompoundedListingSelector s(kPage);
        // With 0 as the answer to each draw the start is (0, 0) again and again. The selector
        // therefore has to stop redrawing at some point, or this case would hang after the first
        // item.
        s.setRandomSource([] { return 0u; });
        const auto m = s.getRandomCompoundedListFrameInfoByFileArray(QList<Shape>(6, withheld()));
        QVERIFY(m->isFullFilled);
        QCOMPARE(s.getCompoundedListFrameInfoByItemCount(2)->modelFrames.size(), 4);
    }

    void pagesCutAndLastPageRelaid()
    {
        CompoundedListingSelector s(kPage);
        useScript(s, 11);
        // The cache keeps a pointer to the selector, so the selector is declared first and
        // outlives it.
        CompoundedListingLayoutCache cache(&s);
        // Three wide items leave a page of five blocks.
        QList<Shape> items = {wide(), wide(), wide()};
        cache.layoutItems(items);
        QCOMPARE(cache.pageCount(), 1u);
        QCOMPARE(cache.model(1)->modelFrames.size(), 3);
        QVERIFY(!cache.model(1)->isFullFilled);

        // More arrive: page 1 is laid out again from its first item with up to six items.
        items += QList<Shape>(8, withheld());
        cache.layoutItems(items);
        const auto first = cache.model(1);
        QVERIFY(first->isFullFilled);
        int placed = 0;
        for (quint32 p = 1; p <= cache.pageCount(); ++p) {
            // A page's first item is the number of frames on the pages before it, so no item is
            // skipped or placed twice.
            QCOMPARE(cache.firstItemOfPage(p), placed);
            placed += int(cache.model(p)->modelFrames.size());
        }
        QCOMPARE(placed, items.size());
        QCOMPARE(cache.firstItemOfPage(2), int(first->modelFrames.size()));

        // A full last page is kept as it is.
        const quint32 pages = cache.pageCount();
        // This keeps the pointer to the model itself, so the comparison below asks for the same
        // object and not merely an equal layout.
        const auto last = cache.model(pages);
        items += QList<Shape>(6, withheld());
        cache.layoutItems(items);
        if (last->isFullFilled)
            QCOMPARE(cache.model(pages), last);
        // The number one past the last page is accepted and gives the count of items placed so
        // far.
        QCOMPARE(cache.firstItemOfPage(cache.pageCount() + 1), items.size());

        cache.reset();
        QCOMPARE(cache.pageCount(), 0u);
        QVERIFY(!cache.model(1));
    }

    void manyItemsAllPlacedInOrder()
    {
        for (quint32 seed = 1; seed <= 40; ++seed) {
            CompoundedListingSelector s(kPage);
            useScript(s, seed);
            CompoundedListingLayoutCache cache(&s);
            QList<Shape> items;
            std::mt19937 pick(seed);
            const QList<Shape> palette = {wide(), tall(), withheld(), plain()};
            for (int batch = 0; batch < 5; ++batch) {
                for (int i = 0; i < 17; ++i)
                    items.append(palette[pick() % palette.size()]);
                cache.layoutItems(items);
                QCOMPARE(cache.firstItemOfPage(cache.pageCount() + 1), items.size());
                // The last page is left out of this loop because it is the one that may be laid
                // out again with the next batch.
                for (quint32 p = 1; p < cache.pageCount(); ++p) {
                    const auto m = cache.model(p);
                    QVERIFY(!m->modelFrames.isEmpty());
                    QVERIFY(m->modelFrames.size() <= 6);
                }
            }
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below
// it.
QTEST_MAIN(TestWaterfallLayout)
#include "tst_waterfalllayout.moc"
