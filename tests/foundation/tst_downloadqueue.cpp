/*
 * Runs a file queue and a thumbnail queue against a local test server and checks the result code,
 * URL and path that reach each observer. The cases share the server and its stored files through
 * the fixture, and init() prepares each case before it runs. Time is scaled down so that timeouts
 * take milliseconds. Most cases start downloads, read the counters before events are processed,
 * then let QTRY_COMPARE run the event loop until the results arrive. Code 0 stands for success, -1
 * for failure and 1 for a timeout.
 */
#include "Barrier.h"
#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "File.h"
#include "FileManager.h"
#include "QFDownloadCenter.h"
#include "QFDownloadManager.h"
#include "FileServingHost.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "ThumbnailManager.h"
#include "ZorvTimeScale.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QtTest>

namespace {

struct Result {
    qint8 code;
    QString url;
    QString path;
};

// Records what a queue reports. The result is appended before onResult runs, so a callback already
// finds it in results and may call the queue again from there.
class Caller : public QFDownloadManagerObserver
{
public:
    QList<Result> results;
    std::function<void(const Result &)> onResult;
    void downloadCompleted(qint8 code, const QString &url, const QString &localPath) override
    {
        results.append({code, url, localPath});
        if (onResult)
            onResult(results.last());
    }
};

} // namespace

class TestDownloadQueue : public QObject, protected FileServingHost
{
    Q_OBJECT
    int serial = 0;

    // A failing QVERIFY returns from put() alone, so the calling case is marked failed but runs
    // on.
    void put(const QString &name, const QByteArray &bytes) { QVERIFY(!files->put(name, bytes).isEmpty()); }
    // The counter makes each path new: the first call with a.bin gives /q1/a.bin, the next
    // /q2/a.bin. Cases therefore neither join each other's downloads nor find each other's files
    // on disk.
    QString cloudPath(const QString &name) { return QStringLiteral("/q%1/%2").arg(++serial).arg(name); }
    // The user is fixed to 1001, so the queue calls have to pass the same user for the local paths
    // to match.
    QString localOf(const QString &cloud) const { return FileManager::manager().getUserFilePath("1001", cloud); }

private Q_SLOTS:
    void initTestCase()
    {
        startServing(0.01); // the 1.0 s tick is 10 ms
        put("a.bin", "contents of a");
        // These bytes are no real image. The thumbnail cases check only whether a file exists and
        // never decode it.
        put("pic.png", QByteArray(3000, 'p'));
    }

    void init() { beginCase(); }
    void cleanupTestCase() { endServing(); }

    void fileDoneForEveryObserverOnce()
    {
        QFDownloadManager queue;
        Caller one, two;
        const QString url = files->fileUrl("a.bin");
        const QString cloud = cloudPath("a.bin");
        QCOMPARE(queue.downloadWithURL(url, cloud, "1001", "9", &one), 0);
        QCOMPARE(queue.downloadWithURL(url, cloud, "1001", "9", &one), 0); // told once
        QCOMPARE(queue.downloadWithURL(url, cloud, "1001", "9", &two), 0);
        // The same path under another URL joins too.
        QCOMPARE(queue.downloadWithURL(url + "?x=1", cloud, "1001", "9", &two), 0);
        // Four accepted calls make one entry, because a download is identified by its local path
        // and not by its URL or observer. The counters are read here before QTRY_COMPARE first
        // processes events, while the download is still outstanding.
        QCOMPARE(queue.numberOfQueue(), 1);
        QVERIFY(queue.isTaskExitInQueue(localOf(cloud)));
        QCOMPARE(queue.workingTaskNum(), 1u);
        QTRY_COMPARE(one.results.size(), 1);
        QCOMPARE(one.results[0].code, qint8(0));
        QCOMPARE(one.results[0].url, url);
        QCOMPARE(one.results[0].path, localOf(cloud));
        // The second observer registered under two URLs, so it hears twice, each time with the URL
        // it asked for. There is no wait here: its results must be in by the time the wait for the
        // first observer ends.
        QCOMPARE(two.results.size(), 2);
        QCOMPARE(two.results[1].url, url + "?x=1");
        QCOMPARE(two.results[1].code, qint8(0));
        QCOMPARE(requestsTo("/files/"), 1);
        QFile f(localOf(cloud));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("contents of a"));
        QCOMPARE(queue.numberOfQueue(), 0);
        QCOMPARE(queue.workingTaskNum(), 0u);
        QVERIFY(queue.timerDic().isEmpty());
        // Refused arguments
        QCOMPARE(queue.downloadWithURL(QString(), cloud, "1001", "9", &one), -1);
        QCOMPARE(queue.downloadWithURL(url, "/../../../evil.bin", "1001", "9", &one), -1);
        QCOMPARE(queue.downloadWithURL(url, cloud, "not-a-user", "9", &one), -1);
        // A refused call returns -1 at once and leaves no entry behind.
        QCOMPARE(queue.numberOfQueue(), 0);
    }

    void fileFailedAndRetriedInsideTheCallback()
    {
        QFDownloadManager queue;
        Caller caller;
        const QString url = files->fileUrl("later.bin");
        const QString cloud = cloudPath("later.bin");
        // The first attempt fails because later.bin is not stored yet. The size check limits the
        // retry to that first failure; without it a second failure would start yet another
        // download.
        caller.onResult = [&](const Result &r) {
            if (r.code == -1 && caller.results.size() == 1) {
                put("later.bin", "now here");
                // The queue has to accept the same path while it is still reporting the failure of
                // the previous attempt.
                QCOMPARE(queue.downloadWithURL(url, cloud, "1001", "9", &caller), 0);
            }
        };
        queue.downloadWithURL(url, cloud, "1001", "9", &caller);
        QTRY_COMPARE(caller.results.size(), 2);
        QCOMPARE(caller.results[0].code, qint8(-1));
        QVERIFY(caller.results[0].path.isNull());
        QCOMPARE(caller.results[1].code, qint8(0));
        QCOMPARE(caller.results[1].path, localOf(cloud));
        QCOMPARE(queue.workingTaskNum(), 0u);
    }

    void fileTimesOutAndTheNextStarts()
    {
        QFDownloadManager queue;
        queue.setConcurrency(1);
        // 30 ticks (300 ms scaled): the stalled one times out, the next one has time to finish on a loaded machine.
        queue.setTimerOutNum(30);
        Caller first, second;
        // The fault covers one request. Both downloads ask for the same server file, so the first
        // stalls and the second is answered normally.
        fx->server.setFault("/files/a.bin", {StandInFault::NoAnswer, 0}, 1);
        const QString url = files->fileUrl("a.bin");
        const QString cloudOne = cloudPath("a.bin");
        // A separate cloud path is needed here, since the same path would join the first download
        // instead of waiting behind it.
        const QString cloudTwo = cloudPath("a.bin");
        queue.downloadWithURL(url, cloudOne, "1001", "1", &first);
        queue.downloadWithURL(url + "?n=2", cloudTwo, "1001", "2", &second);
        QCOMPARE(queue.workingTaskNum(), 1u);
        QTRY_COMPARE(first.results.size(), 1);
        QCOMPARE(first.results[0].code, qint8(1));
        QVERIFY(first.results[0].path.isNull());
        // The timed-out download is stopped; the queued one runs and finishes.
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", cloudOne));
        QTRY_COMPARE(second.results.size(), 1);
        QCOMPARE(second.results[0].code, qint8(0));
        // Gives a late end of the stopped transfer the chance to arrive, so the next check shows
        // that the timeout was reported once and nothing followed it.
        transferBarrier();
        QCOMPARE(first.results.size(), 1);
        QCOMPARE(queue.workingTaskNum(), 0u);
        QCOMPARE(queue.numberOfQueue(), 0);
        QVERIFY(!QFile::exists(localOf(cloudOne)));
    }

    void cancelStopsOnlyItsOwnDownload()
    {
        QFDownloadManager queue;
        Caller caller;
        // With no answer coming, the download stays running until something stops it.
        fx->server.setFault("", {StandInFault::NoAnswer, 0});
        const QString url = files->fileUrl("a.bin");
        auto file = std::make_shared<File>();
        file->mUserId = "1001";
        file->mPath = cloudPath("dir");
        file->mName = "a.bin";
        file->mDownloadURL = url;
        // The path is derived from the same File that is later passed to the cancel, so both refer
        // to one queue entry.
        const QString cloud = QFDownloadCenter::cloudPathOfFile(*file);
        queue.downloadWithURL(url, cloud, "1001", "3", &caller);
        // Waiting for the request makes sure the cancel meets a transfer that has really begun.
        QTRY_COMPARE(requestsTo("/files/"), 1);
        QVERIFY(FeedZorvThread::instance()->isDownloadTaskExist("1001", cloud));
        queue.cancelDownloadWithFile(file);
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", cloud));
        QCOMPARE(queue.workingTaskNum(), 0u);
        QCOMPARE(queue.numberOfQueue(), 0);

        // A download someone else runs is joined, heard, and never stopped by a cancel.
        auto other = DownloadTask::create(url, cloud, "1001", LoaderCookies(), nullptr);
        // This task is started directly on the thread object, so the queue does not own it.
        QVERIFY(FeedZorvThread::instance()->startDownloadTask(other));
        Caller joiner;
        queue.downloadWithURL(url, cloud, "1001", "3", &joiner);
        // A joined download takes up a working slot just like one the queue started itself.
        QCOMPARE(queue.workingTaskNum(), 1u);
        QTRY_COMPARE(requestsTo("/files/"), 2);
        queue.cancelDownloadWithFile(file);
        QVERIFY(FeedZorvThread::instance()->isDownloadTaskExist("1001", cloud));
        // The cancel ended the first registration, so joining again is what lets the stop below be
        // heard. The stop arrives as an ordinary failure, -1, while the caller cancelled earlier
        // hears nothing at all.
        queue.downloadWithURL(url, cloud, "1001", "3", &joiner);
        other->stop();
        QTRY_COMPARE(joiner.results.size(), 1);
        QCOMPARE(joiner.results[0].code, qint8(-1));
        QCOMPARE(caller.results.size(), 0);
        QCOMPARE(queue.workingTaskNum(), 0u);
    }

    void thumbnailResults_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("bySize");
        QTest::addColumn<int>("code");
        QTest::newRow("by type") << "pic.png" << false << 0;
        QTest::newRow("by size") << "pic.png" << true << 0;
        QTest::newRow("missing") << "none.png" << false << -1;
    }

    // Each row runs through one of two overloads, by type or by size. Three requests from two
    // observers must lead to one task, one server request and one result per observer, whether the
    // thumbnail exists or not.
    void thumbnailResults()
    {
        QFETCH(QString, source);
        QFETCH(bool, bySize);
        QFETCH(int, code);
        ThumbnailManager thumbs;
        Caller one, two;
        const QString url = files->thumbUrl(source);
        // The expected path comes from the overload that matches the request, because type and
        // size lead to different paths.
        const QString path = bySize ? ThumbnailManager::thumbnailPathForThumbURL(url, QSize(40, 30))
                                    : ThumbnailManager::thumbnailPathForThumbURL(url, FileManager::ThumbType180);
        auto ask = [&](Caller *c) {
            return bySize ? thumbs.downloadWithThumbURL(url, QSize(40, 30), c)
                          : thumbs.downloadWithThumbURL(url, FileManager::ThumbType180, c);
        };
        QCOMPARE(ask(&one), 0);
        QCOMPARE(ask(&two), 0);
        QCOMPARE(ask(&two), 0);
        QCOMPARE(thumbs.thumbnailTasks(), QStringList{path});
        QTRY_COMPARE(one.results.size(), 1);
        QCOMPARE(two.results.size(), 1);
        QCOMPARE(requestsTo("/thumb/"), 1);
        QCOMPARE(int(one.results[0].code), code);
        QCOMPARE(one.results[0].url, url); // the URL as given, without size
        QCOMPARE(one.results[0].path, code == 0 ? path : QString());
        QCOMPARE(QFile::exists(path), code == 0);
        // A size of 40 by 30 is sent as 40X30, while the 180 type sends a width and leaves the
        // height empty.
        QCOMPARE(fx->server.requests().last().rawQuery, QString(bySize ? "s=40X30" : "s=180X"));
        QVERIFY(thumbs.thumbnailTasks().isEmpty());
        QCOMPARE(thumbs.workingTaskNum(), 0u);
        // An empty URL, a null file and a File with no fields set are all refused.
        QCOMPARE(thumbs.downloadWithThumbURL(QString(), 101, &one), -1);
        QCOMPARE(thumbs.downloadWithFile(nullptr, &one), -1);
        QCOMPARE(thumbs.downloadWithFile(std::make_shared<File>(), &one), -1);
    }

    void thumbnailTimesOutOnTheTenthTick()
    {
        // Ticks of 50 ms: ten of them leave a loaded machine time to finish the sixth thumbnail.
        ZorvTimeScale::setFactor(0.05);
        ThumbnailManager thumbs;
        QCOMPARE(thumbs.concurrency(), 5u);
        QCOMPARE(thumbs.timerOutNum(), 10u);
        // Five stalled requests fill the five default slots, so the sixth thumbnail can start only
        // after a timeout and is then answered.
        fx->server.setFault("/thumb/pic.png", {StandInFault::NoAnswer, 0}, 5);
        QList<std::shared_ptr<Caller>> callers;
        QElapsedTimer sinceStart;
        sinceStart.start();
        for (int i = 0; i < 6; ++i) {
            callers << std::make_shared<Caller>();
            // The width differs in each round, 20 to 25, so these are six separate thumbnails and
            // none joins another.
            thumbs.downloadWithThumbURL(files->thumbUrl("pic.png"), QSize(20 + i, 20), callers.last().get());
        }
        QCOMPARE(thumbs.workingTaskNum(), 5u);
        QTRY_COMPARE(requestsTo("/thumb/"), 5);
        QTRY_COMPARE(callers[0]->results.size(), 1);
        // Nothing times out before the tenth tick (coarse timers may fire 5% early); a loaded machine
        // can only make it later.
        QVERIFY2(sinceStart.elapsed() >= ZorvTimeScale::scaledMs(10.0) * 9 / 10,
                 qPrintable(QString::number(sinceStart.elapsed())));
        QCOMPARE(callers[0]->results[0].code, qint8(1));
        QVERIFY(callers[0]->results[0].path.isNull());
        // The sixth starts once a slot is free, and finishes.
        QTRY_COMPARE(callers[5]->results.size(), 1);
        QCOMPARE(callers[5]->results[0].code, qint8(0));
        for (int i = 0; i < 5; ++i) {
            QTRY_COMPARE(callers[i]->results.size(), 1);
            QCOMPARE(callers[i]->results[0].code, qint8(1));
        }
        QTRY_COMPARE(thumbs.workingTaskNum(), 0u);
        transferBarrier();
        for (const auto &c : callers)
            QCOMPARE(c->results.size(), 1);
        QTRY_VERIFY(!thumbs.timeoutTimer()->isActive()); // stops at its next tick with nothing left
        ZorvTimeScale::setFactor(0.01);
    }

    void callerDestroyedWhileItsQueueWaits()
    {
        // The delay keeps transfers open long enough for their callers to be destroyed meanwhile.
        fx->server.setFault("", {StandInFault::Delay, 60});
        auto thumbs = std::make_unique<ThumbnailManager>();
        QFDownloadManager queue;
        queue.setConcurrency(1);
        auto gone = std::make_unique<Caller>();
        auto goneThumb = std::make_unique<Caller>();
        Caller stays;
        const QString url = files->fileUrl("a.bin");
        const QString runningCloud = cloudPath("a.bin");
        const QString waitingCloud = cloudPath("a.bin");
        queue.downloadWithURL(url, runningCloud, "1001", "1", gone.get());
        queue.downloadWithURL(url + "?w=1", waitingCloud, "1001", "1", gone.get());
        queue.downloadWithURL(url + "?w=1", waitingCloud, "1001", "1", &stays);
        // Seven sizes exceed the default five slots, so some thumbnails still wait when their
        // caller disappears.
        for (int i = 0; i < 7; ++i)
            thumbs->downloadWithThumbURL(files->thumbUrl("pic.png"), QSize(50 + i, 50), goneThumb.get());
        // The same size as the first round, so this observer joins a thumbnail that the vanishing
        // caller asked for.
        thumbs->downloadWithThumbURL(files->thumbUrl("pic.png"), QSize(50, 50), &stays);
        QCOMPARE(queue.numberOfQueue(), 2);
        // One caller goes without unregistering, the other unregisters: neither hears anything.
        queue.removeObserver(gone.get());
        gone.reset();
        goneThumb.reset();
        // One file and one thumbnail were joined, hence two results. Losing the original caller
        // must not end work that another observer still waits for.
        QTRY_COMPARE(stays.results.size(), 2);
        QTRY_COMPARE(queue.numberOfQueue(), 0);
        QTRY_COMPARE(thumbs->workingTaskNum(), 0u);
        // The thumbnail queue itself goes while its thumbnails run: their ends reach nothing.
        for (int i = 0; i < 5; ++i)
            thumbs->downloadWithThumbURL(files->thumbUrl("pic.png"), QSize(70 + i, 70), &stays);
        thumbs.reset();
        transferBarrier();
        QCOMPARE(stays.results.size(), 2);
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
