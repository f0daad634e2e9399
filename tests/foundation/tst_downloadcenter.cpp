#include "Barrier.h"
#include "DownloadTask.h"
#include "FeedZorvThread.h"
#include "File.h"
#include "FileManager.h"
#include "QFDownloadCenter.h"
#include "QFFileDownloadListener.h"
#include "QFLinearDownloadManager.h"
#include "QFSingleFileDownloader.h"
#include "FileServingHost.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// A screen that listens to the centre's results.
class Screen : public QObject
{
public:
    QList<QFDownloadRet> results;
    // Called inside the notification, after the result was stored, so a test can ask again or read
    // the centre's counts at that very moment.
    std::function<void(const QFDownloadRet &)> onResult;
    Screen()
    {
        // Observes by notification name and not by download centre, so a Screen hears results
        // whichever object started the download. The case with the linear manager depends on that.
        ZorvNotificationCenter::defaultCenter().addObserver(this, QFDownloadCenter::kCallBackNotification,
                                                            [this](const ZorvNotification &n) {
                                                                auto ret = QFDownloadRet::fromNotification(n);
                                                                // Leaves the lambda when the notification cannot be
                                                                // read, so ret is not dereferenced, and the case is
                                                                // marked as failed.
                                                                QVERIFY(ret);
                                                                results.append(*ret);
                                                                if (onResult)
                                                                    onResult(*ret);
                                                            });
    }
    // Matches the whole address with its query, so records of the same served file stay apart
    // through their ?n= number.
    QList<QFDownloadRet> resultsFor(const QString &url) const
    {
        QList<QFDownloadRet> out;
        for (const auto &r : results)
            if (r.mDownloadURL == url)
                out << r;
        return out;
    }
};

class ProgressSpy : public QFFileDownloadListenerDelegate
{
public:
    QList<quint64> sizes;
    void downloadStatusWithFile(const std::shared_ptr<File> &, const std::shared_ptr<FileTaskInfo> &info) override
    {
        // Copies the number at the moment of the report. Keeping info instead would show the
        // latest size for each entry.
        sizes << info->mOperatedSize.load();
    }
};

// Keeps the code and the path of each report; a null path is how a failure is expected to look.
class SingleSpy : public QPSingleFileDownloaderDelegate
{
public:
    QList<QPair<qint32, QString>> reports;
    void singleFileDownloaderOnDownloadCompleted(qint32 code, const QString &, const QString &path, void *) override
    {
        reports.append({code, path});
    }
};

} // namespace

class TestDownloadCenter : public QObject, protected FileServingHost
{
    Q_OBJECT
    int serial = 0;

    // A record of a served file, under a fresh cloud path.
    std::shared_ptr<File> record(const QString &served, const QString &name = QString())
    {
        // Each record gets a cloud path and an address of its own: the first one for a.bin has
        // path /t1 and an address ending in ?n=1. Without this, a copy cached by an earlier case
        // would answer at once and nothing would be downloaded.
        auto f = std::make_shared<File>();
        f->mUserId = "1001";
        // Raises the counter that the address below uses as well, so the path must be set before
        // the address.
        f->mPath = QStringLiteral("/t%1").arg(++serial);
        f->mName = name.isNull() ? QFileInfo(served).fileName() : name;
        f->mNodeId = "9";
        f->mDownloadURL = files->fileUrl(served) + QStringLiteral("?n=%1").arg(serial);
        return f;
    }
    QString store() const { return FileManager::manager().rootDir(); }

private Q_SLOTS:
    void initTestCase()
    {
        // At a factor of 0.01 a time-out of 10 s fires after 0.1 s.
        startServing(0.01);
        files->put("a.bin", "contents of a");
        files->put("pic.png", QByteArray(2000, 'p'));
    }

    void init() { beginCase(); }
    void cleanupTestCase() { endServing(); }

    void sharedRequestsGetOneDownloadAndEveryCallerHears()
    {
        QFDownloadCenter center;
        Screen one, two;
        auto file = record("a.bin");
        // A separate object with the same contents, so the sharing cannot rest on comparing
        // pointers.
        auto sameUrl = std::make_shared<File>(*file);
        // Null means "not here yet, wait for the notification", not failure.
        QVERIFY(center.requestFile(file).isNull());
        QVERIFY(center.requestFile(sameUrl).isNull());
        QVERIFY(center.isFileInRequest(file));
        QTRY_COMPARE(one.results.size(), 1);
        // Each screen has one result although two requests were made: a download is announced
        // once, and each listening screen hears that announcement.
        QCOMPARE(two.results.size(), 1);
        QCOMPARE(one.results[0].mRetCode, 0);
        QCOMPARE(one.results[0].mDownloadURL, file->mDownloadURL);
        QCOMPARE(one.results[0].mLocalPath, QFDownloadCenter::localPathWithFile(file));
        QCOMPARE(requestsTo("/files/"), 1);
        QCOMPARE(center.fileWorkTaskNum(), 0u);
        // The request must be gone from the centre's books by the time the result has been heard,
        // or the next ask would join a finished download.
        QVERIFY(!center.isFileInRequest(file));
        // Now cached: answered at once, never posted.
        QCOMPARE(center.requestFile(file), QFDownloadCenter::localPathWithFile(file));
        // Gives a second announcement time to arrive before the unchanged count is checked.
        transferBarrier();
        QCOMPARE(one.results.size(), 1);
        QCOMPARE(requestsTo("/files/"), 1);
    }

    void sharedThumbnailRequestsAndCachedThumbnail()
    {
        QFDownloadCenter center;
        Screen screen;
        // The size in the query belongs to the address, and the expected local path is worked out
        // from the whole address.
        const QString url = files->thumbUrl("pic.png") + "?s=96X";
        QVERIFY(center.requestThumbWithURL(url).isNull());
        QVERIFY(center.requestThumbWithURL(url).isNull());
        QTRY_COMPARE(screen.results.size(), 1);
        QCOMPARE(screen.results[0].mRetCode, 0);
        QCOMPARE(screen.results[0].mDownloadURL, url);
        QCOMPARE(screen.results[0].mLocalPath, QFDownloadCenter::thumbnailPathForURL(url));
        QCOMPARE(requestsTo("/thumb/"), 1);
        QCOMPARE(center.requestThumbWithURL(url), QFDownloadCenter::thumbnailPathForURL(url));
        transferBarrier();
        QCOMPARE(screen.results.size(), 1);
    }

    void failuresAndRefusals()
    {
        QFDownloadCenter center;
        Screen screen;
        // The service has no such file.
        auto missing = record("none.bin");
        center.requestFile(missing);
        QTRY_COMPARE(screen.resultsFor(missing->mDownloadURL).size(), 1);
        QCOMPARE(screen.results[0].mRetCode, -1);
        // A failure still names the path where the file would have been stored, so a listener has
        // to look at the code before opening it.
        QCOMPARE(screen.results[0].mLocalPath, QFDownloadCenter::localPathWithFile(missing));
        QVERIFY(!QFile::exists(screen.results[0].mLocalPath));

        // Nothing to download from: a failure at once, no slot taken.
        screen.results.clear();
        auto noUrl = record("a.bin");
        // A file address is not something to download from, even if the path exists on the
        // machine.
        noUrl->mDownloadURL = "file:///etc/passwd";
        QVERIFY(center.requestFile(noUrl).isNull());
        // Checked without running the event loop: this failure is announced inside requestFile()
        // itself, unlike the missing file above.
        QCOMPARE(screen.results.size(), 1);
        QCOMPARE(screen.results[0].mRetCode, -1);
        QCOMPARE(center.fileWorkTaskNum(), 0u);
        QVERIFY(!center.isFileInRequest(noUrl));

        // A hostile name from the service: no path, nothing queued, nothing written.
        screen.results.clear();
        auto hostile = record("a.bin", "../../../../evil.bin");
        // No local path can be formed from this name, and the request then ends silently. That
        // differs from an unusable address, which is announced with -1.
        QVERIFY(QFDownloadCenter::localPathWithFile(hostile).isNull());
        QVERIFY(center.requestFile(hostile).isNull());
        QVERIFY(!center.isFileInRequest(hostile));
        QVERIFY(center.requestFile(nullptr).isNull());
        QVERIFY(center.requestThumbWithURL(QString()).isNull());
        transferBarrier();
        QCOMPARE(screen.results.size(), 0);
        // Looks one and two levels above the store, where a name with leading "../" parts could
        // have ended up.
        QVERIFY(!QFile::exists(QDir(store()).absoluteFilePath("../evil.bin")));
        QVERIFY(!QFile::exists(QDir(store()).absoluteFilePath("../../evil.bin")));
    }

    void retryInsideFailureNotificationIsNotLost()
    {
        QFDownloadCenter center;
        Screen screen;
        auto file = record("later.bin");
        int asks = 0;
        screen.onResult = [&](const QFDownloadRet &r) {
            // Only the first failure triggers a retry; asks++ is not reached for a success because
            // the code is tested first.
            if (r.mRetCode != 0 && asks++ == 0) {
                files->put("later.bin", "now here");
                // Asks again from within the failure notification. The centre must have let go of
                // the failed request before it announces it; otherwise this call would join the
                // dead request and the second result would not come.
                center.requestFile(file);
            }
        };
        center.requestFile(file);
        QTRY_COMPARE(screen.results.size(), 2);
        QCOMPARE(screen.results[0].mRetCode, -1);
        QCOMPARE(screen.results[1].mRetCode, 0);
        QCOMPARE(center.fileWorkTaskNum(), 0u);
    }

    void fileConcurrencyIsFive()
    {
        QFDownloadCenter center;
        Screen screen;
        // With no answers the started downloads hold their slots, so the limit can be read at
        // rest.
        fx->server.setFault("", {StandInFault::NoAnswer, 0});
        QList<std::shared_ptr<File>> records;
        // Seven different cloud paths, so nothing is joined: five start and two wait.
        for (int i = 0; i < 7; ++i) {
            records << record("a.bin");
            center.requestFile(records.last());
        }
        QTRY_COMPARE(requestsTo("/files/"), 5);
        QCOMPARE(center.fileWorkTaskNum(), 5u);
        // The last requester of a running file cancels: its download stops, nothing is announced.
        center.cancelRequestFile(records[0]);
        // The count drops from 5 to 4 and stays there, as cancelling does not start a waiting
        // file.
        QCOMPARE(center.fileWorkTaskNum(), 4u);
        QVERIFY(!FeedZorvThread::instance()->isDownloadTaskExist("1001", QFDownloadCenter::cloudPathOfFile(*records[0])));
        // Cancelling twice or cancelling an unknown file keeps the count sound.
        center.cancelRequestFile(records[0]);
        center.cancelRequestFile(record("a.bin"));
        QCOMPARE(center.fileWorkTaskNum(), 4u);
        // The next ask runs the scheduler: the sixth starts; the rest follow as completions come.
        center.requestFile(records[1]); // joins its running request: nothing starts
        // Joining a running request adds an asker but takes no slot, and it does not wake the
        // queue.
        QCOMPARE(center.fileWorkTaskNum(), 4u);
        records << record("a.bin");
        center.requestFile(records.last());
        QTRY_COMPARE(requestsTo("/files/"), 6);
        QCOMPARE(center.fileWorkTaskNum(), 5u);
        // Takes one asker from each record. Those with a single asker end; records[1] has two and
        // keeps running until the second cancel.
        for (const auto &r : records)
            center.cancelRequestFile(r);
        QCOMPARE(center.fileWorkTaskNum(), 1u); // records[1] was asked twice
        center.cancelRequestFile(records[1]);
        QCOMPARE(center.fileWorkTaskNum(), 0u);
        QVERIFY(FeedZorvThread::instance()->getDownloadTaskList().isEmpty());
        transferBarrier();
        QCOMPARE(screen.results.size(), 0);
    }

    void oneOfTwoRequestersCancels()
    {
        QFDownloadCenter center;
        Screen screen;
        // Holds the answer back so that the cancel meets a download still in progress.
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 50}, 1);
        auto file = record("a.bin");
        center.requestFile(file);
        center.requestFile(file);
        // Takes away one of the two askers; the download goes on for the other and is announced
        // once.
        center.cancelRequestFile(file);
        QTRY_COMPARE(screen.results.size(), 1);
        QCOMPARE(screen.results[0].mRetCode, 0);
    }

    void thumbnailLimitRisesAndFalls()
    {
        QFDownloadCenter center;
        Screen screen;
        fx->server.setFault("", {StandInFault::NoAnswer, 0});
        QStringList urls;
        for (int i = 0; i < 12; ++i) {
            // Sizes 10X to 21X make twelve different addresses, so no request joins another.
            urls << files->thumbUrl("pic.png") + QStringLiteral("?s=%1X").arg(10 + i);
            center.requestThumbWithURL(urls.last());
        }
        // Five start at once. Checked before the event loop runs: on a loaded machine the scaled
        // time-outs can fire before the stand-in has recorded the first five.
        QCOMPARE(center.thumbWorkTaskNum(), 5u);
        QCOMPARE(center.mThumbConcurrency(), 5u);
        // Each slow thumbnail (10 s, scaled) lets one more start, up to 10 at once.
        QTRY_COMPARE(requestsTo("/thumb/"), 10);
        // Five slow thumbnails raise the limit by one each, from 5 to 10. Those started later time
        // out too, but cannot push it past 10, so two of the twelve keep waiting.
        QTRY_COMPARE(center.mThumbConcurrency(), 10u);
        transferBarrier();
        QCOMPARE(requestsTo("/thumb/"), 10);
        QCOMPARE(center.thumbWorkTaskNum(), 10u);
        // Completions bring the limit down by one each, never below 5. A loaded machine must not
        // make the last two thumbnails slow enough to raise it again.
        ZorvTimeScale::setFactor(1);
        // The faults go before the next thumbnails start, as those would hang as well.
        fx->server.clearFaults();
        for (int i = 0; i < 10; ++i)
            center.cancelRequestThumbWithURL(urls[i]);
        // Cancelling the ten frees their slots without starting the two that wait, so the count
        // falls to 0.
        QCOMPARE(center.thumbWorkTaskNum(), 0u);
        // This address is already queued, so the call adds an asker and wakes the queue. Both
        // waiting thumbnails then run, which gives two results.
        center.requestThumbWithURL(urls[10]);
        QTRY_COMPARE(screen.results.size(), 2);
        QVERIFY(center.mThumbConcurrency() >= 5u);
        // Two completions take the limit from 10 to 8 at most.
        QVERIFY(center.mThumbConcurrency() <= 8u);
    }

    // A thumbnail that ended leaves its time-out nothing to do, also when its address is asked for again.
    void endedThumbnailsTimeOutDoesNotRaiseTheLimit()
    {
        ZorvTimeScale::setFactor(1);
        QFDownloadCenter center;
        Screen screen;
        const QString url = files->thumbUrl("pic.png") + QStringLiteral("?s=1X");
        // Half a second of real time, as the factor is 1 here; the wait of 1000 ms further down
        // runs well past it.
        center.setMThumbOutTime(0.5);
        center.requestThumbWithURL(url);
        QTRY_COMPARE(screen.results.size(), 1);
        QCOMPARE(screen.results.first().mRetCode, 0);
        // Its time-out went with it: nothing is kept for an ended thumbnail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(center.findChildren<QTimer *>().size(), 0);
        // A loaded machine may have let the first one time out while it ran: then its time-out is spent.
        const quint32 limit = center.mThumbConcurrency();
        // Asked again, it hangs; its own time-out is far off.
        fx->server.setFault("", {StandInFault::NoAnswer, 0});
        // With 30 s for the second run, a rise of the limit during the next second could come only
        // from the first run's time-out.
        center.setMThumbOutTime(30);
        // Removes the cached copy; otherwise the request would be answered at once and nothing
        // would be running.
        QVERIFY(QFile::remove(center.thumbnailPathForURL(url)));
        center.requestThumbWithURL(url);
        QCOMPARE(center.thumbWorkTaskNum(), 1u);
        // Waits past the 0.5 s of the ended thumbnail while the same address is running again, the
        // moment at which a leftover timer could mistake the new run for its own.
        QTest::qWait(1000);
        QCOMPARE(center.mThumbConcurrency(), limit);
        center.cancelRequestThumbWithURL(url);
        fx->server.clearFaults();
    }

    // Each ending thumbnail starts the next queued one: every asker hears once, no more than the limit
    // run at once, and a cancelled request is never fetched, wherever it waited.
    void queuedThumbnailsFollowOneAnotherWithinTheLimit()
    {
        ZorvTimeScale::setFactor(1); // a loaded machine must not raise the limit
        QFDownloadCenter center;
        Screen screen;
        quint32 mostRunning = 0;
        // Samples the running count at each result, and the loop below samples it after each ask,
        // so both places where a start can push it up are covered.
        screen.onResult = [&](const QFDownloadRet &) { mostRunning = std::max(mostRunning, center.thumbWorkTaskNum()); };
        QStringList urls;
        for (int i = 0; i < 24; ++i) {
            urls << files->thumbUrl("pic.png") + QStringLiteral("?s=%1X").arg(40 + i);
            QVERIFY(center.requestThumbWithURL(urls.last()).isNull());
            mostRunning = std::max(mostRunning, center.thumbWorkTaskNum());
        }
        // The stand-in answers once this thread runs its events: one request waits right behind the
        // running five, one further back.
        center.cancelRequestThumbWithURL(urls[6]);
        center.cancelRequestThumbWithURL(urls[20]);
        // 24 requests less the two cancelled. Each completion has to start a successor, or the
        // count would stop at five.
        QTRY_COMPARE_WITH_TIMEOUT(screen.results.size(), 22, 20000);
        for (int i = 0; i < urls.size(); ++i) {
            const QList<QFDownloadRet> heard = screen.resultsFor(urls[i]);
            if (i == 6 || i == 20) {
                QVERIFY(heard.isEmpty());
                continue;
            }
            QCOMPARE(heard.size(), 1);
            QCOMPARE(heard[0].mRetCode, 0);
            QCOMPARE(heard[0].mLocalPath, QFDownloadCenter::thumbnailPathForURL(urls[i]));
            QVERIFY(QFile::exists(heard[0].mLocalPath));
        }
        QCOMPARE(requestsTo("/thumb/"), 22);
        for (const auto &r : fx->server.requests())
            QVERIFY(r.query.value("s") != "46X" && r.query.value("s") != "60X");
        // Equality checks both sides: the limit is reached and not exceeded.
        QCOMPARE(mostRunning, 5u);
        QCOMPARE(center.thumbWorkTaskNum(), 0u);
        // Leaves room for a late or doubled announcement before the total is checked again.
        QVERIFY(quietFor(0.1));
        QCOMPARE(screen.results.size(), 22);
        ZorvTimeScale::setFactor(0.01);
    }

    void oneAtATimeInTheAskedOrder()
    {
        ZorvTimeScale::setFactor(1);
        QFDownloadCenter center;
        // Set before the first request, as downloads started under the default limit of five would
        // already run side by side.
        center.setMThumbConcurrency(1);
        Screen screen;
        quint32 mostRunning = 0;
        screen.onResult = [&](const QFDownloadRet &) { mostRunning = std::max(mostRunning, center.thumbWorkTaskNum()); };
        QStringList urls;
        for (int i = 0; i < 8; ++i) {
            urls << files->thumbUrl("pic.png") + QStringLiteral("?s=%1X").arg(70 + i);
            center.requestThumbWithURL(urls.last());
        }
        QTRY_COMPARE_WITH_TIMEOUT(screen.results.size(), 8, 20000);
        QStringList fetched;
        for (const auto &r : fx->server.requests())
            fetched << r.query.value("s");
        for (int i = 0; i < urls.size(); ++i) {
            QCOMPARE(screen.results[i].mDownloadURL, urls[i]);
            QCOMPARE(screen.results[i].mRetCode, 0);
            // value() returns an empty string when fewer requests were recorded, so a missing one
            // fails the comparison instead of reading past the end.
            QCOMPARE(fetched.value(i), QStringLiteral("%1X").arg(70 + i));
        }
        QCOMPARE(mostRunning, 1u);
        QCOMPARE(center.thumbWorkTaskNum(), 0u);
        ZorvTimeScale::setFactor(0.01);
    }

    // Requests queued at a centre that goes are never fetched; the running ones end unheard.
    void destroyedCentreStartsNoMoreThumbnails()
    {
        // Lives longer than the centre, so it would hear any result announced after the centre is
        // gone.
        Screen screen;
        auto center = std::make_unique<QFDownloadCenter>();
        QStringList urls;
        for (int i = 0; i < 9; ++i) {
            urls << files->thumbUrl("pic.png") + QStringLiteral("?s=%1X").arg(90 + i);
            center->requestThumbWithURL(urls.last());
        }
        // The event loop has not run yet, so five thumbnails are running and four are waiting when
        // the centre goes.
        center.reset();
        // The running transfers do not depend on the centre: their files still appear on disk
        // although nobody announces them.
        for (int i = 0; i < 5; ++i)
            QTRY_VERIFY(QFile::exists(QFDownloadCenter::thumbnailPathForURL(urls[i])));
        transferBarrier();
        QVERIFY(quietFor(0.1));
        QCOMPARE(requestsTo("/thumb/"), 5);
        QCOMPARE(screen.results.size(), 0);
    }

    void preDownloadOfTheLinearManagerIsJoined()
    {
        Screen screen;
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 100}, 1);
        auto file = record("a.bin");
        QFLinearDownloadManager::instance()->requestFile(file);
        QVERIFY(QFLinearDownloadManager::instance()->isFileExistInQueue(file));
        auto other = std::make_shared<File>(*file);
        // Same user and cloud path but another address, so the centre has to recognise the running
        // download by its path.
        other->mDownloadURL = file->mDownloadURL + "&vui=1001";
        QFDownloadCenter center;
        center.requestFile(other);
        // The joined download belongs to the linear manager and does not use up one of the
        // centre's five file slots.
        QCOMPARE(center.fileWorkTaskNum(), 0u);
        // One transfer, two announcements: each asker hears the address it used itself.
        QTRY_COMPARE(screen.results.size(), 2);
        QCOMPARE(screen.resultsFor(file->mDownloadURL).size(), 1);
        QCOMPARE(screen.resultsFor(other->mDownloadURL).size(), 1);
        QCOMPARE(screen.resultsFor(other->mDownloadURL)[0].mRetCode, 0);
        QCOMPARE(requestsTo("/files/"), 1);
    }

    void linearManagerRunsOneAtATime()
    {
        Screen screen;
        fx->server.setFault("", {StandInFault::NoAnswer, 0});
        auto *linear = QFLinearDownloadManager::instance();
        auto first = record("a.bin");
        auto second = record("a.bin");
        linear->requestFile(first);
        linear->requestFile(second);
        QTRY_COMPARE(requestsTo("/files/"), 1);
        // Gives a second download time to start if the manager allowed one.
        transferBarrier();
        QCOMPARE(requestsTo("/files/"), 1);
        // Removing works on a waiting file. For the running one it has no effect, and only
        // cancelRequestFile() ends that.
        linear->removeFileInQueue(second);
        QVERIFY(!linear->isFileExistInQueue(second));
        linear->removeFileInQueue(first); // running: it goes on
        QVERIFY(linear->isFileExistInQueue(first));
        // The manager is a shared instance, so this also leaves its queue empty for the cases that
        // follow.
        linear->cancelRequestFile(first);
        QVERIFY(!linear->isFileExistInQueue(first));
    }

    void progressListenerTicks()
    {
        const QString big = files->folder() + "/big.bin";
        QVERIFY(FileServing::writeGeneratedFile(big, 8 * 1024 * 1024));
        // The delay keeps the download running while the listener is attached and its first report
        // is checked.
        fx->server.setFault("/files/big.bin", {StandInFault::Delay, 300}, 1);
        QFDownloadCenter center;
        Screen screen;
        auto file = record("big.bin");
        ProgressSpy spy;
        QFFileDownloadListener queued(file);
        queued.setDelegate(&spy);
        // With no download to follow, startListen() returns false and the delegate hears nothing.
        QVERIFY(!queued.startListen()); // nothing runs yet
        QVERIFY(spy.sizes.isEmpty());
        center.requestFile(file);
        QFFileDownloadListener listener(file);
        listener.setDelegate(&spy);
        QVERIFY(listener.startListen());
        // A second start must not double the reports: there is still one timer, and still only the
        // one report given at the first start.
        QVERIFY(listener.startListen());
        QCOMPARE(listener.findChildren<QTimer *>().size(), 1);
        QCOMPARE(spy.sizes.size(), 1);
        // The tick is 2 ms at a factor of 0.01, so ten reports come quickly.
        QTRY_VERIFY(spy.sizes.size() >= 10); // 0.2 s scaled
        QTRY_COMPARE(screen.results.size(), 1);
        // After the end the reports go on, unchanged, until stopListen.
        const int before = int(spy.sizes.size());
        // The listener does not stop by itself when the download ends; whoever started it has to
        // call stopListen().
        QTRY_VERIFY(spy.sizes.size() >= before + 3);
        QCOMPARE(spy.sizes.last(), quint64(8 * 1024 * 1024));
        listener.stopListen();
        const int stopped = int(spy.sizes.size());
        // 30 ms is about fifteen ticks, enough for a timer still running to show itself.
        QTest::qWait(30);
        QCOMPARE(int(spy.sizes.size()), stopped);
    }

    void singleFileDownloader()
    {
        SingleSpy spy;
        QFSingleFileDownloader d;
        d.setDelegate(&spy);
        d.downloadURL = files->fileUrl("a.bin");
        d.userId = "1001";
        d.cloudPth = "/single/a.bin";
        // Refused with -1 before anything starts, and the same object can be started once the node
        // id is set.
        QCOMPARE(d.startDownloadTask(), -1); // no node id
        d.nodeId = "5";
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 100}, 1);
        QCOMPARE(d.startDownloadTask(), 0);
        // The joiner has the same user and cloud path as the running download, so it shares that
        // task instead of starting another.
        SingleSpy joinedSpy;
        QFSingleFileDownloader joiner;
        joiner.setDelegate(&joinedSpy);
        joiner.downloadURL = d.downloadURL;
        joiner.userId = "1001";
        joiner.cloudPth = "/single/a.bin";
        joiner.nodeId = "5";
        QCOMPARE(joiner.startDownloadTask(), 0);
        QCOMPARE(joiner.task, d.task);
        QTRY_COMPARE(joinedSpy.reports.size(), 1);
        QCOMPARE(joinedSpy.reports[0].first, 0);
        QVERIFY(!joiner.isDownloading());
        // Joining takes the report over: the joiner hears the result and the first downloader
        // hears nothing. Callers that both need the result cannot rely on two of these objects.
        QCOMPARE(spy.reports.size(), 0);
        QCOMPARE(requestsTo("/files/"), 1);

        // Failure: -1 without a path.
        SingleSpy failSpy;
        QFSingleFileDownloader failing;
        failing.setDelegate(&failSpy);
        failing.downloadURL = files->fileUrl("absent.bin");
        failing.userId = "1001";
        failing.cloudPth = "/single/absent.bin";
        failing.nodeId = "6";
        QCOMPARE(failing.startDownloadTask(), 0);
        QTRY_COMPARE(failSpy.reports.size(), 1);
        QCOMPARE(failSpy.reports[0].first, -1);
        // Unlike the centre, which names the target path on failure, this class reports a null
        // path.
        QVERIFY(failSpy.reports[0].second.isNull());

        // Closed: no report.
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 50}, 1);
        SingleSpy closedSpy;
        QFSingleFileDownloader closed;
        closed.setDelegate(&closedSpy);
        closed.downloadURL = files->fileUrl("a.bin");
        closed.userId = "1001";
        closed.cloudPth = "/single/closed.bin";
        closed.nodeId = "7";
        QCOMPARE(closed.startDownloadTask(), 0);
        // The answer is held back, so the close comes while the download is running. It returns 0
        // and the delegate is not told.
        QCOMPARE(closed.closeDownLoadTask(), 0);
        transferBarrier();
        QCOMPARE(closedSpy.reports.size(), 0);
    }

    void screenDestroyedMidDownload()
    {
        const QString big = files->folder() + "/mid.bin";
        // 16 MiB leaves time to destroy the listening side in the middle of the transfer.
        QVERIFY(FileServing::writeGeneratedFile(big, 16 * 1024 * 1024));
        // The shared centre is used here, so it outlives the screen and can finish the
        // bookkeeping.
        auto *center = QFDownloadCenter::defaultCenter();
        auto screen = std::make_unique<Screen>();
        auto file = record("mid.bin");
        auto spy = std::make_unique<ProgressSpy>();
        auto listener = std::make_unique<QFFileDownloadListener>(file);
        center->requestFile(file);
        center->requestThumbWithURL(files->thumbUrl("pic.png") + "?s=33X");
        listener->setDelegate(spy.get());
        QVERIFY(listener->startListen());
        auto task = FeedZorvThread::instance()->getDownloadTask("1001", QFDownloadCenter::cloudPathOfFile(*file));
        QVERIFY(task);
        // Waits until bytes have arrived, so that the objects go during the transfer and not
        // before it.
        QTRY_VERIFY(task->mTaskInfo()->mOperatedSize > 0);
        // The screen, its listener and its delegate go while the transfers run.
        spy.reset();
        listener.reset();
        screen.reset();
        // Drops the test's own reference as well, so that it is not what keeps the task alive.
        task.reset();
        // With nobody left to hear a result, the end is read from the centre's counts. Both must
        // return to 0, or the slots of a vanished screen would stay taken.
        QTRY_VERIFY_WITH_TIMEOUT(center->fileWorkTaskNum() == 0 && center->thumbWorkTaskNum() == 0, 20000);
        QVERIFY(QFDownloadCenter::isFileExist(file));
    }
};

// Supplies the application object whose event loop drives the timers, the replies and the QTRY
// checks.
QTEST_MAIN(TestDownloadCenter)
#include "tst_downloadcenter.moc"
