/*
 * Runs thumbnail and download tasks against local servers and checks the files they store, what
 * they report, on which thread, and what they requested. A test usually creates a task with a spy
 * as listener, starts it through FeedZorvThread, and lets a QTRY macro run the event loop until
 * the spy has recorded the end. The server, the store folder and the FeedZorvThread instance are
 * shared by the tests, so init() clears requests, faults and stored files before each test and
 * data row. Where a test must show that nothing more happens, it calls transferBarrier() before
 * looking.
 */
#include "Barrier.h"
#include "DocPreviewInfo.h"
#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "FileManager.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "TaskListeners.h"
#include "ThumbTask.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QtTest>

namespace {

struct ThumbResult {
    QString path;
    qint32 result;
    QThread *thread;
};

class ThumbSpy : public ThumbTaskListener
{
public:
    QList<ThumbResult> results;
    void onDownloadThumbCompleted(const QString &localPath, qint32 success, const std::shared_ptr<ThumbTask> &) override
    {
        // The current thread is recorded inside the callback, since that is the only place where
        // the delivering thread can be seen.
        results.append({localPath, success, QThread::currentThread()});
    }
};

// Hears thumbnail ends with the task the relay ran in the ended one's place.
class RelaySpy : public ThumbTaskListener
{
public:
    // One finished task with the task that took its place; successor stays null when the relay had
    // nothing waiting.
    struct End {
        QString path;
        qint32 result;
        std::shared_ptr<ThumbTask> successor;
    };
    QList<End> ends;
    void onDownloadThumbCompleted(const QString &localPath, qint32 success, const std::shared_ptr<ThumbTask> &task) override
    {
        // The successor is fetched during the callback, and taking it empties the slot, which the
        // second call confirms.
        ends.append({localPath, success, task->takeSuccessor()});
        QVERIFY(!task->takeSuccessor()); // taken once
    }
};

struct DownloadResult {
    QString url;
    QString path;
    QThread *thread;
    // Tells whether the running list still returned this same task while its end was being
    // reported.
    bool listedAtReport;
};

class DownloadSpy : public DownloadTaskListener
{
public:
    QList<DownloadResult> results;
    void onDownloadCompleted(const QString &url, const QString &localPath, const std::shared_ptr<DownloadTask> &task) override
    {
        // Compares pointers, not keys, so another task running for the same user and cloud path
        // does not count as this one being listed.
        const bool listed = FeedZorvThread::instance()->getDownloadTask(task->mFolderUserId, task->mFileCloudPath) == task;
        results.append({url, localPath, QThread::currentThread(), listed});
    }
};

class ListSpy : public UpdateFileTaskInfoListener
{
public:
    QList<int> sizes;
    // Keeps one entry per notification, so a test can compare the whole history of list lengths
    // and also notice a notification too many.
    void onListUpdate(const QList<std::shared_ptr<DownloadTask>> &tasks) override { sizes << int(tasks.size()); }
};

// Answers every connection with the same raw bytes, then closes.
class RawServer : public QTcpServer
{
public:
    QByteArray reply;
    int connections = 0;
    RawServer()
    {
        // Port 0 lets the system pick a free port, which url() then reads back through
        // serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // Several connections may be pending when the signal arrives, so the loop takes them
            // until none is left.
            while (QTcpSocket *s = nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s]() {
                    // The request is read and dropped without parsing; the path and headers make
                    // no difference to the reply.
                    s->readAll();
                    s->write(reply);
                    // Closes only after the pending bytes have been written, so the client gets
                    // the full reply. For a reply without a length, this close is what marks the
                    // end of the body.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
};

bool hasExecBits(const QString &path)
{
    const auto p = QFile::permissions(path);
    return p & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser);
}

} // namespace

class TestTasks : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    // Holds a pointer to the server inside fx. Members are destroyed in reverse order, so
    // declaring it after fx makes it go first.
    std::unique_ptr<ServedFiles> files;

    QString store() const { return FileManager::manager().rootDir(); }
    // Builds a repeatable pattern: the first bytes are 3, 10, 17, and the sequence starts over
    // after 256 bytes. A shorter result is always the beginning of a longer one, which
    // downloadFailures() uses to recognise the first 5000 bytes of a 10000 byte file.
    static QByteArray bytes(qsizetype n)
    {
        QByteArray b(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            b[i] = char((i * 7 + 3) & 0xff);
        return b;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so comparing it with non-empty contents
        // fails without a separate existence check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Files left in the store's folders beside the expected ones.
    QStringList storeFiles() const
    {
        QStringList out;
        // Walks hidden files and subfolders too, so an empty result means that neither a copy nor
        // a temporary file was left anywhere in the store.
        QDirIterator it(store(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture has to exist first, because ServedFiles is given the address of its server.
        fx = std::make_unique<ServiceFixture>();
        files = std::make_unique<ServedFiles>(&fx->server);
    }

    void init()
    {
        fx->server.clearRequests();
        fx->server.clearFaults();
        // Removes the whole store, so a file from an earlier test cannot satisfy or spoil an
        // existence check. Tests that place a file there themselves must create the folders again.
        QDir(store()).removeRecursively();
    }

    void cleanupTestCase()
    {
        // Let queued releases of finished tasks run before the fixture goes.
        transferBarrier();
        // The null receiver covers all objects of this thread, so those waiting in deleteLater()
        // are destroyed now, while the fixture is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- thumbnail task ----

    void thumbnailArrivesWith81OnStartingThread()
    {
        files->put("pic.bin", bytes(5000));
        ThumbSpy spy;
        const QString target = store() + "/Thumb/abc";
        auto task = ThumbTask::create(files->thumbUrl("pic.bin"), target, &spy);
        QVERIFY(FeedZorvThread::instance()->startThumbTask(task));
        task.reset(); // the task keeps itself alive until it has reported
        QTRY_COMPARE(spy.results.size(), 1);
        // In these tests 81 accompanies a stored thumbnail and 49 a failed one.
        QCOMPARE(spy.results[0].result, 81);
        QCOMPARE(spy.results[0].path, target);
        QCOMPARE(spy.results[0].thread, QThread::currentThread());
        QCOMPARE(readAll(target), bytes(5000));
        // The temporary name is the target with ~tmp appended; after a success only the target may
        // remain.
        QVERIFY(!QFile::exists(target + "~tmp"));
        QVERIFY(!hasExecBits(target));
        QCOMPARE(fx->server.requests().size(), 1);
    }

    void relayedThumbnailsRunAsEachEndsAndReportInOrder()
    {
        files->put("r1.bin", bytes(700));
        files->put("r3.bin", bytes(900));
        files->put("r5.bin", bytes(500));
        RelaySpy spy;
        auto relay = std::make_shared<ThumbRelay>();
        // The tasks made here share one relay and one spy, so the spy's list shows the order in
        // which the whole chain ended.
        const auto make = [&](const QString &name) {
            auto t = ThumbTask::create(files->thumbUrl(name), store() + "/Thumb/relay-" + name, &spy);
            t->setRelay(relay);
            return t;
        };
        auto first = make("r1.bin");
        auto missing = make("r2.bin"); // not served: a failure hands on too
        auto third = make("r3.bin");
        auto takenBack = make("r4.bin");
        // The followers are prepared and queued before the first task starts. If they were
        // appended later, the first task could end with an empty relay and the chain would stop
        // there.
        for (const auto &t : {missing, third, takenBack}) {
            t->prepare();
            relay->append(t);
        }
        // Taking a waiting task back works once; the second attempt finds nothing. r4 is therefore
        // neither requested nor reported.
        QVERIFY(relay->takeBack(takenBack));
        QVERIFY(!relay->takeBack(takenBack));
        // Only the first task is started by hand. Its end brings up r2, and the end of r2 brings
        // up r3.
        QVERIFY(FeedZorvThread::instance()->startThumbTask(first));
        QTRY_COMPARE(spy.ends.size(), 3);
        QCOMPARE(spy.ends[0].path, first->mPath);
        QCOMPARE(spy.ends[0].result, 81);
        // Each end names the next in line: r1 hands over to r2, r2 to r3, and r3 finds the relay
        // empty. The 49 of r2 in the middle shows that a failure does not break the chain.
        QCOMPARE(spy.ends[0].successor, missing);
        QCOMPARE(spy.ends[1].path, missing->mPath);
        QCOMPARE(spy.ends[1].result, 49);
        QCOMPARE(spy.ends[1].successor, third);
        QCOMPARE(spy.ends[2].path, third->mPath);
        QCOMPARE(spy.ends[2].result, 81);
        QVERIFY(!spy.ends[2].successor);
        QCOMPARE(readAll(third->mPath), bytes(900));
        // The relay started this task, not the test, yet it still belongs to the test's thread and
        // has let go of its loader after the end.
        QCOMPARE(third->mMyThread(), QThread::currentThread());
        QVERIFY(!third->hasLoader());
        // Three requests for r1, r2 and r3. The failed r2 was asked for too, while the withdrawn
        // r4 was not.
        QCOMPARE(fx->server.requests().size(), 3);

        // A task taken off the relay starts nothing when it ends.
        auto detached = make("r5.bin");
        auto waiting = make("r1.bin");
        waiting->prepare();
        relay->append(waiting);
        // Cuts this task off from the relay while another one is still waiting there, so its end
        // has nowhere to look for a successor.
        detached->setRelay(nullptr);
        FeedZorvThread::instance()->startThumbTask(detached);
        QTRY_COMPARE(spy.ends.size(), 4);
        QCOMPARE(spy.ends[3].result, 81);
        QVERIFY(!spy.ends[3].successor);
        transferBarrier();
        // The waiting task is still in the relay after the barrier, and the request count rose by
        // just one, from 3 to 4, so it was never run.
        QCOMPARE(relay->takeAll(), QList<std::shared_ptr<ThumbTask>>{waiting});
        QCOMPARE(fx->server.requests().size(), 4);
    }

    void sizedThumbnailHasTheAskedSize_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QSize>("size");
        // The source is 400 by 200. Fitting it into 96 by 96 scales by 0.24 and gives 96 by 48; a
        // width of 180 scales by 0.45 and gives 90 for the height. The sq form gives both sides
        // the asked length, whatever the source's proportions.
        QTest::newRow("box") << "s=96X96" << QSize(96, 48);
        QTest::newRow("width") << "s=180X" << QSize(180, 90);
        QTest::newRow("square") << "s=sqX72" << QSize(72, 72);
    }
    void sizedThumbnailHasTheAskedSize()
    {
        QFETCH(QString, parameter);
        QFETCH(QSize, size);
        QImage source(400, 200, QImage::Format_RGB32);
        source.fill(Qt::red);
        source.save(files->folder() + "/wide.png");
        ThumbSpy spy;
        const QString target = store() + "/Thumb/sized";
        auto task = ThumbTask::create(files->thumbUrl("wide.png") + "?" + parameter, target, &spy);
        FeedZorvThread::instance()->startThumbTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].result, 81);
        // The target name has no suffix, so the image is recognised by its contents. A file that
        // cannot be read gives a null image of size 0 by 0 and fails here.
        QCOMPARE(QImage(target).size(), size);
    }

    // Three of the four replies have status 200 and are valid HTTP, yet still count as failures: a
    // thumbnail needs a Content-Length above zero. The chunked row delivers a complete body of
    // three bytes and is refused all the same.
    void thumbnailFailuresGive49AndNoFile_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!");
        QTest::newRow("no length") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabcdef");
        QTest::newRow("zero length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
    }
    void thumbnailFailuresGive49AndNoFile()
    {
        QFETCH(QByteArray, raw);
        RawServer server;
        server.reply = raw;
        ThumbSpy spy;
        const QString target = store() + "/Thumb/fail";
        auto task = ThumbTask::create(server.url("/t?s=96X"), target, &spy);
        FeedZorvThread::instance()->startThumbTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        // The first report has arrived already; the barrier gives a second one the chance to show
        // up before the count is checked again.
        transferBarrier();
        QCOMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].result, 49);
        QCOMPARE(spy.results[0].path, target);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + "~tmp"));
    }

    void thumbnailRefusedByTheStoreFailsWithoutConnecting()
    {
        ThumbSpy spy;
        // A user id that is not decimal digits gives no path.
        auto task = ThumbTask::createWithUserIconUrl(files->thumbUrl("pic.bin"), "../1", &spy);
        // The refusal shows up at creation as a null path. The task can still be started and
        // reports 49 like other failures, but no request leaves for the server.
        QVERIFY(task->mPath.isNull());
        FeedZorvThread::instance()->startThumbTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].result, 49);
        QCOMPARE(fx->server.requests().size(), 0);
    }

    void startThumbTaskRefusesNullAndUrlLess()
    {
        ThumbSpy spy;
        // A null task or one without a URL is turned down by the return value alone and its
        // listener hears nothing. This differs from a task with a null path, which is accepted and
        // then reports a failure.
        QVERIFY(!FeedZorvThread::instance()->startThumbTask(nullptr));
        QVERIFY(!FeedZorvThread::instance()->startThumbTask(ThumbTask::create(QString(), store() + "/Thumb/x", &spy)));
        transferBarrier();
        QCOMPARE(spy.results.size(), 0);
    }

    void stoppedBeforeRunOpensNoConnectionAndReportsNothing()
    {
        files->put("pic.bin", bytes(100));
        ThumbSpy tspy;
        auto thumb = ThumbTask::create(files->thumbUrl("pic.bin"), store() + "/Thumb/s", &tspy);
        DownloadSpy dspy;
        auto dl = DownloadTask::create(files->fileUrl("pic.bin"), "/a/pic.bin", "1001", {}, &dspy);
        // Both are queued on the worker, held up behind a blocked step, and stopped before their run step.
        QSemaphore gate;
        // The step runs on the worker and blocks there, so the two starts below stay queued behind
        // it. It refers to the local semaphore, which has to outlive it; the barrier further down
        // makes sure the step has finished.
        QMetaObject::invokeMethod(FeedZorvThread::instance()->context(), [&gate]() { gate.acquire(); }, Qt::QueuedConnection);
        FeedZorvThread::instance()->startThumbTask(thumb);
        FeedZorvThread::instance()->startDownloadTask(dl);
        thumb->stop();
        dl->stop();
        gate.release();
        // Stopping a download takes it off the running list and marks its record as cancelled.
        // Both are checked without waiting, as no report will come to wait for.
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/a/pic.bin"));
        QVERIFY(dl->mTaskInfo()->mIsCancel);
        transferBarrier();
        QCOMPARE(tspy.results.size(), 0);
        QCOMPARE(dspy.results.size(), 0);
        QCOMPARE(fx->server.requests().size(), 0);
        // Weak pointers show whether anything else still holds the tasks once the test drops its
        // own references. The worker may let go slightly later, hence the retrying check.
        std::weak_ptr<ThumbTask> wt = thumb;
        std::weak_ptr<DownloadTask> wd = dl;
        thumb.reset();
        dl.reset();
        // Everything the stopped tasks held is released.
        QTRY_VERIFY(wt.expired() && wd.expired());
    }

    // ---- download task ----

    void downloadMatchesContentLength_data()
    {
        QTest::addColumn<int>("size");
        // Covers the smallest non-empty body, the sizes just below, at and just above 16384, and
        // one many times larger.
        for (int n : {1, 16383, 16384, 16385, 300000})
            QTest::addRow("%d", n) << n;
    }
    void downloadMatchesContentLength()
    {
        QFETCH(int, size);
        // The space in the name has to survive both the URL and the local path.
        files->put("doc/a b.bin", bytes(size));
        DownloadSpy spy;
        auto task = DownloadTask::create(files->fileUrl("doc/a b.bin"), "/docs/a b.bin", "1001", {}, &spy);
        const QString local = FileManager::manager().getUserFilePath("1001", "/docs/a b.bin");
        QCOMPARE(task->mPath, local);
        QVERIFY(FeedZorvThread::instance()->startDownloadTask(task));
        // The task can be looked up by user and cloud path as soon as the start call has returned.
        QCOMPARE(FeedZorvThread::instance()->getDownloadTask("1001", "/docs/a b.bin"), task);
        QTRY_COMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].path, local);
        QCOMPARE(spy.results[0].url, task->mDownloadURL);
        QCOMPARE(spy.results[0].thread, QThread::currentThread());
        // The task has already left the running list when its listener is called, so a lookup from
        // inside the callback does not find it.
        QVERIFY(!spy.results[0].listedAtReport);
        QCOMPARE(readAll(local), bytes(size));
        QVERIFY(!QFile::exists(local + "~tmp"));
        QVERIFY(!hasExecBits(local));
        const auto info = task->mTaskInfo();
        QCOMPARE(info->mProgress.load(), 100);
        // The announced size and the bytes written are kept separately; a complete download has
        // them equal, with progress at 100.
        QCOMPARE(info->mFileSize.load(), quint64(size));
        QCOMPARE(info->mOperatedSize.load(), quint64(size));
        QVERIFY(!info->mError);
        QCOMPARE(info->mType.load(), 1001);
        QCOMPARE(task->mState(), qint32(Task::StateStopped));
        QVERIFY(!task->hasLoader());
        // The transfer asks for the body as it is stored.
        QVERIFY(!fx->server.lastRequest().hasHeader("Accept-Encoding"));
    }

    void downloadFailures_data()
    {
        QTest::addColumn<int>("announced"); // -1: fault Truncated
        QTest::addColumn<bool>("accepted");
        // Announces 20000 bytes for a 10000 byte file, so the body ends halfway.
        QTest::newRow("short body") << 20000 << false;
        QTest::newRow("connection drops") << -1 << false;
        // Announces 5000 bytes for the 10000 byte file. The download succeeds and the copy holds
        // just the first 5000.
        QTest::newRow("long body") << 5000 << true;
    }
    void downloadFailures()
    {
        QFETCH(int, announced);
        QFETCH(bool, accepted);
        const QString source = files->put("sized.bin", bytes(10000));
        fx->server.route("/odd/sized.bin", [source, announced](const RecordedRequest &) {
            StandInReply r = StandInReply::file(source);
            r.announcedLength = announced;
            return r;
        });
        // For the -1 row the failure comes from this fault rather than from a wrong length.
        if (announced < 0)
            fx->server.setFault("/odd/sized.bin", {StandInFault::Truncated, 0}, 1);
        DownloadSpy spy;
        auto task = DownloadTask::create(fx->url("/odd/sized.bin"), "/s.bin", "1001", {}, &spy);
        FeedZorvThread::instance()->startDownloadTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        const QString local = FileManager::manager().getUserFilePath("1001", "/s.bin");
        QVERIFY(!QFile::exists(local + "~tmp"));
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/s.bin"));
        if (accepted) {
            QCOMPARE(spy.results[0].path, local);
            QCOMPARE(readAll(local), bytes(announced));
        } else {
            // A null local path is how the listener learns of a failure; the task's record carries
            // the error flag as well.
            QVERIFY(spy.results[0].path.isNull());
            QVERIFY(task->mTaskInfo()->mError);
            QVERIFY(!QFile::exists(local));
        }
    }

    void downloadWithoutLengthOrNot200FailsWithoutTemporaryFile_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // The 500 reply has a proper length, so the status alone must fail it. The next row is the
        // reverse: status 200 but no length.
        QTest::newRow("500") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\n{}");
        QTest::newRow("no length") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabcdef");
    }
    void downloadWithoutLengthOrNot200FailsWithoutTemporaryFile()
    {
        QFETCH(QByteArray, raw);
        RawServer server;
        server.reply = raw;
        DownloadSpy spy;
        auto task = DownloadTask::create(server.url("/f"), "/n.bin", "1001", {}, &spy);
        FeedZorvThread::instance()->startDownloadTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        QVERIFY(spy.results[0].path.isNull());
        QVERIFY(task->mTaskInfo()->mError);
        QVERIFY(storeFiles().isEmpty());
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/n.bin"));
    }

    void existingCopyIsReplaced()
    {
        files->put("new.bin", "fresh contents");
        const QString local = FileManager::manager().getUserFilePath("1001", "/r.bin");
        // init() removed the store, so the parent folder has to be made before an old copy can be
        // written there.
        QDir().mkpath(QFileInfo(local).absolutePath());
        {
            // The block closes the file, so the stale contents are on disk before the download
            // replaces them. The executable bit is set to check that the new copy does not take
            // over the old one's permissions.
            QFile old(local);
            old.open(QIODevice::WriteOnly);
            old.write("stale");
            old.setPermissions(old.permissions() | QFileDevice::ExeOwner);
        }
        DownloadSpy spy;
        // No reference to the task is kept here; once started it stays alive without the caller.
        FeedZorvThread::instance()->startDownloadTask(DownloadTask::create(files->fileUrl("new.bin"), "/r.bin", "1001", {}, &spy));
        QTRY_COMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].path, local);
        QCOMPARE(readAll(local), QByteArray("fresh contents"));
        QVERIFY(!hasExecBits(local));
    }

    void failedReplacementIsAFailure()
    {
        files->put("new.bin", "fresh contents");
        const QString local = FileManager::manager().getUserFilePath("1001", "/dir.bin");
        // A non-empty folder where the copy should go cannot be replaced.
        QDir().mkpath(local + "/inside");
        DownloadSpy spy;
        auto task = DownloadTask::create(files->fileUrl("new.bin"), "/dir.bin", "1001", {}, &spy);
        FeedZorvThread::instance()->startDownloadTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        // The body itself arrives in full, but failing to put it in place counts as a failed
        // download, and the temporary file is removed too.
        QVERIFY(spy.results[0].path.isNull());
        QVERIFY(task->mTaskInfo()->mError);
        QVERIFY(!QFile::exists(local + "~tmp"));
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/dir.bin"));
    }

    void hostileCloudPathWritesNothing()
    {
        DownloadSpy spy;
        // The path climbs out of the user's folder, so creation leaves mPath null. The start then
        // ends in a failure report without any request, and nothing appears beside the store.
        auto task = DownloadTask::create(files->fileUrl("new.bin"), "/../../../escape.bin", "1001", {}, &spy);
        QVERIFY(task->mPath.isNull());
        FeedZorvThread::instance()->startDownloadTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        QVERIFY(spy.results[0].path.isNull());
        QCOMPARE(fx->server.requests().size(), 0);
        QVERIFY(!QFile::exists(QDir(store()).absoluteFilePath("../escape.bin")));
        QVERIFY(!QFile::exists(QDir(store()).absoluteFilePath("../escape.bin~tmp")));
    }

    void runningListLookupsAndRefusals()
    {
        auto *thread = FeedZorvThread::instance();
        ListSpy lists;
        thread->setUpdateDownloadTaskInfoListener(&lists);
        // Neither refused start reaches the list: the history checked further down begins with 1,
        // not with an entry for these calls.
        QVERIFY(!thread->startDownloadTask(nullptr));
        QVERIFY(!thread->startDownloadTask(DownloadTask::create(QString(), "/x", "1001", {}, nullptr)));
        QVERIFY(thread->getDownloadTaskList().isEmpty());
        QVERIFY(!thread->getDownloadTask(QString(), "/x"));
        QVERIFY(!thread->getDownloadTask("1001", QString()));
        QVERIFY(!thread->isDownloadTaskExist(QString(), "/x"));

        // The server never answers, so both tasks stay on the running list for as long as the test
        // needs them.
        fx->server.setFault("/files/slow.bin", {StandInFault::NoAnswer, 0});
        files->put("slow.bin", "x");
        // Two tasks may share the same user and cloud path. Lookups return the one started first,
        // and the second becomes visible only when the first has stopped.
        auto first = DownloadTask::create(files->fileUrl("slow.bin"), "/same", "1001", {}, nullptr);
        auto second = DownloadTask::create(files->fileUrl("slow.bin"), "/same", "1001", {}, nullptr);
        QVERIFY(thread->startDownloadTask(first));
        QVERIFY(thread->startDownloadTask(second));
        QCOMPARE(thread->getDownloadTask("1001", "/same"), first);
        QVERIFY(thread->isDownloadTaskExist("1001", "/same"));
        QVERIFY(!thread->isDownloadTaskExist("1002", "/same"));
        QCOMPARE(lists.sizes, (QList<int>{1, 2}));
        first->stop();
        QCOMPARE(thread->getDownloadTask("1001", "/same"), second);
        second->stop();
        first->stop(); // a second stop changes nothing
        QVERIFY(!thread->isDownloadTaskExist("1001", "/same"));
        // Two starts and two effective stops give 1, 2, 1, 0. The repeated stop of the first task
        // adds no entry.
        QCOMPARE(lists.sizes, (QList<int>{1, 2, 1, 0}));
        // The listener is a local object, so it is unregistered before it goes out of scope.
        thread->setUpdateDownloadTaskInfoListener(nullptr);
    }

    void previewPageDownloadsIntoItsPageCopy()
    {
        files->put("pages.bin", "page three");
        fx->server.route("/visit/downloadFile", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        // The delayed answer keeps the task running while the lookups below are made.
        fx->server.setFault("/files/pages.bin", {StandInFault::Delay, 100}, 1);
        auto info = std::make_shared<DocPreviewInfo>();
        info->mTotalNum = 5;
        // The address already has a query, so the page number is joined with & and page 3 ends in
        // ?doc=7&p=3.
        info->mUrl = files->fileUrl("pages.bin") + "?doc=7";
        DownloadSpy spy;
        auto task = DownloadTask::create(info, 3, "/d/report.doc", "1001", {}, &spy);
        const QString page = FileManager::manager().getDocPreviewFilePathForUser("1001", "/d/report.doc", 3);
        QCOMPARE(task->mDownloadURL, info->mUrl + "&p=3");
        // The page number becomes part of the cloud path, which gives each page its own key. While
        // page 3 is loading, neither page 2 nor the document itself counts as being downloaded.
        QCOMPARE(task->mFileCloudPath, QString("/d/report.doc-preview~3"));
        QCOMPARE(task->mPath, page);
        QCOMPARE(task->mTaskInfo()->mLocalPath, page);
        // This form of create() turns reporting on by itself, without a flag from the caller.
        QVERIFY(task->mNeedReport);
        task->mFileNodeId = "12";
        QVERIFY(FeedZorvThread::instance()->startDownloadTask(task));
        QCOMPARE(FeedZorvThread::instance()->getDownloadTask("1001", "/d/report.doc", 3), task);
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/d/report.doc", 2));
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/d/report.doc"));
        QTRY_COMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].path, page);
        QCOMPARE(readAll(page), QByteArray("page three"));
        QVERIFY(!QFile::exists(DownloadTask::temporaryPath(page)));
        QVERIFY(FileManager::manager().isDocPreviewFileExist("1001", "/d/report.doc", 3));
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/d/report.doc", 3));
        QCOMPARE(fx->server.requestsTo("/files/pages.bin").first().query.value("p"), QString("3"));
        // The report is a request of its own and may reach the server after the listener was
        // called, so it gets its own wait.
        QTRY_COMPARE(fx->server.requestsTo("/visit/downloadFile").size(), 1);
        // The node value joins the user id and mFileNodeId with a colon, here 1001 and 12. The
        // node id was set before the start.
        QCOMPARE(fx->server.requestsTo("/visit/downloadFile").first().query.value("node"), QString("1001:12"));

        // Without preview information, or for a document the store refuses, nothing starts.
        QVERIFY(!FeedZorvThread::instance()->startDownloadTask(DownloadTask::create(nullptr, 1, "/d/x.doc", "1001", {}, &spy)));
        auto refused = DownloadTask::create(info, 1, "/../../x.doc", "1001", {}, &spy);
        QVERIFY(refused->mPath.isNull());
    }

    void reportGoesToTheServiceWhenAsked()
    {
        files->put("rep.bin", "report me");
        fx->server.route("/visit/downloadFile", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        DownloadSpy spy;
        const QString local = FileManager::manager().getUserFilePath("1001", "/rep.bin");
        // This form takes the local path from the caller, and true asks for the report, which
        // again names the node as user id and node id: 1001:77.
        auto task = DownloadTask::create(files->fileUrl("rep.bin"), local, "1001", "/rep.bin", true, {}, &spy);
        task->mFileNodeId = "77";
        FeedZorvThread::instance()->startDownloadTask(task);
        QTRY_COMPARE(spy.results.size(), 1);
        QTRY_COMPARE(fx->server.requestsTo("/visit/downloadFile").size(), 1);
        QCOMPARE(fx->server.requestsTo("/visit/downloadFile").first().query.value("node"), QString("1001:77"));
    }

    // Rows for the progress arithmetic. In the steady row, 100 of 1000 bytes give 10 percent, but
    // only 0.1 s has passed and the speed stays 0. At 1000.5 the 500 bytes received since the
    // start are divided by 0.5 s, giving 1000. The last 500 bytes take another 0.5 s and give 1000
    // again at 100 percent.
    void progressRecord_data()
    {
        QTest::addColumn<quint64>("fileSize");
        QTest::addColumn<QList<quint64>>("pieces");
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<QList<int>>("speeds");
        // Creation at t=1000; a sample needs more than 0.2 s since the last one.
        QTest::newRow("steady") << quint64(1000) << QList<quint64>{100, 400, 500} << QList<double>{1000.1, 1000.5, 1001.0}
                                << QList<int>{10, 50, 100} << QList<int>{0, 1000, 1000};
        // 300 bytes in 0.3 s make a speed of 1000. The next piece comes 0.1 s later, too soon for
        // a new sample, so the speed stays while the percentage moves on to 60.
        QTest::newRow("within 0.2 s") << quint64(1000) << QList<quint64>{300, 300} << QList<double>{1000.3, 1000.4}
                                      << QList<int>{30, 60} << QList<int>{1000, 1000};
        // The percentage is not capped: 150 bytes received of 100 announced read as 150.
        QTest::newRow("more than announced") << quint64(100) << QList<quint64>{100, 50} << QList<double>{1001.0, 1002.0}
                                             << QList<int>{100, 150} << QList<int>{100, 50};
        // Without a known size there is nothing to divide by, so progress stays 0; the speed stays
        // 0 as well, although a full second has passed.
        QTest::newRow("size unknown") << quint64(0) << QList<quint64>{100} << QList<double>{1001.0} << QList<int>{0}
                                      << QList<int>{0};
    }
    void progressRecord()
    {
        QFETCH(quint64, fileSize);
        QFETCH(QList<quint64>, pieces);
        QFETCH(QList<double>, times);
        QFETCH(QList<int>, percents);
        QFETCH(QList<int>, speeds);
        FileTaskInfo info;
        // Replaces the creation time with a fixed one. Together with the times passed in below,
        // this makes the results independent of the real clock.
        info.mCurTime = 1000.0;
        info.mFileSize = fileSize;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // Each value is the size of a new piece, not a running total; the record adds them up.
            info.updateProgressAt(pieces[i], times[i]);
            QCOMPARE(info.mProgress.load(), percents[i]);
            QCOMPARE(info.mSpeed.load(), speeds[i]);
        }
    }

    void progressIsSeenInOrderWhileDownloading()
    {
        const QString source = files->folder() + "/big.bin";
        QVERIFY(FileServing::writeGeneratedFile(source, 24 * 1024 * 1024));
        DownloadSpy spy;
        auto task = DownloadTask::create(files->fileUrl("big.bin"), "/big.bin", "1001", {}, &spy);
        FeedZorvThread::instance()->startDownloadTask(task);
        const auto info = task->mTaskInfo();
        quint64 last = 0;
        int lastPercent = 0;
        int samples = 0;
        // Waiting also runs the event loop, so the final report can arrive and end the loop. Until
        // then neither the bytes nor the percentage may go backwards.
        while (spy.results.isEmpty()) {
            QTest::qWait(1);
            const quint64 now = info->mOperatedSize;
            const int percent = info->mProgress;
            QVERIFY(now >= last);
            QVERIFY(percent >= lastPercent);
            // Counts only values that moved and are not yet the full size, so a sample proves that
            // progress was visible in mid-transfer.
            if (now != last && now != info->mFileSize)
                ++samples;
            last = now;
            lastPercent = percent;
        }
        QVERIFY(samples > 0);
        QCOMPARE(info->mOperatedSize.load(), quint64(24 * 1024 * 1024));
        QCOMPARE(info->mProgress.load(), 100);
        QVERIFY(!spy.results[0].path.isNull());
        QCOMPARE(QFileInfo(spy.results[0].path).size(), qint64(24 * 1024 * 1024));
    }

    void stopWhileTheWorkerIsWriting()
    {
        const QString source = files->folder() + "/huge.bin";
        QVERIFY(FileServing::writeGeneratedFile(source, 64 * 1024 * 1024));
        auto spy = std::make_unique<DownloadSpy>();
        auto task = DownloadTask::create(files->fileUrl("huge.bin"), "/huge.bin", "1001", {}, spy.get());
        FeedZorvThread::instance()->startDownloadTask(task);
        // Stop as soon as the first bytes are written: a polling interval of QTRY's length can let the
        // whole body arrive first on a fast machine.
        QElapsedTimer waited;
        waited.start();
        // Gives up after 10 seconds, so a transfer that never begins fails the check below instead
        // of hanging the test.
        while (task->mTaskInfo()->mOperatedSize == 0 && waited.elapsed() < 10000)
            QTest::qWait(1);
        QVERIFY(task->mTaskInfo()->mOperatedSize > 0);
        // No report has come yet, so the stop hits a transfer that is still under way.
        QVERIFY(spy->results.isEmpty());
        task->stop();
        QVERIFY(task->mTaskInfo()->mIsCancel);
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", "/huge.bin"));
        transferBarrier();
        // A stopped task stays silent: even after the barrier, neither a success nor a failure has
        // been reported.
        QCOMPARE(spy->results.size(), 0);
        std::weak_ptr<DownloadTask> weak = task;
        task.reset();
        QTRY_VERIFY(weak.expired());
    }

    void destroyedListenersHearNothing()
    {
        const QString source = files->folder() + "/mid.bin";
        QVERIFY(FileServing::writeGeneratedFile(source, 16 * 1024 * 1024));
        files->put("small.png", bytes(3000));
        auto dspy = std::make_unique<DownloadSpy>();
        auto tspy = std::make_unique<ThumbSpy>();
        // The tasks are given plain pointers to the spies. A callback through them after the spies
        // are destroyed would touch freed memory, so the tasks have to notice that their listener
        // is gone.
        auto task = DownloadTask::create(files->fileUrl("mid.bin"), "/mid.bin", "1001", {}, dspy.get());
        auto thumb = ThumbTask::create(files->thumbUrl("small.png"), store() + "/Thumb/t", tspy.get());
        FeedZorvThread::instance()->startDownloadTask(task);
        FeedZorvThread::instance()->startThumbTask(thumb);
        QTRY_VERIFY(task->mTaskInfo()->mOperatedSize > 0);
        // The screen that asked goes away mid-transfer.
        dspy.reset();
        tspy.reset();
        std::weak_ptr<DownloadTask> weak = task;
        task.reset();
        thumb.reset();
        // With no listener left, the release of the task is the only sign that it has ended. The
        // longer limit leaves time for the rest of the 16 MiB.
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), 20000);
        // Losing the listener does not cancel the transfer: the copy is still stored.
        QVERIFY(QFile::exists(FileManager::manager().getUserFilePath("1001", "/mid.bin")));
    }

    void completionsComeBackToEachStartingThread()
    {
        files->put("t1.bin", bytes(100));
        QThread other;
        other.start();
        ThumbSpy spy;
        QObject inOther;
        inOther.moveToThread(&other);
        std::shared_ptr<ThumbTask> keep;
        // Creates and starts the task on the second thread. The blocking call returns once that is
        // done, so keep is set and the captured locals are still valid.
        QMetaObject::invokeMethod(&inOther, [&]() {
            keep = ThumbTask::create(files->thumbUrl("t1.bin"), store() + "/Thumb/o", &spy);
            FeedZorvThread::instance()->startThumbTask(keep);
        }, Qt::BlockingQueuedConnection);
        QTRY_COMPARE(spy.results.size(), 1);
        QCOMPARE(spy.results[0].thread, &other);
        QCOMPARE(keep->mMyThread(), &other);
        // The report comes neither from the worker nor on the main thread, which is only waiting
        // here.
        QVERIFY(spy.results[0].thread != FeedZorvThread::instance());
        keep.reset();
        // The thread has to finish before its QThread object is destroyed at the end of the
        // function; destroying a running one aborts the program.
        other.quit();
        other.wait();
    }
};

// A core application is enough, as QImage works without a GUI one.
QTEST_GUILESS_MAIN(TestTasks)
#include "tst_tasks.moc"
