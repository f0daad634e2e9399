// The request proxies against the in-process stand-in: one request at a time, the answer handed on
// through the hook, the combined folder / properties / file query.
#include "CatalogSpy.h"
#include "File.h"
#include "Folder.h"
#include "FolderProp.h"
#include "QFCommentAddProxy.h"
#include "QFCommentCountProxy.h"
#include "QFCommentListProxy.h"
#include "QFFoldersProxy.h"
#include "QFMessageCountProxy.h"
#include "QFNewFeedCountProxy.h"
#include "QFNewFeedListProxy.h"
#include "QFQueryFileFolderPropProxy.h"
#include "QFUserInfoListProxy.h"
#include "QFUserInfoProxy.h"
#include "QFUserSpaceInfoProxy.h"
#include "ServiceFixture.h"
#include "ZorvTimeScale.h"

#include <QtTest>

namespace {

// Wraps data in the success envelope the routes answer with. ok() gives {"rtn": 0} with no "data"
// key at all, while an empty list or map still counts as a valid QVariant and is sent as "data".
QVariantMap ok(const QVariant &data = QVariant())
{
    QVariantMap m{{"rtn", 0}};
    if (data.isValid())
        m.insert("data", data);
    return m;
}

// Returns the address of a function-local static, so each call yields the same non-null pointer. A
// test can pass it as context and later compare what came back by address; the value behind it
// plays no part.
void *context()
{
    static int marker = 0;
    return &marker;
}

using Issue = std::function<qint32(QFFeedZorvCallBackProxy *, CatalogSpy *, void *)>;

// One data row of oneRequestAtATime(): how to build the proxy, how to send its request, what the
// service answers on which path, and what the observer should then see. An empty summary means
// that the summary is not compared.
struct ProxyCase {
    // A factory rather than a ready proxy: the case is copied through the QTest data table, and a
    // unique_ptr member would make it uncopyable.
    std::function<std::unique_ptr<QFFeedZorvCallBackProxy>()> make;
    Issue issue;
    QString path;
    StandInReply reply;
    QString callback;
    QString summary;
};

// Hides the concrete proxy type so that one test body can drive them all. P decides both what
// make() creates and what issue() casts back to, so the static_cast holds only for a proxy from
// the same case's make(). Callers have to spell out P, because a lambda gives the compiler no
// std::function to deduce it from.
template <class P>
ProxyCase proxyCase(std::function<qint32(P *, CatalogSpy *, void *)> issue, const QString &path,
                    const StandInReply &reply, const QString &callback, const QString &summary)
{
    return {[] { return std::make_unique<P>(); },
            [issue](QFFeedZorvCallBackProxy *p, CatalogSpy *o, void *d) { return issue(static_cast<P *>(p), o, d); },
            path, reply, callback, summary};
}

// Two feeds whose ids, 20 and 10, agree with the max and min attributes; the "news feed" row
// expects the summary "feeds:2 max=20" from it. It is sent raw as XML, unlike the JSON used for
// the other replies.
const QByteArray kFeedXml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<feedlist retCode=\"0\" min=\"10\" max=\"20\" count=\"2\" remaindFlag=\"1\">\n"
                            "  <feed id=\"20\" type=\"301\" userid=\"2002\"/>\n"
                            "  <feed id=\"10\" type=\"201\" userid=\"2003\"/>\n"
                            "</feedlist>\n";

// Records what the combined query tells its delegate.
class QueryDelegate : public QPQueryFileFolderPropProxyDelegate
{
public:
    // One delegate call with its arguments. type is 0 for the file, folder and properties callback
    // and 1 for the folder and properties one. The shared pointers keep the records alive after
    // the callback returns, even if the proxy is gone by then.
    struct Call {
        qint32 type;
        qint32 codeFile, status, codeFolder, codeProp;
        std::shared_ptr<File> file;
        std::shared_ptr<Folder> folder;
        std::shared_ptr<FolderProp> prop;
    };
    QList<Call> calls;
    // Optional hook, run after the call has been stored, so a test can delete the proxy from
    // inside the callback and still find the call in the list.
    std::function<void()> onCall;

    void queryFileFolderPropProxyCallback(qint32 codeFile, qint32 status, const std::shared_ptr<File> &file,
                                          qint32 codeFolder, const std::shared_ptr<Folder> &folder, qint32 codeProp,
                                          const std::shared_ptr<FolderProp> &prop) override
    {
        calls.append({0, codeFile, status, codeFolder, codeProp, file, folder, prop});
        if (onCall)
            onCall();
    }
    void queryFolderAndFolderPropProxyCallback(qint32 codeFolder, const std::shared_ptr<Folder> &folder,
                                               qint32 codeProp, const std::shared_ptr<FolderProp> &prop) override
    {
        // This callback has no file part, so codeFile and status are filled with 0 and file with
        // null; they say nothing about a file request.
        calls.append({1, 0, 0, codeFolder, codeProp, nullptr, folder, prop});
        if (onCall)
            onCall();
    }
};

// A combined query whose chosen sub-requests the client refuses.
class RefusingQueryProxy : public QFQueryFileFolderPropProxy
{
public:
    // Set these before starting the query. With all three false the class behaves like its base.
    bool refuseFile = false, refuseFolder = false, refuseProp = false;
    qint32 queryFileWithFileNodeID(const QString &n, const QString &o) override
    {
        // Returning -1 without entering the base class means no request goes out for this part.
        // This works because the combined query starts its parts through these virtual methods.
        return refuseFile ? -1 : QFQueryFileFolderPropProxy::queryFileWithFileNodeID(n, o);
    }
    qint32 queryFolderWithFolderNodeID(const QString &n, const QString &o) override
    {
        return refuseFolder ? -1 : QFQueryFileFolderPropProxy::queryFolderWithFolderNodeID(n, o);
    }
    qint32 queryFolderPropWithFolderNodeID(const QString &n, const QString &o) override
    {
        return refuseProp ? -1 : QFQueryFileFolderPropProxy::queryFolderPropWithFolderNodeID(n, o);
    }
};

// Takes the last comma-separated entry, then everything after its first colon: "2002:7" gives "7",
// and "2002:7,2002:8" gives "8". An entry without a colon gives an empty string.
QString nodeOf(const RecordedRequest &r)
{
    // "owner:node" (or a list of them): the node id of the last.
    return r.query.value("node").section(u',', -1).section(u':', 1);
}

} // namespace

// Lets ProxyCase travel through addColumn() and QFETCH as a QVariant. It stands outside the
// unnamed namespace because the macro specialises a Qt template, which has to happen at global
// scope.
Q_DECLARE_METATYPE(ProxyCase)

class TestRequestProxies : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;

    // Sends an unrelated request and waits for its answer: whatever was answered before has arrived.
    void barrier()
    {
        // The barrier's own request is recorded too, which is why tests that expect nothing to be
        // sent compare requestCount() with 1 and not 0.
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json(ok()); });
        CatalogSpy spy;
        QCOMPARE(FeedZorv::instance()->checkIP(nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
    }

    // The stand-in's folder, properties and file routes; the file's status is `status`.
    void routeTopic(qint32 status, qint32 fileCode = 0)
    {
        // The answer echoes the node id that was asked for: a request for node 7 gets nodeId "7"
        // and name "T7". newQueryDropsEarlierAnswers() relies on this to tell the answers of two
        // queries apart.
        fx->server.route("/folder/getFolderList", [](const RecordedRequest &r) {
            return StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", nodeOf(r)}, {"name", "T" + nodeOf(r)}}}));
        });
        fx->server.route("/folder/getProp", [](const RecordedRequest &r) {
            return StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", nodeOf(r)}, {"desc", "d"}}}));
        });
        // Node 55 yields the path "/t/f55.png", and combinedQuery() expects mName to be just
        // "f55.png". The data is sent even when fileCode is not 0, so a missing file record in the
        // result comes from the code and not from an empty answer.
        fx->server.route("/file/getNodeAndStatus", [status, fileCode](const RecordedRequest &r) {
            return StandInReply::json(QVariantMap{
                {"rtn", fileCode},
                {"data", QVariantMap{{"auth", status}, {"nodeInfo", QVariantMap{{"_name", "/t/f" + nodeOf(r) + ".png"}}}}}});
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One fixture serves the whole class, so each test sets the routes it needs and cleanup()
        // resets faults and recorded requests in between.
        fx = std::make_unique<ServiceFixture>();
        FeedZorv::instance()->setUserId("1001", "s1");
    }
    // Runs after every data row, also when a check has failed and the test returned early. Without
    // it a shortened time scale or an unused fault could leak into the next row, and the request
    // counts would not start from zero.
    void cleanup()
    {
        ZorvTimeScale::setFactor(1);
        fx->server.clearFaults();
        fx->server.clearRequests();
    }

    void oneRequestAtATime_data()
    {
        QTest::addColumn<ProxyCase>("c");
        // In each row the lambda's auto * parameter becomes a pointer to the proxy type named in
        // proxyCase<>, so the proxy's own request method can be called directly.
        QTest::newRow("news feed") << proxyCase<QFNewFeedListProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getFeedList("2002", "30", d, o); }, "/feed/getNewsFeed",
            StandInReply::raw(kFeedXml, "text/xml"), "getFeedListRet", "feeds:2 max=20");
        QTest::newRow("comment list") << proxyCase<QFCommentListProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getCommentList("2002", "55", 2, d, o); }, "/comment/getList",
            StandInReply::json(ok(QVariantMap{{"commentList", QVariantList{QVariantMap{{"content", "c1"}}}}})),
            "getCommentListRet", "comments:c1");
        // The reply carries no data and the summary is empty, so this row checks just the
        // callback's name, code and context. The text is non-ASCII on purpose of the row's input,
        // not of its expected result.
        QTest::newRow("comment add") << proxyCase<QFCommentAddProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->addComment("好", "2002", "55", "2003", d, o); },
            "/comment/add", StandInReply::json(ok()), "addCommentRet", "");
        // The number sits under "_count" here, but under "count" in the comment count and message
        // count rows.
        QTest::newRow("feed count") << proxyCase<QFNewFeedCountProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getFeedCount(d, o); }, "/feed/getNewsFeedCount",
            StandInReply::json(ok(QVariantMap{{"_count", 7}})), "getFeedCountRet", "count=7");
        QTest::newRow("comment count") << proxyCase<QFCommentCountProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getCommnetCount("2002", "55", d, o); }, "/comment/getCounts",
            StandInReply::json(ok(QVariantMap{{"count", 4}})), "getCommentCountRet", "count=4");
        // Shared by two rows: the list proxy is expected to hand on both users, the single-user
        // proxy just 2002, although the reply holds 2003 as well.
        const QVariantList infos{QVariantMap{{"userId", 2002}, {"nickname", "N2"}},
                                 QVariantMap{{"userId", 2003}, {"nickname", "N3"}}};
        QTest::newRow("user info list") << proxyCase<QFUserInfoListProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getUserInfoList({"2002", "2003"}, d, o); },
            "/userInfo/getUserInfo", StandInReply::json(ok(QVariantMap{{"infoList", infos}})), "getUserInfoListRet",
            "users:2002,2003");
        // One value arrives as a string ("100") and the other as a number (40); the summary
        // expects both to be read as numbers.
        QTest::newRow("user space") << proxyCase<QFUserSpaceInfoProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getUserSpaceInfo("1001", d, o); }, "/userInfo/getUserStorage",
            StandInReply::json(ok(QVariantMap{{"_max_storage", "100"}, {"_used_storage", 40}})), "getUserSpaceInfoRet",
            "quota=100 used=40");
        QTest::newRow("folders") << proxyCase<QFFoldersProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getFolders(QStringList{"2002"}, QStringList{"7"}, d, o); },
            "/folder/getFolderList", StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "7"}}})),
            "getFoldersRet", "");
        // The single-folder request uses the same path and the same callback as the list request
        // above, so an observer sees no difference between them.
        QTest::newRow("one folder") << proxyCase<QFFoldersProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getFolder("2002", "7", d, o); }, "/folder/getFolderList",
            StandInReply::json(ok(QVariantList{QVariantMap{{"nodeId", "7"}}})), "getFoldersRet", "");
        QTest::newRow("message count") << proxyCase<QFMessageCountProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getMessageCount(d, o); }, "/message/getCount",
            StandInReply::json(ok(QVariantMap{{"count", 3}})), "getMessageCountRet", "count=3");
        QTest::newRow("user info") << proxyCase<QFUserInfoProxy>(
            [](auto *p, CatalogSpy *o, void *d) { return p->getUserInfo("2002", d, o); }, "/userInfo/getUserInfo",
            StandInReply::json(ok(QVariantMap{{"infoList", infos}})), "getUserInfoRet", "user:2002/N2");
    }
    // 0, then -10 while the first is out (nothing sent); the answer reaches the observer with its
    // context; afterwards the proxy is idle and issues again.
    void oneRequestAtATime()
    {
        QFETCH(ProxyCase, c);
        // The route handler outlives this function's locals, so it captures its own copy of the
        // reply by value.
        const StandInReply reply = c.reply;
        fx->server.route(c.path, [reply](const RecordedRequest &) { return reply; });
        auto proxy = c.make();
        CatalogSpy spy, other;
        QVERIFY(!proxy->isLocked());
        QCOMPARE(c.issue(proxy.get(), &spy, context()), 0);
        QVERIFY(proxy->isLocked());
        // The refused call names a different observer on purpose: the next check shows that the
        // refusal did not replace the first one, and the later ones that nothing was sent or
        // delivered for it.
        QCOMPARE(c.issue(proxy.get(), &other, nullptr), -10);
        // QCOMPARE needs both sides to have the same type, and the cast also makes the comparison
        // use the address of the spy's ZorvObserver base.
        QCOMPARE(proxy->_observer(), static_cast<ZorvObserver *>(&spy));
        QTRY_COMPARE(spy.calls.size(), 1);
        QCOMPARE(spy.calls.first().name, c.callback);
        QCOMPARE(spy.calls.first().code, 0);
        QCOMPARE(spy.calls.first().ctx, context());
        if (!c.summary.isEmpty())
            QCOMPARE(spy.calls.first().summary, c.summary);
        QVERIFY(!proxy->isLocked());
        // Has to be checked before the proxy issues again below, since that request goes to the
        // same path and would raise the count to 2.
        QCOMPARE(fx->server.requestsTo(c.path).size(), 1);
        QVERIFY(other.calls.isEmpty());

        // The idle proxy now accepts the observer it refused before. The answer goes to that one
        // alone, so the first spy stays at a single call.
        QCOMPARE(c.issue(proxy.get(), &other, nullptr), 0);
        QTRY_COMPARE(other.calls.size(), 1);
        QCOMPARE(spy.calls.size(), 1);
    }

    // Locking off: both requests go out, both answers arrive; idle after the first of them.
    void withoutLockingBothGoOut()
    {
        fx->server.route("/message/getCount",
                         [](const RecordedRequest &) { return StandInReply::json(ok(QVariantMap{{"count", 1}})); });
        // Notes the lock state at the moment of each answer, which cannot be seen from outside
        // once the event loop has moved on.
        struct Observer : MessageListListener {
            QFMessageCountProxy *proxy = nullptr;
            QList<bool> lockedAtAnswer;
            void getMessageCountRet(qint32, qint32, void *) override { lockedAtAnswer << proxy->isLocked(); }
        } observer;
        QFMessageCountProxy proxy;
        observer.proxy = &proxy;
        proxy.setShouldLock(false);
        QCOMPARE(proxy.getMessageCount(nullptr, &observer), 0);
        QCOMPARE(proxy.getMessageCount(nullptr, &observer), 0);
        QTRY_COMPARE(observer.lockedAtAnswer.size(), 2);
        // The first callback still runs with the proxy marked busy; the mark is dropped when it
        // returns, although the second request is still open. The second callback therefore finds
        // the proxy idle, giving {true, false}.
        QCOMPARE(observer.lockedAtAnswer, (QList<bool>{true, false}));
        QCOMPARE(fx->server.requestsTo("/message/getCount").size(), 2);
    }

    // A request the client does not issue: its code, the proxy idle and without observer, no answer.
    void refusedRequestLeavesTheProxyIdle()
    {
        CatalogSpy spy;
        QFUserInfoListProxy list;
        // An empty id list is turned down with -1, which differs from the -10 of a busy proxy. A
        // caller can tell a bad argument from a request that may be repeated later.
        QCOMPARE(list.getUserInfoList({}, nullptr, &spy), -1);
        QVERIFY(!list.isLocked());
        // The observer must not stay registered after a refusal, because no answer will come to
        // release it.
        QVERIFY(!list._observer());
        QFFoldersProxy folders;
        // Here the owner id is missing while the node id is given; one missing id is enough for a
        // refusal.
        QCOMPARE(folders.getFolder(QString(), "7", nullptr, &spy), -1);
        QVERIFY(!folders.isLocked());
        barrier();
        QVERIFY(spy.calls.isEmpty());
        QCOMPARE(fx->server.requestCount(), 1); // the barrier only
    }

    // The observer asking again from inside its answer is refused: the proxy is still busy.
    void requestFromInsideTheAnswerIsRefused()
    {
        fx->server.route("/message/getCount",
                         [](const RecordedRequest &) { return StandInReply::json(ok(QVariantMap{{"count", 1}})); });
        struct Observer : MessageListListener {
            QFMessageCountProxy *proxy = nullptr;
            QList<qint32> again;
            // Had the proxy accepted this request, each answer would trigger the next one and the
            // exchange would go on without end.
            void getMessageCountRet(qint32, qint32, void *) override { again << proxy->getMessageCount(nullptr, this); }
        } observer;
        QFMessageCountProxy proxy;
        observer.proxy = &proxy;
        QCOMPARE(proxy.getMessageCount(nullptr, &observer), 0);
        QTRY_COMPARE(observer.again.size(), 1);
        // The lock is held until the observer's callback has returned, and only then does the
        // proxy become idle, as the next check shows. A follow-up request has to be sent after the
        // callback.
        QCOMPARE(observer.again.first(), -10);
        QVERIFY(!proxy.isLocked());
    }

    // Whoever goes while the request runs is never called; the proxy that stays becomes idle.
    void goneMidRequest_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("observer") << "observer";
        QTest::newRow("observer resigned") << "resigned";
        QTest::newRow("proxy") << "proxy";
        QTest::newRow("proxy deleted by its observer's answer") << "inAnswer";
    }
    void goneMidRequest()
    {
        QFETCH(QString, gone);
        fx->server.route("/comment/getList", [](const RecordedRequest &) {
            return StandInReply::json(ok(QVariantMap{{"commentList", QVariantList{QVariantMap{{"content", "c"}}}}}));
        });
        // Counts the answers and offers a hook, so that the last row can delete the proxy while
        // its callback is still on the stack.
        struct Observer : CommentListener {
            std::function<void()> onAnswer;
            int answers = 0;
            void getCommentListRet(const std::shared_ptr<CommentList> &, qint32, void *) override
            {
                ++answers;
                if (onAnswer)
                    onAnswer();
            }
        };
        // Proxy and observer live on the heap separately so that either can be destroyed while the
        // other stays.
        auto proxy = std::make_unique<QFCommentListProxy>();
        auto observer = std::make_unique<Observer>();
        QCOMPARE(proxy->getCommentList("2002", "55", 1, nullptr, observer.get()), 0);
        if (gone == "observer")
            observer.reset();
        else if (gone == "resigned")
            proxy->resignProxy();
        else if (gone == "proxy")
            proxy.reset();
        else
            observer->onAnswer = [&] { proxy.reset(); };
        // The request was already issued, so it reaches the server whoever has gone. Waiting for
        // it first, and then for the barrier, makes sure the late answer had its chance to hit a
        // destroyed object before the checks below.
        QTRY_COMPARE(fx->server.requestsTo("/comment/getList").size(), 1);
        barrier();
        if (gone == "inAnswer") {
            QCOMPARE(observer->answers, 1);
            QVERIFY(!proxy);
        } else if (gone == "resigned") {
            QCOMPARE(observer->answers, 0);
        }
        // Skipped in the two rows that delete the proxy.
        if (proxy)
            QVERIFY(!proxy->isLocked());
    }

    // Combined query: one delegate call once every request has answered, the records of code 0 only.
    void combinedQuery_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("fileCode");
        QTest::addColumn<QString>("fault"); // the path left unanswered (a time-out)
        QTest::addColumn<QList<int>>("codes"); // file, status, folder, prop
        QTest::addColumn<QList<bool>>("records"); // file, folder, prop

        // For type 1 the first two codes and the first record flag are placeholders;
        // combinedQuery() compares them for type 0 only.
        QTest::newRow("folder and properties") << 1 << 1 << 0 << "" << QList<int>{0, 0, 0, 0}
                                               << QList<bool>{false, true, true};
        // A part that times out reports -100 and no record, while the other part is still
        // delivered in the same call.
        QTest::newRow("folder times out") << 1 << 1 << 0 << "/folder/getFolderList" << QList<int>{0, 0, -100, 0}
                                          << QList<bool>{false, false, true};
        QTest::newRow("all three, status 1") << 0 << 1 << 0 << "" << QList<int>{0, 1, 0, 0}
                                             << QList<bool>{true, true, true};
        // The service answered with code 0, so the file is handed on although the delegate sees
        // 603. This is the one case here in which a non-zero code comes with a record.
        QTest::newRow("status 2 gives 603 and the file") << 0 << 2 << 0 << "" << QList<int>{603, 2, 0, 0}
                                                         << QList<bool>{true, true, true};
        // The service's own code 5 takes precedence over 603. The status 2 from the answer is
        // still passed on, but the file is withheld.
        QTest::newRow("service code kept, not 603") << 0 << 2 << 5 << "" << QList<int>{5, 2, 0, 0}
                                                    << QList<bool>{false, true, true};
        // Without an answer there is no status to report, so the delegate gets -1 in its place.
        QTest::newRow("file times out, not 603") << 0 << 1 << 0 << "/file/getNodeAndStatus"
                                                 << QList<int>{-100, -1, 0, 0} << QList<bool>{false, true, true};
        QTest::newRow("properties time out") << 0 << 1 << 0 << "/folder/getProp" << QList<int>{0, 1, 0, -100}
                                             << QList<bool>{true, true, false};
    }
    void combinedQuery()
    {
        QFETCH(int, type);
        QFETCH(int, status);
        QFETCH(int, fileCode);
        QFETCH(QString, fault);
        QFETCH(QList<int>, codes);
        QFETCH(QList<bool>, records);
        routeTopic(status, fileCode);
        if (!fault.isEmpty()) {
            // Shortens the time-outs so that the unanswered request gives up within the wait of
            // QTRY_COMPARE below. It has to be set before the query starts. The fault covers a
            // single request.
            ZorvTimeScale::setFactor(0.005);
            fx->server.setFault(fault, {StandInFault::NoAnswer}, 1);
        }
        QueryDelegate delegate;
        QFQueryFileFolderPropProxy proxy;
        proxy.setDelegate(&delegate);
        const qint32 r = type == 0 ? proxy.queryFileAndFolderAndFolderPropInfoWithFileNodeID("55", "7", "2002")
                                   : proxy.queryFolderAndFolderPropInfoWithFolderNodeID("7", "2002");
        QCOMPARE(r, 0);
        QTRY_COMPARE(delegate.calls.size(), 1);
        // Back to normal speed before the barrier, whose ordinary request should not run under the
        // shortened time-out.
        ZorvTimeScale::setFactor(1);
        barrier();
        // Checked again after the barrier: a second delegate call that arrived late would show up
        // here.
        QCOMPARE(delegate.calls.size(), 1);
        const QueryDelegate::Call &call = delegate.calls.first();
        QCOMPARE(call.type, type);
        if (type == 0) {
            QCOMPARE(call.codeFile, codes[0]);
            QCOMPARE(call.status, codes[1]);
            QCOMPARE(bool(call.file), records[0]);
            if (call.file)
                QCOMPARE(call.file->mName, QStringLiteral("f55.png"));
        }
        QCOMPARE(call.codeFolder, codes[2]);
        QCOMPARE(call.codeProp, codes[3]);
        QCOMPARE(bool(call.folder), records[1]);
        QCOMPARE(bool(call.prop), records[2]);
        if (call.folder)
            QCOMPARE(call.folder->mNodeId, QStringLiteral("7"));
        if (call.prop)
            QCOMPARE(call.prop->mNodeId, QStringLiteral("7"));
        // Parts that timed out count as returned too, so the total equals the number of parts: 3
        // with the file, 2 without.
        QCOMPARE(proxy.retCount(), type == 0 ? 3 : 2);
    }

    void missingIdsIssueNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("owner");
        // Each row leaves out an id its query type needs. Type 1 takes no file node, so the empty
        // file in its rows is not what is being tested.
        QTest::newRow("no file node") << 0 << QString() << "7" << "2002";
        QTest::newRow("no folder node") << 0 << "55" << QString() << "2002";
        QTest::newRow("no owner") << 1 << QString() << "7" << QString();
        QTest::newRow("type 1 no folder") << 1 << QString() << QString() << "2002";
    }
    void missingIdsIssueNothing()
    {
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(QString, owner);
        // The routes are in place so that a request sent by mistake would be answered and noticed,
        // both in the delegate and in the request count.
        routeTopic(1);
        QueryDelegate delegate;
        QFQueryFileFolderPropProxy proxy;
        proxy.setDelegate(&delegate);
        const qint32 r = type == 0 ? proxy.queryFileAndFolderAndFolderPropInfoWithFileNodeID(file, folder, owner)
                                   : proxy.queryFolderAndFolderPropInfoWithFolderNodeID(folder, owner);
        QCOMPARE(r, -1);
        barrier();
        QVERIFY(delegate.calls.isEmpty());
        QCOMPARE(fx->server.requestCount(), 1); // the barrier only
    }

    // A sub-request the client refuses counts as answered with -1; none started gives -1 and no call.
    void refusedSubRequests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<bool>>("refuse"); // file, folder, prop
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("codes"); // file, folder, prop
        // The first code is a placeholder for type 1, which has no file part. The refused
        // properties show up as -1 next to the folder's 0, and the query as a whole still returns
        // 0.
        QTest::newRow("type 1, properties refused") << 1 << QList<bool>{false, false, true} << 0
                                                    << QList<int>{0, 0, -1};
        QTest::newRow("type 0, file refused") << 0 << QList<bool>{true, false, false} << 0 << QList<int>{-1, 0, 0};
        QTest::newRow("type 0, two refused") << 0 << QList<bool>{false, true, true} << 0 << QList<int>{0, -1, -1};
        // refuse[0] stays false because type 1 does not start a file request; refusing its two
        // parts is enough to leave nothing running.
        QTest::newRow("type 1, none started") << 1 << QList<bool>{false, true, true} << -1 << QList<int>{};
        QTest::newRow("type 0, none started") << 0 << QList<bool>{true, true, true} << -1 << QList<int>{};
    }
    void refusedSubRequests()
    {
        QFETCH(int, type);
        QFETCH(QList<bool>, refuse);
        QFETCH(int, result);
        QFETCH(QList<int>, codes);
        routeTopic(1);
        QueryDelegate delegate;
        RefusingQueryProxy proxy;
        proxy.refuseFile = refuse[0];
        proxy.refuseFolder = refuse[1];
        proxy.refuseProp = refuse[2];
        proxy.setDelegate(&delegate);
        const qint32 r = type == 0 ? proxy.queryFileAndFolderAndFolderPropInfoWithFileNodeID("55", "7", "2002")
                                   : proxy.queryFolderAndFolderPropInfoWithFolderNodeID("7", "2002");
        QCOMPARE(r, result);
        // With nothing started the query reports -1 through its return value alone. Returning here
        // also keeps the empty codes list of these rows from being indexed below.
        if (result != 0) {
            barrier();
            QVERIFY(delegate.calls.isEmpty());
            return;
        }
        QTRY_COMPARE(delegate.calls.size(), 1);
        const QueryDelegate::Call &call = delegate.calls.first();
        if (type == 0) {
            QCOMPARE(call.codeFile, codes[0]);
            // A record is present exactly when its code is 0. This holds for the file because
            // routeTopic(1) gives status 1; with status 2 the code would be 603 and the file still
            // present.
            QCOMPARE(bool(call.file), codes[0] == 0);
        }
        QCOMPARE(call.codeFolder, codes[1]);
        QCOMPARE(bool(call.folder), codes[1] == 0);
        QCOMPARE(call.codeProp, codes[2]);
        QCOMPARE(bool(call.prop), codes[2] == 0);
    }

    // A new query drops the answers of the one before: one call, with the new folder.
    void newQueryDropsEarlierAnswers()
    {
        routeTopic(1);
        QueryDelegate delegate;
        QFQueryFileFolderPropProxy proxy;
        proxy.setDelegate(&delegate);
        QCOMPARE(proxy.queryFolderAndFolderPropInfoWithFolderNodeID("7", "2002"), 0);
        // Unlike the single-request proxies, which answer -10 while busy, the combined query
        // accepts a new query at once and lets it replace the running one.
        QCOMPARE(proxy.queryFolderAndFolderPropInfoWithFolderNodeID("8", "2002"), 0);
        QTRY_COMPARE(delegate.calls.size(), 1);
        // Two queries of two parts each make four requests: the dropped ones still go to the
        // server. Waiting for all four and then for the barrier gives the old answers for folder 7
        // time to arrive and be ignored.
        QTRY_COMPARE(fx->server.requestCount(), 4);
        barrier();
        QCOMPARE(delegate.calls.size(), 1);
        QCOMPARE(delegate.calls.first().folder->mNodeId, QStringLiteral("8"));
        QCOMPARE(delegate.calls.first().prop->mNodeId, QStringLiteral("8"));
    }

    // The delegate or the proxy going mid-query: nobody is called, nothing is touched.
    void combinedGoneMidQuery_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("delegate") << "delegate";
        QTest::newRow("resigned") << "resigned";
        QTest::newRow("proxy") << "proxy";
        QTest::newRow("proxy deleted by the delegate") << "inCall";
    }
    void combinedGoneMidQuery()
    {
        QFETCH(QString, gone);
        routeTopic(1);
        // Held separately on the heap so that each row can remove one side while all three
        // requests are open.
        auto delegate = std::make_unique<QueryDelegate>();
        auto proxy = std::make_unique<QFQueryFileFolderPropProxy>();
        proxy->setDelegate(delegate.get());
        QCOMPARE(proxy->queryFileAndFolderAndFolderPropInfoWithFileNodeID("55", "7", "2002"), 0);
        if (gone == "delegate")
            delegate.reset();
        else if (gone == "resigned")
            proxy->resignProxy();
        else if (gone == "proxy")
            proxy.reset();
        else
            delegate->onCall = [&] { proxy.reset(); };
        // All three requests were issued before anything was removed, so they arrive in every row.
        QTRY_COMPARE(fx->server.requestCount(), 3);
        barrier();
        if (gone == "resigned")
            QVERIFY(delegate->calls.isEmpty());
        if (gone == "inCall") {
            QCOMPARE(delegate->calls.size(), 1);
            QVERIFY(!proxy);
        }
    }
};

// Runs each private slot once per row of its matching _data function. The .moc include must come
// after the class, because a Q_OBJECT class defined in a .cpp file needs its generated code
// compiled into the same unit.
QTEST_MAIN(TestRequestProxies)
#include "tst_requestproxies.moc"
