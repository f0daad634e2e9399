// The topic screen base against the in-process stand-in: the topic and its properties loaded
// together, file listings, the picture wall page by page, following.
#include "FeedZorv.h"
#include "FileList.h"
#include "Folder.h"
#include "FolderProp.h"
#include "ServiceFixture.h"
#include "WfFileList.h"
#include "ZorvCreateOrModifyTopicController.h"
#include "ZorvTopicController.h"

#include <QtTest>

namespace {
// The default argument is an invalid QVariant, and for that the data key is left out altogether,
// so ok() gives just {"rtn": 0}. The follow routes answer this way.
QVariantMap ok(const QVariant &data = QVariant())
{
    QVariantMap m{{"rtn", 0}};
    if (data.isValid())
        m.insert("data", data);
    return m;
}

// Records what the controller tells its screen, in order.
struct Screen : ZorvTopicControllerMainViewDelegate {
    // One line per callback, such as "topic 0" or "files 0 2", so comparing the list checks order,
    // result codes and the number of calls at once.
    QStringList events;
    QList<std::shared_ptr<WfFileList>> sections;
    std::shared_ptr<WfFileList> full;
    QList<bool> over;
    QString path;
    void fileListWithPathRet(qint32 code, const std::shared_ptr<FileList> &list, const QString &p) override
    {
        // A null list is written as -1, which keeps it apart from an empty listing, written as 0.
        events << QStringLiteral("files %1 %2").arg(code).arg(list ? list->mList.size() : -1);
        path = p;
    }
    void waterfallListRet(qint32 code, const std::shared_ptr<WfFileList> &section,
                          const std::shared_ptr<WfFileList> &wall, bool dataOver) override
    {
        events << QStringLiteral("wall %1 page %2").arg(code).arg(section ? section->mCurPageNum : -1);
        // Each page is kept as it was handed over, while full holds just the latest wall, so a
        // test can compare a single page with the merged result.
        sections << section;
        full = wall;
        over << dataOver;
    }
    void lauchTopicPropResult(qint32 code) override { events << QStringLiteral("prop %1").arg(code); }
    void lauchTopicResult(qint32 code) override { events << QStringLiteral("topic %1").arg(code); }
    void followRet(qint32 code) override { events << QStringLiteral("follow %1").arg(code); }
    void removeFollowRet(qint32 code) override { events << QStringLiteral("unfollow %1").arg(code); }
};
} // namespace

// One ServiceFixture serves all the tests. The route handlers read followStatus, wallPages and
// wallRemain when a request arrives, so a test sets these fields before the request that should
// see them.
class TestTopicBase : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    qint32 followStatus = 0;
    // The wall page each request is answered with, in order (else the page asked), and its remain flag.
    QList<int> wallPages;
    QList<int> wallRemain;

    void routeTopic()
    {
        // The record names 2002 as the user while the viewer is 1001, so by default the topic
        // belongs to someone else. The handler captures this to read the followStatus of the
        // running test.
        fx->server.route("/folder/getFolderList", [this](const RecordedRequest &) {
            return StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "7"}, {"nodeName", "T7"},
                                                                  {"userId", 2002},
                                                                  {"viewerFollowStatus", followStatus}}}));
        });
        fx->server.route("/folder/getProp", [](const RecordedRequest &) {
            return StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "7"}, {"desc", "d"}}}));
        });
        fx->server.route("/file/getUserFileList", [](const RecordedRequest &) {
            return StandInReply::json(ok(QVariantMap{{"nodes", QVariantList{QVariantMap{{"name", "a.png"}},
                                                                           QVariantMap{{"name", "b.png"}}}},
                                                     {"nodesNum", 2}}));
        });
        fx->server.route("/waterfall/listByTheme", [this](const RecordedRequest &r) {
            // Each request uses up one entry. With {3, 2} the first request is answered as page 3,
            // the second as page 2, and from the third on the page asked for is echoed.
            const int page = wallPages.isEmpty() ? r.query.value("pageNo").toInt() : wallPages.takeFirst();
            const int remain = wallRemain.isEmpty() ? 1 : wallRemain.takeFirst();
            // Node ids come from the page number, so page 3 holds 31 and 32 and no two pages share
            // an id. totalNum stays at 30 although three pages bring just six files, so a wall
            // that counted files would not end there.
            return StandInReply::json(ok(QVariantMap{
                {"totalNum", 30}, {"pageNo", page}, {"remainedFlag", remain},
                {"nodes", QVariantList{QVariantMap{{"nodeId", QString::number(page * 10 + 1)}},
                                       QVariantMap{{"nodeId", QString::number(page * 10 + 2)}}}}}));
        });
        auto follow = [](const RecordedRequest &) { return StandInReply::json(ok()); };
        fx->server.route("/following/newFolderFollower", follow);
        fx->server.route("/following/removeFolderFollower", follow);
    }

    // A controller from node ids whose topic has loaded.
    std::unique_ptr<ZorvTopicController> loaded(Screen *screen)
    {
        // Nothing here asks for a load: constructing the controller and giving it a screen is
        // enough to start one. Node "7" of user "2002" is viewed by "1001".
        auto c = std::make_unique<ZorvTopicController>("7", "2002", "1001");
        c->setMainViewDelegate(screen);
        // QTRY_COMPARE leaves the enclosing function with a plain return when it fails, which does
        // not compile in a function returning a pointer, hence the lambda. After a timeout the
        // controller is still returned, and the caller's own checks go on.
        [&] { QTRY_COMPARE(screen->events.size(), 2); }();
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        // The same id is passed to the controllers as the viewer.
        FeedZorv::instance()->setUserId("1001", "s1");
    }
    void init()
    {
        // Answers left over from a test that stopped early would otherwise be served to the next
        // one.
        followStatus = 0;
        wallPages.clear();
        wallRemain.clear();
        routeTopic();
    }
    void cleanup()
    {
        // The server lives on between tests. Checks on the number of requests or on the first one
        // hold only because the log is emptied here.
        fx->server.clearFaults();
        fx->server.clearRequests();
    }

    void topicFromNodeIdsReportsItsRecordOnce()
    {
        // The screen is declared before the controller, so it is destroyed after it and the
        // delegate pointer stays valid for the controller's whole life.
        Screen screen;
        auto c = loaded(&screen);
        QCOMPARE(screen.events, (QStringList{"topic 0", "prop 0"}));
        QCOMPARE(c->topicCoreData()->topic()->mName, QStringLiteral("T7"));
        QCOMPARE(c->topicCoreData()->topicProp()->mDesc, QStringLiteral("d"));
        QVERIFY(!c->topicCoreData()->isLauchingTopic());
        // The node parameter joins the owner's id and the topic's id with a colon.
        QCOMPARE(fx->server.requestsTo("/folder/getFolderList").first().query.value("node"), QStringLiteral("2002:7"));
        c->reloadTopicAndTopicProp();
        c->reloadTopicAndTopicProp(); // one load at a time
        // Two reload calls add one event. The topic already has a record, so the reload reports
        // its properties alone, and the getProp count below is 2: the first load plus one reload.
        QTRY_COMPARE(screen.events.size(), 3);
        QCOMPARE(screen.events.last(), QStringLiteral("prop 0"));
        QCOMPARE(fx->server.requestsTo("/folder/getProp").size(), 2);
        QVERIFY(!c->isTopicMine());
    }

    void topicFromARecordReportsOnlyItsProperties()
    {
        auto topic = std::make_shared<Folder>();
        topic->mNodeId = "7";
        topic->mUserId = "1001";
        topic->mName = "mine";
        Screen screen;
        ZorvTopicController c(topic, "1001");
        c.setMainViewDelegate(&screen);
        // The record was supplied by the caller, so no "topic 0" is expected. Since the whole list
        // is compared, such an event arriving as well would make this fail.
        QTRY_COMPARE(screen.events, QStringList{"prop 0"});
        QVERIFY(c.isTopicMine());
        QCOMPARE(c.topicCoreData()->topic()->mName, QStringLiteral("T7")); // the fresh record
    }

    void aFailedLoadCanBeTriedAgain()
    {
        // The final 1 limits the fault to one request, so the reload further down gets the normal
        // answer.
        fx->server.setFault("/folder/getFolderList", {StandInFault::Status500}, 1);
        Screen screen;
        ZorvTopicController c("7", "2002", "1001");
        c.setMainViewDelegate(&screen);
        // A failed load still produces two events, so a screen waiting for both is not left
        // hanging.
        QTRY_COMPARE(screen.events.size(), 2);
        QVERIFY(screen.events.first() != QStringLiteral("topic 0"));
        QVERIFY(!c.topicCoreData()->topic());
        c.reloadTopicAndTopicProp();
        QTRY_COMPARE(screen.events.size(), 4);
        // Unlike a reload after a good load, this one reports the topic again, because no record
        // had been delivered before.
        QCOMPARE(screen.events.mid(2), (QStringList{"topic 0", "prop 0"}));
    }

    void listingWithoutPathListsTheTopicByName()
    {
        Screen screen;
        auto c = loaded(&screen);
        // A null path stands for the topic's own folder, and the name from the loaded record,
        // "T7", is sent as the path.
        QVERIFY(c->fileListWithPath(QString()));
        // The refusal does not depend on the path: a different one is turned down too while the
        // first listing is under way, and the single request counted below confirms it.
        QVERIFY(!c->fileListWithPath("/other")); // one at a time
        QTRY_COMPARE(screen.events.size(), 3);
        QCOMPARE(screen.events.last(), QStringLiteral("files 0 2"));
        QCOMPARE(screen.path, QStringLiteral("T7"));
        QCOMPARE(c->topicCoreData()->fileListPath(), QStringLiteral("T7"));
        const auto sent = fx->server.requestsTo("/file/getUserFileList");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.value("userId"), QStringLiteral("2002"));
        QCOMPARE(sent.first().query.value("path"), QStringLiteral("T7"));
        QVERIFY(!c->isLauchingFileList());
    }

    // Asked for while the topic loads: sent once the topic has answered, the flags cleared.
    void requestsWaitForTheTopic()
    {
        // The delay keeps the topic load open while the calls below are made; without it they
        // might be sent at once and never have to wait.
        fx->server.setFault("/folder/getFolderList", {StandInFault::Delay, 100}, 1);
        Screen screen;
        ZorvTopicController c("7", "2002", "1001");
        c.setMainViewDelegate(&screen);
        QVERIFY(c.topicCoreData()->isLauchingTopic());
        QVERIFY(c.fileListWithPath("T7/sub"));
        // The wall request is remembered like the listing, yet this call returns false where
        // fileListWithPath returned true. Callers cannot read false as "nothing will come".
        QVERIFY(!c.waterfallListGetMore());
        QVERIFY(c.needRequestFileListAfterTopicLauching());
        QVERIFY(c.needRequestWaterfallListAfterTopicLauching());
        QVERIFY(fx->server.requestsTo("/file/getUserFileList").isEmpty());
        QTRY_COMPARE(screen.events.size(), 4);
        // Just the first two events are compared, because the listing and the wall are separate
        // requests and may answer in either order.
        QCOMPARE(screen.events.mid(0, 2), (QStringList{"topic 0", "prop 0"}));
        QVERIFY(!c.needRequestFileListAfterTopicLauching());
        QVERIFY(!c.needRequestWaterfallListAfterTopicLauching());
        QCOMPARE(fx->server.requestsTo("/file/getUserFileList").first().query.value("path"), QStringLiteral("T7/sub"));
        QCOMPARE(fx->server.requestsTo("/waterfall/listByTheme").first().query.value("pageNo"), QStringLiteral("1"));
    }

    // Three pages: the wall ends when the last one says nothing remains, not on its file count.
    void theWallEndsOnTheRemainFlag()
    {
        Screen screen;
        auto c = loaded(&screen);
        wallRemain = {1, 1, 0};
        for (int page = 1; page <= 3; ++page) {
            QVERIFY(c->waterfallListGetMore());
            // Asking again while a page is on its way is refused, which keeps the page numbers
            // sent at 1, 2, 3 without repeats.
            QVERIFY(!c->waterfallListGetMore());
            QTRY_COMPARE(screen.sections.size(), page);
        }
        QVERIFY(!c->waterfallListGetMore());
        // Despite its name, dataOver is true while more pages remain and false on the last one:
        // remain flags 1, 1, 0 arrive as true, true, false.
        QCOMPARE(screen.over, (QList<bool>{true, true, false}));
        // Three pages of two files each.
        QCOMPARE(screen.full->mFileList.size(), 6);
        QCOMPARE(screen.full->mCurPageNum, 3);
        QCOMPARE(screen.sections.first()->mFileList.size(), 2); // the page handed on stays as it came
        QStringList pages;
        for (const RecordedRequest &r : fx->server.requestsTo("/waterfall/listByTheme"))
            pages << r.query.value("pageNo");
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
        QCOMPARE(fx->server.requestsTo("/waterfall/listByTheme").first().query.value("node"), QStringLiteral("2002:7"));
    }

    void anOlderPageIsDropped()
    {
        Screen screen;
        auto c = loaded(&screen);
        // The first request asks for page 1 and is answered as page 3, so the next one asks for
        // page 4. Its answer, page 2, is older than what the wall already holds.
        wallPages = {3, 2};
        QVERIFY(c->waterfallListGetMore());
        QTRY_COMPARE(screen.sections.size(), 1);
        QVERIFY(c->waterfallListGetMore()); // page 4 asked, page 2 comes back
        // A dropped page causes no callback, so the wait is on the loading flag instead of on an
        // event.
        QTRY_VERIFY(!c->isLauchingWaterfallList());
        QCOMPARE(screen.sections.size(), 1);
        QVERIFY(c->waterfallListGetMore());
        QTRY_COMPARE(screen.sections.size(), 2);
        QStringList pages;
        for (const RecordedRequest &r : fx->server.requestsTo("/waterfall/listByTheme"))
            pages << r.query.value("pageNo");
        // Page 4 is asked for twice, because the dropped answer did not move the wall on. The
        // result holds pages 3 and 4, four files.
        QCOMPARE(pages, (QStringList{"1", "4", "4"}));
        QCOMPARE(screen.full->mFileList.size(), 4);
    }

    void followAndUnfollow()
    {
        Screen screen;
        auto c = loaded(&screen);
        QVERIFY(c->canFollow());
        QVERIFY(!c->removeFollow());
        QVERIFY(!c->canUpload());
        QVERIFY(c->follow());
        QTRY_COMPARE(screen.events.last(), QStringLiteral("follow 0"));
        // The follow reply carries no data and the topic route would still say 0, so the 11 is set
        // by the controller itself once the request succeeds. Unfollowing sets it back to 0 in the
        // same way.
        QCOMPARE(c->topicCoreData()->topic()->mFollowStatus, 11);
        QVERIFY(!c->canFollow());
        QVERIFY(!c->follow());
        QCOMPARE(fx->server.requestsTo("/following/newFolderFollower").first().query.value("node"),
                 QStringLiteral("2002:7"));
        QVERIFY(c->removeFollow());
        QTRY_COMPARE(screen.events.last(), QStringLiteral("unfollow 0"));
        QCOMPARE(c->topicCoreData()->topic()->mFollowStatus, 0);
        QVERIFY(c->canFollow());
    }

    void uploadNeedsOwnerOrCollaborator_data()
    {
        QTest::addColumn<qint32>("status");
        QTest::addColumn<bool>("upload");
        // The topic's user is 2002 in each row, so the right to upload comes from
        // viewerFollowStatus alone: 1 and 22 grant it, 11 and 21 do not.
        QTest::newRow("owner") << 1 << true;
        QTest::newRow("collaborator") << 22 << true;
        QTest::newRow("follower") << 11 << false;
        QTest::newRow("viewer") << 21 << false;
    }
    void uploadNeedsOwnerOrCollaborator()
    {
        QFETCH(qint32, status);
        QFETCH(bool, upload);
        followStatus = status;
        Screen screen;
        auto c = loaded(&screen);
        QCOMPARE(c->canUpload(), upload);
        // These three stay false for all four statuses, the owner's included.
        QVERIFY(!c->canShare() && !c->canInvite() && !c->canEdit());
    }

    void goingWhileLoadingIsSafe()
    {
        Screen screen;
        {
            // The controller goes away with its topic load open and a listing waiting for it. The
            // screen outlives it, so a late callback would show up in events.
            ZorvTopicController c("7", "2002", "1001");
            c.setMainViewDelegate(&screen);
            QVERIFY(c.fileListWithPath(QString()));
        }
        ZorvCreateOrModifyTopicController editor;
        // A second load, sent after the first: once it has answered, so have the first's requests.
        Screen barrier;
        auto later = loaded(&barrier);
        // One request comes from the destroyed controller and one from the later one, so the first
        // load did reach the server and its answer was simply not reported.
        QCOMPARE(fx->server.requestsTo("/folder/getProp").size(), 2);
        QVERIFY(screen.events.isEmpty());
    }
};

QTEST_MAIN(TestTopicBase)
#include "tst_topicbase.moc"
