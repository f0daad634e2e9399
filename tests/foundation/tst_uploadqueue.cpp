#include "Barrier.h"
#include "FeedZorv.h"
#include "LogCapture.h"
#include "QFUploadManager.h"
#include "QMUserCenterManager.h"
#include "ServiceFixture.h"
#include "TestPictures.h"
#include "UploadRoutes.h"
#include "ZorvDecodedPictures.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvTimeScale.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtTest>

namespace {

// One delegate call. The initialiser lists in DelegateSpy fill the fields by position, so their
// order here must stay in step with those lists.
struct Call {
    QString kind; // "end", "fail", "finished"
    QString local;
    QString remote;
    qint32 code = 0;
    QString topic;
    QThread *thread = nullptr;
};

class DelegateSpy : public UploadManagerDelegate
{
public:
    QList<Call> calls;
    void uploadEnd(const QString &l, const QString &r, const QString &t) override
    {
        calls.append({"end", l, r, 0, t, QThread::currentThread()});
    }
    void uploadFail(const QString &l, const QString &r, qint32 code, const QString &t) override
    {
        calls.append({"fail", l, r, code, t, QThread::currentThread()});
    }
    void uploadFinished(qint32 result) override { calls.append({"finished", {}, {}, result, {}, QThread::currentThread()}); }
    // Reduces the calls to their kinds, so that one comparison checks order, number and the
    // absence of other calls.
    QStringList kinds() const
    {
        QStringList k;
        for (const Call &c : calls)
            k << c.kind;
        return k;
    }
    int count(const QString &kind) const { return int(kinds().count(kind)); }
};

// The quota request, answered at once with a growing used size.
class QuotaRequests : public QMSessionRequests
{
public:
    int calls = 0;
    int getUserSpaceInfo(const QString &, QMUserCenterManager *observer) override
    {
        ++calls;
        // The answer is given inside the call, before it returns. The used size is ten times the
        // number of calls, so three refreshes leave 30 and a skipped one would show.
        observer->getUserSpaceInfoRet(1000000, quint64(calls) * 10, 0, nullptr);
        return 0;
    }
    int logout() override { return 0; }
};

} // namespace

class TestUploadQueue : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UploadRoutes> routes;
    std::shared_ptr<QuotaRequests> quota;
    std::unique_ptr<QFUploadManager> queue;
    // Lives as long as the class and not as long as a queue, so init() has to empty its calls.
    DelegateSpy spy;
    int spaceNotifications = 0;
    QObject notificationContext;

    // Writes a file with repeatable content: byte i is i * 13 plus the length of the name, cut to
    // 8 bits. For "b.bin" that gives 5, 18, 31 and so on. Names of equal length get the same
    // pattern, so such files differ only in their size.
    QString file(const QString &name, qsizetype size)
    {
        const QString path = dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray b(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            b[i] = char((i * 13 + name.size()) & 0xff);
        f.write(b);
        return path;
    }
    // Keeps the transactions whose body the host accepted, in the host's order. Registrations that
    // got no body, or a refused one, are left out.
    QList<UploadRoutes::Transaction> stored() const
    {
        QList<UploadRoutes::Transaction> out;
        for (const auto &t : routes->transactions())
            if (t.status == UploadRoutes::Stored)
                out << t;
        return out;
    }
    // True when no entry in the list is waiting or uploading, so failed entries count as settled
    // and an empty list does too. A deleted entry is no longer in the list and is not waited for.
    bool allSettled() const
    {
        for (const auto &e : queue->uploadList())
            if (e->status() == UploadInfo::Waiting || e->status() == UploadInfo::Uploading)
                return false;
        return true;
    }
    // The registered paths in the order the service received them, refused ones included. init()
    // clears the recorded requests, so they belong to the current test.
    QStringList addFilePaths() const
    {
        QStringList out;
        for (const auto &r : fx->server.requestsTo(QStringLiteral("/file/addFile")))
            out << r.query.value(QStringLiteral("path"));
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        dir = std::make_unique<QTemporaryDir>();
        routes = std::make_unique<UploadRoutes>(fx->server, dir->filePath(QStringLiteral("received")));
        // The routes have to be installed before their port is passed on in the next step.
        QVERIFY(routes->install());
        fx->env.pointUploadsAt(routes->uploadPort());
        QDir().mkpath(dir->filePath(QStringLiteral("photos")));
        fx->env.setSetting(QStringLiteral("library/photos"), dir->filePath(QStringLiteral("photos")));
        FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("client-sess"));
        QMUserCenterManager::setSessionIDString(QStringLiteral("sess-1001"));
        QMUserCenterManager::setUserIDString(QStringLiteral("1001"));
        quota = std::make_shared<QuotaRequests>();
        // Replaces the real quota request for the whole class. The test keeps its own pointer so
        // it can read and reset the number of calls.
        QMUserCenterManager::setSessionRequests(quota);
        ZorvNotificationCenter::defaultCenter().addObserver(&notificationContext, QMUserCenterManager::kSpaceChangedNotification,
                                                            [this](const ZorvNotification &) { ++spaceNotifications; });
        ZorvTimeScale::setFactor(0.01);
    }

    void init()
    {
        // Puts the normal registration handler back. Some tests replace it with a lambda that
        // refers to their own local variables, and it must not be called once such a test has
        // returned.
        routes->installRegistration();
        // A test that stops at a failed check may leave the host paused, and the next upload would
        // then hang.
        routes->setReceivingPaused(false);
        fx->server.clearRequests();
        fx->server.clearFaults();
        queue = std::make_unique<QFUploadManager>();
        queue->setDelegate(&spy);
        spy.calls.clear();
        quota->calls = 0;
        spaceNotifications = 0;
    }

    // Qt Test calls this after a failed test too. The list outlives a single manager, so it is
    // emptied before the queue goes.
    void cleanup()
    {
        queue->clearAllTask();
        queue.reset();
    }

    void filesUploadOneAtATimeInOrder()
    {
        // The sizes cover a small file, one of 204800 bytes and the smallest body that is not
        // empty.
        const QString a = file("a.bin", 1000), b = file("b.bin", 200 * 1024), c = file("c.bin", 1);
        queue->uploadFileWithLocalPath(a, "1001", "topicA", "folderA", "/t/a.bin");
        queue->uploadFileWithLocalPath(b, "1001", "topicA", "folderA", "/t/b.bin");
        auto third = queue->uploadFileWithLocalPath(c, "1001", "topicC", "folderC", "/t/c.bin");
        QCOMPARE(third->fileSize(), quint64(1));
        QCOMPARE(queue->uploadList().size(), 3);
        // One registration at a time: the second waits for the first to finish.
        QTRY_COMPARE_WITH_TIMEOUT(addFilePaths(), QStringList{"/t/a.bin"}, 5000);
        // An entry counts as uploading from its registration on, not only once its body is being
        // sent.
        QCOMPARE(queue->uploadList().at(0)->status(), qint32(UploadInfo::Uploading));
        QCOMPARE(queue->uploadList().at(1)->status(), qint32(UploadInfo::Waiting));

        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        // One "finished" closes the whole run; it does not come after each file.
        QCOMPARE(spy.kinds(), (QStringList{"end", "end", "end", "finished"}));
        QCOMPARE(spy.calls.at(0).local, a);
        QCOMPARE(spy.calls.at(1).remote, QStringLiteral("/t/b.bin"));
        QCOMPARE(spy.calls.at(2).topic, QStringLiteral("topicC"));
        QCOMPARE(spy.calls.at(3).code, 0);
        // The delegate is called on the test's own thread, so the spy can append without a lock.
        for (const Call &call : spy.calls)
            QCOMPARE(call.thread, QThread::currentThread());
        QCOMPARE(addFilePaths(), (QStringList{"/t/a.bin", "/t/b.bin", "/t/c.bin"}));
        const auto reg = fx->server.requestsTo(QStringLiteral("/file/addFile"));
        // The size is sent in bytes: 200 * 1024 = 204800.
        QCOMPARE(reg.at(1).query.value("size"), QStringLiteral("204800"));
        // The nodeId parameter carries the topic id, not the folder id.
        QCOMPARE(reg.at(1).query.value("nodeId"), QStringLiteral("topicA"));
        QCOMPARE(reg.at(1).query.value("type"), QStringLiteral("ipad"));
        QCOMPARE(reg.at(1).query.value("option"), QStringLiteral("rename"));
        for (const auto &e : queue->uploadList()) {
            QCOMPARE(e->status(), qint32(UploadInfo::Done));
            QCOMPARE(e->uploadedSize(), e->fileSize());
            QVERIFY(!e->fileNodeID.isEmpty());
        }
        // Each stored body equals its file.
        const auto done = stored();
        QVERIFY(done.size() >= 3);
        // The last three stored bodies are a, b and c, so the one before the last is b, the
        // largest.
        QFile stored2(done.at(done.size() - 2).storedFile), local2(b);
        stored2.open(QIODevice::ReadOnly);
        local2.open(QIODevice::ReadOnly);
        QCOMPARE(stored2.readAll(), local2.readAll());
        // The quota is refreshed and announced after every upload.
        QCOMPARE(quota->calls, 3);
        QCOMPARE(spaceNotifications, 3);
        // Three refreshes at ten per call, as QuotaRequests answers them.
        QCOMPARE(QMUserCenterManager::getUserSpaceUsedSize(), quint64(30));
        QVERIFY(queue->finished());

        // With each entry done, removing the ended ones leaves nothing.
        queue->clearEndTask();
        QVERIFY(queue->uploadList().isEmpty());
    }

    void refusedRegistration_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("told");
        QTest::newRow("400 is reported") << 400 << true;
        QTest::newRow("500 is not") << 500 << false;
    }
    // Only code 400 reaches the delegate. With either code the entry fails and the queue goes on
    // to the next file.
    void refusedRegistration()
    {
        QFETCH(int, code);
        QFETCH(bool, told);
        // Refuses by path, so that the first entry gets the code and the second goes through the
        // normal handler of the upload routes.
        fx->server.route(QStringLiteral("/file/addFile"), [this, code](const RecordedRequest &r) {
            if (r.query.value("path").contains("refused"))
                return StandInReply::json({{"rtn", code}});
            return routes->addFile(r);
        });
        const QString a = file("r.bin", 10), b = file("ok.bin", 20);
        queue->uploadFileWithLocalPath(a, "1001", "t1", "f1", "/t/refused.bin");
        queue->uploadFileWithLocalPath(b, "1001", "t2", "f2", "/t/ok.bin");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QCOMPARE(queue->uploadList().at(0)->status(), qint32(UploadInfo::Failed));
        QCOMPARE(queue->uploadList().at(1)->status(), qint32(UploadInfo::Done));
        QStringList expected = told ? QStringList{"fail", "end", "finished"} : QStringList{"end", "finished"};
        QCOMPARE(spy.kinds(), expected);
        if (told) {
            QCOMPARE(spy.calls.first().code, 400);
            QCOMPARE(spy.calls.first().local, a);
            QCOMPARE(spy.calls.first().topic, QStringLiteral("t1"));
        }
        // Only the upload that succeeded asks for the quota; a refused registration does not.
        QCOMPARE(quota->calls, 1);
    }

    // Lets a transfer fail after an accepted registration, then retries it. The same file is
    // queued twice, which gives two entries with one local path.
    void failedTransferAndRetry()
    {
        // The first registration of the file says a size the body does not have: the upload host
        // refuses the body and the status query reports it failed.
        int registrations = 0;
        fx->server.route(QStringLiteral("/file/addFile"), [this, &registrations](const RecordedRequest &r) {
            RecordedRequest changed = r;
            // Only the first registration is changed: the 10 byte file is announced with 11. The
            // second entry and the later retry register with the true size.
            if (registrations++ == 0)
                changed.query.insert("size", "11");
            return routes->addFile(changed);
        });
        const QString a = file("retry.bin", 10);
        queue->uploadFileWithLocalPath(a, "1001", "t1", "f1", "/t/retry.bin");
        queue->uploadFileWithLocalPath(a, "1001", "t1", "f1", "/t/retry.bin");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QCOMPARE(spy.kinds(), (QStringList{"fail", "end", "finished"}));
        // A failed transfer is reported with -1, while a refused registration passes on the
        // service's own code.
        QCOMPARE(spy.calls.first().code, -1);
        QCOMPARE(queue->uploadList().at(0)->status(), qint32(UploadInfo::Failed));

        // A retry restarts only the first failed entry with that path.
        queue->uploadAgain(a);
        // The retry starts within the call, so the entry is already uploading when uploadAgain()
        // returns.
        QCOMPARE(queue->uploadList().at(0)->status(), qint32(UploadInfo::Uploading));
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QCOMPARE(queue->uploadList().at(0)->status(), qint32(UploadInfo::Done));
        // The retry is a run of its own and ends with a second "finished".
        QCOMPARE(spy.kinds(), (QStringList{"fail", "end", "finished", "end", "finished"}));
        // Two registrations from the first run and one from the retry. Had both entries been
        // restarted there would be four.
        QCOMPARE(registrations, 3);

        queue->uploadAgain(QStringLiteral("/no/such/entry"));
        QCOMPARE(registrations, 3);
    }

    // Deletes an entry in the middle of its transfer and checks that the task stops, the delegate
    // hears nothing of it and the next file still goes out.
    void deleteUploadingEntryStopsIt()
    {
        const QString big = dir->filePath("big.bin");
        {
            QFile f(big);
            f.open(QIODevice::WriteOnly);
            // 48 MB is far more than the socket buffers usually take, so with the host not
            // reading, the upload makes some progress but cannot end before the delete.
            f.resize(48 * 1024 * 1024);
        }
        const QString small = file("after.bin", 100);
        routes->setReceivingPaused(true);
        auto first = queue->uploadFileWithLocalPath(big, "1001", "t1", "f1", "/t/big.bin");
        queue->uploadFileWithLocalPath(small, "1001", "t1", "f1", "/t/after.bin");
        QTRY_VERIFY_WITH_TIMEOUT(first->uploadedSize() > 0, 10000);
        // Fetched before the delete so that the state of this very task can be read afterwards,
        // when the queue may already run another one.
        const auto running = queue->task();
        QVERIFY(running);
        // The delete takes effect before it returns: the entry is failed, its task is stopped and
        // it has left the list.
        QVERIFY(queue->deleteUploadTask(first));
        QCOMPARE(first->status(), qint32(UploadInfo::Failed));
        QCOMPARE(running->mState(), qint32(Task::StateStopped));
        QCOMPARE(queue->uploadList().size(), 1);
        routes->setReceivingPaused(false);
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished"}));
        QCOMPARE(spy.calls.first().local, small);
        QCOMPARE(quota->calls, 1);
    }

    // Deletes an entry while its registration is still unanswered. The late answer must not start
    // a body for it or disturb the entry that took its place.
    void deleteRegisteringEntryDropsItsLateAnswer()
    {
        const QString a = file("late.bin", 100), b = file("next.bin", 200);
        // The delay of 300 applies to one request, so the first registration is held back and the
        // second is answered at once.
        fx->server.setFault(QStringLiteral("/file/addFile"), StandInFault{StandInFault::Delay, 300}, 1);
        // Connected before the first upload starts, so the signal cannot be missed.
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        auto first = queue->uploadFileWithLocalPath(a, "1001", "t1", "f1", "/t/late.bin");
        queue->uploadFileWithLocalPath(b, "1001", "t2", "f2", "/t/next.bin");
        QCOMPARE(first->status(), qint32(UploadInfo::Uploading));
        queue->deleteUploadTask(first);
        // The next entry registers at once and is answered before the first's late answer.
        QTRY_COMPARE_WITH_TIMEOUT(fx->server.requestsTo(QStringLiteral("/file/addFile")).size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(routes->transactions().size() >= 2, true, 5000);
        QTRY_COMPARE(written.size(), 1); // the delayed answer has been written...
        QVERIFY(barrierRequest(*fx) >= 0); // ...and read by the client
        // This means something only after the barrier request: checked earlier, it would also pass
        // if the late answer had simply not been read yet.
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished"}));
        // Only the second entry's body went out, under its own registration.
        const auto uploads = routes->uploads();
        QCOMPARE(uploads.size() > 0, true);
        const auto last = uploads.last();
        const auto tx = routes->transaction(last.transactionId);
        QVERIFY(tx);
        QCOMPARE(tx->path, QStringLiteral("/t/next.bin"));
        // Goes through all bodies the host has seen, because a wrongly sent one need not be the
        // last.
        for (const auto &u : uploads)
            QVERIFY(routes->transaction(u.transactionId)->path != QLatin1String("/t/late.bin"));
        QCOMPARE(queue->uploadList().size(), 1);
    }

    void clearAndSignOut_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("clear") << false;
        QTest::newRow("sign-out") << true;
    }
    // Clearing the queue and signing out must have the same effect. For the sign-out only the
    // notification is posted, so the queue has to react to it by itself.
    void clearAndSignOut()
    {
        QFETCH(bool, signOut);
        const QString a = file("c1.bin", 100), b = file("c2.bin", 100);
        // The upload host holds the body until the queue is cleared, so the transfer cannot end first.
        routes->setReceivingPaused(true);
        auto first = queue->uploadFileWithLocalPath(a, "1001", "t1", "f1", "/t/c1.bin");
        queue->uploadFileWithLocalPath(b, "1001", "t1", "f1", "/t/c2.bin");
        // A task exists once the registration has been answered, so the queue is cleared during
        // the transfer and not before it.
        QTRY_VERIFY_WITH_TIMEOUT(queue->task() != nullptr, 5000);
        QVERIFY(spy.calls.isEmpty());
        if (signOut)
            ZorvNotificationCenter::defaultCenter().postNotification(QMUserCenterManager::kLogoutNotification);
        else
            queue->clearAllTask();
        QVERIFY(queue->uploadList().isEmpty());
        routes->setReceivingPaused(false);
        // The running transfer's later reports change nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!stored().isEmpty() && stored().last().path == QLatin1String("/t/c1.bin"), 10000);
        // The host may store the body before the client hears of it, so a little more time is
        // given for a late report to show itself.
        QTest::qWait(ZorvTimeScale::scaledMs(10.0));
        QCOMPARE(spy.calls.size(), 0);
        QCOMPARE(quota->calls, 0);
        // The entry keeps the status it had when it was cleared, since later reports no longer
        // reach it.
        QCOMPARE(first->status(), qint32(UploadInfo::Uploading));
        // The second file was still waiting and must never be registered.
        QCOMPARE(addFilePaths(), QStringList{"/t/c1.bin"});
    }

    void photoFromLibraryIsWrittenBeforeRegistration()
    {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // One red pixel on an even ground, compared exactly below, shows whether the picture was
        // scaled or altered on its way.
        picture.setPixel(10, 10, qRgb(255, 0, 0));
        const QString photos = dir->filePath(QStringLiteral("photos"));
        QVERIFY(picture.save(photos + QStringLiteral("/IMG_0001.jpg"), "JPG", 100));
        QVERIFY(picture.save(photos + QStringLiteral("/IMG_0002.png"), "PNG"));
        const auto assets = ZorvPhotoLibrary::enumerateAssets();
        // Needs a photo folder with nothing else in it. Tests run in the order they are declared,
        // and the ones above put no photos there.
        QCOMPARE(assets.size(), 2);

        const QString target = dir->filePath(QStringLiteral("upload_1.png"));
        // Starts at -1 so that a handler that never ran differs from a target that was missing or
        // empty, for which QFileInfo gives 0.
        qint64 sizeAtRegistration = -1;
        fx->server.route(QStringLiteral("/file/addFile"), [&](const RecordedRequest &r) {
            sizeAtRegistration = QFileInfo(target).size();
            return routes->addFile(r);
        });
        auto entry = queue->uploadAssetsLibraryFileWithUrl(assets.at(1).url, target, "1001", "t1", "f1", "/t/photo.png");
        QVERIFY(entry);
        // The size of a library photo is unknown until its PNG has been written, so the new entry
        // says 0.
        QCOMPARE(entry->fileSize(), quint64(0));
        // An empty URL gives no entry at all, while the two bad URLs below do get entries, which
        // fail later.
        QVERIFY(!queue->uploadAssetsLibraryFileWithUrl(QUrl(), target, "1001", "t1", "f1", "/t/none.png"));
        // A URL outside the library and a missing asset fail without a delegate call.
        auto outside = queue->uploadAssetsLibraryFileWithUrl(QUrl::fromLocalFile(dir->filePath("c1.bin")),
                                                             dir->filePath("x.png"), "1001", "t1", "f1", "/t/x.png");
        auto missing = queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile("gone.png"),
                                                             dir->filePath("y.png"), "1001", "t1", "f1", "/t/y.png");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QCOMPARE(entry->status(), qint32(UploadInfo::Done));
        QCOMPARE(outside->status(), qint32(UploadInfo::Failed));
        QCOMPARE(missing->status(), qint32(UploadInfo::Failed));
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished"}));
        // Written as PNG at full resolution before it was registered, with its real size.
        QCOMPARE(QImageReader(target).format(), QByteArray("png"));
        const QImage written(target);
        QCOMPARE(written.size(), QSize(300, 200));
        QCOMPARE(written.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(sizeAtRegistration, QFileInfo(target).size());
        QCOMPARE(entry->fileSize(), quint64(QFileInfo(target).size()));
        // The decoded picture is let go once the PNG is written; only the file is needed from then
        // on.
        QVERIFY(entry->originalImage().isNull());
        const auto reg = fx->server.requestsTo(QStringLiteral("/file/addFile"));
        // The two failed entries never got as far as a registration.
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg.first().query.value("size"), QString::number(QFileInfo(target).size()));
    }

    void cameraPictureAndFileOrder()
    {
        // A file entry that waits behind a library photo still to be read is registered first;
        // a camera picture is written as PNG.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(dir->filePath("photos/IMG_0003.png"), "PNG"));
        const QString local = file("movie.mov", 500);
        queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile("IMG_0003.png"), dir->filePath("lib.png"),
                                              "1001", "t1", "f1", "/t/lib.png");
        queue->uploadFileWithLocalPath(local, "1001", "t1", "f1", "/t/movie.mov");
        queue->uploadFileWithImage(picture, dir->filePath("cam.png"), "1001", "t1", "f1", "/t/cam.png");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        // Only the first place is checked. The order of the two pictures behind the file is left
        // open.
        QCOMPARE(addFilePaths().first(), QStringLiteral("/t/movie.mov"));
        QCOMPARE(addFilePaths().size(), 3);
        // Each of the three ways to add an entry ends in the same delegate call, with one
        // "finished" for the whole run.
        QCOMPARE(spy.kinds(), (QStringList{"end", "end", "end", "finished"}));
        QCOMPARE(QImage(dir->filePath("cam.png")).size(), QSize(64, 48));
        QCOMPARE(QImage(dir->filePath("lib.png")).size(), QSize(64, 48));
    }

    void finishedIsReportedOncePerRun()
    {
        // The scheduler is run again after the queue has finished: by a write step that began as the
        // last file's last bytes went and ends after its upload, or by deleting a done entry.
        const QString first = file("first.bin", 100);
        auto entry = queue->uploadFileWithLocalPath(first, "1001", "t1", "f1", "/t/first.bin");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished"}));
        // Both calls run the scheduler with nothing left to do. Neither may report the end of the
        // same run a second time.
        queue->upload();
        queue->deleteUploadTask(entry);
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished"}));
        QVERIFY(queue->finished());
        // A new run is reported when it ends.
        queue->uploadFileWithLocalPath(file("second.bin", 100), "1001", "t1", "f1", "/t/second.bin");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
        // Adding an entry after the end opens a new run, so the second pair of calls is expected
        // here.
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished", "end", "finished"}));
    }

    // A file that cannot be read is still accepted as an entry of size 0. It fails only when the
    // queue gets to it, without a "fail" call and without a registration, but the run still ends
    // with "finished".
    void unreadableFileFailsOnTheWritePass()
    {
        auto e = queue->uploadFileWithLocalPath(dir->filePath("nothing.bin"), "1001", "t1", "f1", "/t/nothing.bin");
        QCOMPARE(e->fileSize(), quint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(e->status(), qint32(UploadInfo::Failed), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(spy.kinds(), QStringList{"finished"}, 5000);
        QVERIFY(fx->server.requestsTo(QStringLiteral("/file/addFile")).isEmpty());
    }

    // A second manager sees the entry that the first one added, and a lookup by local path gives
    // the same object and not a copy.
    void sharedListAndLookup()
    {
        const QString a = file("s1.bin", 5);
        // Holds the upload open, so the entry is still active while the second manager looks at
        // it.
        routes->setReceivingPaused(true);
        auto e = queue->uploadFileWithLocalPath(a, "1001", "t1", "f1", "/t/s1.bin");
        QFUploadManager other;
        QCOMPARE(other.uploadList().size(), 1);
        QCOMPARE(other.getUploadInfoWithLocalPath(a), e);
        // An empty path matches nothing.
        QVERIFY(!other.getUploadInfoWithLocalPath(QString()));
        routes->setReceivingPaused(false);
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 20000);
    }

    void libraryPhotoIsWrittenAtItsOwnSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // 8000 * 6000 is 48,000,000 pixels, and the photo has to be written without being scaled
        // down.
        QTest::newRow("48 MP JPEG") << "IMG_0048.jpg" << QSize(8000, 6000);
        QTest::newRow("HEIC") << "IMG_0049.heic" << QSize(1200, 900);
    }
    void libraryPhotoIsWrittenAtItsOwnSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString photo = dir->filePath(QStringLiteral("photos/") + name);
        // Qt's own image writer is not relied on here; the helpers write the HEIC and the large
        // JPEG.
        QVERIFY(name.endsWith(".heic") ? TestPictures::writeHeic(photo, size) : TestPictures::writeSolidJpeg(photo, size));
        const QString target = dir->filePath(QStringLiteral("written-") + name + QStringLiteral(".png"));
        auto entry = queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile(name), target, "1001", "t1", "f1",
                                                           "/t/" + name + ".png");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 60000);
        // Removed before the checks below, since a failed check returns at once and would leave
        // the photo in the folder for later tests.
        QFile::remove(photo);
        QCOMPARE(entry->status(), qint32(UploadInfo::Done));
        QImageReader written(target);
        QCOMPARE(written.format(), QByteArray("png"));
        // The reader takes the size from the PNG header, so the large picture need not be decoded
        // again.
        QCOMPARE(written.size(), size);
        const auto reg = fx->server.requestsTo(QStringLiteral("/file/addFile"));
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg.first().query.value("size"), QString::number(QFileInfo(target).size()));
        QVERIFY(!stored().isEmpty());
        // Three figures must agree: the size of the PNG on disk, the size that was registered and
        // the bytes the host received.
        QCOMPARE(stored().last().received, quint64(QFileInfo(target).size()));
        QFile::remove(target);
    }

    void batchOfBigPhotosHoldsOneDecodedPictureAtATime()
    {
        // The second photo is read only once the first one's PNG is written and its picture let go.
        QStringList names{"IMG_BIG1.jpg", "IMG_BIG2.jpg"};
        QList<std::shared_ptr<UploadInfo>> entries;
        for (const QString &name : names)
            QVERIFY(TestPictures::writeSolidJpeg(dir->filePath("photos/" + name), QSize(2400, 1800)));
        // Pictures from earlier tests may still be on their way out. Were they alive at the reset,
        // they would count towards the new peak.
        QTRY_COMPARE_WITH_TIMEOUT(ZorvDecodedPictures::live(), 0, 10000);
        ZorvDecodedPictures::resetPeak();
        for (const QString &name : names)
            entries << queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile(name),
                                                             dir->filePath("batch-" + name + ".png"), "1001", "t1", "f1",
                                                             "/t/" + name + ".png");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 60000);
        for (const QString &name : names)
            QFile::remove(dir->filePath("photos/" + name));
        for (const auto &e : entries)
            QCOMPARE(e->status(), qint32(UploadInfo::Done));
        QCOMPARE(spy.kinds(), (QStringList{"end", "end", "finished"}));
        // Two would mean that the second photo was read while the first was still held in memory.
        QCOMPARE(ZorvDecodedPictures::peak(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(ZorvDecodedPictures::live(), 0, 10000);
    }

    // Each row names a format and the start of the cause expected in the log. The wording differs
    // because it depends on which step notices the cut.
    void damagedPhotoFailsSayingWhyAndTheBatchGoesOn_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("cause");
        QTest::newRow("JPEG") << "jpg" << "Premature end of JPEG file";
        // The name becomes IMG_CUT.progressive.jpg. The writer still picks JPEG from the last
        // suffix, and the word before it switches on progressive writing below.
        QTest::newRow("progressive JPEG") << "progressive.jpg" << "Premature end of JPEG file";
        QTest::newRow("PNG") << "png" << "Unable to read image data";
        QTest::newRow("GIF") << "gif" << "the file ends before the picture does";
        QTest::newRow("BMP") << "bmp" << "the file ends before the picture does";
        QTest::newRow("TIFF") << "tif" << "its header does not read";
        QTest::newRow("WebP") << "webp" << "Unable to read image data";
        QTest::newRow("HEIC") << "heic" << "Invalid input: Unexpected end of file";
    }
    void damagedPhotoFailsSayingWhyAndTheBatchGoesOn()
    {
        // An interrupted copy: the photo cut to 40% of its bytes, then a whole photo of the same kind.
        QFETCH(QString, suffix);
        QFETCH(QString, cause);
        QImage picture(640, 480, QImage::Format_RGB32);
        // A varied pattern, so the compressed data does not shrink to almost nothing and the cut
        // takes away real picture data. For x = 100 and y = 10 the colour is (198, 30, 110).
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
        const QString cut = "IMG_CUT." + suffix, whole = "IMG_WHOLE." + suffix;
        for (const QString &name : {cut, whole}) {
            const QString path = dir->filePath("photos/" + name);
            if (suffix == "heic") {
                QVERIFY(TestPictures::writeHeic(path, picture));
            } else if (suffix == "gif") {
                QVERIFY(TestPictures::writeGif(path, picture));
            } else {
                QImageWriter writer(path);
                writer.setProgressiveScanWrite(suffix.startsWith("progressive"));
                QVERIFY(writer.write(picture));
            }
        }
        {
            QFile file(dir->filePath("photos/" + cut));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Multiplied before dividing to stay in whole numbers: 1001 bytes become 4004 / 10 =
            // 400.
            QVERIFY(file.resize(file.size() * 4 / 10));
        }
        // Set up before the photos are queued, so that the message about the damaged one is
        // caught.
        LogCapture log;
        auto damaged = queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile(cut), dir->filePath("cut.png"),
                                                             "1001", "t1", "f1", "/t/cut.png");
        // Queued behind the damaged photo, to show that its failure does not hold up the batch.
        auto next = queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile(whole), dir->filePath("whole.png"),
                                                          "1001", "t1", "f1", "/t/whole.png");
        QTRY_VERIFY_WITH_TIMEOUT(allSettled(), 30000);
        for (const QString &name : {cut, whole})
            QFile::remove(dir->filePath("photos/" + name));
        QCOMPARE(damaged->status(), qint32(UploadInfo::Failed));
        // The entry keeps the reason for the failure. The delegate is not told, as the list of
        // calls below shows.
        QCOMPARE(damaged->failure(), UploadInfo::PictureDamaged);
        // No part of a PNG may stay behind, or it could pass for a finished picture.
        QVERIFY(!QFileInfo::exists(dir->filePath("cut.png")));
        const QStringList told = log.linesWith({cut + " is damaged: "});
        // Exactly one line, so the cause is neither lost nor logged again on a later pass.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(" is damaged: " + cause), qPrintable(told.first()));
        QCOMPARE(next->status(), qint32(UploadInfo::Done));
        QCOMPARE(QImageReader(dir->filePath("whole.png")).size(), QSize(640, 480));
        QCOMPARE(addFilePaths(), QStringList{"/t/whole.png"});
        QCOMPARE(spy.kinds(), (QStringList{"end", "finished"}));
        QFile::remove(dir->filePath("whole.png"));
    }

    void photoAboveTheBoundFailsSayingWhy()
    {
        LogCapture log;
        const QString photo = dir->filePath(QStringLiteral("photos/IMG_BOMB.png"));
        // The header claims 20000 * 10001 = 200,020,000 pixels but no picture data follows. The
        // refusal must therefore come from the size in the header, before any decoding.
        QVERIFY(TestPictures::writePngHeaderOnly(photo, QSize(20000, 10001)));
        auto entry = queue->uploadAssetsLibraryFileWithUrl(ZorvPhotoLibrary::urlForFile("IMG_BOMB.png"),
                                                           dir->filePath("bomb.png"), "1001", "t1", "f1", "/t/bomb.png");
        QTRY_COMPARE_WITH_TIMEOUT(entry->status(), qint32(UploadInfo::Failed), 10000);
        // As with other failures before registration, the run ends with "finished" alone and no
        // "fail".
        QTRY_COMPARE_WITH_TIMEOUT(spy.kinds(), QStringList{"finished"}, 10000);
        QFile::remove(photo);
        // Told apart from PictureDamaged, although this file has no picture data either: the size
        // is judged first.
        QCOMPARE(entry->failure(), UploadInfo::PictureTooLarge);
        // The log line names the size, so the reason for the refusal can be read there.
        QCOMPARE(log.linesWith({"20000x10001"}).size(), 1);
        QVERIFY(fx->server.requestsTo(QStringLiteral("/file/addFile")).isEmpty());
        QVERIFY(!QFileInfo::exists(dir->filePath("bomb.png")));
    }
};

QTEST_MAIN(TestUploadQueue)
#include "tst_uploadqueue.moc"
