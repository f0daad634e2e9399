// A demonstration screen: a paged waterfall of a few hundred generated tiles with its page bar.
#include "CompoundedListingLayoutCache.h"
#include "GrabShown.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"

#include <QLabel>
#include <QtTest>
#include <random>

namespace {
// Serves as delegate of both the paging view and the page bar and keeps them in step. A swipe
// reaches zorvPagingViewChangedToPage, which updates the bar; a move of the bar reaches
// zorvPaginationViewOnPageChanged, which makes the list jump. Both work on pages laid out once in
// the constructor.
class DemoScreen : public QWidget, public ZorvPagingViewDelegate, public ZorvPaginationViewDelegate
{
public:
    QList<CompoundedListingItemShape> items;
    // Must stay declared before cache, which takes its address: members are built in this order
    // and destroyed in reverse.
    CompoundedListingSelector selector{QSizeF(1024, 600)};
    CompoundedListingLayoutCache cache{&selector};
    ZorvPagingView *paging = nullptr;
    ZorvPaginationView *bar = nullptr;

    DemoScreen()
    {
        resize(1024, 768);
        setStyleSheet(QStringLiteral("DemoScreen { background: rgb(246, 246, 246); }"));
        setAttribute(Qt::WA_StyledBackground);
        // The generator is shared so that copies of the callback continue one sequence instead of
        // each restarting it. The fixed seed gives the same layout in every run.
        auto gen = std::make_shared<std::mt19937>(42);
        selector.setRandomSource([gen] { return quint32((*gen)()); });
        // A second generator picks the shapes, so the number of draws made by the layout does not
        // change the items.
        std::mt19937 pick(7);
        for (int i = 0; i < 300; ++i) {
            const int kind = int(pick() % 4);
            // Wide, tall, unsized and small square items in random order. An unsized one is
            // withheld when its index is a multiple of 37, such as 0, 37 or 74.
            items.append(kind == 0 ? CompoundedListingItemShape{false, 800, 300}
                         : kind == 1 ? CompoundedListingItemShape{false, 200, 700}
                         : kind == 2 ? CompoundedListingItemShape{i % 37 == 0, 0, 0}
                                     : CompoundedListingItemShape{false, 120, 120});
        }
        // Comes before the paging view, whose callbacks read the page count and the models from
        // the cache.
        cache.layoutItems(items);
        paging = new ZorvPagingView(QRect(0, 80, 1024, 600), 0, this);
        paging->setDelegate(this);
        bar = new ZorvPaginationView(QRect(312, 710, 400, 20), this);
        bar->setDelegate(this);
        paging->reloadData();
        bar->setMaxPage(int(paging->getTotalPageNumber()));
    }

    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *) override { return cache.pageCount(); }
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page) override
    {
        auto *cell = new ZorvPagingCellView(QRect(0, 0, 1024, 600));
        const auto model = cache.model(page);
        // Pages count from 1 and items from 0. Frame i of the page belongs to item first + i, so
        // frames and items must keep the same order.
        const int first = cache.firstItemOfPage(page);
        cell->setIsViewFullFilled(model->isFullFilled);
        static const QStringList colours = {"#e57373", "#64b5f6", "#81c784", "#ffb74d", "#ba68c8", "#4db6ac"};
        for (int i = 0; i < model->modelFrames.size(); ++i) {
            const auto &f = model->modelFrames[i];
            auto *tile = new QLabel(cell);
            tile->setObjectName(QStringLiteral("tile"));
            const bool withheld = items[first + i].isWithheld;
            tile->setText(withheld ? QStringLiteral("#%1 withheld").arg(first + i + 1)
                                   : QStringLiteral("#%1").arg(first + i + 1));
            tile->setAlignment(Qt::AlignCenter);
            tile->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 28px;")
                                    .arg(withheld ? "#9e9e9e" : colours[(first + i) % colours.size()]));
            tile->setGeometry(f->frame().toRect());
        }
        return cell;
    }
    void zorvPagingViewChangedToPage(ZorvPagingView *, quint32 page) override
    {
        // The paging view is created first and may report a page while the bar is still null.
        if (bar) {
            bar->setMaxPage(int(paging->getTotalPageNumber()));
            bar->setCurrentPage(int(page));
        }
    }
    // All 300 items are laid out at the start, so there is nothing to load and no footer page.
    bool moreDataForZorvPagingView(ZorvPagingView *) override { return false; }
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32) override { return nullptr; }
    void zorvPaginationViewOnPageChanged(int page) override { paging->jumpToPage(quint32(page)); }
};
} // namespace

class TestWaterfallDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }

    void pagesThroughTheWaterfall()
    {
        DemoScreen screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::qWait(0);
        // A page holds at most six tiles, so 300 items need at least 50 pages. More than 50 shows
        // that some tiles take up extra room.
        QVERIFY(screen.cache.pageCount() > 50);
        for (int i = 0; i < 3; ++i) {
            // Each swipe of 200 pixels to the left turns one page, so three lead from page 1 to
            // page 4. The next may start only when the last has stopped moving.
            ZorvScrollViewDriver::swipe(screen.paging->contentView(), QPoint(900, 300), QPoint(700, 300));
            QTRY_VERIFY(!screen.paging->contentView()->isDecelerating());
            QTest::qWait(0);
        }
        QCOMPARE(screen.paging->currentPageNumber(), 4u);
        QCOMPARE(screen.bar->currentPage(), 4u);
        QWidget *page = screen.paging->pageView(4);
        QVERIFY(page);
        // Searching by object name counts the tiles alone, not other labels the cell might hold.
        QCOMPARE(page->findChildren<QLabel *>(QStringLiteral("tile")).size(),
                 screen.cache.model(4)->modelFrames.size());
        // The bar moves the list once the finger is lifted.
        screen.bar->onZorvPaginationSliderValueChanged(20.0f, 1);
        QTest::qWait(0);
        QCOMPARE(screen.paging->currentPageNumber(), 20u);

        const QString dir = QCoreApplication::applicationDirPath() + "/../screens";
        QDir().mkpath(dir);
        QVERIFY(grabShown(&screen).save(dir + "/waterfall_page.png"));
        QVERIFY(screen.bar->grab().save(dir + "/waterfall_page_bar.png"));
    }
};

QTEST_MAIN(TestWaterfallDemo)
#include "tst_waterfalldemo.moc"
