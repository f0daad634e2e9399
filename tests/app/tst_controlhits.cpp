// Every button a screen shows takes a touch anywhere in its frame: a hit test at its centre and near
// its corners finds the button itself, not a view laid over it, on each paged screen with the sample
// data over the in-process stand-in.
#include "Barrier.h"
#include "CuratedMenus.h"
#include "CategoryMenu.h"
#include "HotandFastRisingTopicViewController.h"
#include "TopicFromExcellentTopicViewController.h"
#include "ExcellentTopicViewController.h"
#include "ZorvFileSystemUtility.h"
#include "HomeChannelController.h"
#include "HomePageInterestViewController.h"
#include "HomePageViewController.h"
#include "NewComerModalViewController.h"
#include "NewComerViewBased.h"
#include "NewComerViewController.h"
#include "ZorvNavigationController.h"
#include "PagedScreens.h"
#include "SearchTopicViewController.h"
#include "UserFansRoom.h"
#include "UserFavoriteRoom.h"
#include "UserFollowingRoom.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "ZorvWindow.h"

#include <QAbstractButton>
#include <QtTest>
#include <functional>

using Opener = std::function<ZorvViewController *()>;
Q_DECLARE_METATYPE(Opener)

namespace {
// Where a button of `view` does not take a touch in its frame, as "Class name at (x, y) under
// Class/name", in window coordinates.
QStringList coveredButtons(QWidget *view)
{
    QStringList out;
    QWidget *window = view->window();
    for (QAbstractButton *b : view->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->testAttribute(Qt::WA_TransparentForMouseEvents) || b->width() < 6 || b->height() < 6)
            continue;
        // The part its ancestors do not clip (a row scrolled half out of its list).
        const QRect shown = b->visibleRegion().boundingRect();
        if (shown.width() < 6 || shown.height() < 6)
            continue;
        const QRect inner = shown.adjusted(2, 2, -2, -2);
        for (const QPoint &p : {inner.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
            if (!b->visibleRegion().contains(p) || (b->mask().isEmpty() ? false : !b->mask().contains(p)))
                continue;
            const QPoint at = b->mapTo(window, p);
            QWidget *hit = window->childAt(at);
            if (hit == b || b->isAncestorOf(hit))
                continue;
            const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
            out << QStringLiteral("%1 %2 at (%3, %4) under %5/%6")
                       .arg(QString::fromLatin1(b->metaObject()->className()), name)
                       .arg(at.x())
                       .arg(at.y())
                       .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing"),
                            hit ? hit->objectName() : QString());
        }
    }
    return out;
}
} // namespace

class tst_ControlHits : public QObject, public PagedScreens::ScreenHost
{
    Q_OBJECT

private slots:
    void initTestCase() { startStandIn(true); }
    void init()
    {
        QVERIFY(beginCase("bob@zorv.test", "bob-1002"));
        // The first-visit guides lie over the whole screen on purpose; they have tests of their own.
        ZorvFileSystemUtility::persistString(HomePageViewController::kGuideKey, HomePageViewController::kGuideKey);
        ZorvFileSystemUtility::persistString(UserMainRoom::kGuideKey, UserMainRoom::kGuideKey);
    }
    void cleanup() { endCase(); }

    void everyButtonTakesTouchesInItsFrame_data()
    {
        QTest::addColumn<Opener>("open");
        auto channel = [](const QString &title) {
            return Opener([title] { return HomeChannelController::createChannel(title); });
        };
        QTest::newRow("大家都喜欢") << channel(HomeChannelController::kAllLikeTitle);
        QTest::newRow("我关注的更新") << channel(HomeChannelController::kFollowedTitle);
        QTest::newRow("和我兴趣相似的人") << channel(HomeChannelController::kSimilarUsersTitle);
        QTest::newRow("我可能感兴趣的主题") << channel(HomeChannelController::kTopicsTitle);
        QTest::newRow("own room") << Opener([] { return new UserMainRoom("1002", QStringLiteral("我")); });
        QTest::newRow("her room") << Opener([] { return new UserMainRoom("1001", QStringLiteral("Alice")); });
        QTest::newRow("fans") << Opener([] { return new UserFansRoom("1002", QString()); });
        QTest::newRow("followed topics") << Opener([] { return new UserFollowingRoom("1002", QString()); });
        QTest::newRow("likes") << Opener([] { return new UserFavoriteRoom("1002"); });
        QTest::newRow("topic") << Opener([this] {
            const QString node = fx->nodeId("1001", "/旅行照片");
            return new UserThemeRoom("1002", QString(), "1001", node, QStringLiteral("旅行照片"));
        });
        QTest::newRow("excellent topics") << Opener([] { return new ExcellentTopicViewController(QStringLiteral("精品主题")); });
        QTest::newRow("hottest topics") << Opener([] { return new HotandFastRisingTopicViewController(QStringLiteral("最热主题"), {}); });
        QTest::newRow("a category's topics") << Opener([] {
            auto c = std::make_shared<CategoryMenu>();
            c->mCode = QStringLiteral("c");
            c->mName = QStringLiteral("分类");
            return new TopicFromExcellentTopicViewController(QStringLiteral("分类"), c);
        });
        QTest::newRow("topic search") << Opener([] { return new SearchTopicViewController(QStringLiteral("旅行"), FolderMenuList()); });
    }
    void everyButtonTakesTouchesInItsFrame()
    {
        QFETCH(Opener, open);
        ZorvViewController *screen = open();
        QVERIFY(screen);
        ZorvUIManager::showViewControllerWithNavigationController(screen, false);
        QWidget *window = app->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(screen->view()->isVisible());
        // Its first answers are in and shown.
        QVERIFY(clientBarrier());
        QCoreApplication::processEvents();
        const QStringList covered = coveredButtons(screen->view());
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("; "))));
    }

    // The guide of a newcomer: its first page, then its category and topic pages with their paged
    // grids and page bars.
    void newcomerGuideButtons()
    {
        NewComerModalViewController *guide = NewComerModalViewController::showGuide();
        QVERIFY(guide);
        QTRY_VERIFY(guide->view()->isVisible());
        NewComerViewController *previous = nullptr;
        for (int page = 1; page <= 3; ++page) {
            QVERIFY(clientBarrier());
            guide->newComerNav()->finishTransition();
            auto *top = qobject_cast<NewComerViewController *>(guide->newComerNav()->topViewController());
            QVERIFY(top && top != previous);
            previous = top;
            QCoreApplication::processEvents();
            const QStringList covered = coveredButtons(guide->view());
            QVERIFY2(covered.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + covered.join(QStringLiteral("; "))));
            if (page < 3)
                QTest::mouseClick(top->newComerView()->rightBtn(), Qt::LeftButton);
        }
    }
};

QTEST_MAIN(tst_ControlHits)
#include "tst_controlhits.moc"
