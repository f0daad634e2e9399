// The session store against the service client and the stand-in's accounts, end to end.
#include "AccountModel.h"
#include "FeedZorv.h"
#include "QMUserCenterManager.h"
#include "ServiceFixture.h"
#include "User.h"
#include "ZorvNotificationCenter.h"

#include <QtTest>

namespace {
class LoginSpy : public UserListener
{
public:
    std::shared_ptr<User> user;
    QList<qint32> codes;
    // The record is stored before the code, so a test that has seen the list of codes grow can
    // read the user at once.
    void loginRet(const std::shared_ptr<User> &u, qint32 retCode, void *) override
    {
        user = u;
        codes << retCode;
    }
};
} // namespace

class TestSessionFlow : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    std::unique_ptr<AccountModel> model;

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        model = std::make_unique<AccountModel>();
        QString error;
        // On a failure QVERIFY2 leaves initTestCase, and Qt Test then runs none of the test
        // functions, so none meets a server without accounts.
        QVERIFY2(model->loadFixture(QStringLiteral(ZORV_SERVICE_FIXTURES) + "/accounts.json", &error), qPrintable(error));
        model->install(fx->server);
    }

    void quotaRefreshAndSignOutGoThroughTheServiceClient()
    {
        LoginSpy spy;
        QCOMPARE(FeedZorv::instance()->login("alice@zorv.test", "alice-1001", nullptr, &spy), 0);
        // The answer comes through the event loop, which QTRY_COMPARE keeps running; the plain
        // checks below need the callback to have finished.
        QTRY_COMPARE(spy.codes.size(), 1);
        QCOMPARE(spy.codes.first(), 0);
        QVERIFY(spy.user);
        const QString userId = spy.user->mUserId;

        QObject context;
        int changed = 0;
        ZorvNotificationCenter::defaultCenter().addObserver(
            &context, QMUserCenterManager::kSpaceChangedNotification, [&](const ZorvNotification &) { ++changed; });
        QMUserCenterManager::setUserIDString(userId);
        // Zeroed so that the figure compared below has to come from the refresh.
        QMUserCenterManager::setUserSpaceCapability(0);
        // Drops the sign-in's requests, so that the count of one quota request covers the refresh
        // alone.
        fx->server.clearRequests();
        QMUserCenterManager::instance()->refreshUserSpace();
        QTRY_COMPARE(changed, 1);
        QCOMPARE(QMUserCenterManager::getUserSpaceCapability(), spy.user->mAllSize);
        QVERIFY(QMUserCenterManager::getUserSpaceCapability() > 0);
        const auto quota = fx->server.requestsTo("/userInfo/getUserStorage");
        QCOMPARE(quota.size(), 1);
        QCOMPARE(quota.first().query.value("userid"), userId);

        int loggedOut = 0;
        ZorvNotificationCenter::defaultCenter().addObserver(
            &context, QMUserCenterManager::kLogoutNotification, [&](const ZorvNotification &) { ++loggedOut; });
        fx->server.clearRequests();
        QMUserCenterManager::userLogOut();
        // Compared without waiting: the notification has to go out before userLogOut returns,
        // while the request to the service may follow later and is waited for.
        QCOMPARE(loggedOut, 1);
        QTRY_VERIFY(!fx->server.requestsTo("/account/unregister").isEmpty());
        QVERIFY(FeedZorv::instance()->getSessionId().isNull());
        QVERIFY(FeedZorv::instance()->getUserId().isNull());
    }
};

QTEST_MAIN(TestSessionFlow)
#include "tst_sessionflow.moc"
