/*
 * Drives the app through a first sign-in, the newcomer guide and a sign-out, with a running
 * service answering the requests. The first case signs in, picks categories and topics, then asks
 * the service what was stored; the second takes over the session the first left behind, so the
 * order of the slots matters. Probe receives the answers to the direct queries, and the small
 * lookup methods find the guide's current page and tiles afresh, as these change with each click.
 */
#include "E2eApp.h"

#include "AccountView.h"
#include "GridFactory.h"
#include "GridPagingCellView.h"
#include "HintRecorder.h"
#include "ItemView.h"
#include <QElapsedTimer>
#include "QMUserCenterManager.h"
#include <QLabel>
#include "ModalViewController.h"
#include "MoreController.h"
#include "MyStatus.h"
#include "NewComerModalViewController.h"
#include "NewComerViewController.h"
#include "NewComerViewSecondPage.h"
#include "NewComerViewThirdPage.h"
#include "NewbieTask.h"
#include "NewbieTaskCategoryItemView.h"
#include "NewbieTaskQuery.h"
#include "StartPageView.h"
#include "User.h"
#include "ZorvListCell.h"
#include "ZorvModalViewManager.h"
#include "ZorvPagingView.h"

using namespace SignInTest;

namespace {
const QString kAccount = QStringLiteral("alice@zorv.test");
const QString kPassword = QStringLiteral("alice-1001");

// Collects the answers of the follow-state and task queries.
struct Probe : FollowListener, newbieTaskListener {
    // Follow state by node id (the answers may come in any order).
    QMap<QString, qint32> followStates;
    // The starting values cannot be mistaken for an answer: 0 would mean success as a code, and
    // the status is written only when a task has come back.
    int taskAnswers = 0;
    qint32 taskStatus = -1;
    qint32 taskCode = -999;
    qint32 getMyStatusRet(const std::shared_ptr<MyStatus> &status, qint32 retCode, void *) override
    {
        // A failed answer adds nothing, so a wait on the map's size runs into its timeout instead
        // of passing. Two answers for the same node id count once.
        if (retCode == 0 && status)
            followStates.insert(status->mNodeId, status->mStatus);
        return 0;
    }
    void newbieTaskQueryRet(qint32 retCode, const std::shared_ptr<NewbieTaskQuery> &state, void *) override
    {
        // Failures are counted too, which lets the sign-out case wait for a refusal and then read
        // its code. The status comes from the last task in the list; the queries here ask for a
        // single one.
        ++taskAnswers;
        taskCode = retCode;
        if (retCode == 0 && state && !state->mNewbieTaskList.isEmpty())
            taskStatus = state->mNewbieTaskList.last()->mTaskStatus;
    }
};
} // namespace

// The More screen and the newcomer guide against the zorv-service executable.
class tst_MoreEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void firstSignInRunsTheGuide();
    void signOutFromTheAccountPane();

private:
    // Returns the first guide among the presented dialogs, or null, so it serves both to wait for
    // the guide and to wait until it has closed.
    NewComerModalViewController *shownGuide() const;
    NewComerViewBased *guidePage() const;
    QList<ItemView *> tiles(ZorvPagingView *paging) const;

    E2eApp mE2e;
    HintRecorder mHints;
    // Bound to the pointer inside mE2e, not to an app, so it sees the app once launch() has filled
    // it. mE2e has to be declared first, because members are initialised in declaration order.
    std::unique_ptr<App> &mApp = mE2e.app;
};

void tst_MoreEndToEnd::initTestCase()
{
    // The app is not launched yet, since the setting below has to be in place before it starts.
    // start() returns an error text, empty on success.
    const QString failed = mE2e.start({.launch = false});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    mE2e.env->setSetting(QStringLiteral("forms/emailDomains"), kDomains);
    QVERIFY(mE2e.launch());
    LoginViewController::setNewComerOpener([] { NewComerModalViewController::showGuide(); });
}

void tst_MoreEndToEnd::cleanupTestCase()
{
    // The hook is cleared before the app stops, so no later sign-in can open a guide.
    LoginViewController::setNewComerOpener({});
    mE2e.stop();
}

NewComerModalViewController *tst_MoreEndToEnd::shownGuide() const
{
    for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
        if (auto *g = qobject_cast<NewComerModalViewController *>(d))
            return g;
    return nullptr;
}

NewComerViewBased *tst_MoreEndToEnd::guidePage() const
{
    NewComerModalViewController *guide = shownGuide();
    if (!guide || !guide->newComerNav())
        return nullptr;
    // A page change may still be sliding. Finishing it first makes the top controller the page
    // that is going to stay; callers fetch the page again after each click on its button.
    guide->newComerNav()->finishTransition();
    auto *c = qobject_cast<NewComerViewController *>(guide->newComerNav()->topViewController());
    return c ? c->newComerView() : nullptr;
}

QList<ItemView *> tst_MoreEndToEnd::tiles(ZorvPagingView *paging) const
{
    // An empty list when the page has not been built, so callers can poll on the size.
    auto *cell = qobject_cast<GridPagingCellView *>(paging->pageView(1));
    return cell ? cell->itemViews() : QList<ItemView *>();
}

void tst_MoreEndToEnd::firstSignInRunsTheGuide()
{
    QVERIFY2(mE2e.signIn(kAccount, kPassword), qPrintable(alertTexts().join(',')));
    // The guide opens only after the service has answered the sign-in, hence the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(shownGuide(), 20000);
    click(guidePage()->rightBtn());
    auto *second = qobject_cast<NewComerViewSecondPage *>(guidePage());
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(tiles(second->pagingView()).size() == 4, 20000);
    // Two categories: 旅行 (a topic of one's own and one of another user) and 音乐, none of whose
    // topics the user follows yet.
    QList<QString> names;
    // Names are gathered in tile order, so the index of a name is also the index of its tile and
    // the test does not depend on how the service sorts the categories.
    for (ItemView *t : tiles(second->pagingView()))
        names << qobject_cast<NewbieTaskCategoryItemView *>(t)->taskCategoryData()->mName;
    click(tiles(second->pagingView()).at(int(names.indexOf(QStringLiteral("旅行")))));
    click(tiles(second->pagingView()).at(int(names.indexOf(QStringLiteral("音乐")))));
    QCOMPARE(second->selectedArray().size(), 2);
    click(second->rightBtn());
    auto *third = qobject_cast<NewComerViewThirdPage *>(guidePage());
    QVERIFY(third);
    // Two waits: first for the data, then for the tiles, which have to match the number of items
    // before one can be clicked.
    QTRY_VERIFY_WITH_TIMEOUT(third->isDataOver(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(tiles(third->pagingView()).size() == int(third->gridFactory()->listItems.size()), 20000);
    // Read before any click, this holds the topics that come ticked. The user's own topic in the
    // travel category must not be among them, as the loop below checks by owner.
    const QList<std::shared_ptr<SzFolder>> offered = third->selectedTopicArray();
    QVERIFY2(offered.size() >= 2, qPrintable(QString::number(offered.size())));
    for (const auto &t : offered)
        QVERIFY(t->mUserId != QStringLiteral("1001"));
    // One topic unticked.
    QTRY_VERIFY(tiles(third->pagingView()).first()->mIsSelected());
    click(tiles(third->pagingView()).first());
    const QList<std::shared_ptr<SzFolder>> chosen = third->selectedTopicArray();
    QCOMPARE(chosen.size(), offered.size() - 1);
    click(third->rightBtn());
    QTRY_VERIFY_WITH_TIMEOUT(!shownGuide(), 20000);
    QCOMPARE(mHints.last().text, QStringLiteral("任务完成"));

    // Following exactly the chosen topics, and task "9" done.
    Probe probe;
    // All offered topics are asked about, the unticked one included, so the test also notices a
    // follow that should not have happened. The returned 0 only says that the query was sent; the
    // state arrives in the probe.
    for (const auto &t : offered)
        QCOMPARE(FeedZorv::instance()->getMyStatus(t->mUserId, t->mNodeId, nullptr, &probe), 0);
    QTRY_COMPARE_WITH_TIMEOUT(probe.followStates.size(), int(offered.size()), 20000);
    for (int i = 0; i < offered.size(); ++i) {
        // A topic is matched by node id and owner together.
        const bool wanted = std::any_of(chosen.cbegin(), chosen.cend(), [&](const auto &c) {
            return c->mNodeId == offered.at(i)->mNodeId && c->mUserId == offered.at(i)->mUserId;
        });
        // Expects 11 for a chosen topic and 0 for the unticked one. The fallback -1 equals
        // neither, so a missing answer fails.
        QCOMPARE(probe.followStates.value(offered.at(i)->mNodeId, -1), wanted ? 11 : 0);
    }
    QCOMPARE(FeedZorv::instance()->newbieTaskQuery(QStringList{QStringLiteral("9")}, nullptr, &probe), 0);
    QTRY_COMPARE_WITH_TIMEOUT(probe.taskAnswers, 1, 20000);
    QCOMPARE(probe.taskStatus, 1);
}

void tst_MoreEndToEnd::signOutFromTheAccountPane()
{
    // Depends on the session and the remembered account left by the first case.
    QVERIFY(QFSystem::isLoged());
    QVERIFY(!QFRememberedLogin::rememberedAccount().isEmpty());
    // Kept before signing out, because they are needed afterwards to speak to the service as the
    // old session.
    const QString userId = FeedZorv::instance()->getUserId();
    const QString session = QMUserCenterManager::getSessionID();
    const QString cookie = QMUserCenterManager::getLoginCookie();
    QVERIFY(!cookie.isEmpty());
    // Any running page change is finished before the next step, here and after each navigation
    // below, so that the top controller is the expected one.
    mApp->nav()->finishTransition();
    ZorvUIManager::gotoRootViewWithAnimated(false);
    click(mApp->startPage()->startPageView()->moreBtn());
    mApp->nav()->finishTransition();
    auto *more = qobject_cast<MoreController *>(ZorvUIManager::getNavigationControllerTopViewController());
    QVERIFY(more);
    click(more->moreTable()->cellForRow(1));
    auto *account = qobject_cast<AccountView *>(more->currentPane());
    QVERIFY(account);
    click(account->accountTableView()->cellForRow(0));
    QVERIFY(clickAlertButton(QStringLiteral("确定")));
    mApp->nav()->finishTransition();
    // The start page asks for a sign-in; the remembered account and password are gone.
    QTRY_COMPARE_WITH_TIMEOUT(ZorvUIManager::getNavigationControllerTopViewController(),
                              static_cast<ZorvViewController *>(mApp->startPage()->loginController()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFRememberedLogin::rememberedAccount().isEmpty(), 20000);
    bool passwordRead = false;
    // Starts non-empty, so the final check passes only if the callback has really delivered an
    // empty password.
    QString password = QStringLiteral("x");
    QObject probeContext;
    QFRememberedLogin::readRememberedPassword(&probeContext, [&](const QString &p) {
        password = p;
        passwordRead = true;
    });
    QTRY_VERIFY(passwordRead);
    QVERIFY(password.isEmpty());

    // The old session is refused by the service once its sign-out has arrived there (the sign-out
    // travels on a connection of its own, so a first query may overtake it).
    FeedZorv::instance()->setUserId(userId, session);
    // The client gets the old identity back by hand; only the service can now turn the query down.
    FeedZorv::instance()->setCookie(cookie);
    qint32 code = 0;
    QElapsedTimer waited;
    waited.start();
    // Asks again as long as the service still accepts the session. Leaving with code 0 is possible
    // only after 20 seconds, and then the check below the loop fails.
    while (code == 0 && waited.elapsed() < 20000) {
        // A new probe for each round starts counting at 0, so waiting for one answer means the
        // answer to this query.
        Probe probe;
        QCOMPARE(FeedZorv::instance()->newbieTaskQuery(QStringList{QStringLiteral("9")}, nullptr, &probe), 0);
        QTRY_COMPARE_WITH_TIMEOUT(probe.taskAnswers, 1, 20000);
        code = probe.taskCode;
    }
    QVERIFY2(code != 0, qPrintable(QString::number(code)));
    resetSession();
}

QTEST_MAIN(tst_MoreEndToEnd)
#include "tst_moree2e.moc"
