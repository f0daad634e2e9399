/*
 * Checks the popover, the menu shown inside it, the title bar, the waiting indicator and the busy
 * cover that the main screens share. The popover and menu cases build their widgets directly,
 * while the screen cases push a RecordingScreen onto the navigation stack and click its real
 * buttons. A new app delegate is launched before each test function or data row and torn down
 * after it, so navigation state does not carry over. Results are read from widget frames, image
 * names, delegate counters and the calls the screen recorded. Where a dismissal has to finish
 * before the next presentation or tap, the case waits on dismissalsDone().
 */
#include "DismissalsDone.h"
#include "BasedMainViewController.h"
#include "ScreenShot.h"
#include "MenuView.h"
#include "TestEnv.h"
#include "ViewController.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvNavigationController.h"
#include "ZorvPopoverController.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QPushButton>
#include <QtTest>

namespace {
// Notes each handler call and then runs the base handler, so the real navigation still happens.
// The entry is written first because the base call may take the screen off the stack. Tests read
// calls after such a pop, so they rely on the screen outliving the click.
class RecordingScreen : public BasedMainViewController
{
    Q_OBJECT
public:
    // In call order: "back", "home" or "menu:index:name", for example "menu:2:兴趣相投的人" for the
    // third item.
    QStringList calls;
    void backPrevView() override
    {
        calls.append(QStringLiteral("back"));
        BasedMainViewController::backPrevView();
    }
    void backHomeView() override
    {
        calls.append(QStringLiteral("home"));
        BasedMainViewController::backHomeView();
    }
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &item) override
    {
        calls.append(QStringLiteral("menu:%1:%2").arg(index).arg(item->mMenuName));
        BasedMainViewController::didSelectMenuIndex(index, item);
    }
};

// Counts how often the popover reports its own dismissal, which tells a tap outside from a close
// by the owner.
class PopoverWatcher : public QObject, public ZorvPopoverControllerDelegate
{
public:
    int dismissed = 0;
    void ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *) override { ++dismissed; }
};

// Derives from QObject as well as MenuDelegate because MenuView's delegate setter accepts a plain
// QObject.
class MenuWatcher : public QObject, public MenuDelegate
{
public:
    // One zero-based index and name per tap, in tap order.
    QList<QPair<int, QString>> chosen;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &item) override
    {
        chosen.append({index, item->mMenuName});
    }
};

// Builds new items on each call, so a case can change one, as the layout case does with an icon,
// without touching another case. Only the names are set here.
MenuItemList threeItems()
{
    MenuItemList items;
    for (const char *name : {"大家都喜欢", "我关注的更新", "兴趣相投的人"}) {
        auto item = std::make_shared<MenuItem>();
        item->mMenuName = QString::fromUtf8(name);
        items.append(item);
    }
    return items;
}
} // namespace

class tst_BaseScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void popoverPlacement_data();
    void popoverPlacement();
    void popoverTapsAndDismissal();
    void popoverWithoutContentOrParent();
    void menuViewLayoutAndChoice();
    void menuWithoutDelegateIgnoresTaps();
    void screenFrame();
    void titleSizing_data();
    void titleSizing();
    void titleBarFrames_data();
    void titleBarFrames();
    void titleWithoutMenuDoesNothing();
    void titleMenuOpensAndChooses();
    void backAndHomeButtons();
    void waitingIndicatorCounts();
    void busyCover();

private:
    RecordingScreen *pushScreen(const QString &title, const MenuItemList &menu);

    // Declared before mDelegate, so it is destroyed after it; members go in reverse order of
    // declaration.
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
};

void tst_BaseScreens::initTestCase()
{
    // The environment, the time factor and the reachability status are set once, before the first
    // delegate is launched in init().
    mEnv = std::make_unique<TestEnv>();
    ZorvTimeScale::setFactor(0.02);
    ZorvReachability::setSimulatedStatus(1);
}

void tst_BaseScreens::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no case runs on a delegate
    // that did not launch.
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
    // The start page's sign-in screen (nothing remembered) off the stack.
    mDelegate->navController()->popToRootViewControllerAnimated(false);
}

void tst_BaseScreens::cleanup()
{
    // The delegate goes first, since its teardown may queue deleteLater() calls. Sending the
    // deferred deletes then carries them out here instead of during the next case.
    mDelegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Title and menu are set before the push, so a case also covers values given before the view
// exists. The caller gets a plain pointer and does not delete the screen.
RecordingScreen *tst_BaseScreens::pushScreen(const QString &title, const MenuItemList &menu)
{
    auto *screen = new RecordingScreen;
    screen->setTitle(title);
    screen->setTitleMenuArray(menu);
    ZorvUIManager::showViewControllerWithNavigationController(screen, false);
    return screen;
}

// All rows use content of 306 x 200. The wanted origin is centred under the anchor and 10 points
// above its bottom, then it is moved to stay inside the 1024 x 768 parent.
void tst_BaseScreens::popoverPlacement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("origin");
    // The anchor's centre 500 less half of 306 gives 347; its bottom 150 less 10 gives 140.
    QTest::newRow("centred under the anchor") << QRect(400, 100, 200, 50) << QPoint(347, 140);
    // Centring would give 980 - 153 = 827, so the right limit 1024 - 5 - 306 = 713 applies.
    QTest::newRow("near the right edge") << QRect(950, 100, 60, 40) << QPoint(713, 130);
    // Centring would give 20 - 153 = -133, so the left margin of 5 applies.
    QTest::newRow("near the left edge") << QRect(0, 100, 40, 40) << QPoint(5, 130);
    // The wanted top is 760 - 10 = 750, but the popover is 244 high, so it moves up to 768 - 244 =
    // 524.
    QTest::newRow("near the bottom edge") << QRect(400, 740, 100, 20) << QPoint(297, 524);
    // The wanted top is -20 - 10 = -30, which is held at 0; there is no margin at the top.
    QTest::newRow("above the top edge") << QRect(400, -30, 100, 10) << QPoint(297, 0);
}

// Presents without animation, so the final frames can be read at once. The popover is declared
// after its parent widget and so is destroyed before it.
void tst_BaseScreens::popoverPlacement()
{
    QFETCH(QRect, anchor);
    QFETCH(QPoint, origin);
    QWidget parent;
    parent.resize(1024, 768);
    auto *content = new QWidget;
    content->resize(306, 200);
    ZorvPopoverController popover(content);
    popover.presentZorvPopoverFromRect(anchor, &parent, false);
    QVERIFY(popover.isPresented());
    QCOMPARE(popover.view()->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(popover.headerView()->geometry(), QRect(origin, QSize(306, 25)));
    QCOMPARE(popover.midView()->geometry(), QRect(origin + QPoint(0, 25), QSize(306, 200)));
    QCOMPARE(content->geometry(), QRect(origin + QPoint(0, 25), QSize(306, 200)));
    // The footer starts at 25 + 200 - 6 = 219 below the origin, which makes the whole popover 219
    // + 25 = 244 high.
    QCOMPARE(popover.footerView()->geometry(), QRect(origin + QPoint(0, 219), QSize(306, 25)));
    // Inside the parent on every side; the bottom piece lies over the content's lowest 6 points.
    const QRect all = popover.headerView()->geometry() | popover.footerView()->geometry();
    QVERIFY(parent.rect().contains(all));
    // QRect::right() is left + width - 1, so a popover against the 5 point margin ends at 713 +
    // 306 - 1 = 1018.
    QVERIFY(all.right() <= 1024 - 5 - 1);
    // Qt paints sibling widgets in the order of children(), later ones on top, so a higher index
    // means the footer covers the content.
    const QList<QObject *> order = popover.view()->children();
    QVERIFY(order.indexOf(popover.footerView()) > order.indexOf(content));
    // Without images the pieces are black.
    QCOMPARE(popover.headerView()->backgroundColor(), QColor(Qt::black));
    QCOMPARE(popover.footerView()->backgroundColor(), QColor(Qt::black));
}

// Closes the popover three times: by a tap on the frame art, by a tap far away and by its owner.
// Only the two taps may raise the watcher's count.
void tst_BaseScreens::popoverTapsAndDismissal()
{
    QWidget parent;
    parent.resize(1024, 768);
    parent.show();
    auto *content = new QPushButton;
    content->resize(306, 132);
    PopoverWatcher watcher;
    ZorvPopoverController popover(content, ZorvImage::named(QStringLiteral("zorvPop_top")),
                                  ZorvImage::named(QStringLiteral("zorvPop_mid")),
                                  ZorvImage::named(QStringLiteral("zorvPop_down")));
    popover.setMDelegate(&watcher);
    popover.presentZorvPopoverFromRect(QRect(400, 0, 200, 50), &parent, true);
    // With images given the pieces have a clear background, unlike the black of a popover without
    // images.
    QVERIFY(popover.headerView()->backgroundColor().alpha() == 0);
    QCOMPARE(popover.headerView()->image().name(), QStringLiteral("zorvPop_top"));

    // A tap on the content keeps it open.
    QTest::mouseClick(content, Qt::LeftButton);
    QVERIFY(popover.isPresented());
    QCOMPARE(watcher.dismissed, 0);
    // A tap on the frame art goes through to the layer and closes it.
    const QPoint onArt = popover.headerView()->geometry().center();
    // childAt() finds the widget a real click would reach. It has to be the tap layer, not the
    // header art above it, and the point is then mapped into that layer's coordinates.
    QWidget *hit = popover.view()->childAt(onArt);
    QCOMPARE(hit, popover.tapLayer());
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(popover.view(), onArt));
    QVERIFY(!popover.isPresented());
    QCOMPARE(watcher.dismissed, 1);

    // Presented again, once the last one has faded; a tap far away closes it and tells the delegate once.
    QVERIFY(dismissalsDone());
    popover.presentZorvPopoverFromRect(QRect(400, 0, 200, 50), &parent, true);
    // Well outside the popover, which here spans x 347 to 652 and y 40 to 215.
    QTest::mouseClick(popover.tapLayer(), Qt::LeftButton, {}, QPoint(900, 700));
    QVERIFY(!popover.isPresented());
    QCOMPARE(watcher.dismissed, 2);

    // Its owner closing it does not tell the delegate.
    popover.presentZorvPopoverFromRect(QRect(400, 0, 200, 50), &parent, true);
    popover.dismissZorvPopoverAnimated(true);
    QVERIFY(!popover.isPresented());
    // Still 2: the count from the two taps is unchanged.
    QCOMPARE(watcher.dismissed, 2);
}

// Leaves out the content first and the parent second, so each refusal is met on its own.
// Presenting must then leave isPresented() false.
void tst_BaseScreens::popoverWithoutContentOrParent()
{
    QWidget parent;
    ZorvPopoverController empty(nullptr);
    empty.presentZorvPopoverFromRect(QRect(0, 0, 10, 10), &parent, false);
    QVERIFY(!empty.isPresented());
    ZorvPopoverController noParent(new QWidget);
    noParent.presentZorvPopoverFromRect(QRect(0, 0, 10, 10), nullptr, false);
    QVERIFY(!noParent.isPresented());
}

// Each item takes 291 x 66. Three items give a height of 3 * 66 = 198, and the 306 width leaves 7
// points to the left of the buttons and 8 to the right.
void tst_BaseScreens::menuViewLayoutAndChoice()
{
    MenuWatcher watcher;
    MenuItemList items = threeItems();
    // Only the first item gets an icon, so the case sees a button with one and a button without.
    items[0]->mMenuIcon = ZorvImage::named(QStringLiteral("hint_icon_right"));
    MenuView menu(QSize(291, 66), items);
    menu.setMMenuDelegate(&watcher);
    QCOMPARE(menu.geometry(), QRect(0, 0, 306, 198));
    menu.show();
    const auto buttons = menu.mMenuViewArray();
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons.at(1)->geometry(), QRect(7, 66, 291, 66));
    QCOMPARE(buttons.at(1)->title(), QStringLiteral("我关注的更新"));
    QCOMPARE(buttons.at(1)->titleColor(), QColor(Qt::black));
    QCOMPARE(buttons.at(1)->backgroundImage(ZorvButton::Normal).name(), QStringLiteral("menu_normal"));
    QCOMPARE(buttons.at(1)->backgroundImage(ZorvButton::Highlighted).name(), QStringLiteral("menu_hover"));
    QCOMPARE(buttons.at(0)->image().name(), QStringLiteral("hint_icon_right"));
    QVERIFY(buttons.at(1)->image().isNull());
    const auto lines = menu.findChildren<ZorvImageView *>(QStringLiteral("menuLine"));
    // Lines stand between items, at 66 and 132, so three items have two and none follows the last.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0)->geometry(), QRect(0, 66, 291, 1));
    QCOMPARE(lines.at(1)->geometry(), QRect(0, 132, 291, 1));
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QCOMPARE(watcher.chosen, (QList<QPair<int, QString>>{{1, QStringLiteral("我关注的更新")}}));

    // Without items the menu has no size at all, not a strip 306 wide and 0 high.
    MenuView empty(QSize(291, 66), {});
    QCOMPARE(empty.geometry(), QRect(0, 0, 0, 0));
}

// Taps with a delegate that is no MenuDelegate, and then with none. There is nothing to compare;
// the case passes if both taps return without a crash.
void tst_BaseScreens::menuWithoutDelegateIgnoresTaps()
{
    QObject notADelegate;
    MenuView menu(QSize(291, 66), threeItems());
    menu.setMMenuDelegate(&notADelegate);
    menu.show();
    QTest::mouseClick(menu.mMenuViewArray().at(0), Qt::LeftButton);
    menu.setMMenuDelegate(nullptr);
    QTest::mouseClick(menu.mMenuViewArray().at(0), Qt::LeftButton);
}

// The parts must add up: 20 for the status bar and 748 for the view make 768, head 53 and body 695
// make 748, and the art's 786 and 238 make 1024.
void tst_BaseScreens::screenFrame()
{
    RecordingScreen *screen = pushScreen(QStringLiteral("我的空间"), {});
    QWidget *v = screen->view();
    // The navigation controller's view lies below the status bar and the screen fills it.
    QCOMPARE(QRect(v->mapTo(v->window(), QPoint(0, 0)), v->size()), QRect(0, 20, 1024, 748));
    QCOMPARE(screen->mHeadView()->geometry(), QRect(0, 0, 1024, 53));
    QCOMPARE(screen->mBodyView()->geometry(), QRect(0, 53, 1024, 695));
    // Direct children only, so image views deeper down, such as those inside the title bar, do not
    // enter the count.
    const auto art = screen->mHeadView()->findChildren<ZorvImageView *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(art.size(), 2);
    QCOMPARE(art.at(0)->image().name(), QStringLiteral("nav"));
    QCOMPARE(art.at(0)->geometry(), QRect(0, 0, 786, 53));
    QCOMPARE(art.at(1)->image().name(), QStringLiteral("nav_footer"));
    QCOMPARE(art.at(1)->geometry(), QRect(786, 0, 238, 53));
    // The head's right end is plain and goes on from its left part without a seam: the rooms' buttons
    // sit there (upload at 870, "…" at 964), and a long title or the search field runs across x 786.
    const QImage head = art.at(0)->grab().toImage();
    const QImage footer = art.at(1)->grab().toImage();
    // For each row, the footer's first pixel must equal the head's last one, and the rest of the
    // row must repeat that first pixel. A failure names the row, or the x and y.
    for (int y = 0; y < footer.height(); ++y) {
        QVERIFY2(footer.pixel(0, y) == head.pixel(head.width() - 1, y), qPrintable(QString::number(y)));
        for (int x = 0; x < footer.width(); ++x)
            QVERIFY2(footer.pixel(x, y) == footer.pixel(0, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    QCOMPARE(screen->mTitleView()->parentWidget(), screen->mHeadView());
    QCOMPARE(screen->mTitleView()->geometry(), QRect(0, 0, 1024, 53));
    // The title given before the view loaded reached the bar.
    QCOMPARE(screen->mTitleView()->mTitleBtn()->title(), QStringLiteral("我的空间"));
    QCOMPARE(screen->mTitleView()->mTitleBtn()->title(ZorvButton::Highlighted), QStringLiteral("我的空间"));
    // A title set after the view has loaded must reach the bar too.
    screen->setTitle(QStringLiteral("收藏"));
    QCOMPARE(screen->mTitleView()->mTitleBtn()->title(), QStringLiteral("收藏"));
}

// Tests both sides of the bounds 180, 270 and 500. A width exactly on a bound takes the larger
// size, so 180 gives 276 where 179 gives 183.
void tst_BaseScreens::titleSizing_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("hover");
    QTest::newRow("179") << 179.0 << 183 << "title_hover_small";
    QTest::newRow("180") << 180.0 << 276 << "title_hover_big";
    QTest::newRow("269.9") << 269.9 << 276 << "title_hover_big";
    QTest::newRow("270") << 270.0 << 500 << "title_hover_500";
    QTest::newRow("499") << 499.0 << 500 << "title_hover_500";
    // The number in the image's name is not the button's width: title_hover_600 goes with 550.
    QTest::newRow("500") << 500.0 << 550 << "title_hover_600";
}

void tst_BaseScreens::titleSizing()
{
    QFETCH(double, width);
    QFETCH(int, button);
    QFETCH(QString, hover);
    const MainTitleView::TitleSizing s = MainTitleView::titleSizingForTextWidth(width);
    QCOMPARE(s.buttonWidth, button);
    QCOMPARE(s.hoverImage.name(), hover);
}

// Buttons are centred on the 1024 bar: (1024 - 183) / 2 gives 420 after rounding down, and (1024 -
// 550) / 2 gives 237. The long title has 32 characters, about 768 points at 24 pixels each, well
// past the 500 bound.
void tst_BaseScreens::titleBarFrames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QString>("hover");
    QTest::newRow("short") << QStringLiteral("首页") << QRect(420, 0, 183, 50) << "title_hover_small";
    QTest::newRow("long") << QString(QStringLiteral("非常长的标题文字")).repeated(4) << QRect(237, 0, 550, 50)
                          << "title_hover_600";
}

void tst_BaseScreens::titleBarFrames()
{
    QFETCH(QString, title);
    QFETCH(QRect, button);
    QFETCH(QString, hover);
    RecordingScreen *screen = pushScreen(title, threeItems());
    MainTitleView *bar = screen->mTitleView();
    QCOMPARE(bar->mBackBtn()->geometry(), QRect(10, 3, 48, 48));
    QCOMPARE(bar->mBackBtn()->image().name(), QStringLiteral("back_normal"));
    QCOMPARE(bar->mBackBtn()->image(ZorvButton::Highlighted).name(), QStringLiteral("back_hover"));
    // Starts where the back button ends, at 10 + 48 = 58.
    QCOMPARE(bar->mHomeBtn()->geometry(), QRect(58, 3, 48, 48));
    QCOMPARE(bar->mHomeBtn()->image().name(), QStringLiteral("home_normal"));
    QCOMPARE(bar->mHomeBtn()->image(ZorvButton::Highlighted).name(), QStringLiteral("home_hover"));
    QCOMPARE(bar->mTitleBtn()->geometry(), button);
    QCOMPARE(bar->mTitleBtn()->font().pixelSize(), 24);
    // The hover art depends on the menu pushed with this screen; without items it stays null, as
    // titleWithoutMenuDoesNothing checks.
    QCOMPARE(bar->mTitleBtn()->backgroundImage(ZorvButton::Highlighted).name(), hover);
    QVERIFY(bar->mDownIcon()->isVisible());
    QCOMPARE(bar->mDownIcon()->size(), QSize(18, 18));
    QCOMPARE(bar->mDownIcon()->image().name(), QStringLiteral("down_normal"));
    // The arrow stands just right of the text as drawn (a long one cut in its middle to 550 points), on the
    // title's centre line.
    const QFontMetrics fm(bar->mTitleBtn()->font());
    const qreal w = fm.horizontalAdvance(fm.elidedText(title, Qt::ElideMiddle, 550));
    // 512 is the bar's middle, and half the text plus 10 leads to the arrow's centre. The arrow is
    // 18 wide, so its left edge stands about 1 point past the text. The tolerance covers rounding
    // to whole points.
    QVERIFY(qAbs(bar->mDownIcon()->geometry().center().x() - (512 + w / 2 + 10)) <= 2);
    QVERIFY(qAbs(bar->mDownIcon()->geometry().center().y() - 25) <= 1);
}

// An empty menu means no arrow and no hover art, and a tap on the title must create neither a
// popover nor a menu.
void tst_BaseScreens::titleWithoutMenuDoesNothing()
{
    RecordingScreen *screen = pushScreen(QStringLiteral("首页"), {});
    MainTitleView *bar = screen->mTitleView();
    QVERIFY(!bar->mDownIcon()->isVisible());
    QVERIFY(bar->mTitleBtn()->backgroundImage(ZorvButton::Highlighted).isNull());
    QTest::mouseClick(bar->mTitleBtn(), Qt::LeftButton);
    QVERIFY(!bar->mMenuPopover());
    QVERIFY(!bar->mMenu());
    QVERIFY(screen->calls.isEmpty());
}

// Follows the popover through its life: choosing an item closes it but keeps the object for reuse,
// while a tap outside closes it and makes the bar let go of both popover and menu, so the next tap
// builds new ones.
void tst_BaseScreens::titleMenuOpensAndChooses()
{
    RecordingScreen *screen = pushScreen(QStringLiteral("大家都喜欢"), {});
    // The menu can come after the bar exists.
    screen->setTitleMenuArray(threeItems());
    MainTitleView *bar = screen->mTitleView();
    QVERIFY(bar->mDownIcon()->isVisible());

    QTest::mouseClick(bar->mTitleBtn(), Qt::LeftButton);
    ZorvPopoverController *popover = bar->mMenuPopover();
    QVERIFY(popover && popover->isPresented());
    // The parent is the screen's whole view. Inside the 53 point head the menu would be clipped,
    // because Qt clips a child widget to its parent.
    QCOMPARE(popover->view()->parentWidget(), screen->view());
    MenuView *menu = bar->mMenu();
    QVERIFY(menu);
    QCOMPARE(menu->geometry().size(), QSize(306, 198));
    QCOMPARE(popover->headerView()->image().name(), QStringLiteral("zorvPop_top"));
    QCOMPARE(popover->midView()->image().name(), QStringLiteral("zorvPop_mid"));
    QCOMPARE(popover->footerView()->image().name(), QStringLiteral("zorvPop_down"));
    // Under the title button: centred on it, 10 points above its bottom.
    const QRect t = bar->mTitleBtn()->geometry();
    // The bar and the popover's layer both start at the view's top left, so their coordinates
    // compare directly. 153 is half the menu's 306.
    QCOMPARE(popover->headerView()->geometry().topLeft(), QPoint(t.x() + t.width() / 2 - 153, t.y() + t.height() - 10));
    saveScreen(mDelegate->window(), QStringLiteral("basescreen-title-menu.png"));

    QTest::mouseClick(menu->mMenuViewArray().at(2), Qt::LeftButton);
    QCOMPARE(screen->calls, QStringList{QStringLiteral("menu:2:兴趣相投的人")});
    QVERIFY(!popover->isPresented());
    // Kept for the next open.
    QCOMPARE(bar->mMenuPopover(), popover);

    // Through the arrow this time; an outside tap drops the popover and the menu.
    QVERIFY(dismissalsDone());
    QTest::mouseClick(bar->mDownIcon(), Qt::LeftButton);
    QVERIFY(popover->isPresented());
    // The raw pointer may dangle after the outside tap, so the QPointer, which turns null on
    // deletion, is what gets checked afterwards.
    QPointer<ZorvPopoverController> guard(popover);
    QTest::mouseClick(popover->tapLayer(), Qt::LeftButton, {}, QPoint(100, 600));
    QVERIFY(!bar->mMenuPopover());
    QVERIFY(!bar->mMenu());
    // The bar forgets the popover at once, but the object may go later through the event loop,
    // hence the wait.
    QTRY_VERIFY(guard.isNull());
    // Still only the earlier choice: the outside tap chose nothing.
    QCOMPARE(screen->calls.size(), 1);
    QVERIFY(dismissalsDone());
    QTest::mouseClick(bar->mTitleBtn(), Qt::LeftButton);
    QVERIFY(bar->mMenuPopover() && bar->mMenuPopover()->isPresented());
}

void tst_BaseScreens::backAndHomeButtons()
{
    RecordingScreen *first = pushScreen(QStringLiteral("一"), {});
    RecordingScreen *second = pushScreen(QStringLiteral("二"), {});
    ZorvNavigationController *nav = mDelegate->navController();
    // The root plus the two screens pushed here.
    QCOMPARE(nav->viewControllers().size(), 3);
    QTest::mouseClick(second->mTitleView()->mBackBtn(), Qt::LeftButton);
    QCOMPARE(second->calls, QStringList{QStringLiteral("back")});
    // The stack changes at once, while the view below may appear only when the transition ends, so
    // its visibility is waited for.
    QCOMPARE(nav->topViewController(), first);
    QTRY_VERIFY(first->view()->isVisible());

    pushScreen(QStringLiteral("三"), {});
    RecordingScreen *top = static_cast<RecordingScreen *>(nav->topViewController());
    QTest::mouseClick(top->mTitleView()->mHomeBtn(), Qt::LeftButton);
    QCOMPARE(top->calls, QStringList{QStringLiteral("home")});
    // Home leaves from above the first screen and must go straight to the root, not one screen
    // back.
    QCOMPARE(nav->topViewController(), mDelegate->viewController());
    QTRY_VERIFY(mDelegate->viewController()->startPage()->view()->isVisible());
}

// Shows and dismissals are counted: two shows share one indicator, and it keeps running until the
// second dismissal brings the count to zero.
void tst_BaseScreens::waitingIndicatorCounts()
{
    RecordingScreen *screen = pushScreen(QStringLiteral("等待"), {});
    screen->showWaitingBar();
    screen->showWaitingBar();
    QCOMPARE(screen->waitingBarShowCount(), 2);
    QPointer<ZorvActivityIndicatorView> bar = screen->waitingBar();
    QVERIFY(bar && bar->isAnimating());
    // 482 is (1024 - 60) / 2 and 354 is (768 - 60) / 2, taken from the full window height and not
    // from the view's 748.
    QCOMPARE(bar->geometry(), QRect(482, 354, 60, 60));
    QCOMPARE(bar->parentWidget(), screen->view());
    QCOMPARE(screen->view()->findChildren<ZorvActivityIndicatorView *>(QStringLiteral("waitingBar")).size(), 1);
    screen->dismissWaitingBar();
    QVERIFY(bar && bar->isAnimating());
    screen->dismissWaitingBar();
    QCOMPARE(screen->waitingBarShowCount(), 0);
    // The last dismissal deletes the indicator straight away, with no turn of the event loop in
    // between.
    QVERIFY(bar.isNull());
    // An unpaired dismissal keeps the count at zero; the next show builds a new indicator.
    screen->dismissWaitingBar();
    QCOMPARE(screen->waitingBarShowCount(), 0);
    screen->showWaitingBar();
    QVERIFY(screen->waitingBar());
    QCOMPARE(screen->waitingBarShowCount(), 1);
}

// Unlike the waiting indicator, the cover is not counted: after two shows one hide removes it, and
// a further hide does nothing.
void tst_BaseScreens::busyCover()
{
    RecordingScreen *screen = pushScreen(QStringLiteral("忙"), {});
    screen->showActivity();
    screen->showActivity();
    QCOMPARE(screen->view()->findChildren<QWidget *>(QStringLiteral("screenBusyCover")).size(), 1);
    QCOMPARE(screen->activityCover()->geometry(), QRect(0, 0, 1024, 748));
    auto *spinner = screen->activityCover()->findChild<ZorvActivityIndicatorView *>();
    // Centred in the 1024 x 748 cover: (1024 - 36) / 2 = 494 and (748 - 36) / 2 = 356.
    QCOMPARE(spinner->geometry(), QRect(494, 356, 36, 36));
    QCOMPARE(spinner->style(), ZorvActivityIndicatorView::Gray);
    screen->hideActivity();
    QVERIFY(!screen->activityCover());
    screen->hideActivity();
}

QTEST_MAIN(tst_BaseScreens)
#include "tst_basescreens.moc"
