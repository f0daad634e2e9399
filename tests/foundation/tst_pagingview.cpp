/*
 * Checks a view that lays pages side by side in a horizontal scroll view, asking its delegate for
 * them page by page. A scripted delegate plays the data source: a test sets the answers it gives,
 * and it logs what the view asks for and reports. The usual course is to set those answers, create
 * the view, let the event loop turn until the deferred builds are done, then compare the logs, the
 * scroll offset and the page widgets. Jumps, drags and reloads change the current page at once,
 * while the pages around it are built later, so many tests check both before and after settling.
 */
#include "ZorvActivityIndicatorView.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvPagingViewItemFactory.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// The view, its window and the scripted pages share this size, so page p starts at x = (p - 1) *
// W: page 3 at 800.
constexpr int W = 400;
constexpr int H = 300;

// Counts the visibility callbacks, calling the base class first so that its own handling still
// runs. Q_OBJECT is needed for the qobject_cast to this type in visibilityCallbacks.
class TestCell : public ZorvPagingCellView
{
    Q_OBJECT
public:
    using ZorvPagingCellView::ZorvPagingCellView;
    int appeared = 0;
    int disappeared = 0;
    void viewDidAppear() override
    {
        ZorvPagingCellView::viewDidAppear();
        ++appeared;
    }
    void viewDidDisappear() override
    {
        ZorvPagingCellView::viewDidDisappear();
        ++disappeared;
    }
};

// A screen's data source with scripted answers.
class Source : public QObject, public ZorvPagingViewDelegate
{
    Q_OBJECT
public:
    // Content pages only: the view adds the footers it was created with to reach its total.
    quint32 pages = 10;
    // The answer to the view's question whether more data is on its way. True makes the view put
    // loading placeholders where pages are still awaited.
    bool more = false;
    bool nilPages = false;
    // Pages in this set are built marked as not filled, which is what makes the view ask for more
    // data.
    QSet<quint32> notFull;
    int moreAsked = 0;
    // Kept in the order of the requests, since several tests check which page is built first as
    // well as which pages are built.
    QList<quint32> built;
    QList<quint32> footersBuilt;
    QList<quint32> changes;
    // Runs parallel to changes: entry i tells whether the scroll view was still moving when change
    // i was reported. With no view set the entry is false.
    QList<bool> changedWhileDragging;
    ZorvPagingView *view = nullptr;
    // Runs inside the build request, before the cell exists, and also when nilPages makes the
    // request return null.
    std::function<void(quint32)> onBuilt;

    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *) override { return pages; }
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *, quint32 page) override
    {
        built.append(page);
        if (onBuilt)
            onBuilt(page);
        if (nilPages)
            return nullptr;
        // Created without a parent and not kept here, so the view that receives the cell has to
        // take it over.
        auto *cell = new TestCell(QRect(0, 0, W, H));
        cell->setObjectName(QStringLiteral("page%1").arg(page));
        cell->setIsViewFullFilled(!notFull.contains(page));
        return cell;
    }
    void zorvPagingViewChangedToPage(ZorvPagingView *, quint32 page) override
    {
        changes.append(page);
        changedWhileDragging.append(view
                                    && (view->contentView()->isDragging()
                                        || view->contentView()->isDecelerating()));
    }
    bool moreDataForZorvPagingView(ZorvPagingView *) override
    {
        ++moreAsked;
        return more;
    }
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *, quint32 page) override
    {
        // The number here counts footers from 1, not pages: with two content pages, page 3 arrives
        // as footer 1.
        footersBuilt.append(page);
        auto *cell = new TestCell(QRect(0, 0, W, H));
        cell->setObjectName(QStringLiteral("footer%1").arg(page));
        // Marked not filled on purpose: footerPages expects the view itself to mark a footer as
        // filled.
        cell->setIsViewFullFilled(false);
        return cell;
    }
};

// Numbers of the pages that have a widget now, sorted so that comparisons with range() don't
// depend on the order in which the widgets were built.
QList<int> tags(ZorvPagingView *view)
{
    QList<int> t;
    for (QWidget *w : view->pageViews())
        t.append(ZorvPagingView::viewTag(w));
    std::sort(t.begin(), t.end());
    return t;
}
// Both ends are included: range(4, 8) gives 4, 5, 6, 7, 8.
QList<int> range(int first, int last)
{
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r.append(i);
    return r;
}
// Gives null both for a page without a widget and for a widget of another type, so tests check it
// first where the page may be absent.
ZorvPagingCellView *cellAt(ZorvPagingView *view, quint32 page)
{
    return qobject_cast<ZorvPagingCellView *>(view->pageView(page));
}
} // namespace

// Each test starts with a fresh Source and creates its own window and view. Answers that the first
// load depends on have to be set before make(), which already reloads and settles.
class TestPagingView : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Source> source;
    // Owned by the window as its child, so this pointer is valid only as long as the window lives.
    ZorvPagingView *view = nullptr;

    // Brings up a view in a shown window with its first pages built. Tests that look at the
    // moments before those builds set the view up by hand, because the settling here would run
    // past them.
    void make(quint32 footers = 0)
    {
        window = std::make_unique<QWidget>();
        window->resize(W, H);
        view = new ZorvPagingView(QRect(0, 0, W, H), footers, window.get());
        source->view = view;
        view->setDelegate(source.get());
        view->reloadData();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    // Lets the zero-interval timers run, those that the window's pages are built on one a turn too.
    static void settle()
    {
        // One page is built per turn and a far jump needs five of them, so eight rounds leave some
        // to spare.
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(0);
            QCoreApplication::processEvents();
        }
        // processEvents alone can leave objects given to deleteLater() alive. They are destroyed
        // here, so that a count of child widgets taken after settling doesn't include them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // One pass over the events pending now: what they post waits for the next.
    static void oneTurn() { QCoreApplication::processEvents(); }

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the factor holds for all views created
    // here.
    void initTestCase() { ZorvTimeScale::setFactor(0.02); }
    void init() { source = std::make_unique<Source>(); }
    void cleanup()
    {
        // The window goes first and takes the view with it, so the view never outlives its
        // delegate here. Resetting a pointer that a test has already emptied does nothing.
        window.reset();
        source.reset();
    }

    void pageCountDefaults_data()
    {
        QTest::addColumn<quint32>("reported");
        QTest::addColumn<quint32>("footers");
        QTest::addColumn<quint32>("total");
        QTest::newRow("zero") << 0u << 0u << 1u;
        // The count is unsigned, so -3 arrives as 4294967293. The view has to take it as no pages
        // and fall back to a total of 1.
        QTest::newRow("negative") << quint32(-3) << 0u << 1u;
        // The minimum of one content page applies before footers are added: 1 + 1 = 2.
        QTest::newRow("zero with footer") << 0u << 1u << 2u;
        QTest::newRow("seven with two footers") << 7u << 2u << 9u;
    }
    void pageCountDefaults()
    {
        QFETCH(quint32, reported);
        QFETCH(quint32, footers);
        QFETCH(quint32, total);
        source->pages = reported;
        make(footers);
        QCOMPARE(view->getTotalPageNumber(), total);
        // The content is as wide as all pages together: nine pages give 3600 x 300.
        QCOMPARE(view->contentView()->contentSize(), QSize(W * int(total), H));
    }

    // Sets the view up by hand to show that neither setDelegate() nor reloadData() calls back for
    // a page. The builds wait for the event loop, and they run although the window is never shown.
    void firstPagesBuiltOnTimerCurrentFirst()
    {
        window = std::make_unique<QWidget>();
        view = new ZorvPagingView(QRect(0, 0, W, H), 0, window.get());
        view->setDelegate(source.get());
        QVERIFY(source->built.isEmpty()); // nothing is built inside the calls
        view->reloadData();
        QVERIFY(source->built.isEmpty());
        settle();
        QCOMPARE(source->built, (QList<quint32>{1, 2, 3}));
        QCOMPARE(tags(view), range(1, 3));
        QCOMPARE(view->currentPageNumber(), 1u);
        for (int p = 1; p <= 3; ++p) {
            QWidget *page = view->pageView(p);
            QCOMPARE(page->geometry(), QRect((p - 1) * W, 0, W, H));
            QCOMPARE(cellAt(view, p)->pageNumber(), quint32(p));
        }
    }

    void windowPagesBuiltOneTurnEach()
    {
        // Every page built posts a mark: a mark between each two builds shows that the event loop
        // turned in between.
        QStringList log;
        // The mark is queued while the page is being built, so it is logged when the loop next
        // runs its timers. Two pages built in one turn would give 1, 2, |, | instead of 1, |, 2,
        // |.
        source->onBuilt = [&log](quint32 page) {
            log << QString::number(page);
            QTimer::singleShot(0, [&log] { log << QStringLiteral("|"); });
        };
        make();
        const QStringList firstPages{"1", "|", "2", "|", "3", "|"};
        QCOMPARE(log, firstPages);
        log.clear();
        view->jumpToPage(6);
        settle();
        // The page jumped to comes first, then its neighbours from left to right, up to two on
        // each side.
        const QStringList farJump{"6", "|", "4", "|", "5", "|", "7", "|", "8", "|"};
        QCOMPARE(log, farJump);
        // The hook refers to the local log, while the source lives on until cleanup(), so it is
        // removed before the log goes.
        source->onBuilt = nullptr;
    }

    // Turns the loop in single steps, so that it stops right after page 1 with pages 2 and 3 still
    // pending. The jump then has to bring page 2 forward without a second build when its original
    // turn comes.
    void neighbourAskedBeforeItsTurnIsBuiltFirst()
    {
        window = std::make_unique<QWidget>();
        view = new ZorvPagingView(QRect(0, 0, W, H), 0, window.get());
        source->view = view;
        view->setDelegate(source.get());
        view->reloadData();
        window->show();
        while (source->built.isEmpty())
            oneTurn();
        QCOMPARE(source->built, (QList<quint32>{1})); // the first page costs one page
        QVERIFY(!view->pageView(2));
        view->jumpToPage(2); // before its deferred build
        while (source->built.size() < 2)
            oneTurn();
        QCOMPARE(source->built, (QList<quint32>{1, 2}));
        QCOMPARE(view->pageView(2)->geometry(), QRect(W, 0, W, H));
        QVERIFY(cellAt(view, 2)->isShowing());
        settle();
        // Around page 2 the window is pages 1 to 4, cut off at the first page. Page 1 is kept from
        // before, so just 3 and 4 are added.
        QCOMPARE(source->built, (QList<quint32>{1, 2, 3, 4})); // each page once
        QCOMPARE(tags(view), range(1, 4));
    }

    void viewDestroyedBeforeDeferredBuild()
    {
        window = std::make_unique<QWidget>();
        view = new ZorvPagingView(QRect(0, 0, W, H), 0, window.get());
        view->setDelegate(source.get());
        view->reloadData();
        while (source->built.isEmpty())
            oneTurn();
        QCOMPARE(source->built, (QList<quint32>{1}));
        // Deletes the view as the window's child. The source stays alive, so a build that still
        // ran would show up in its log.
        window.reset(); // pages 2 and 3 were still to come
        view = nullptr;
        settle();
        QCOMPARE(source->built, (QList<quint32>{1}));
    }

    void jumpMovesWindow()
    {
        make();
        source->built.clear();
        view->jumpToPage(6);
        // The log was not cleared after make(), so this also shows that the first load reports no
        // page change.
        QCOMPARE(source->changes, (QList<quint32>{6})); // no page in between is reported
        QCOMPARE(view->contentView()->contentOffset(), QPoint(5 * W, 0));
        // Pages outside the new window are dropped inside the jump, while the new ones wait for
        // the loop. Until then no page has a widget.
        QVERIFY(tags(view).isEmpty()); // pages 1 to 3 went at once
        QVERIFY(source->built.isEmpty());
        settle();
        QCOMPARE(source->built, (QList<quint32>{6, 4, 5, 7, 8}));
        QCOMPARE(tags(view), range(4, 8));
        view->jumpToPage(7);
        settle();
        // The window moves from 4-8 to 5-9: page 4 goes, 5 to 8 are reused and page 9 is the one
        // new build.
        QCOMPARE(tags(view), range(5, 9));
        QCOMPARE(source->built.last(), 9u);
    }

    // The source reports ten pages, so 11 is the first number past the end. Page 1 is already
    // current and in place, and numbering starts at 1, so 0 names no page.
    void jumpIgnored_data()
    {
        QTest::addColumn<quint32>("page");
        QTest::newRow("beyond the total") << 11u;
        QTest::newRow("current page shown") << 1u;
        QTest::newRow("page zero") << 0u;
    }
    void jumpIgnored()
    {
        QFETCH(quint32, page);
        make();
        source->changes.clear();
        source->built.clear();
        view->jumpToPage(page);
        settle();
        QCOMPARE(view->currentPageNumber(), 1u);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        QVERIFY(source->changes.isEmpty());
        QVERIFY(source->built.isEmpty());
    }

    // Page 7 no longer exists among five pages. The view returns to page 1 rather than to the
    // nearest remaining page 5, and it does so inside reloadData(), before any page is rebuilt.
    void reloadOnShorterListGoesToFirstPage()
    {
        make();
        view->jumpToPage(7);
        settle();
        source->changes.clear();
        source->pages = 5;
        view->reloadData();
        QCOMPARE(view->currentPageNumber(), 1u);
        QCOMPARE(source->changes, (QList<quint32>{1}));
        // The view shows the page it names, not the place page 7 had.
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(view->contentView()->contentSize(), QSize(5 * W, H));
        settle();
        QCOMPARE(tags(view), range(1, 3));
        QVERIFY(cellAt(view, 1)->isShowing());
    }

    // A refresh as the screens make it on a later page: the pages dropped, the list emptied and a
    // reload; then the first answer, a reload and a jump to page 1. Page 1 shows from the refresh
    // on, and a swipe to the right stays there.
    void refreshFromALaterPageShowsPageOne_data()
    {
        QTest::addColumn<quint32>("from");
        QTest::newRow("page 2") << 2u;
        QTest::newRow("the last page") << 10u;
    }
    void refreshFromALaterPageShowsPageOne()
    {
        QFETCH(quint32, from);
        make();
        view->jumpToPage(from);
        settle();
        source->changes.clear();
        // An empty list still gives a total of one page, so page 1 exists and is built while the
        // answer is awaited.
        source->pages = 0;
        view->clearCache();
        view->reloadData();
        QCOMPARE(view->currentPageNumber(), 1u);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        settle();
        QCOMPARE(view->pageView(1)->geometry(), QRect(0, 0, W, H));
        QVERIFY(cellAt(view, 1)->isShowing());

        source->pages = 4;
        view->reloadData();
        // Page 1 has been current since the refresh, so this jump reports nothing and the log
        // below still holds one entry.
        view->jumpToPage(1);
        settle();
        QCOMPARE(view->currentPageNumber(), 1u);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(tags(view), range(1, 3));
        QVERIFY(cellAt(view, 1)->isShowing());
        QVERIFY(!cellAt(view, 2)->isShowing());
        QCOMPARE(source->changes, (QList<quint32>{1}));

        // The finger moves right, towards a page before the first one. There is none, so the view
        // has to come back to offset 0 without reporting a change.
        ZorvScrollViewDriver::swipe(view->contentView(), QPoint(100, 150), QPoint(250, 150));
        QTRY_VERIFY(!view->contentView()->isDecelerating());
        settle();
        QCOMPARE(view->currentPageNumber(), 1u);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(source->changes, (QList<quint32>{1}));
    }

    // A jump to the current page while the view is away from it (held a little aside) brings the
    // view back to it.
    void jumpToTheCurrentPageShownAside()
    {
        make();
        source->changes.clear();
        ZorvScrollViewDriver::Touch finger(view->contentView(), QPoint(300, 150));
        // A move of 100 is less than half a page (200), so page 1 stays current although the view
        // is off its place. That is what sets this apart from the ignored jump to a current page
        // already in place.
        finger.moveTo(QPoint(200, 150));
        QCOMPARE(view->contentView()->contentOffset(), QPoint(100, 0));
        QCOMPARE(view->currentPageNumber(), 1u);
        view->jumpToPage(1);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        // The finger was still down during the jump. Letting go must neither restore the old
        // offset nor turn the page.
        finger.release();
        QTRY_VERIFY(!view->contentView()->isDecelerating());
        settle();
        QCOMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(view->currentPageNumber(), 1u);
        QVERIFY(source->changes.isEmpty());
    }

    // Page 2 comes back not filled and the source says more is coming, so the view shows a
    // placeholder for it and for page 3, which lies past the reported count but within the window.
    void placeholdersUntilReload()
    {
        source->pages = 2;
        source->more = true;
        source->notFull = {2};
        make();
        settle();
        QCOMPARE(tags(view), range(1, 3));
        QCOMPARE(source->moreAsked, 1); // latched
        for (quint32 p : {2u, 3u}) {
            ZorvPagingCellView *ph = cellAt(view, p);
            QVERIFY(ph);
            // Page number 0 is how these tests tell a placeholder from a page of the source, which
            // carries its own number.
            QCOMPARE(ph->pageNumber(), 0u);
            QVERIFY(ph->isLoading());
            QVERIFY(!ph->isViewFullFilled());
            QCOMPARE(ph->geometry(), QRect(int(p - 1) * W, 0, W, H));
            auto *label = ph->findChild<QLabel *>(QStringLiteral("loadingLabel"));
            QVERIFY(label);
            QCOMPARE(label->text(), QStringLiteral("请稍候..."));
            // A grey 40 x 40 spinner turns above the text, its centre 20 above the middle.
            auto *spinner = ph->findChild<ZorvActivityIndicatorView *>(QStringLiteral("activityIndicator"));
            QVERIFY(spinner);
            QCOMPARE(spinner->style(), ZorvActivityIndicatorView::Gray);
            QVERIFY(spinner->isAnimating());
            QVERIFY(spinner->isVisibleTo(ph));
            QCOMPARE(spinner->size(), QSize(40, 40));
            // (within the rounding of the odd-sized image view and its half points)
            const QPointF centre = QPointF(spinner->mapTo(ph, QPoint(0, 0))) + QPointF(20, 20);
            // The expected centre is (200, 130) for a 400 x 300 page. The limit of 2 is on the
            // horizontal and vertical differences added together.
            QVERIFY((centre - QPointF(W / 2.0, H / 2.0 - 20)).manhattanLength() <= 2);
        }
        view->jumpToPage(2);
        settle();
        {
            // The placeholder is clear: shown on the grey of a room's page.
            QWidget backdrop;
            backdrop.resize(W, H);
            backdrop.setStyleSheet(QStringLiteral("background: rgb(90, 90, 90);"));
            QPixmap shot = backdrop.grab();
            QPainter painter(&shot);
            // With DrawChildren alone the cell's own window background is left out, so the grey
            // underneath still shows in the picture.
            cellAt(view, 2)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
            QDir().mkpath(dir);
            // The picture is for looking at: no check reads it back.
            shot.save(dir + QStringLiteral("/pagingview-loading.png"));
        }
        QCOMPARE(source->moreAsked, 1);
        QCOMPARE(cellAt(view, 2)->pageNumber(), 0u);
        // Moving to page 2 widens the window to page 4, which gets a placeholder too. The question
        // for more data is not repeated for it.
        QCOMPARE(cellAt(view, 4)->pageNumber(), 0u);
        QVERIFY(!cellAt(view, 4)->isShowing());

        // The answer arrives: four full pages.
        source->pages = 4;
        source->notFull.clear();
        source->more = false;
        view->reloadData();
        settle();
        QCOMPARE(source->moreAsked, 1); // not needed: every page fills
        for (quint32 p : {2u, 3u, 4u}) {
            QCOMPARE(cellAt(view, p)->pageNumber(), p);
            // The object name is set by the source, so it proves that the real cells took the
            // places of the placeholders.
            QCOMPARE(view->pageView(p)->objectName(), QStringLiteral("page%1").arg(p));
        }
        QCOMPARE(tags(view), range(1, 4));
        // The search covers all descendants of the view, so a placeholder left behind anywhere
        // below it would raise the count above 4.
        QCOMPARE(view->findChildren<ZorvPagingCellView *>().size(), 4); // placeholders went
    }

    // The counterpart to the placeholder case: page 2 is not filled either, but the source has
    // nothing more, so its real cell stays and no page 3 appears.
    void notFullPageShownWhenNothingMore()
    {
        source->pages = 2;
        source->notFull = {2};
        make();
        settle();
        QCOMPARE(cellAt(view, 2)->pageNumber(), 2u);
        QCOMPARE(view->pageView(2)->objectName(), QStringLiteral("page2"));
        QVERIFY(!view->pageView(3));
    }

    // Two content pages and one footer make three pages. The footer is the source's number 1 but
    // the view's page 3, and the view has marked it as filled although the source built it
    // otherwise.
    void footerPages()
    {
        source->pages = 2;
        make(1);
        settle();
        QCOMPARE(source->footersBuilt, (QList<quint32>{1}));
        ZorvPagingCellView *footer = cellAt(view, 3);
        QCOMPARE(footer->objectName(), QStringLiteral("footer1"));
        QCOMPARE(footer->pageNumber(), 3u);
        QVERIFY(footer->isViewFullFilled());
        QVERIFY(!view->currentPageIsFooterPage());
        view->jumpToPage(3);
        QVERIFY(view->currentPageIsFooterPage());
        QVERIFY(view->willShowFooterPage(3));
        // Beyond the total only asks for more.
        source->moreAsked = 0;
        // Page 4 is past the total of 3. The current page stays as it is and the request turns
        // into one question for more data.
        view->setCurrentPageNum(4, false);
        QCOMPARE(view->currentPageNumber(), 3u);
        QCOMPARE(source->moreAsked, 1);
    }

    // Both content pages are filled here, yet the footer's place still gets a placeholder: as long
    // as more data is expected, more pages may come before the footer, so it isn't built.
    void footerWaitsWhileFetching()
    {
        source->pages = 2;
        source->more = true;
        make(1);
        settle();
        QVERIFY(source->footersBuilt.isEmpty());
        QCOMPARE(cellAt(view, 3)->pageNumber(), 0u);
        QVERIFY(!view->willShowFooterPage(3));
    }

    void dragPastHalfSwitchesBeforeRelease()
    {
        make();
        QSignalSpy settled(view->contentView(), &ZorvScrollView::didEndDecelerating);
        // The drag covers 240, more than half of a 400 wide page. The change to page 2 must be
        // reported while the view still moves, not once it has come to rest.
        ZorvScrollViewDriver::drag(view->contentView(), QPoint(390, 150), QPoint(150, 150));
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(source->changes, (QList<quint32>{2}));
        QCOMPARE(source->changedWhileDragging, (QList<bool>{true})); // before the swipe ended
        QCOMPARE(view->contentView()->contentOffset(), QPoint(W, 0));
        settle();
        QCOMPARE(view->currentPageNumber(), 2u);
        QCOMPARE(tags(view), range(1, 4));
    }

    void shortDragFallsBack()
    {
        make();
        source->changes.clear();
        // A drag of 140 stays below the half page of 200, so the view slides back and reports no
        // change.
        ZorvScrollViewDriver::drag(view->contentView(), QPoint(390, 150), QPoint(250, 150));
        QTRY_COMPARE(view->contentView()->contentOffset(), QPoint(0, 0));
        settle();
        QCOMPARE(view->currentPageNumber(), 1u);
        QVERIFY(source->changes.isEmpty());
    }

    void swipesForwardAndBack()
    {
        make();
        for (int i = 0; i < 5; ++i) {
            // Each swipe covers 100, less than the drag that falls back in shortDragFallsBack(),
            // and still turns a page, so distance alone doesn't decide. Waiting for rest after
            // each one keeps a swipe from starting in the middle of the last movement.
            ZorvScrollViewDriver::swipe(view->contentView(), QPoint(300, 150), QPoint(200, 150));
            QTRY_VERIFY(!view->contentView()->isDecelerating());
            settle();
        }
        QCOMPARE(view->currentPageNumber(), 6u);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(5 * W, 0));
        QCOMPARE(tags(view), range(4, 8));
        QCOMPARE(source->changes, (QList<quint32>{2, 3, 4, 5, 6}));

        ZorvScrollViewDriver::swipe(view->contentView(), QPoint(100, 150), QPoint(200, 150));
        QTRY_VERIFY(!view->contentView()->isDecelerating());
        settle();
        QCOMPARE(view->currentPageNumber(), 5u);
        QCOMPARE(view->contentView()->contentOffset(), QPoint(4 * W, 0));
        QCOMPARE(tags(view), range(3, 7));
    }

    // With no widget for any page, a drag of 370 must still advance by a single page. The page
    // number has to follow the offset without relying on page widgets.
    void missingPageViewsDoNotRunAhead()
    {
        source->nilPages = true;
        make();
        QVERIFY(view->pageViews().isEmpty());
        ZorvScrollViewDriver::drag(view->contentView(), QPoint(390, 150), QPoint(20, 150), 20, 40);
        QTRY_VERIFY(!view->contentView()->isDecelerating());
        settle();
        QCOMPARE(view->currentPageNumber(), 2u);
        QCOMPARE(source->changes, (QList<quint32>{2}));
    }

    void visibilityCallbacks()
    {
        make();
        settle();
        auto *p1 = qobject_cast<TestCell *>(view->pageView(1));
        auto *p2 = qobject_cast<TestCell *>(view->pageView(2));
        QVERIFY(p1->isShowing());
        QCOMPARE(p1->appeared, 1);
        QVERIFY(!p2->isShowing());
        QCOMPARE(p2->appeared, 0);

        // Half way: both partly on screen.
        view->contentView()->setContentOffset(QPoint(W / 2, 0));
        QVERIFY(p1->isShowing());
        QVERIFY(p2->isShowing());
        QCOMPARE(p2->appeared, 1);
        // Page 1 stays within the window around page 2, so its pointer remains usable after the
        // jump. Page 2 was already showing and must not get a second appear call.
        view->jumpToPage(2);
        QVERIFY(!p1->isShowing());
        QCOMPARE(p1->disappeared, 1);
        QVERIFY(p2->isShowing());
        QCOMPARE(p2->appeared, 1);
        QVERIFY(!view->isShowingForPagingCell(0));
        QVERIFY(view->isShowingForPagingCell(2));
        QVERIFY(!view->isShowingForPagingCell(4));
    }

    void editStateReachesPages()
    {
        make();
        settle();
        view->setEditing(true, false);
        for (int p = 1; p <= 3; ++p)
            QVERIFY(cellAt(view, p)->isEditingState());
        QVERIFY(view->isEditing());
        // Page 5 did not exist when editing was switched on. It enters the window around page 3
        // and has to get the state as it is built.
        view->jumpToPage(3);
        settle();
        QVERIFY(cellAt(view, 5)->isEditingState()); // built later
    }

    void noItemViewFollowsPageOne()
    {
        make();
        settle();
        auto *tip = new QLabel(QStringLiteral("empty"));
        tip->resize(100, 40);
        view->showNoItemTipView(tip);
        QCOMPARE(tip->parentWidget(), view->pageView(1));
        // Centred on the page: (400 - 100) / 2 = 150 and (300 - 40) / 2 = 130.
        QCOMPARE(tip->geometry(), QRect(150, 130, 100, 40));
        // The window becomes 3 to 7, so the cell that is the tip's parent is dropped. The tip
        // itself must survive that, since the same widget is expected on the rebuilt page 1.
        view->jumpToPage(5); // page 1 goes
        settle();
        QVERIFY(!view->pageView(1));
        QVERIFY(view->noItemTipView());
        view->jumpToPage(1);
        settle();
        QCOMPARE(tip->parentWidget(), view->pageView(1));
        QCOMPARE(view->pageView(1)->objectName(), QStringLiteral("page1"));
        view->removeNoItemTipView();
        QVERIFY(!view->noItemTipView());
    }

    // Clearing the cache drops the pages and queues no builds: the view stays empty however long
    // the loop runs. loadCache() then builds them again, the current page first.
    void clearCacheThenLoadCacheRebuilds()
    {
        make();
        settle();
        source->built.clear();
        view->clearCache();
        settle();
        QVERIFY(view->pageViews().isEmpty());
        view->loadCache();
        settle();
        QCOMPARE(source->built, (QList<quint32>{1, 2, 3}));
    }

    void goneDataSourceGivesLoadingPage()
    {
        make();
        view->clearCache();
        // The source is destroyed while the view still has it as delegate, so the view must notice
        // that it is gone. It falls back to a total of one page and a loading cell of its own,
        // numbered 1 unlike the placeholders, which carry 0.
        source.reset();
        view->reloadData();
        settle();
        QCOMPARE(view->getTotalPageNumber(), 1u);
        ZorvPagingCellView *page = cellAt(view, 1);
        QVERIFY(page);
        QVERIFY(page->isLoading());
        QCOMPARE(page->pageNumber(), 1u);
    }

    void viewDestroyedWithTimersPending()
    {
        make();
        view->jumpToPage(5);
        window.reset(); // the queued loads must not fire
        settle();
        // Reached only if no queued load touched the destroyed view. Getting here is the whole
        // check.
        QVERIFY(true);
    }

    // Code 0 stores items: 1 and 2 from the static call, then 3 appended by the dynamic one, three
    // in all. Codes -1 and 5 change nothing, so 9 is not added and the empty list doesn't wipe the
    // others.
    void factoryKeepsItemsByCode()
    {
        ZorvPagingViewItemFactory f;
        f.staticOnGetItems(0, {1, 2});
        f.dynamicOnGetItems(-1, {9});
        f.dynamicOnGetItems(0, {3});
        f.staticOnGetItems(5, {});
        QCOMPARE(f.listItems.size(), 3);
        QCOMPARE(std::any_cast<int>(f.listItems.last()), 3);
        f.refresh();
        QVERIFY(f.listItems.isEmpty());
        // The factory used directly, with no subclass, offers no pages: a total of 0 and null for
        // page 1.
        QCOMPARE(f.getTotalPageNum(), 0u);
        QVERIFY(!f.getPageWithPageNo(1));
    }
};

// Supplies main() with the application object that widgets need. The moc output has to be included
// after it because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(TestPagingView)
#include "tst_pagingview.moc"
