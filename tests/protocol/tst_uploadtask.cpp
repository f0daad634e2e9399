/*
 * Tests the upload of one file end to end against a local HTTP server: a task posts the body,
 * waits, then asks for the status until it gets a final answer or gives up. makeTask() registers
 * the upload with the shared routes and fills a task from the ids it gets back, and a spy records
 * what the task reports. The tests keep the event loop running until an outcome arrives and
 * compare it with what the server recorded. Server, routes and time scale are shared, so init()
 * restores the answers and clears the faults before each test.
 */
#include "Barrier.h"
#include "FeedZorv.h"
#include "FeedZorvThread.h"
#include "FileProxy.h"
#include "ServiceFixture.h"
#include "UploadRoutes.h"
#include "UploadTask.h"
#include "Util.h"
#include "ZorvTimeScale.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records the task's callbacks and the thread each one ran on, so that a test can check that
// reports arrive on its own thread and not on the worker.
class UploadSpy : public UploadTaskListener
{
public:
    QStringList completed;
    QStringList failed;
    QList<quint64> progress;
    QList<QThread *> threads;
    void onUploadCompleted(const QString &path) override { completed << path; threads << QThread::currentThread(); }
    void onUploadFailed(const QString &path) override { failed << path; threads << QThread::currentThread(); }
    void onUploading(const QString &, quint64 uploadedSize, float) override
    {
        progress << uploadedSize;
        threads << QThread::currentThread();
    }
    // Counts both kinds of outcome, so waiting for 1 ends on success or failure, and a second
    // report would show as 2.
    int outcomes() const { return int(completed.size() + failed.size()); }
};

// Fills n bytes with (i * 31 + 7) mod 256: 7, 38, 69 and so on, wrapping from 255 at i = 8 to 30
// at i = 9. As 31 is odd, 256 bytes in a row hold each value once, so a body shifted by a few
// bytes compares unequal.
QByteArray pattern(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 31 + 7) & 0xff);
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestUploadTask : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    // Members are destroyed in reverse order of declaration, so the routes go before the directory
    // they store into and the server they were built on.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UploadRoutes> routes;

    // Writes a test file and returns its path. The QFile closes on return, so its buffer is
    // written out before a task reads the file; a file of the same name is overwritten.
    QString local(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // A task for a registered upload of localPath to remotePath, as the upload queue fills it.
    std::shared_ptr<UploadTask> makeTask(const QString &localPath, const QString &remotePath, quint64 size,
                                         UploadSpy *spy, UploadRoutes::Transaction *out = nullptr)
    {
        const UploadRoutes::Transaction t = routes->registerUpload(QStringLiteral("1001"), QStringLiteral("topic1"),
                                                                   remotePath, size);
        if (out)
            *out = t;
        // The ids go into the proxy and into the task itself. The failure tests change the ids in
        // the task but the address in the proxy, since those are the copies the upload depends on.
        auto proxy = std::make_shared<FileProxy>();
        proxy->mUploadURL = routes->uploadBase() + Util::stringByURLEncoding(remotePath);
        proxy->mNodeId = t.nodeId;
        proxy->mTransactionId = t.transactionId;
        auto task = UploadTask::create();
        task->sessionID = QStringLiteral("sess-1001");
        task->userID = QStringLiteral("1001");
        task->nodeID = t.nodeId;
        task->transactionID = t.transactionId;
        task->fileSize = size;
        task->mInfo = proxy;
        task->mRemotePath = remotePath;
        task->mPath = localPath;
        task->setDelegate(spy);
        return task;
    }

    // Answers the status queries with the given answers in turn (the last one repeats); keeps the times.
    QList<qint64> scriptQueries(const QList<QVariantMap> &answers)
    {
        // Shared pointers, because the route's lambda stays installed after this function returns
        // and must still find the list and the clock.
        auto times = std::make_shared<QList<qint64>>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        mQueryTimes = times;
        mClock = clock;
        fx->server.route(QStringLiteral("/file/query"), [answers, times, clock](const RecordedRequest &) {
            // The number of queries so far picks the answer, capped at the last one: three answers
            // are served as 0, 1, 2, 2 and so on. The list must not be empty, or the index would
            // be -1. The index is taken before the append that counts this query.
            const qsizetype i = qMin(times->size(), answers.size() - 1);
            times->append(clock->elapsed());
            return StandInReply::json(answers.at(i));
        });
        return {};
    }
    std::shared_ptr<QList<qint64>> mQueryTimes;
    std::shared_ptr<QElapsedTimer> mClock;

    static QVariantMap status(int s) { return {{"rtn", 0}, {"data", QVariantList{QVariantMap{{"_status", s}}}}}; }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        dir = std::make_unique<QTemporaryDir>();
        routes = std::make_unique<UploadRoutes>(fx->server, dir->filePath(QStringLiteral("received")));
        QVERIFY(routes->install());
        fx->env.pointUploadsAt(routes->uploadPort());
        FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("client-sess"));
        FeedZorv::instance()->setCookie(QStringLiteral("login-cookie"));
        FeedZorv::instance()->setJumpKey(QStringLiteral("jump"));
        // Shrinks the task's waits: at 0.02 a wait of 4 s takes 80 ms and one of 3 s takes 60 ms.
        ZorvTimeScale::setFactor(0.02);
    }

    // Qt Test calls this before each test function and again before each data row, so what one row
    // scripted or broke doesn't reach the next.
    void init()
    {
        routes->install(); // restores the real status answers
        fx->server.clearRequests();
        fx->server.clearFaults();
        routes->setQueriesBeforeFinal(0);
    }

    void postCarriesCookiesHeadersAndBody_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("remote");
        QTest::newRow("900 bytes") << qsizetype(900) << QStringLiteral("/a/b.jpg");
        QTest::newRow("several pieces, blanks in the name") << qsizetype(700 * 1024) << QStringLiteral("/相册/my photo 1.png");
    }
    void postCarriesCookiesHeadersAndBody()
    {
        QFETCH(qsizetype, size);
        QFETCH(QString, remote);
        const QByteArray bytes = pattern(size);
        const QString path = local(QStringLiteral("body.bin"), bytes);
        UploadSpy spy;
        UploadRoutes::Transaction t;
        auto task = makeTask(path, remote, quint64(size), &spy, &t);
        task->start();
        // Keeps the event loop running while it waits; the callbacks come in on this thread and
        // could not arrive if it blocked.
        QTRY_COMPARE_WITH_TIMEOUT(spy.outcomes(), 1, 10000);
        QCOMPARE(spy.completed, QStringList{path});
        for (QThread *th : spy.threads)
            QCOMPARE(th, QThread::currentThread());

        // The body arrived whole and was stored.
        const auto stored = routes->transaction(t.transactionId);
        QVERIFY(stored);
        QCOMPARE(stored->status, qint32(UploadRoutes::Stored));
        QCOMPARE(readAll(stored->storedFile), bytes);

        // Picks out this row's upload by transaction id, as the routes also keep the uploads of
        // earlier rows.
        QList<UploadRoutes::UploadRequest> uploads;
        for (const auto &u : routes->uploads())
            if (u.transactionId == t.transactionId)
                uploads << u;
        QCOMPARE(uploads.size(), 1);
        const RecordedRequest &post = uploads.first().request;
        QCOMPARE(post.method, QStringLiteral("POST"));
        QCOMPARE(post.path, QStringLiteral("/upload/") + remote);
        QCOMPARE(post.header("Content-Length"), QByteArray::number(size));
        QCOMPARE(post.header("Connection"), QByteArray("Keep-alive"));
        // The whole cookie map is compared, so an extra cookie fails as well as a missing one. The
        // file goes as a single chunk: chunksize equals filesize and chunkseq is 0.
        const QMap<QString, QString> expected{
            {"sessionid", "sess-1001"}, {"userid", "1001"}, {"peerid", Util::getPeerId()},
            {"transactionid", t.transactionId}, {"nodeid", t.nodeId}, {"encrypttype", "0"}, {"iscompress", "0"},
            {"filesize", QString::number(size)}, {"chunksize", QString::number(size)}, {"chunkseq", "0"},
            // defaults of a streamed POST
            {"vantorid", "login-cookie"}, {"clientoperationid", "16"}, {"clientsessionid", "client-sess"},
            {"jumpkey", "jump"}, {"clienttype", "ipad"}};
        QCOMPARE(post.cookies, expected);

        // Progress in order, up to the whole body.
        QVERIFY(!spy.progress.isEmpty());
        QVERIFY(std::is_sorted(spy.progress.begin(), spy.progress.end()));
        QCOMPARE(spy.progress.last(), quint64(size));

        // One status query, with the remote path as a JSON array.
        const auto queries = fx->server.requestsTo(QStringLiteral("/file/query"));
        QCOMPARE(queries.size(), 1);
        QCOMPARE(queries.first().query.value("userId"), QStringLiteral("1001"));
        QCOMPARE(queries.first().query.value("transactionId"), t.transactionId);
        QCOMPARE(queries.first().query.value("paths"), QStringLiteral("[\"%1\"]").arg(remote));
        QCOMPARE(queries.first().query.value("onlyjson"), QStringLiteral("1"));
        // The parsed value hides the encoding, so one row checks the raw text too: brackets,
        // quotes and slashes have to be percent-encoded.
        if (remote == QLatin1String("/a/b.jpg"))
            QVERIFY(queries.first().rawQuery.contains(QStringLiteral("paths=%5B%22%2Fa%2Fb.jpg%22%5D")));
        routes->install();
    }

    void uploadFileStartsTheTaskAndDeliversNothing()
    {
        struct Listener : FileListener {
            int calls = 0;
            void uploadFileRet(qint32, void *) override { ++calls; }
            void addFileRet(const std::shared_ptr<FileProxy> &, qint32, void *) override { ++calls; }
        } listener;
        int context = 0;
        // No task: nothing starts, still 0.
        QCOMPARE(FeedZorv::instance()->uploadFile(nullptr, &context, &listener), 0);

        const QByteArray bytes = pattern(4000);
        const QString path = local(QStringLiteral("via-client.bin"), bytes);
        UploadSpy spy;
        UploadRoutes::Transaction t;
        auto task = makeTask(path, QStringLiteral("/via/client.bin"), quint64(bytes.size()), &spy, &t);
        QCOMPARE(FeedZorv::instance()->uploadFile(task, &context, &listener), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.outcomes(), 1, 10000);
        QCOMPARE(spy.completed, QStringList{path});
        QCOMPARE(spy.threads.last(), QThread::currentThread());
        QCOMPARE(readAll(routes->transaction(t.transactionId)->storedFile), bytes);
        // The outcome went to the task's listener only; the client issued no request of its own.
        barrierRequest(*fx);
        QCOMPARE(listener.calls, 0);
        // A request to another path would mean that uploadFile() had sent something besides
        // starting the task.
        for (const RecordedRequest &r : fx->server.requests())
            QVERIFY(r.path == QStringLiteral("/file/query") || r.path == QStringLiteral("/userInfo/checkIp"));
    }

    void pathsArgumentIsJson()
    {
        QCOMPARE(UploadTask::pathsArgument(QStringLiteral("/a/b.jpg")), QStringLiteral("[\"/a/b.jpg\"]"));
        QCOMPARE(UploadTask::pathsArgument(QStringLiteral("/a/\"q\".txt")), QStringLiteral("[\"/a/\\\"q\\\".txt\"]"));
    }

    // The rows show the rules of the status loop: 4 completes, 3 and 5 fail at once, 1 and 2 ask
    // again. An rtn of 3 without data is taken as the status itself, while rtn 0 with no entry
    // asks again. After ten queries without a final status the upload counts as failed.
    void statusSchedule_data()
    {
        QTest::addColumn<QList<QVariantMap>>("answers");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("queries");
        QTest::newRow("stored on the first") << QList<QVariantMap>{status(4)} << true << 1;
        QTest::newRow("stored on the third") << QList<QVariantMap>{status(2), status(1), status(4)} << true << 3;
        QTest::newRow("failed status 3") << QList<QVariantMap>{status(2), status(3)} << false << 2;
        QTest::newRow("refused status 5") << QList<QVariantMap>{status(5)} << false << 1;
        QTest::newRow("rtn 3 is the status") << QList<QVariantMap>{QVariantMap{{"rtn", 3}}} << false << 1;
        QTest::newRow("empty data asks again")
            << QList<QVariantMap>{QVariantMap{{"rtn", 0}, {"data", QVariantList{}}}, QVariantMap{{"rtn", 0}}, status(4)}
            << true << 3;
        QTest::newRow("never final: ten, then failed") << QList<QVariantMap>{status(2)} << false << 10;
    }
    void statusSchedule()
    {
        QFETCH(QList<QVariantMap>, answers);
        QFETCH(bool, completed);
        QFETCH(int, queries);
        const QString path = local(QStringLiteral("small.bin"), pattern(100));
        UploadSpy spy;
        auto task = makeTask(path, QStringLiteral("/s/small.bin"), 100, &spy);
        scriptQueries(answers);
        task->start();
        // Long enough for the ten-query row: 4 s plus nine gaps of 3 s make 31 s, or 620 ms at the
        // factor of 0.02.
        QTRY_COMPARE_WITH_TIMEOUT(spy.outcomes(), 1, 20000);
        QCOMPARE(spy.completed.size(), completed ? 1 : 0);
        QCOMPARE(int(mQueryTimes->size()), queries);
        // 4 s to the first query, then 3 s between queries (scaled).
        const auto posts = routes->uploads();
        QVERIFY(!posts.isEmpty());
        const QList<qint64> t = *mQueryTimes;
        // Checks the gaps from below, with a tenth of slack: 60 ms asks for at least 54. A slow
        // machine makes gaps longer, which doesn't fail the test.
        for (int i = 1; i < t.size(); ++i)
            QVERIFY2(t[i] - t[i - 1] >= ZorvTimeScale::scaledMs(3.0) * 9 / 10,
                     qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(t[i] - t[i - 1])));
        // 80 ms is more than the 60 ms gap, so one query too many would arrive within this wait.
        QTest::qWait(ZorvTimeScale::scaledMs(4.0));
        QCOMPARE(int(mQueryTimes->size()), queries); // nothing after the outcome
        QCOMPARE(spy.outcomes(), 1);
    }

    void firstQueryWaitsFourSeconds()
    {
        const QString path = local(QStringLiteral("small.bin"), pattern(100));
        UploadSpy spy;
        auto task = makeTask(path, QStringLiteral("/s/first.bin"), 100, &spy);
        scriptQueries({status(4)});
        // Read from the clock that scriptQueries() started, so it must come after that call. The
        // span from here includes the POST, which is why the test checks a lower bound: 72 of the
        // scaled 80 ms.
        const qint64 started = mClock->elapsed();
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.outcomes(), 1, 10000);
        QCOMPARE(mQueryTimes->size(), 1);
        QVERIFY(mQueryTimes->first() - started >= ZorvTimeScale::scaledMs(4.0) * 9 / 10);
    }

    void failedQueryIsRetried_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("status 500") << int(StandInFault::Status500);
        QTest::newRow("broken body") << int(StandInFault::BrokenBody);
        QTest::newRow("dropped") << int(StandInFault::Drop);
    }
    void failedQueryIsRetried()
    {
        QFETCH(int, fault);
        const QString path = local(QStringLiteral("small.bin"), pattern(100));
        UploadSpy spy;
        auto task = makeTask(path, QStringLiteral("/s/retry.bin"), 100, &spy);
        // The fault holds for two requests. The third gets the real answer, which is final at
        // once, so the server counts three queries and the upload still completes.
        fx->server.setFault(QStringLiteral("/file/query"), StandInFault{StandInFault::Kind(fault), 0}, 2);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.outcomes(), 1, 10000);
        QCOMPARE(spy.completed.size(), 1);
        QCOMPARE(fx->server.requestsTo(QStringLiteral("/file/query")).size(), 3);
    }

    // The sent column says whether the service gets to record a POST. In the last row it does and
    // refuses it; the other rows have to end in onUploadFailed() with no upload recorded.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sent");
        QTest::newRow("upload host not configured") << "untrusted" << false;
        QTest::newRow("not a web address") << "scheme" << false;
        QTest::newRow("no address") << "none" << false;
        QTest::newRow("transaction id not a cookie value") << "badtx" << false;
        QTest::newRow("node id not a cookie value") << "badnode" << false;
        QTest::newRow("no local file") << "nofile" << false;
        QTest::newRow("connection refused") << "refused" << false;
        QTest::newRow("post refused by the service") << "mismatch" << true;
    }
    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sent);
        const int uploadsBefore = int(routes->uploads().size());
        const QString path = local(QStringLiteral("small.bin"), pattern(100));
        UploadSpy spy;
        auto task = makeTask(kind == "nofile" ? dir->filePath("missing.bin") : path, QStringLiteral("/f/x.bin"), 100, &spy);
        if (kind == "untrusted") {
            QTcpServer other;
            other.listen(QHostAddress::LocalHost, 0);
            task->mInfo->mUploadURL = QStringLiteral("http://127.0.0.1:%1/upload/x").arg(other.serverPort());
        } else if (kind == "scheme") {
            task->mInfo->mUploadURL = QStringLiteral("ftp://127.0.0.1:%1/upload/x").arg(routes->uploadPort());
        } else if (kind == "none") {
            task->mInfo->mUploadURL = QString();
        } else if (kind == "badtx") {
            // A semicolon separates cookies in a Cookie header, so this id would read there as a
            // further nodeid cookie. The task has to fail without sending it.
            task->transactionID += QStringLiteral("; nodeid=1");
        } else if (kind == "badnode") {
            task->nodeID = QStringLiteral("a b");
        } else if (kind == "refused") {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            const quint16 port = closed.serverPort();
            closed.close();
            // After close() nothing listens on the port. It still has to be listed here, or the
            // task would fail on the host check and never try to connect.
            fx->env.setSetting(QStringLiteral("service/trustedHosts"), QStringLiteral("http://127.0.0.1:%1").arg(port));
            task->mInfo->mUploadURL = QStringLiteral("http://127.0.0.1:%1/upload/x").arg(port);
        } else if (kind == "mismatch") {
            task->fileSize = 99; // the registration says 100
        }
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.outcomes(), 1, 10000);
        QCOMPARE(spy.failed, QStringList{task->mPath});
        QCOMPARE(spy.threads.last(), QThread::currentThread());
        QCOMPARE(int(routes->uploads().size()) - uploadsBefore, sent ? 1 : 0);
        // A POST that failed outright is not followed by status queries.
        if (!sent)
            QCOMPARE(fx->server.requestsTo(QStringLiteral("/file/query")).size(), 0);
        fx->env.setSetting(QStringLiteral("service/trustedHosts"), QString());
    }

    void stoppedBeforeRunSendsNothing()
    {
        const QString path = local(QStringLiteral("small.bin"), pattern(100));
        UploadSpy first, second;
        const int uploadsBefore = int(routes->uploads().size());
        auto stopped = makeTask(path, QStringLiteral("/t/stopped.bin"), 100, &first);
        auto next = makeTask(path, QStringLiteral("/t/next.bin"), 100, &second);
        // Hold the worker so that the stop comes before the run.
        QSemaphore hold;
        // Blocks the worker thread in a queued call. The lambda refers to the local semaphore, so
        // the release has to come before this function ends.
        QMetaObject::invokeMethod(FeedZorvThread::instance()->context(), [&hold]() { hold.acquire(); },
                                  Qt::QueuedConnection);
        stopped->start();
        stopped->stop();
        // Queued behind the stopped one, so once this task has reported, the stopped one has had
        // its turn and the zero counts of the first spy mean something.
        next->start(); // runs on the worker after the stopped one
        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(second.outcomes(), 1, 10000);
        QCOMPARE(second.completed.size(), 1);
        QCOMPARE(first.outcomes(), 0);
        QCOMPARE(first.progress.size(), 0);
        QCOMPARE(int(routes->uploads().size()) - uploadsBefore, 1);
        QCOMPARE(routes->uploads().last().transactionId, next->transactionID);
    }

    void stopDuringPostReportsNothing()
    {
        // While the server has stopped reading, 64 MiB don't fit into the socket buffers, so the
        // POST is still open when stop() comes.
        const qsizetype size = 64 * 1024 * 1024;
        QString path = dir->filePath(QStringLiteral("large.bin"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray piece = pattern(1024 * 1024);
            for (int i = 0; i < 64; ++i)
                f.write(piece);
        }
        UploadSpy spy;
        UploadRoutes::Transaction t;
        auto task = makeTask(path, QStringLiteral("/t/large.bin"), quint64(size), &spy, &t);
        routes->setReceivingPaused(true); // the body stalls part way
        task->start();
        QTRY_VERIFY_WITH_TIMEOUT(!spy.progress.isEmpty(), 10000);
        task->stop();
        // Reading again lets the server notice that the connection was broken off and mark the
        // transaction as failed.
        routes->setReceivingPaused(false);
        QTRY_COMPARE_WITH_TIMEOUT(routes->transaction(t.transactionId)->status, qint32(UploadRoutes::Failed), 10000);
        // 5 s scaled is 100 ms, longer than the 80 ms before a first status query, so a query sent
        // in spite of stop() would show.
        QTest::qWait(ZorvTimeScale::scaledMs(5.0));
        QCOMPARE(spy.outcomes(), 0);
        QCOMPARE(fx->server.requestsTo(QStringLiteral("/file/query")).size(), 0);
        QVERIFY(!QFile::exists(routes->transaction(t.transactionId)->storedFile + QStringLiteral(".part")));
    }

    // Destroys the listener and drops the test's own reference right after the start. The task has
    // to keep itself alive while it works, and the expired weak pointer then shows that no
    // reference is left over.
    void destroyedListenerIsNotCalled()
    {
        const QString path = local(QStringLiteral("small.bin"), pattern(100));
        auto spy = std::make_unique<UploadSpy>();
        auto task = makeTask(path, QStringLiteral("/t/gone.bin"), 100, spy.get());
        task->start();
        spy.reset();
        std::weak_ptr<UploadTask> weak = task;
        task.reset();
        // The task lives on until it has reported, then goes.
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 10000);
    }
};

// Runs the tests under a QCoreApplication, which gives them an event loop without a GUI.
QTEST_GUILESS_MAIN(TestUploadTask)
#include "tst_uploadtask.moc"
