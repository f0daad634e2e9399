// The news-feed and comment list managers against the in-process stand-in.
#include "CatalogSpy.h"
#include "Comment.h"
#include "CommentList.h"
#include "NewFeedList.h"
#include "QMCommentDataManager.h"
#include "QMNewsfeedDataManager.h"
#include "ServiceFixture.h"
#include "ZorvTimeScale.h"

#include <QtTest>

namespace {

// One entry of the served page. The defaults suit the common case, so a row such as {30, 201}
// gives node "9" and no operator.
struct Feed {
    int id;
    int type;
    QString node = QStringLiteral("9");
    // Null and empty differ here: null leaves the operator attribute out of the XML, while an
    // empty string would write operator="".
    QString op = QString();
};

QByteArray feedXml(const QList<Feed> &feeds, bool remain, const QString &min = QStringLiteral("10"), int code = 0)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feedlist retCode=\"" + QByteArray::number(code)
                     + "\" min=\"" + min.toUtf8() + "\" max=\"99\" count=\"" + QByteArray::number(feeds.size())
                     + "\" remaindFlag=\"" + (remain ? "1" : "0") + "\">\n";
    for (const Feed &f : feeds) {
        xml += "  <feed id=\"" + QByteArray::number(f.id) + "\" type=\"" + QByteArray::number(f.type)
               + "\" userid=\"2002\" nodeid=\"" + f.node.toUtf8() + "\"";
        // Tests for null, not for empty, so that an entry without an operator can be told from one
        // with an empty operator.
        if (!f.op.isNull())
            xml += " operator=\"" + f.op.toUtf8() + "\"";
        xml += "/>\n";
    }
    return xml + "</feedlist>\n";
}

// Keeps the order of the list, so comparing the result checks the sequence as well as the
// membership.
QStringList feedIds(const QList<std::shared_ptr<NewFeed>> &list)
{
    QStringList out;
    for (const auto &f : list)
        out << f->mFeedId;
    return out;
}

QStringList commentIds(const QList<std::shared_ptr<Comment>> &list)
{
    QStringList out;
    for (const auto &c : list)
        out << c->mCommentId;
    return out;
}

// Records each callback in order of arrival. The tests wait on calls.size() and then read the
// entry by index, so one report too many or too few shows up as a wrong count.
class FeedDelegate : public QPNewsfeedDataDelegate
{
public:
    struct Call {
        qint32 code;
        // Stays optional so that "no list" can be told from an empty list. Dereference it only
        // after a reply that is expected to carry new entries.
        std::optional<QList<std::shared_ptr<NewFeed>>> list;
        void *userData;
        quint32 mode;
    };
    QList<Call> calls;
    void newsfeedDataGetNewsfeedListRet(qint32 code, const std::optional<QList<std::shared_ptr<NewFeed>>> &list,
                                        void *userData, quint32 mode) override
    {
        // The copy holds shared pointers, so the recorded entries stay alive whatever the manager
        // later does with its own list.
        calls.append({code, list, userData, mode});
    }
};

// The comment counterpart of FeedDelegate, with one more value: hasNew, which the tests below pin
// to the page count and not to the ids received.
class CommentDelegate : public QPCommentDataDelegate
{
public:
    struct Call {
        qint32 code;
        bool hasNew;
        std::optional<QList<std::shared_ptr<Comment>>> list;
        void *userData;
        quint32 mode;
    };
    QList<Call> calls;
    void commentDataGetCommentListRet(qint32 code, bool hasNew,
                                      const std::optional<QList<std::shared_ptr<Comment>>> &list, void *userData,
                                      quint32 mode) override
    {
        calls.append({code, hasNew, list, userData, mode});
    }
};

// The address of a static is non-null and the same on each call, so comparing pointers is enough
// to tell whether the user data came back.
void *context()
{
    static int marker = 0;
    return &marker;
}

} // namespace

class TestDataManagers : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    QByteArray mFeedBody;
    // The comment pages the stand-in serves: page number -> comment ids; mPageCount pages.
    QHash<int, QStringList> mPages;
    int mPageCount = 0;
    // Goes into the rtn field of each comment reply; a non-zero value turns the page into a
    // failure.
    int mCommentRtn = 0;

    // Sends an unrelated request and waits for its answer, which gives anything issued before it
    // the chance to arrive. Use it before checking that something did not happen. A failed check
    // in here leaves only this function, so the caller goes on although the case is already marked
    // as failed.
    void barrier()
    {
        CatalogSpy spy;
        QCOMPARE(FeedZorv::instance()->checkIP(nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
    }
    QList<RecordedRequest> feedRequests() const { return fx->server.requestsTo("/feed/getNewsFeed"); }
    // Page numbers in the order the requests arrived, kept as text just as they stood in the
    // query.
    QStringList commentPagesAsked() const
    {
        QStringList out;
        for (const auto &r : fx->server.requestsTo("/comment/getList"))
            out << r.query.value("pageNo");
        return out;
    }

private Q_SLOTS:
    // The routes are set up once for the whole run. Their handlers read the members through this,
    // so a case changes the replies by changing mFeedBody, mPages, mPageCount or mCommentRtn,
    // without registering a route again.
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        FeedZorv::instance()->setUserId("1001", "s1");
        fx->server.route("/feed/getNewsFeed",
                         [this](const RecordedRequest &) { return StandInReply::raw(mFeedBody, "text/xml"); });
        fx->server.route("/comment/getList", [this](const RecordedRequest &r) {
            // An unknown page yields an empty comment list, because mPages.value() returns a
            // default. Page 2 in commentPagesMergeById relies on this.
            const int page = r.query.value("pageNo").toInt();
            QVariantList comments;
            for (const QString &id : mPages.value(page))
                comments << QVariantMap{{"id", id}, {"content", "c" + id}};
            return StandInReply::json({{"rtn", mCommentRtn},
                                       {"data", QVariantMap{{"commentList", comments},
                                                            {"pageNo", page},
                                                            {"pageNum", mPageCount}}}});
        });
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
    }
    // Clears the recorded requests too, since the cases count them from zero. mFeedBody is not
    // reset, so a case that fetches feeds must set its own.
    void init()
    {
        mPages.clear();
        mPageCount = 0;
        mCommentRtn = 0;
        fx->server.clearRequests();
    }
    // Runs after a failed check as well, so the shortened times and the fault of
    // newsfeedFailureKeepsTheList cannot leak into the next case.
    void cleanup()
    {
        ZorvTimeScale::setFactor(1);
        fx->server.clearFaults();
    }

    // Entries are merged by id; only the new ones are handed on, the mode with them.
    void newsfeedPagesMergeById()
    {
        // Declared before the manager and therefore destroyed after it, so the manager does not
        // outlive the delegate it points to.
        FeedDelegate delegate;
        QMNewsfeedDataManager m;
        // There is no user id yet, so opening without one fails, and a null id is refused as well.
        QVERIFY(!m.openManager());
        QVERIFY(!m.openManagerWithUserID(QString()));
        QVERIFY(m.openManagerWithUserID("2002"));
        m.setDelegate(&delegate);

        // Five entries are served and three are kept: 27 has type 101 and 26 has node "_ao_", and
        // both are dropped. The cursor is still the page's min, 26, although that entry was not
        // kept.
        mFeedBody = feedXml({{30, 201}, {29, 301}, {28, 401}, {27, 101}, {26, 201, "_ao_"}}, true, "26");
        QVERIFY(m.getDataForNewsfeedList(0, 7, context()));
        QVERIFY(!m.getDataForNewsfeedList(0, 8, nullptr)); // one fetch at a time
        QTRY_COMPARE(delegate.calls.size(), 1);
        QCOMPARE(delegate.calls[0].code, 0);
        QCOMPARE(delegate.calls[0].mode, 7u);
        QVERIFY(!delegate.calls[0].userData); // the caller's user data is not passed on
        QCOMPARE(feedIds(*delegate.calls[0].list), (QStringList{"30", "29", "28"}));
        QCOMPARE(feedIds(m.mList()), (QStringList{"30", "29", "28"}));
        QCOMPARE(feedRequests().first().query.value("userId"), QStringLiteral("2002"));
        // A first argument of 0 asks for the first page, so no cursor is sent.
        QVERIFY(!feedRequests().first().query.contains("feedIdMax"));

        // The next page starts at the cursor; known ids replace the stored copies and are not new.
        mFeedBody = feedXml({{28, 401, "9", "newer"}, {25, 301}}, true, "25");
        // A first argument of 1 asks for the page after the cursor, here the 26 left by the page
        // before.
        QVERIFY(m.getDataForNewsfeedList(1, 9, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 2);
        QCOMPARE(feedRequests().last().query.value("feedIdMax"), QStringLiteral("26"));
        QCOMPARE(feedIds(*delegate.calls[1].list), QStringList{"25"});
        QCOMPARE(delegate.calls[1].mode, 9u);
        // Entry 28 keeps its place although its stored copy was replaced, and 25 is appended.
        // Index 2 is therefore still 28 in the next check.
        QCOMPARE(feedIds(m.mList()), (QStringList{"30", "29", "28", "25"}));
        QCOMPARE(m.mList()[2]->mFeedOperator, QStringLiteral("newer"));

        // All known: 0 and no list, the newer copies kept.
        mFeedBody = feedXml({{30, 201, "9", "again"}}, false, "30");
        QVERIFY(m.getDataForNewsfeedList(1, 9, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 3);
        QCOMPARE(delegate.calls[2].code, 0);
        QVERIFY(!delegate.calls[2].list);
        QCOMPARE(m.mList()[0]->mFeedOperator, QStringLiteral("again"));

        // That page said nothing remains: asking for more issues nothing; the first page still can.
        const int asked = feedRequests().size();
        // The refusal comes from the remembered flag and not from a running fetch, as the request
        // with 0 just below is accepted.
        QVERIFY(!m.getDataForNewsfeedList(1, 9, nullptr));
        barrier();
        QCOMPARE(feedRequests().size(), asked);
        QVERIFY(m.getDataForNewsfeedList(0, 9, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 4);
    }

    // A failure: its code, no list, the list and the cursor kept; an empty page keeps the cursor too.
    void newsfeedFailureKeepsTheList()
    {
        FeedDelegate delegate;
        QMNewsfeedDataManager m;
        m.openManagerWithUserID("2002");
        m.setDelegate(&delegate);
        mFeedBody = feedXml({{30, 201}}, true, "30");
        QVERIFY(m.getDataForNewsfeedList(0, 1, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 1);

        // A failure page with an empty min. If it were recorded, the cursor 30 would be lost.
        mFeedBody = feedXml({}, true, "", 11);
        QVERIFY(m.getDataForNewsfeedList(1, 2, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 2);
        QCOMPARE(delegate.calls[1].code, 11);
        QVERIFY(!delegate.calls[1].list);
        QCOMPARE(delegate.calls[1].mode, 2u);

        // An empty page with code 0 that also says nothing remains. It is not recorded either: the
        // cursor stays 30, and the later fetch with 1 is still accepted because the flag of the
        // first page counts.
        mFeedBody = feedXml({}, false, "");
        QVERIFY(m.getDataForNewsfeedList(1, 3, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 3);
        QCOMPARE(delegate.calls[2].code, 0);
        QVERIFY(!delegate.calls[2].list);
        QCOMPARE(feedIds(m.mList()), QStringList{"30"});
        QCOMPARE(m.mLastRet()->mMin, QStringLiteral("30"));

        // Must be set before the fetch so that its time-out is the shortened one; at 0.005 a wait
        // of 10 s takes 50 ms.
        ZorvTimeScale::setFactor(0.005);
        fx->server.setFault("/feed/getNewsFeed", {StandInFault::NoAnswer}, 1);
        QVERIFY(m.getDataForNewsfeedList(1, 4, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 4);
        // When no answer comes, the delegate still hears exactly one report, with -100, and the
        // manager is unlocked again.
        QCOMPARE(delegate.calls[3].code, -100);
        QVERIFY(!m.isLocked());

        // Unlike a failure, a reset drops both the merged list and the recorded page, and the
        // cursor goes with it.
        m.resetManager();
        QVERIFY(m.mList().isEmpty());
        QVERIFY(!m.mLastRet());
    }

    // Page numbers: 0 asks for the last known page (page 1 before any, or after a page count of 0).
    void commentPageZero_data()
    {
        QTest::addColumn<int>("firstPage");  // asked first, -1: nothing asked first
        QTest::addColumn<int>("pageCount");  // the stand-in's page count
        QTest::addColumn<QString>("zeroAsks"); // what page 0 asks for then
        QTest::addColumn<bool>("lastRetKept"); // the earlier page stays the one that tells the count
        // The -1 makes the test skip its first fetch, so page 0 has no page count to go by and
        // falls back to 1.
        QTest::newRow("before any page") << -1 << 5 << "1" << false;
        // Page 1 reports a count of 5, so page 0 asks for page 5. The fetched last page does not
        // take the place of page 1 in mLastRet().
        QTest::newRow("after a count of 5") << 1 << 5 << "5" << true;
        // A count of 0 names no last page, so page 1 is asked for again, and this time the new
        // reply becomes the recorded one.
        QTest::newRow("after a count of 0") << 1 << 0 << "1" << false;
    }
    void commentPageZero()
    {
        QFETCH(int, firstPage);
        QFETCH(int, pageCount);
        QFETCH(QString, zeroAsks);
        QFETCH(bool, lastRetKept);
        mPageCount = pageCount;
        // Page p gets the ids p*10 and p*10+1, for instance 50 and 51 on page 5. No id appears on
        // two pages, so each fetch brings something new.
        for (int p = 1; p <= 5; ++p)
            mPages.insert(p, {QString::number(p * 10), QString::number(p * 10 + 1)});
        CommentDelegate delegate;
        QMCommentDataManager m;
        // Comments belong to a node of a user, so a user id without a node id does not open the
        // manager.
        QVERIFY(!m.openManagerWithUserID("2002", QString()));
        QVERIFY(m.openManagerWithUserID("2002", "55"));
        m.setDelegate(&delegate);
        std::shared_ptr<CommentList> first;
        if (firstPage >= 0) {
            QVERIFY(m.getDataForCommentList(quint32(firstPage), 0, nullptr));
            QTRY_COMPARE(delegate.calls.size(), 1);
            // Held so that the check at the end can compare the pointer itself and see whether the
            // same page object is still recorded.
            first = m.mLastRet();
            QVERIFY(first);
        }
        // Either 0 or 1, depending on whether the row asked for a page first.
        const qsizetype before = delegate.calls.size();
        QVERIFY(m.getDataForCommentList(0, 0, nullptr));
        QTRY_COMPARE(delegate.calls.size(), before + 1);
        QCOMPARE(commentPagesAsked().last(), zeroAsks);
        QCOMPARE(fx->server.requestsTo("/comment/getList").last().query.value("node"), QStringLiteral("2002:55"));
        if (lastRetKept)
            QCOMPARE(m.mLastRet(), first);
        else
            QCOMPARE(m.mLastRet()->mPageNo, zeroAsks.toInt());
    }

    // More pages follow below the page count; the last page is kept; only new ids are handed on.
    void commentPagesMergeById()
    {
        // The pages overlap on purpose: 31 is on pages 3 and 5, and 30 is on pages 3 and 4, so the
        // later fetches meet ids that are already stored.
        mPageCount = 5;
        mPages.insert(3, {"30", "31"});
        mPages.insert(5, {"31", "50"});
        mPages.insert(4, {"30"});
        CommentDelegate delegate;
        QMCommentDataManager m;
        m.openManagerWithUserID("2002", "55");
        m.setDelegate(&delegate);

        QVERIFY(m.getDataForCommentList(3, 4, context()));
        QVERIFY(!m.getDataForCommentList(4, 4, nullptr)); // one fetch at a time
        QTRY_COMPARE(delegate.calls.size(), 1);
        QCOMPARE(delegate.calls[0].code, 0);
        // Page 3 of 5, so more pages follow.
        QVERIFY(delegate.calls[0].hasNew);
        QCOMPARE(delegate.calls[0].userData, context()); // the caller's user data comes back
        QCOMPARE(delegate.calls[0].mode, 4u);
        QCOMPARE(commentIds(*delegate.calls[0].list), (QStringList{"30", "31"}));
        // Stays null until the page whose number equals the count has been fetched, which here is
        // page 5.
        QVERIFY(!m.mLastList());

        QVERIFY(m.getDataForCommentList(5, 6, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 2);
        QVERIFY(!delegate.calls[1].hasNew);
        // Page 5 carries 31 and 50, but 31 is known from page 3, so only 50 is handed on.
        QCOMPARE(commentIds(*delegate.calls[1].list), QStringList{"50"});
        QCOMPARE(m.mLastList()->mPageNo, 5);
        QCOMPARE(commentIds(m.mList()), (QStringList{"30", "31", "50"}));

        // Nothing new: 0, no list.
        QVERIFY(m.getDataForCommentList(4, 6, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 3);
        QCOMPARE(delegate.calls[2].code, 0);
        // True because 4 is below 5, although the page brought no new comment. The flag speaks of
        // further pages, not of new ids.
        QVERIFY(delegate.calls[2].hasNew);
        QVERIFY(!delegate.calls[2].list);

        // No comments: 0, no more pages, no list, nothing recorded.
        QVERIFY(m.getDataForCommentList(2, 6, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 4);
        QVERIFY(!delegate.calls[3].hasNew);
        QVERIFY(!delegate.calls[3].list);
        QCOMPARE(m.mLastRet()->mPageNo, 4);
    }

    // A failure: its code, no more pages, no list; the list and the recorded page stay.
    void commentFailureKeepsTheList()
    {
        mPageCount = 2;
        mPages.insert(1, {"10"});
        CommentDelegate delegate;
        QMCommentDataManager m;
        m.openManagerWithUserID("2002", "55");
        m.setDelegate(&delegate);
        QVERIFY(m.getDataForCommentList(1, 0, nullptr));
        QTRY_COMPARE(delegate.calls.size(), 1);
        const auto recorded = m.mLastRet();

        // Page 2 has no comments in this case, so it is the code in the report that shows the
        // failure path was taken and not the one for an empty page.
        mCommentRtn = 14;
        QVERIFY(m.getDataForCommentList(2, 1, context()));
        QTRY_COMPARE(delegate.calls.size(), 2);
        QCOMPARE(delegate.calls[1].code, 14);
        QVERIFY(!delegate.calls[1].hasNew);
        QVERIFY(!delegate.calls[1].list);
        QCOMPARE(delegate.calls[1].userData, context());
        // Compares pointers: the page object recorded before the failure must still be the same
        // one.
        QCOMPARE(m.mLastRet(), recorded);
        QCOMPARE(commentIds(m.mList()), QStringList{"10"});
        QVERIFY(!m.isLocked()); // the page can be asked again
    }

    // Closing, or destroying a manager or its delegate while a page is out: nobody is told.
    void goneMidFetch_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("closed") << "closed";
        QTest::newRow("delegate") << "delegate";
        QTest::newRow("manager") << "manager";
    }
    // Everything sits on the heap so that each row can end the life of one side alone while both
    // fetches are still out. The event loop does not run between the two fetches and that step, so
    // no reply can be delivered too early.
    void goneMidFetch()
    {
        QFETCH(QString, gone);
        mPageCount = 1;
        mPages.insert(1, {"10"});
        mFeedBody = feedXml({{30, 201}}, false);
        auto feedDelegate = std::make_unique<FeedDelegate>();
        auto commentDelegate = std::make_unique<CommentDelegate>();
        auto feeds = std::make_unique<QMNewsfeedDataManager>();
        auto comments = std::make_unique<QMCommentDataManager>();
        feeds->openManagerWithUserID("2002");
        comments->openManagerWithUserID("2002", "55");
        feeds->setDelegate(feedDelegate.get());
        comments->setDelegate(commentDelegate.get());
        QVERIFY(feeds->getDataForNewsfeedList(0, 0, nullptr));
        QVERIFY(comments->getDataForCommentList(1, 0, nullptr));
        if (gone == "closed") {
            feeds->closeManager();
            comments->closeManager();
            // Opening without ids fails again, so closing has also forgotten the ids given before.
            QVERIFY(!feeds->openManager());
            QVERIFY(!comments->openManager());
        } else if (gone == "delegate") {
            // setDelegate() is not called with null first, so the managers have to cope with a
            // delegate that simply disappears.
            feedDelegate.reset();
            commentDelegate.reset();
        } else {
            feeds.reset();
            comments.reset();
        }
        QTRY_COMPARE(fx->server.requestCount(), 2);
        barrier();
        // In the row that destroys the delegates there is nothing left to inspect; that row checks
        // that the late replies do no harm.
        if (feedDelegate)
            QVERIFY(feedDelegate->calls.isEmpty());
        if (commentDelegate)
            QVERIFY(commentDelegate->calls.isEmpty());
    }
};

QTEST_MAIN(TestDataManagers)
#include "tst_datamanagers.moc"
