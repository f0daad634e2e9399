#include "DismissalsDone.h"
#include "E2eApp.h"
#include "ZorvActivityIndicatorView.h"

#include "ArchiveConsumer.h"
#include "BrowserController.h"
#include "CompressFile.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileList.h"
#include "FilePreviewController.h"
#include "FileManager.h"
#include "Mervale.h"
#include "MervaleSink.h"
#include "MovieConsumer.h"
#include "MusicConsumer.h"
#include "QFDownloadCenter.h"
#include "QFUncompress.h"
#include "QFUploadManager.h"
#include "UnknowFileView.h"
#include "UploadInfo.h"
#include "ZipMaker.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvModalViewManager.h"
#include "ZorvWebView.h"

#include <QLabel>
#include <QSlider>
#include <QMediaPlayer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>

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
// The picture sizes that reach a player's video sink.
class FrameSizes : public QObject
{
public:
    QList<QSize> sizes;
    QVideoFrame last;
    explicit FrameSizes(QFMovieViewController *player)
    {
        connect(qobject_cast<QMediaPlayer *>(player->moviePlayer()->mediaObject())->videoSink(),
                &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame &f) {
                    if (f.isValid()) {
                        sizes << f.size();
                        last = f;
                    }
                });
    }
    // The last picture as it arrived (the offscreen window shows none).
    void saveLast(const QString &name) const
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
        QDir().mkpath(dir);
        last.toImage().save(dir + QLatin1Char('/') + name);
    }
    bool allAre(const QSize &size) const
    {
        return !sizes.isEmpty() && std::all_of(sizes.cbegin(), sizes.cend(), [&](const QSize &s) { return s == size; });
    }
};

// Saves the window's picture the first time a child of parent with the object name is shown, for
// states that last only a moment.
class ShotOnShow : public QObject
{
public:
    bool shown = false;
    bool taken = false;
    ShotOnShow(QWidget *parent, const QString &name, const QString &file)
        : mParent(parent), mName(name), mFile(file)
    {
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == mParent && e->type() == QEvent::ChildAdded)
            static_cast<QChildEvent *>(e)->child()->installEventFilter(this);
        else if (!shown && e->type() == QEvent::Show && o->objectName() == mName) {
            shown = true;
            // Drawn once the show has gone through, if it still stands.
            QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(static_cast<QWidget *>(o))] {
                if (w && w->isVisible()) {
                    taken = true;
                    saveScreen(mParent, mFile);
                }
            });
        }
        return false;
    }

private:
    QWidget *mParent;
    QString mName;
    QString mFile;
};

BrowserController *shownBrowser()
{
    for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
        if (auto *b = dynamic_cast<BrowserController *>(d))
            return b;
    return nullptr;
}

} // namespace

// Audio, video and archives on the file page against the zorv-service executable.
class tst_MediaEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    std::unique_ptr<App> &mApp = mE2e.app;
    QTemporaryDir mOutbox;
    std::unique_ptr<LogCapture> mLog; // made after the test library's own message handler

    static std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        return E2eApp::listed(owner, folder, name);
    }
    // A video of the sample data on its file page, opened as a tile opens it.
    MovieConsumer *openVideo(const QString &name, std::shared_ptr<File> *file = nullptr)
    {
        auto clip = listed("1001", "/旅行照片/视频/", name);
        if (!clip)
            return nullptr;
        if (file)
            *file = clip;
        FilePreviewController *page = openAsATile(clip);
        if (!QTest::qWaitFor([&] { return page->state() == FilePreviewController::State::Shown; }, 20000))
            return nullptr;
        return dynamic_cast<MovieConsumer *>(page->consumer());
    }
    FilePreviewController *openAsATile(const std::shared_ptr<File> &f) { return mE2e.openAsATile(f); }
    void back()
    {
        mApp->nav()->popViewControllerAnimated(false);
        mApp->nav()->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What closed on the last tap has faded out: the next case's first tap comes after.
        dismissalsDone();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = mE2e.start({.uploadHost = true, .filePageGuideSeen = true});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        mLog = std::make_unique<LogCapture>();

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
        MervaleSink::setFactory([&kept]() -> std::unique_ptr<ZorvPcmOutput> {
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

    // The thumbnail under the play button, the loading bar, then the service's 320 x 240 stream in
    // the player's video sink; after its end it is loaded again and waits paused at its start.
    void videoStreamPlays()
    {
        MovieConsumer *viewer = openVideo(QStringLiteral("浪花.mp4"));
        QVERIFY(viewer);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->coverImage()->hasPicture(), 20000);
        saveScreen(viewer->view(), "video-ready.png");
        QFMovieViewController *player = viewer->movieController();
        FrameSizes frames(player);
        ShotOnShow loading(viewer->view(), "loadingView", "video-loading.png");
        QTest::mouseClick(viewer->playBtn(), Qt::LeftButton);
        // While the stream's address is asked for, the page's activity indicator spins over the player.
        auto *page = dynamic_cast<FilePreviewController *>(viewer->controller());
        QVERIFY(page && page->indicator());
        QVERIFY(page->indicator()->isAnimating());
        QVERIFY(page->indicator()->isVisible());
        // At the player's centre, as the failure panel is: the viewer's (321, 135, 655, 426) of the
        // screen, under the 20-point status strip.
        const QPointF spinner = page->indicator()->mapTo(mApp->delegate->window(), QRectF(page->indicator()->rect()).center());
        QVERIFY2(std::abs(spinner.x() - 648.5) <= 1 && std::abs(spinner.y() - 368) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(spinner.x()).arg(spinner.y())));
        saveScreen(mApp->delegate->window(), "video-asking.png");
        QTRY_VERIFY_WITH_TIMEOUT(!frames.sizes.isEmpty(), 20000);
        QVERIFY(!page->indicator()->isAnimating());
        QVERIFY(loading.shown);
        QVERIFY2(frames.allAre(QSize(320, 240)), qPrintable(QString::number(frames.sizes.first().width())));
        const QUrl source = player->moviePlayer()->source();
        QVERIFY(source.toString().startsWith(mE2e.service->base + "/media/stream/"));
        QVERIFY(source.path().endsWith(".ts"));
        QTRY_VERIFY(!viewer->loadingView()->isVisible());
        QVERIFY(!viewer->playBtn()->isVisible());
        // The stream's pictures are painted by the player's own view: the clip's bright sky at the
        // top, fitted to the height with black at the sides.
        QWidget *picture = player->videoWidget();
        QCOMPARE(picture->size(), QSize(655, 426));
        QTRY_VERIFY(qGray(picture->grab().toImage().pixel(60, 10)) > 80);
        QCOMPARE(picture->grab().toImage().pixelColor(10, 213), QColor(Qt::black));
        saveScreen(viewer->view(), "video-playing.png");
        frames.saveLast("video-stream-frame.png");
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->isFirstLaunch(), 20000);
        // At the end the time shown is the whole length, and the knob at the slider's end: the
        // stream's estimated duration never reads shorter than what was played.
        const qint64 end = player->moviePlayer()->position();
        QVERIFY2(end >= 1900, qPrintable(QString::number(end)));
        QVERIFY2(player->positionSlider()->maximum() >= end,
                 qPrintable(QStringLiteral("%1 < %2").arg(player->positionSlider()->maximum()).arg(end)));
        QCOMPARE(player->positionSlider()->value(), player->positionSlider()->maximum());
        const QStringList times = player->timeLabel()->text().split(QStringLiteral(" / "));
        QCOMPARE(times.size(), 2);
        QCOMPARE(times[0], times[1]);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->isLoopPending(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(player->getPlayStatus(), 2, 20000);
        // Paused as it was reported buffered; its bar once the media stack has loaded it.
        QTRY_VERIFY_WITH_TIMEOUT(player->playButton()->isVisible(), 20000);
        QCOMPARE(player->getCurrentPlaybackTime(), 0.0);
        QVERIFY(player->timeLabel()->text().startsWith(QStringLiteral("00:00 / ")));

        // Full screen: the first picture over the screen, the bar over its bottom edge; its last
        // button leads back.
        QWidget *window = mApp->delegate->window();
        QTest::mouseClick(player->fullscreenButton(), Qt::LeftButton);
        QVERIFY(player->isFullscreen());
        QCOMPARE(picture->parentWidget(), window);
        QTRY_VERIFY(qGray(picture->grab().toImage().pixel(200, 30)) > 80);
        for (QWidget *control : QList<QWidget *>{player->playButton(), player->positionSlider(), player->timeLabel(),
                                                 player->fullscreenButton()})
            QVERIFY2(control->isVisible(), control->metaObject()->className());
        saveScreen(window, "video-fullscreen.png");
        QTest::mouseClick(player->fullscreenButton(), Qt::LeftButton);
        QTRY_VERIFY(!player->isFullscreen());
        QCOMPARE(picture->parentWidget(), player->view());
        back();
    }

    // Paused on the stream, a drag of the knob moves the picture there: it stays paused with the
    // knob and the time where the knob was let go, and ▶ plays on from there.
    void videoStreamSeeksWhilePaused()
    {
        MovieConsumer *viewer = openVideo(QStringLiteral("浪花.mp4"));
        QVERIFY(viewer);
        QFMovieViewController *player = viewer->movieController();
        QTest::mouseClick(viewer->playBtn(), Qt::LeftButton);
        // After its first end the stream is loaded again and waits, paused, at its start.
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->isFirstLaunch(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->isLoopPending(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(player->getPlayStatus(), 2, 20000);
        QVERIFY(player->moviePlayer()->source().toString().endsWith(".ts"));
        FrameSizes frames(player);
        QSlider *slider = player->positionSlider();
        QTRY_VERIFY(slider->isVisible() && slider->maximum() > 1500);
        const int length = slider->maximum();
        // Drags the knob (14 points wide) from where it is to a share of the track; the value let go at.
        const int y = slider->height() / 2;
        const auto dragTo = [slider, y](double share) {
            const int track = slider->width() - 14;
            const int from = 7 + qRound(track * double(slider->value()) / qMax(1, slider->maximum()));
            const int to = 7 + qRound(track * share);
            QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(from, y));
            if (!slider->isSliderDown())
                return -1;
            QTest::mouseMove(slider, QPoint((from + to) / 2, y));
            QTest::mouseMove(slider, QPoint(to, y));
            QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(to, y));
            return slider->value();
        };
        // The share of the shown picture's progress strip (white, in the 8 rows above the last 8) that
        // is drawn: the moment of the stream it shows.
        const auto shownShare = [&frames] {
            if (!frames.last.isValid())
                return 0.0;
            const QImage i = frames.last.toImage();
            int white = 0;
            for (int x = 0; x < i.width(); ++x)
                white += qGray(i.pixel(x, i.height() - 12)) > 200;
            return double(white) / i.width();
        };
        // From the start to 95 %: paused still, the picture of that moment.
        int target = dragTo(0.95);
        QVERIFY2(qAbs(target - length * 0.95) < length * 0.03, qPrintable(QString::number(target)));
        QTRY_VERIFY2_WITH_TIMEOUT(shownShare() > 0.85, qPrintable(QString::number(shownShare())), 20000);
        QCOMPARE(player->getPlayStatus(), 2);
        QVERIFY2(qAbs(player->getCurrentPlaybackTime() * 1000 - target) < 150,
                 qPrintable(QString::number(player->getCurrentPlaybackTime())));
        QVERIFY2(qAbs(slider->value() - target) < 150, qPrintable(QString::number(slider->value())));
        // The length is the stream's estimate (about 2 s), which may move by a few frames as it is
        // read; to the nearest second, both times read 2 s.
        QCOMPARE(player->timeLabel()->text(), QStringLiteral("00:02 / 00:02"));
        saveScreen(viewer->view(), "video-stream-seek-paused.png");
        // A second seek, back to 40 %, after the first left the stream's length unknown to the media stack.
        target = dragTo(0.4);
        QVERIFY2(qAbs(target - length * 0.4) < length * 0.03, qPrintable(QString::number(target)));
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(shownShare() - 0.4) < 0.1, qPrintable(QString::number(shownShare())), 20000);
        QCOMPARE(player->getPlayStatus(), 2);
        QVERIFY2(qAbs(player->getCurrentPlaybackTime() * 1000 - target) < 150,
                 qPrintable(QString::number(player->getCurrentPlaybackTime())));
        QCOMPARE(player->timeLabel()->text().left(5), QStringLiteral("00:01"));
        // ▶ plays on from there to the end, never from the start.
        frames.sizes.clear();
        QTest::mouseClick(player->playButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isLoopPending() || player->getCurrentPlaybackTime() >= 1.9, 20000);
        QVERIFY2(shownShare() > 0.85, qPrintable(QString::number(shownShare())));
        back();
    }

    // A stream that no player can read: the error panel, and no reload after it.
    void damagedStreamShowsTheErrorPanel()
    {
        MovieConsumer *viewer = openVideo(QStringLiteral("断流.mp4"));
        QVERIFY(viewer);
        QTest::mouseClick(viewer->playBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->playErrorView() && viewer->playErrorView()->isVisible(), 20000);
        QVERIFY(!viewer->isAutoLoop());
        auto *label = viewer->playErrorView()->findChild<QLabel *>(QStringLiteral("playErrorLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("播放失败，请重试。"));
        saveScreen(viewer->view(), "video-failed.png");
        back();
    }

    // Not transcoded yet: the other-file view; its download brings the MP4, which then plays from
    // the local copy at its own size, in the viewer's first frame.
    void notTranscodedThenTheMp4Plays()
    {
        MovieConsumer *viewer = openVideo(QStringLiteral("潮汐.mp4"));
        QVERIFY(viewer);
        const QRect frame = viewer->view()->geometry();
        QTest::mouseClick(viewer->playBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->fileView(), 20000);
        QVERIFY(viewer->movieController()->moviePlayer()->source().isEmpty());
        saveScreen(viewer->view(), "video-fallback.png");
        FrameSizes frames(viewer->movieController());
        QTest::mouseClick(viewer->fileView()->downloadButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->fileView(), 20000);
        QVERIFY(viewer->movieController()->moviePlayer()->source().isLocalFile());
        QCOMPARE(viewer->view()->geometry(), frame);
        QTRY_VERIFY_WITH_TIMEOUT(!frames.sizes.isEmpty(), 20000);
        QVERIFY(frames.allAre(QSize(480, 360)));
        frames.saveLast("video-local-frame.png");
        back();
    }

    // Collected from a web page: the play button opens the page in the in-app viewer instead.
    void collectedVideoOpensItsPage()
    {
        ZorvWebView::setPluginFile(mOutbox.filePath("no-engine.so")); // the page's frame, without its engine
        std::shared_ptr<File> clip;
        MovieConsumer *viewer = openVideo(QStringLiteral("网页视频.mp4"), &clip);
        QVERIFY(viewer);
        QCOMPARE(clip->mUploadFromType, 7);
        QVERIFY(clip->mPageUrl.startsWith("http://"));
        QList<QUrl> opened;
        const ZorvUrlOpener::Handler previous =
            ZorvUrlOpener::setHandler([&opened](const QUrl &url, ZorvUrlOpener::Kind) {
                opened << url;
                return true;
            });
        const auto restore = qScopeGuard([&] { ZorvUrlOpener::setHandler(previous); });
        QTest::mouseClick(viewer->playBtn(), Qt::LeftButton);
        QTRY_VERIFY(shownBrowser());
        QCOMPARE(shownBrowser()->url(), QUrl(clip->mPageUrl));
        // Without its engine the page goes to the desktop's handler.
        QTRY_COMPARE(opened, QList<QUrl>{QUrl(clip->mPageUrl)});
        QVERIFY(viewer->movieController()->moviePlayer()->source().isEmpty());
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        QTRY_VERIFY(!shownBrowser());
        back();
    }

    // Hostile archives go up through the upload queue into the signed-in user's topic; downloaded
    // from their file page, each is refused on extraction and nothing lands outside its folder.
    void hostileZipIsRefused_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QString>("setting"); // a lower cap for this archive, restored afterwards
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("kept"); // what may stay in the extraction folder
        const QByteArray zeros(70 * 1024 * 1024, '\0');
        const QByteArray ok = QStringLiteral("说明.txt").toUtf8();
        QTest::newRow("dot-dot") << QList<ZipEntry>{{ok, "a", true}, {QStringLiteral("../逃出.txt").toUtf8(), "evil", true}}
                                 << QString() << QString() << "leaves the folder" << QStringList();
        QTest::newRow("absolute") << QList<ZipEntry>{{QStringLiteral("/tmp/逃出.txt").toUtf8(), "evil", true}}
                                  << QString() << QString() << "leaves the folder" << QStringList();
        ZipEntry link{"l", "../../逃出.txt"};
        link.link = true;
        QTest::newRow("link") << QList<ZipEntry>{{ok, "a", true}, link} << QString() << QString() << "is a link"
                              << QStringList();
        QTest::newRow("bomb") << QList<ZipEntry>{{"z", zeros}} << QString() << QString()
                              << "declared size past 200 times" << QStringList();
        ZipEntry liar{"z", zeros};
        liar.lieSize = 1000;
        // Read no further than its declared size, the entry then fails its CRC; the one before it stays.
        QTest::newRow("bomb, lying sizes") << QList<ZipEntry>{{ok, "a", true}, liar} << QString() << QString()
                                           << "archive not extracted" << QStringList{"/说明.txt"};
        QList<ZipEntry> many;
        for (int i = 0; i <= 100; ++i)
            many.append({QByteArray("f") + QByteArray::number(i), QByteArray("x")});
        QTest::newRow("too many entries") << many << "archive/maxEntries" << "100" << "more than 100 entries"
                                          << QStringList();
        QTest::newRow("too many bytes") << QList<ZipEntry>{{"big", QByteArray(2 * 1024 * 1024, 'b')}}
                                        << "archive/maxBytes" << "1048576" << "declared size past 1048576 bytes"
                                        << QStringList();
    }
    void hostileZipIsRefused()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        QFETCH(QStringList, kept);
        const QString name = QStringLiteral("恶意-%1.zip").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
        const QString local = mOutbox.filePath(name);
        QVERIFY(makeZip(local, entries));
        auto topic = listed("1002", "/", QStringLiteral("设计稿"));
        QVERIFY(topic);
        QFUploadManager *queue = mApp->delegate->viewController()->getGlobalUploadManager();
        const auto entry = queue->uploadFileWithLocalPath(local, "1002", topic->mNodeId, topic->mNodeId,
                                                          QStringLiteral("/设计稿/") + name);
        QTRY_COMPARE_WITH_TIMEOUT(int(entry->status()), int(UploadInfo::Done), 60000);
        auto zip = listed("1002", "/设计稿/", name);
        QVERIFY(zip);

        if (!setting.isEmpty())
            mE2e.env->setSetting(setting, value);
        const auto restore = qScopeGuard([&] {
            if (!setting.isEmpty())
                mE2e.env->setSetting(setting, setting.endsWith("maxEntries") ? "65536" : "4294967296");
        });
        const QString store = mE2e.env->dataFolder();
        const QString folder =
            FileManager::manager().getPathForCompressFileWithUser("1002", QFDownloadCenter::cloudPathOfFile(*zip));
        FilePreviewController *page = openAsATile(zip);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *viewer = dynamic_cast<ArchiveConsumer *>(page->consumer());
        QVERIFY(viewer);
        const qsizetype logged = mLog->lines().size();
        viewer->download();
        const auto refusedAndDone = [&] {
            const QStringList lines = mLog->lines().mid(logged);
            return QFUncompress::runningJobs() == 0
                && std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(refusal); })
                && std::any_of(lines.cbegin(), lines.cend(),
                               [](const QString &l) { return l.contains("archive not extracted"); });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(refusedAndDone(), qPrintable(mLog->lines().mid(logged).join("\n")), 60000);
        QCOMPARE(QDir(folder).exists() ? treeUnder(QDir::cleanPath(folder)) : QStringList(), kept);
        for (const QString &path : treeUnder(store))
            QVERIFY2(!path.contains(QStringLiteral("逃出")), qPrintable(path));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/../../逃出.txt")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/逃出.txt")));
        back();
    }
};

QTEST_MAIN(tst_MediaEndToEnd)
#include "tst_mediae2e.moc"
