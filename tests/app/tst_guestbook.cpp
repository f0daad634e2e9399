// The topic guestbook page against the stand-in: the follower portraits, refresh, a topic set
// late, portrait updates and the way into a follower's home room and into writing a comment.
#include "Barrier.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "FeedZorv.h"
#include "FileManager.h"
#include "Folder.h"
#include "GuestbookView.h"
#include "ModalViewController.h"
#include "ModelFixture.h"
#include "QFSystem.h"
#include "QFUserPortraitManager.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "User.h"
#include "UserMainRoom.h"
#include "UserPortraitView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvModalViewManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvViewController.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QImage>
#include <QtTest>

// Runs a topic's guestbook view inside a launched app and checks its widgets against the requests
// a local HTTP server has recorded. Each case gets a new app with Bob signed in, opens the view
// through openGuestbook() and starts loading with setFolder(). Answers arrive through the event
// loop, so cases poll with the QTRY macros, or send a barrier request when they must prove that
// nothing more will change. The fixture, its server and its model live for the whole run, so a
// canned route or an added comment has to be undone before the next case.
class TestGuestbook : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Declared after the fixture, so it is destroyed first: members go in reverse order, and the
    // app must not outlive the server it talks to.
    std::unique_ptr<zorv_ipadAppDelegate> app;
    // A QPointer becomes null when the controller is destroyed, so it does not dangle after the
    // app of a case has been torn down.
    QPointer<ZorvViewController> host;

    // Signs in at the server, then puts the same User object into QFSystem and FeedZorv and the id
    // into QMUserCenterManager. Changing only one of them would leave the parts of the app with
    // different users. cleanup() empties the first two, and the next init() overwrites the third.
    void signInAs(const QString &account, const QString &password)
    {
        const ModelFixture::Session s = fx->signIn(account, password);
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(user);
        FeedZorv::instance()->mUser = user;
        QMUserCenterManager::setUserIDString(s.userId);
    }
    // Builds only what the page needs to ask for a topic: owner, node id and name. The path must
    // start with a slash, since mid(1) drops one character for the name: "/旅行照片" becomes "旅行照片".
    std::shared_ptr<Folder> topic(const QString &owner, const QString &path)
    {
        auto f = std::make_shared<Folder>();
        f->mUserId = owner;
        f->mNodeId = fx->nodeId(owner, path);
        f->mName = path.mid(1);
        return f;
    }
    // The 100 x 100 size passed here is not the final one: the view sizes itself to 968 x 586 and
    // keeps only the position (28, 80), as the first case checks. The host's view is the parent
    // and so owns the book.
    GuestbookView *openGuestbook()
    {
        host = new ZorvViewController;
        host->view()->setGeometry(0, 0, 1024, 768);
        ZorvUIManager::showViewControllerWithNavigationController(host, false);
        auto *book = new GuestbookView(QRect(28, 80, 100, 100), host->view());
        book->show();
        return book;
    }
    // Counts from the clearRequests() in init(), so the first setFolder() of a case brings it to 1
    // and a refresh to 2.
    int followerRequests() { return int(fx->server.requestsTo("/following/getFolderFollowerList").size()); }
    // A follower page of `count` made-up followers.
    void serveFollowers(int count, const QString &prefix)
    {
        // The handler stays registered after this method returns, so it captures count and prefix
        // by value. Ids count from 3000 but nicknames from 1: the first follower is 3000 with
        // prefix + "1", the second 3001 with prefix + "2". A second call replaces the answer for
        // later requests.
        fx->server.route(QStringLiteral("/following/getFolderFollowerList"), [count, prefix](const RecordedRequest &) {
            QVariantList page;
            for (int i = 0; i < count; ++i)
                page << QVariantMap{{"follower", 3000 + i}, {"followerNickname", prefix + QString::number(i + 1)}, {"status", 11}};
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"page", page}, {"totalNum", count}, {"pageNo", 1}, {"pageNum", 1}}}});
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        // Short timers, but requests may take their time on a busy machine.
        ZorvTimeScale::setFactor(0.1);
        ZorvReachability::setSimulatedStatus(1);
    }
    void init()
    {
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        signInAs("bob@zorv.test", "bob-1002");
        // Drops what launch and sign-in have asked so far, so that the cases count only their own
        // requests.
        fx->server.clearRequests();
    }
    void cleanup()
    {
        // Dialogs go first and without animation, while the app that shows them still exists; the
        // write dialog case, for one, ends with its dialog open.
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        app.reset();
        QFSystem::setUser(nullptr);
        FeedZorv::instance()->mUser.reset();
        fx->server.removeRoute("/following/getFolderFollowerList");
        // Removing the route leaves the path without an answer of its own, so the model installs
        // its routes again and the next case gets the real followers.
        fx->model.install(fx->server);
        // No event loop runs between cases, so objects waiting in deleteLater() are deleted here
        // and do not live on into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void eightOfElevenFollowersInTwoRows()
    {
        // Eleven are served so that the limit of eight, two rows of four, is what ends the list
        // and not the data.
        serveFollowers(11, "关注者");
        GuestbookView *book = openGuestbook();
        QCOMPARE(book->size(), QSize(968, 586));
        QCOMPARE(book->pos(), QPoint(28, 80));
        book->setFolder(topic("1001", "/旅行照片"));
        QTRY_COMPARE(book->followerViews().size(), 8);
        const RecordedRequest r = fx->server.requestsTo("/following/getFolderFollowerList").first();
        QCOMPARE(r.query.value("node"), QStringLiteral("1001:") + fx->nodeId("1001", "/旅行照片"));
        for (int i = 0; i < 8; ++i) {
            UserPortraitView *p = book->followerViews().at(i);
            // Portraits are 48 wide with a gap of 14, hence the step of 62. For i = 5 the column
            // is 1 and the row 1, which gives x = 14 + 62 = 76 and y = 45 + 62 = 107.
            QCOMPARE(p->geometry(), QRect(14 + (i % 4) * 62, 45 + (i / 4) * 62, 48, 48));
            QCOMPARE(p->userId(), QString::number(3000 + i));
            QCOMPARE(p->nickName(), QStringLiteral("关注者%1").arg(i + 1));
        }
        saveScreen(host->view(), "guestbook-followers.png");
        // A refresh lays out the new answer in place of the old.
        serveFollowers(2, "新人");
        book->refresh();
        QTRY_COMPARE(book->followerViews().size(), 2);
        // Looks at the widget tree as well as the list: old portraits dropped from the list but
        // not deleted would still be drawn.
        QCOMPARE(book->rightView()->findChildren<UserPortraitView *>().size(), 2);
        QCOMPARE(book->followerViews().first()->nickName(), QStringLiteral("新人1"));
    }

    void aFollowerAnswerAfterARefresh_data()
    {
        QTest::addColumn<int>("rtn");
        QTest::addColumn<bool>("httpFault");
        QTest::addColumn<int>("followers");
        QTest::addColumn<int>("shown");
        // A failed answer leaves the portraits shown before; an empty one clears them.
        QTest::newRow("refused") << 3 << false << 0 << 3;
        QTest::newRow("status 500") << 0 << true << 0 << 3;
        // With no fault and rtn 0 the followers column decides the answer; the rows above it never
        // read that column.
        QTest::newRow("none now") << 0 << false << 0 << 0;
        QTest::newRow("one now") << 0 << false << 1 << 1;
    }
    void aFollowerAnswerAfterARefresh()
    {
        QFETCH(int, rtn);
        QFETCH(bool, httpFault);
        QFETCH(int, followers);
        QFETCH(int, shown);
        serveFollowers(3, "关注者");
        GuestbookView *book = openGuestbook();
        book->setFolder(topic("1001", "/旅行照片"));
        QTRY_COMPARE(book->followerViews().size(), 3);
        if (httpFault) {
            // Set only after the first three portraits are up, and for a single request, so it
            // strikes the refresh and not the first load.
            fx->server.setFault("/following/getFolderFollowerList", {StandInFault::Status500, 0}, 1);
        } else if (rtn != 0) {
            fx->server.route(QStringLiteral("/following/getFolderFollowerList"), [rtn](const RecordedRequest &) {
                return StandInReply::json({{"rtn", rtn}, {"data", QVariantMap{}}});
            });
        } else {
            serveFollowers(followers, "新人");
        }
        book->refresh();
        // Proves only that the refresh reached the server. Its answer may still be on the way, and
        // for the rows that keep three portraits the view looks the same before and after, so a
        // barrier has to follow.
        QTRY_COMPARE(followerRequests(), 2);
        // The refresh's answer has been handled once a later request has had its own. (A portrait
        // of the new answer may ask for its user's information after the barrier went out.)
        QVERIFY(clientBarrier());
        QCOMPARE(book->followerViews().size(), shown);
        QCOMPARE(book->rightView()->findChildren<UserPortraitView *>().size(), shown);
        if (shown == 0)
            saveScreen(host->view(), "guestbook-no-followers.png");
    }

    void anAnswerBeforeARefreshIsDropped()
    {
        serveFollowers(3, "关注者");
        GuestbookView *book = openGuestbook();
        // Created before the request is sent, so the signal for the late answer cannot be missed.
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        fx->server.setFault("/following/getFolderFollowerList", {StandInFault::Delay, 300}, 1);
        book->setFolder(topic("1001", "/旅行照片"));
        // The route may change only when the first request is in; that request then belongs to the
        // three old followers and the refresh to the two new ones.
        QTRY_COMPARE(followerRequests(), 1);
        serveFollowers(2, "新人");
        book->refresh();
        // What the portraits ever show from here on.
        QSet<qsizetype> seen;
        QTimer sampler;
        // The final state alone would not show a short appearance of the old answer, so the size
        // is sampled every 2 ms while the QTRY macros below run the event loop.
        connect(&sampler, &QTimer::timeout, this, [&] { seen << book->followerViews().size(); });
        sampler.start(2);
        QTRY_COMPARE(book->followerViews().size(), 2);
        QTRY_COMPARE(written.count(), 1);
        // The signal says the late answer was written, not that the client has read it. Only after
        // this round trip does the absence of 3 in the samples mean anything.
        QVERIFY(barrierRequest(*fx) >= 0);
        sampler.stop();
        QVERIFY2(!seen.contains(3), "the answer for before the refresh was shown");
        QCOMPARE(book->followerViews().size(), 2);
        QCOMPARE(book->followerViews().first()->nickName(), QStringLiteral("新人1"));
    }

    void aTopicWithoutANodeAsksNothingUntilOneIsSet()
    {
        GuestbookView *book = openGuestbook();
        book->setFolder(std::make_shared<Folder>());
        // A request that must not happen cannot be polled for, so the event loop gets 50 ms in
        // which one could go out.
        QTest::qWait(50);
        QCOMPARE(followerRequests(), 0);
        QVERIFY(fx->server.requestsTo("/comment/getList").isEmpty());
        book->setFolder(topic("1001", "/旅行照片"));
        QTRY_COMPARE(followerRequests(), 1);
        QTRY_VERIFY(!book->followerViews().isEmpty());
        QTRY_VERIFY(!book->commentController()->commentView()->itemList().isEmpty());
        saveScreen(host->view(), "guestbook-one-page.png");
    }

    // A guestbook of four messages: each has its row.
    void aGuestbookOfSeveralComments()
    {
        const QString topicPath = QStringLiteral("/旅行照片");
        QList<qint64> added;
        // Set up before anything is added, and holding the id list by reference, so it removes
        // whatever was added even when a check returns early. Other cases use the same model and
        // would otherwise see these comments.
        const auto restore = qScopeGuard([&] {
            QMutexLocker lock(&fx->model.mutex());
            QList<ModelComment> &all = fx->model.state().comments;
            all.erase(std::remove_if(all.begin(), all.end(), [&](const ModelComment &c) { return added.contains(c.id); }),
                      all.end());
        });
        int already = 0;
        {
            // The lock ends with this block, before the page sends requests that are answered from
            // the same model.
            QMutexLocker lock(&fx->model.mutex());
            ModelState &state = fx->model.state();
            const qint64 node = fx->model.nodeByPath("1001", topicPath)->id;
            for (const ModelComment &c : state.comments)
                already += c.nodeId == node;
            const QStringList texts{QStringLiteral("第一次来，收藏了"), QStringLiteral("海边那张是在哪里拍的？"),
                                    QStringLiteral("期待更多春天的照片")};
            for (int i = 0; i < texts.size(); ++i) {
                ModelComment c;
                c.id = state.nextId++;
                c.nodeId = node;
                c.userId = i == 1 ? QStringLiteral("1003") : QStringLiteral("1002");
                c.content = texts.at(i);
                // Gives ages of 180, 120 and 60 seconds, so the three comments have distinct times
                // in the order they were added.
                c.at = QDateTime::currentSecsSinceEpoch() - 60 * (3 - i);
                state.comments.append(c);
                added << c.id;
            }
        }
        // The four rows expected below are this one comment plus the three added; a changed sample
        // file shows up here first.
        QCOMPARE(already, 1);
        GuestbookView *book = openGuestbook();
        book->setFolder(topic("1001", topicPath));
        QTRY_VERIFY(!book->followerViews().isEmpty());
        QTRY_COMPARE(book->commentController()->commentView()->itemList().size(), 4);
        QVERIFY(saveScreenShowing(book->commentController()->commentView(), "guestbook-comments.png"));
    }

    void aFollowersPortraitOpensHisRoom()
    {
        GuestbookView *book = openGuestbook();
        book->setFolder(topic("1001", "/旅行照片"));
        QTRY_VERIFY(!book->followerViews().isEmpty());
        UserPortraitView *carol = book->followerView("1003");
        QVERIFY(carol);
        // The middle of the 48 x 48 portrait. The room is looked up without waiting, so the click
        // has to push it before it returns.
        QTest::mouseClick(carol, Qt::LeftButton, {}, QPoint(24, 24));
        auto *room = qobject_cast<UserMainRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        QCOMPARE(room->mUserId, QStringLiteral("1003"));
        QCOMPARE(room->mUserNickName, QStringLiteral("Carol"));
    }

    void aPortraitArrivingLaterIsShown()
    {
        serveFollowers(3, "关注者");
        GuestbookView *book = openGuestbook();
        book->setFolder(topic("1001", "/旅行照片"));
        QTRY_COMPARE(book->followerViews().size(), 3);
        UserPortraitView *second = book->followerView("3001");
        QVERIFY(!second->hasPicture());
        const QString path = FileManager::manager().getUserIconPath("3001");
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(48, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path, "PNG"));
        // The picture file for 3001 already exists at this point. A notice for another user must
        // still leave the portrait alone, which shows that it compares the id and does not simply
        // reload.
        ZorvNotificationCenter::defaultCenter().postNotification(QFUserPortraitManager::kPortraitUpdateNotification,
                                                                 QStringLiteral("3002"));
        QVERIFY(!second->hasPicture());
        ZorvNotificationCenter::defaultCenter().postNotification(QFUserPortraitManager::kPortraitUpdateNotification,
                                                                 QStringLiteral("3001"));
        QVERIFY(second->hasPicture());
        QFile::remove(path);
    }

    void theInputButtonOpensTheWriteDialog()
    {
        GuestbookView *book = openGuestbook();
        book->setFolder(topic("1001", "/旅行照片"));
        auto *input = book->findChild<ZorvButton *>("guestbookWrite");
        QVERIFY(input);
        QCOMPARE(input->geometry(), QRect(73, 17, 598, 38));
        // A press without a release is enough: the dialog opens on the press. It is searched for
        // under the app's window, not under the book.
        QTest::mousePress(input, Qt::LeftButton);
        QTRY_VERIFY(!app->window()->findChildren<CommentWriteView *>().isEmpty());
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it, or the test would not link.
QTEST_MAIN(TestGuestbook)
#include "tst_guestbook.moc"
