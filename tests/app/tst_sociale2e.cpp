#include "SignInScreenFixture.h"

#include "ExcellentTopicViewController.h"
#include "GridFactory.h"
#include "HotWord.h"
#include "MessageCell.h"
#include "MessageCenterController.h"
#include "SearchTopicViewController.h"
#include "SearchView.h"
#include "SearchViewController.h"
#include "ServiceProcess.h"
#include "StartPageView.h"
#include "SzFolder.h"
#include "TopicFromExcellentTopicViewController.h"
#include "TopicImageView.h"
#include "UserThemeRoom.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvListView.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvTableView.h"
#include "ZorvTextInput.h"

using namespace SignInTest;

// The message centre, curated topics and search against the zorv-service executable, signed in
// through the client, from the start page, with clicks and keys.
class tst_SocialEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void alicePassesBobsApplication();
    void bobSeesTheTopicAndIgnoresTheNotice();
    void curatedTopicsAndSearch();

private:
    StartPageView *view() const { return mApp->startPage()->startPageView(); }
    ZorvViewController *top() const { return ZorvUIManager::getNavigationControllerTopViewController(); }
    void signIn(const QString &account, const QString &password);
    MessageCenterController *openMessages();
    QList<MessageCell *> rows(MessageCenterController *centre) const;
    void back();

    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<ServiceProcess> mService;
    std::unique_ptr<App> mApp;
};

void tst_SocialEndToEnd::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    QVERIFY2(ServiceProcess::built(), qPrintable(ServiceProcess::executable()));
    mService = std::make_unique<ServiceProcess>();
    QVERIFY(mService->start());
    mEnv->pointServiceAt(mService->port());
    ZorvTimeScale::setFactor(0.2);
    QFRememberedLogin::setSecretStore(std::make_shared<MemorySecretStore>());
    ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
}

void tst_SocialEndToEnd::cleanup()
{
    mApp.reset();
}

void tst_SocialEndToEnd::cleanupTestCase()
{
    mService.reset();
}

void tst_SocialEndToEnd::signIn(const QString &account, const QString &password)
{
    resetSession();
    mApp = std::make_unique<App>();
    QVERIFY(mApp->launch());
    LoginViewController *login = mApp->startPage()->loginController();
    QTRY_COMPARE(top(), login);
    LoginView *form = login->loginView();
    typeInto(form->userTxtFld(), account);
    pressReturn(form->userTxtFld());
    typeText(form->pwdTxtFld(), password);
    pressReturn(form->pwdTxtFld());
    QTRY_COMPARE_WITH_TIMEOUT(top(), static_cast<ZorvViewController *>(mApp->delegate->viewController()), 10000);
    mApp->nav()->finishTransition();
}

MessageCenterController *tst_SocialEndToEnd::openMessages()
{
    click(view()->findChild<ZorvButton *>(QStringLiteral("messagerBtn")));
    mApp->nav()->finishTransition();
    auto *centre = qobject_cast<MessageCenterController *>(top());
    if (centre)
        QTRY_VERIFY_WITH_TIMEOUT(!centre->messageList()->indicator(), 10000);
    return centre;
}

QList<MessageCell *> tst_SocialEndToEnd::rows(MessageCenterController *centre) const
{
    QList<MessageCell *> out;
    for (MessageCell *c : centre->messageList()->tableView()->findChildren<MessageCell *>())
        if (c->isVisible())
            out << c;
    std::sort(out.begin(), out.end(), [](MessageCell *a, MessageCell *b) { return a->y() < b->y(); });
    return out;
}

void tst_SocialEndToEnd::back()
{
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    mApp->nav()->finishTransition();
}

void tst_SocialEndToEnd::alicePassesBobsApplication()
{
    signIn(QStringLiteral("alice@zorv.test"), QStringLiteral("alice-1001"));
    MessageCenterController *centre = openMessages();
    QVERIFY(centre);
    QTRY_VERIFY_WITH_TIMEOUT(!rows(centre).isEmpty(), 10000);
    MessageCell *row = rows(centre).first();
    QCOMPARE(row->mMessageItem()->msgType, 1);
    QCOMPARE(row->sentenceLabels().at(0)->text(), QStringLiteral("小波"));
    QCOMPARE(row->sentenceLabels().at(2)->text(), QStringLiteral("读书笔记"));
    saveScreen(centre->view(), QStringLiteral("messagecenter-e2e-application.png"));
    click(row->mAgreeBtn());
    QTRY_VERIFY_WITH_TIMEOUT(centre->messageList()->noItemTipsView(), 10000);
}

void tst_SocialEndToEnd::bobSeesTheTopicAndIgnoresTheNotice()
{
    signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002"));
    QTRY_VERIFY_WITH_TIMEOUT(view()->messageTip() && view()->messageTip()->isVisible(), 10000);
    MessageCenterController *centre = openMessages();
    QVERIFY(centre);
    QTRY_COMPARE_WITH_TIMEOUT(rows(centre).size(), 2, 10000);
    MessageCell *accepted = nullptr;
    MessageCell *notice = nullptr;
    for (MessageCell *c : rows(centre))
        (c->mMessageItem()->msgType == 2 ? accepted : notice) = c;
    QVERIFY(accepted && notice);
    QCOMPARE(notice->mMessageItem()->msgType, 4);
    // The accepted application leads to the topic, whose files bob may now see.
    click(accepted->mSeeTopicBtn());
    mApp->nav()->finishTransition();
    auto *room = qobject_cast<UserThemeRoom *>(top());
    QVERIFY(room);
    QCOMPARE(room->mFolderNodeId, accepted->mMessageItem()->nodeID);
    QTRY_VERIFY_WITH_TIMEOUT(!room->view()->findChildren<ZorvPagingView *>().isEmpty(), 10000);
    back();
    // Ignoring the notice deletes it: gone on reopening.
    centre = qobject_cast<MessageCenterController *>(top());
    QVERIFY(centre);
    QTRY_COMPARE_WITH_TIMEOUT(rows(centre).size(), 2, 10000);
    for (MessageCell *c : rows(centre))
        if (c->mMessageItem()->msgType == 4)
            notice = c;
    click(notice->mIgnoreBtn());
    QTRY_COMPARE_WITH_TIMEOUT(int(centre->messageList()->itemList().size()), 1, 10000);
    back();
    centre = openMessages();
    QVERIFY(centre);
    QTRY_COMPARE_WITH_TIMEOUT(int(centre->messageList()->itemList().size()), 1, 10000);
    QCOMPARE(rows(centre).first()->mMessageItem()->msgType, 2);
    back();
    // The listed messages count as read: the next poll hides the badge.
    QTRY_VERIFY_WITH_TIMEOUT(view()->messageTip()->isHidden(), 15000);
}

void tst_SocialEndToEnd::curatedTopicsAndSearch()
{
    signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002"));
    click(view()->findChild<ZorvButton *>(QStringLiteral("topicBtn")));
    mApp->nav()->finishTransition();
    auto *curated = qobject_cast<ExcellentTopicViewController *>(top());
    QVERIFY(curated);
    QTRY_COMPARE_WITH_TIMEOUT(curated->paginationView()->getTotalPageNo(), 2u, 10000);
    curated->paginationView()->onZorvPaginationSliderValueChanged(2.0f, 1);
    QTRY_VERIFY_WITH_TIMEOUT(curated->pagingView()->pageView(2)
                                 && !curated->pagingView()->pageView(2)->findChildren<TopicImageView *>().isEmpty(),
                             10000);
    curated->paginationView()->onZorvPaginationSliderValueChanged(1.0f, 1);
    TopicImageView *travel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(curated->pagingView()->pageView(1), 10000);
    for (TopicImageView *t : curated->pagingView()->pageView(1)->findChildren<TopicImageView *>())
        if (t->info()->mName == QStringLiteral("旅行"))
            travel = t;
    QVERIFY(travel);
    click(travel->fileImage());
    mApp->nav()->finishTransition();
    auto *category = qobject_cast<TopicFromExcellentTopicViewController *>(top());
    QVERIFY(category);
    QTRY_VERIFY_WITH_TIMEOUT(!category->mGridManager()->listItems.isEmpty(), 10000);
    back();

    // The search entry from the curated page's menu; the hot word "美食".
    curated->didSelectMenuIndex(2, curated->titleMenuArray().value(2));
    mApp->nav()->finishTransition();
    auto *entry = qobject_cast<SearchTopicViewController *>(top());
    QVERIFY(entry);
    HotWord *food = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(entry->pagingView()->pageView(1)
                                 && !entry->pagingView()->pageView(1)->findChildren<HotWord *>().isEmpty(),
                             10000);
    for (HotWord *w : entry->pagingView()->pageView(1)->findChildren<HotWord *>())
        if (w->wordTitle() == QStringLiteral("美食"))
            food = w;
    QVERIFY(food);
    click(food->hotWordBut());
    mApp->nav()->finishTransition();
    auto *results = qobject_cast<SearchViewController *>(top());
    QVERIFY(results);
    QTRY_VERIFY_WITH_TIMEOUT(!results->mItemList().isEmpty(), 10000);
    QCOMPARE(results->mItemList().first()->mName, QStringLiteral("美食"));
    // Typing "随手拍" in the results page's field searches in place.
    typeInto(results->searchTopic()->searchTxt(), QString());
    results->searchTopic()->searchTxt()->clear();
    typeText(results->searchTopic()->searchTxt(), QStringLiteral("随手拍"));
    pressReturn(results->searchTopic()->searchTxt());
    QCOMPARE(top(), results);
    QTRY_VERIFY_WITH_TIMEOUT(!results->mItemList().isEmpty() && results->mItemList().first()->mName == QStringLiteral("随手拍"),
                             10000);
    saveScreen(results->view(), QStringLiteral("search-e2e-typed.png"));
}

QTEST_MAIN(tst_SocialEndToEnd)
#include "tst_sociale2e.moc"
