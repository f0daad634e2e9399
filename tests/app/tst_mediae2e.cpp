#include "E2eApp.h"
#include "ZorvActivityIndicatorView.h"

#include "ArchiveConsumer.h"
#include "CompressFile.h"
#include "File.h"
#include "FileList.h"
#include "FilePreviewController.h"
#include "FileManager.h"
#include "Mervale.h"
#include "MervaleSink.h"
#include "MusicConsumer.h"
#include "QFDownloadCenter.h"
#include "QFUncompress.h"
#include "ZorvFileSystemUtility.h"

#include <QLabel>

using namespace SignInTest;

namespace {
struct Address : FileListener {
    QString url;
    bool done = false;
    void getAudioDetailRet(qint32 code, const QString &u, void *) override
    {
        url = code == 0 ? u : QString();
        done = true;
    }
};
} // namespace

// Audio and archives on the file page against the zorv-service executable.
class tst_MediaEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    std::unique_ptr<App> &mApp = mE2e.app;

    static std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        return E2eApp::listed(owner, folder, name);
    }
    FilePreviewController *openAsATile(const std::shared_ptr<File> &f) { return mE2e.openAsATile(f); }
    void back()
    {
        mApp->nav()->popViewControllerAnimated(false);
        mApp->nav()->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = mE2e.start({.filePageGuideSeen = true});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        QVERIFY(mE2e.signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002")));
    }
    void cleanupTestCase() { mE2e.stop(); }

    // The WAV plays to its end in the audio viewer with its progress reports.
    void wavPlaysToItsEnd()
    {
        auto wav = listed("1002", "/音乐/", QStringLiteral("A 调.wav"));
        QVERIFY(wav);
        FilePreviewController *page = openAsATile(wav);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *viewer = dynamic_cast<MusicConsumer *>(page->consumer());
        QVERIFY(viewer);
        MusicControlView *bar = viewer->controllerView();
        QTest::mouseClick(bar->playBtn(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bar->totalTimeLabel()->text(), QStringLiteral("00:03"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->playedTimeLabel()->text(), QStringLiteral("00:01"), 20000);
        // At the end: paused again at 0, the player kept.
        QTRY_COMPARE_WITH_TIMEOUT(viewer->status(), int(MusicConsumer::Paused), 20000);
        QCOMPARE(bar->playedTimeLabel()->text(), QStringLiteral("00:00"));
        QVERIFY(viewer->player());
        back();
    }

    // The MP3: a slider seek lands near its place, then it plays to its end.
    void mp3SeekLandsAndEnds()
    {
        auto mp3 = listed("1002", "/音乐/", QStringLiteral("E 调.mp3"));
        QVERIFY(mp3);
        FilePreviewController *page = openAsATile(mp3);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *viewer = dynamic_cast<MusicConsumer *>(page->consumer());
        QVERIFY(viewer);
        MusicControlView *bar = viewer->controllerView();
        QTest::mouseClick(bar->playBtn(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bar->totalTimeLabel()->text(), QStringLiteral("00:12"), 20000);
        MusicProgressSlider *slider = bar->progressSlider();
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(qRound(slider->width() * 10.5 / bar->totalTime()), 10));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(viewer->player()->getCurrentPlaybackTime() - 10.5) < 0.6, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(viewer->status(), int(MusicConsumer::Paused), 20000);
        back();
    }

    // The stream player plays both to their end on the null sink.
    void streamPlayerPlaysBoth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("seconds");
        QTest::newRow("wav") << "C 调.wav" << 3.0;
        QTest::newRow("mp3") << "E 调.mp3" << 12.0;
    }
    void streamPlayerPlaysBoth()
    {
        QFETCH(QString, name);
        QFETCH(double, seconds);
        std::shared_ptr<MervaleNullSink::Kept> kept;
        MervaleSink::setFactory([&kept]() -> std::unique_ptr<MervaleSink> {
            auto s = std::make_unique<MervaleNullSink>(MervaleNullSink::Pace::Immediate, true);
            kept = s->kept();
            return s;
        });
        auto file = listed("1002", "/音乐/", name);
        QVERIFY(file);
        Address a;
        FeedZorv::instance()->getAudioDetail(file->mUserId, file->mNodeId, nullptr, &a);
        QTRY_VERIFY_WITH_TIMEOUT(a.done, 20000);
        QVERIFY(a.url.startsWith("http://"));
        Mervale player{QUrl(a.url)};
        player.start();
        QTRY_VERIFY_WITH_TIMEOUT(player.state() != Mervale::AS_STARTING_FILE_THREAD, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.isIdle(), 20000);
        MervaleSink::setFactory({});
        QCOMPARE(player.errorCode(), 0);
        QVERIFY(kept);
        const double played = kept->take().size() / 2.0 / kept->sampleRate;
        QVERIFY2(qAbs(played - seconds) < 0.1, qPrintable(QString::number(played)));
    }

    // The sample zip with GB18030 names lists on the page and extracts into its own folder.
    void archiveListsAndExtracts()
    {
        auto zip = listed("1002", "/设计稿/", QStringLiteral("旧稿.zip"));
        QVERIFY(zip);
        FilePreviewController *page = openAsATile(zip);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *viewer = dynamic_cast<ArchiveConsumer *>(page->consumer());
        QVERIFY(viewer);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->tableView(), 20000);
        QCOMPARE(viewer->compressFileArray().size(), 4);
        QCOMPARE(viewer->compressFileArray().first()->mName, QStringLiteral("草图"));
        viewer->download();
        const QString folder =
            FileManager::manager().getPathForCompressFileWithUser("1002", QFDownloadCenter::cloudPathOfFile(*zip));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/配色/主色.txt"), 20000);
        QTRY_COMPARE(QFUncompress::runningJobs(), 0);
        back();
    }
};

QTEST_MAIN(tst_MediaEndToEnd)
#include "tst_mediae2e.moc"
