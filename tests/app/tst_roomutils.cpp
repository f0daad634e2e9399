// Room utilities and the portrait that opens a user's home room, on the real navigation stack.
#include "FeedZorv.h"
#include "TestEnv.h"
#include "UserHomeUtil.h"
#include "UserMainRoom.h"
#include "UserPortraitView.h"
#include "ZorvApplication.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QtTest>

// Each row runs against a freshly launched application: init() builds and launches it, cleanup()
// tears it down, and the signed-in user in FeedZorv is the state they share. Jump notifications
// are collected in jumps, so a tap can be checked by what it posts as well as by what it pushes.
class TestRoomUtils : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, so at destruction the application goes before the environment it ran in.
    std::unique_ptr<zorv_ipadAppDelegate> app;
    QStringList jumps;

    int stackSize() { return int(ZorvUIManager::mainNavigationController()->viewControllers().size()); }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        ZorvTimeScale::setFactor(0.02);
        ZorvReachability::setSimulatedStatus(1);
        ZorvNotificationCenter::defaultCenter().addObserver(this, QStringLiteral("Jump_to_User_Notification"),
                                                            [this](const auto &n) { jumps << n.object.toString(); });
    }
    // The user is cleared before the launch, because the previous row may have left one signed in
    // and the FeedZorv instance is shared by all rows.
    void init()
    {
        jumps.clear();
        FeedZorv::instance()->setUserId(QString(), QString());
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
    }
    // Objects handed to deleteLater() during the teardown are deleted here and not in the middle
    // of the next row.
    void cleanup()
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void currentUser_data()
    {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("mine");
        QTest::newRow("nobody signed in") << QString() << "1001" << false;
        QTest::newRow("nobody, no id") << QString() << QString() << false;
        QTest::newRow("no id") << "1001" << QString() << false;
        QTest::newRow("the same id") << "1001" << "1001" << true;
        // The signed-in id is a prefix of this one, so comparing only the beginning would wrongly
        // match.
        QTest::newRow("another id") << "1001" << "10011" << false;
    }
    void currentUser()
    {
        QFETCH(QString, signedIn);
        QFETCH(QString, asked);
        QFETCH(bool, mine);
        FeedZorv::instance()->setUserId(signedIn, signedIn.isNull() ? QString() : QStringLiteral("s"));
        QCOMPARE(UserHomeUtil::isCurUser(asked), mine);
    }

    void noItemsViewOfARoom()
    {
        std::unique_ptr<promotedView> view(UserHomeUtil::getNullContentViewForUser("1001", QStringLiteral("还没有文件")));
        QCOMPARE(view->geometry(), QRect(0, 5, 1024, 630));
        // A null user id must give the same frame as a real one. The unique_ptr deletes each view,
        // so no other owner may do so.
        std::unique_ptr<promotedView> other(UserHomeUtil::getNullContentViewForUser(QString(), QStringLiteral("还没有文件")));
        QCOMPARE(other->geometry(), view->geometry());
    }

    void portraitTapOpensTheUsersRoom_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no user id") << QString() << false;
        QTest::newRow("another user") << "2002" << true;
        QTest::newRow("the signed-in user") << "1001" << true;
    }
    void portraitTapOpensTheUsersRoom()
    {
        QFETCH(QString, userId);
        QFETCH(bool, opens);
        FeedZorv::instance()->setUserId("1001", "s1");
        QWidget *top = ZorvUIManager::getNavigationControllerTopViewController()->view();
        // The top view is the parent and deletes the portrait. The click below lands at (24, 24),
        // the middle of its 48 by 48 square.
        auto *portrait = new UserPortraitView(QRect(18, 12, 48, 48), top);
        portrait->setUserId(userId);
        portrait->setNickName(QStringLiteral("小明"));
        portrait->show();
        const int before = stackSize();
        QTest::mouseClick(portrait, Qt::LeftButton, {}, QPoint(24, 24));
        // With a user id the tap pushes one room, with a null id nothing; the stack and the jump
        // list must agree.
        QCOMPARE(stackSize(), before + (opens ? 1 : 0));
        QCOMPARE(jumps, opens ? QStringList{userId} : QStringList{});
        if (opens) {
            auto *room = qobject_cast<UserMainRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
            QVERIFY(room);
            QCOMPARE(room->mUserId, userId);
            // One's own room calls its user "我".
            QCOMPARE(room->mUserNickName, userId == "1001" ? QStringLiteral("我") : QStringLiteral("小明"));
        }
    }
};

QTEST_MAIN(TestRoomUtils)
#include "tst_roomutils.moc"
