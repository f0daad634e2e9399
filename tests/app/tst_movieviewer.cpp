#include "ClickUnder.h"
#include "DismissalsDone.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "LogCapture.h"
#include "ModelSamples.h"
#include "MovieConsumer.h"
#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "ScreenShot.h"
#include "VideoWriter.h"
#include "ViewerPage.h"
#include "ServiceFixture.h"
#include "UnknowFileView.h"
#include "ZorvApplication.h"
#include "ZorvMultimedia.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

struct Page : ViewerPage<MovieConsumer> {
    using ViewerPage::ViewerPage;
    QFMovieViewController *player() const { return viewer->movieController(); }
};

std::shared_ptr<File> video(const QString &name, const QString &node = "501")
{
    auto f = std::make_shared<File>();
    f->mUserId = "1002";
    f->mPath = "/视频/";
    f->mName = name;
    f->mNodeId = node;
    f->mThumb = "http://127.0.0.1:1/thumb/v.png";
    return f;
}

void post(const char *name)
{
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name));
}

bool shows(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text && l->isVisibleTo(root))
            return true;
    return false;
}

// Whether `over` is drawn above `under`: it lies inside it, or under their nearest common parent
// the child that holds it comes later in the stacking order.
bool drawnAbove(const QWidget *over, const QWidget *under)
{
    if (under->isAncestorOf(over))
        return true;
    for (const QWidget *a = over; a; a = a->parentWidget()) {
        for (const QWidget *b = under; b; b = b->parentWidget()) {
            if (a != b && a->parentWidget() && a->parentWidget() == b->parentWidget()) {
                const QObjectList &order = a->parentWidget()->children();
                return order.indexOf(a) > order.indexOf(b);
            }
        }
    }
    return false;
}

// Whether a click at the centre of `w` reaches it (or a widget inside it).
bool takesClicks(QWidget *root, QWidget *w)
{
    QWidget *hit = root->childAt(w->mapTo(root, w->rect().center()));
    return hit && (hit == w || w->isAncestorOf(hit));
}

// The widgets in root's tree with a native window of their own, and the windows embedded in the
// window's: none may lie under the viewer's overlays, which such a window would cover.
QStringList nativeWindows(const QWidget *root)
{
    QStringList found;
    for (const QWidget *w : root->findChildren<QWidget *>())
        if (w->testAttribute(Qt::WA_NativeWindow) || w->internalWinId())
            found << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    for (const QWindow *w : QGuiApplication::allWindows())
        if (w->parent())
            found << QString::fromLatin1(w->metaObject()->className());
    return found;
}

} // namespace

class TestMovieViewer : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;

    // A local copy of the file in the store, as a finished download leaves it.
    void cache(const std::shared_ptr<File> &file, const QByteArray &bytes)
    {
        const QString path = FileConsumer::localPathForFile(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A real 20-second video as the file's cached copy; false when none could be written.
    bool cacheRealClip(const std::shared_ptr<File> &file)
    {
        VideoWriter::Clip clip;
        clip.seconds = 20;
        clip.fps = 10;
        const QByteArray movie = VideoWriter::cached(clip, VideoWriter::Container::Mp4, QDir::tempPath());
        if (movie.isEmpty())
            return false;
        cache(file, movie);
        return QFileInfo(FileConsumer::localPathForFile(file)).size() == movie.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        ZorvTimeScale::setFactor(0.05);
        ZorvReachability::setSimulatedStatus(1);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
    }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void cleanupTestCase()
    {
        app.reset();
        ZorvApplication::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void layoutAndThumbnail()
    {
        Page page(video("clip.mp4"));
        MovieConsumer *v = page.viewer.get();
        QCOMPARE(v->view()->size(), QSize(655, 426));
        QCOMPARE(page.player()->view()->geometry(), QRect(0, 0, 655, 426));
        QCOMPARE(v->coverImage()->geometry(), QRect(0, 0, 655, 426));
        QCOMPARE(v->playBtn()->geometry(), QRect(263, 148, 130, 130));
        QCOMPARE(v->playBtn()->image().name(), QString("movie_play_normal.png"));
        QVERIFY(v->isAutoLoop());
        QVERIFY(v->isFirstLaunch());
        // The picture is a plain widget of the player's view; the thumbnail lies on it and the
        // play button on both, and takes the click.
        QWidget *video = page.player()->videoWidget();
        QVERIFY(video && video->isVisible());
        QCOMPARE(nativeWindows(&page.host.area), QStringList());
        QVERIFY(drawnAbove(v->coverImage(), video));
        QVERIFY(drawnAbove(v->playBtn(), v->coverImage()));
        QVERIFY(takesClicks(v->view(), v->playBtn()));
        // Nothing to play yet: the player's bar shows none of its controls, and lies above the poster
        // for when it does.
        page.host.area.show();
        QFMovieViewController *player = page.player();
        for (QWidget *control : QList<QWidget *>{player->controlBar(), player->playButton(), player->fullscreenButton(),
                                                 player->positionSlider(), player->timeLabel()})
            QVERIFY2(!control->isVisibleTo(&page.host.area), control->metaObject()->className());
        QVERIFY(drawnAbove(player->controlBar(), v->coverImage()));

        // Thumbnails for another address, or failed ones, change nothing.
        const QString picture = QDir(QDir::tempPath()).filePath("movie-thumb.png");
        QVERIFY(VideoWriter::frame(VideoWriter::Clip(), 0).save(picture));
        auto ret = std::make_shared<QFDownloadRet>();
        ret->mRetCode = 0;
        ret->mDownloadURL = "http://127.0.0.1:1/other.png";
        ret->mLocalPath = picture;
        ZorvNotificationCenter::defaultCenter().postNotification(QFDownloadCenter::kCallBackNotification,
                                                                 QVariant::fromValue(ret));
        QVERIFY(v->coverImage()->localPath().isEmpty());
        ret->mDownloadURL = QFDownloadCenter::thumbURLForBase(v->fileModel()->fileItem()->mThumb, QSizeF(655, 426));
        ret->mRetCode = -1;
        ZorvNotificationCenter::defaultCenter().postNotification(QFDownloadCenter::kCallBackNotification,
                                                                 QVariant::fromValue(ret));
        QVERIFY(v->coverImage()->localPath().isEmpty());
        ret->mRetCode = 0;
        ZorvNotificationCenter::defaultCenter().postNotification(QFDownloadCenter::kCallBackNotification,
                                                                 QVariant::fromValue(ret));
        QCOMPARE(v->coverImage()->localPath(), picture);
        QTRY_VERIFY(v->coverImage()->hasPicture());
        saveScreen(&page.host.area, "MovieConsumer-ready.png");
        QFile::remove(picture);
    }

    // No playable stream: the other-file view at its size, no loop.
    void noStreamFallsBack()
    {
        Page page(video("clip.mp4", "502"));
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QVERIFY(v->playBtn()->isHidden());
        QVERIFY(v->coverImage()->isHidden());
        v->movieViewController(page.player(), false, QUrl());
        QVERIFY(v->fileView());
        QVERIFY(v->fileView()->isVisible());
        QVERIFY(drawnAbove(v->fileView(), page.player()->videoWidget()));
        QVERIFY(takesClicks(v->view(), v->fileView()));
        QCOMPARE(nativeWindows(&page.host.area), QStringList());
        QCOMPARE(v->view()->geometry().size(), QSize(655, 576));
        QVERIFY(!v->isAutoLoop());
        QVERIFY(page.host.waitingStopped >= 1);
        // A download that ends for another file is ignored; the video's own MP4 then plays.
        auto other = video("clip.mp4", "999");
        v->viewerControllerFileDidDownloaded(other, 0);
        QVERIFY(v->fileView());
        cache(v->fileModel()->fileItem(), ModelSamples::audio(0.3, 440));
        v->viewerControllerFileDidDownloaded(v->fileModel()->fileItem(), 0);
        QVERIFY(!v->fileView());
        QCOMPARE(v->view()->geometry().size(), QSize(655, 426));
        QTRY_VERIFY(page.player()->moviePlayer());
        QVERIFY(page.player()->moviePlayer()->source().isLocalFile());
        page.player()->stop();
    }

    // While the stream's address is asked for, the page's waiting view shows; it ends with the
    // answer, a stream that is played or a failed request.
    void waitsForTheStreamAddress_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("a stream") << true;
        QTest::newRow("the request fails") << false;
    }
    void waitsForTheStreamAddress()
    {
        QFETCH(bool, answered);
        // A path of its own: no request of an earlier case takes the held answer.
        fx->env.setSetting("service/xml", fx->url("/xml-held?encrypt=0"));
        const QString stream = fx->url("/s.ts");
        fx->server.route("/xml-held", [answered, stream](const RecordedRequest &) {
            if (!answered)
                return StandInReply::raw("busy", "text/plain", 500);
            return StandInReply::raw("<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\">"
                                     "<Command type=\"playvod_resp\" status=\"0\"><Response><node status=\"0\" "
                                     "trans_state=\"4\" vod_url=\""
                                         + stream.toUtf8() + "\"/></Response></Command></Pellivo>",
                                     "text/xml");
        });
        const auto unroute = qScopeGuard([this] {
            fx->server.removeRoute("/xml-held");
            fx->env.setSetting("service/xml", fx->url("/xml?encrypt=0"));
        });
        fx->server.setFault("/xml-held", {StandInFault::Delay, 1500}, 1);
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        Page page(video("asked.mp4", "510"));
        MovieConsumer *v = page.viewer.get();
        QCOMPARE(page.host.waiting, 0);
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QCOMPARE(page.host.waiting, 1);
        // Held by the stand-in: still waiting, nothing else on the player.
        QTRY_VERIFY(!fx->server.requestsTo("/xml-held").isEmpty());
        if (written.isEmpty()) {
            QCOMPARE(page.host.waiting, 1);
            QVERIFY(!v->loadingView());
            QVERIFY(!v->fileView());
        }
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, 10000);
        QTRY_COMPARE(page.host.waiting, 0);
        if (answered) {
            // The address went to the player, whose loading bar came up (and may already have gone
            // again on a fast stream: the loading bar's own case follows it).
            QVERIFY(v->loadingView());
            QCOMPARE(page.player()->moviePlayer()->source(), QUrl(stream));
        } else {
            QVERIFY(v->fileView() && v->fileView()->isVisible());
        }
        v->stopPlay();
    }

    // A stop while the address is asked for ends the waiting view: the answer that follows is ignored.
    void stopWhileAskingEndsTheWaiting()
    {
        Page page(video("asked.mp4", "511"));
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QCOMPARE(page.host.waiting, 1);
        post("Jump_to_User_Notification");
        QCOMPARE(page.host.waiting, 0);
        QVERIFY(v->playBtn()->isVisible());
    }

    // A started stream shows the loading bar until the content is playable.
    void loadingBar()
    {
        Page page(video("clip.mp4", "503"));
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        v->movieViewController(page.player(), true, QUrl("http://127.0.0.1:1/s.ts"));
        QVERIFY(v->loadingView());
        QVERIFY(v->loadingView()->isVisible());
        QCOMPARE(v->loadingView()->geometry(), QRect(0, 376, 655, 50));
        QVERIFY(shows(v->loadingView(), "正在加载..."));
        QVERIFY(drawnAbove(v->loadingView(), page.player()->videoWidget()));
        saveScreen(&page.host.area, "MovieConsumer-loading.png");
        v->movieViewControllerDidStartPlay(page.player());
        QVERIFY(v->loadingView()->isHidden());
    }

    // A jump while loading stops the player; a later playable report stops it again.
    void jumpStopsPlayback_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::newRow("topic") << "Jump_to_Content_Topic_Notification";
        QTest::newRow("user") << "Jump_to_User_Notification";
    }
    void jumpStopsPlayback()
    {
        QFETCH(QString, notice);
        auto file = video("clip.mp4", "504");
        cache(file, ModelSamples::audio(5, 440));
        Page page(file);
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.player()->getPlayStatus(), 1, 10000);
        v->addLoadingScreen();
        post(notice.toLatin1().constData());
        QVERIFY(page.player()->isStopPlaying());
        QCOMPARE(page.player()->getPlayStatus(), 0);
        QVERIFY(v->playBtn()->isVisible());
        QVERIFY(page.player()->controlBar()->isHidden());
        QVERIFY(v->loadingView()->isHidden());
        page.player()->play();
        v->movieViewControllerDidStartPlay(page.player());
        QCOMPARE(page.player()->getPlayStatus(), 0);
        QFile::remove(FileConsumer::localPathForFile(file));
    }

    // A playback error: the panel with its text and the replay button; no loop afterwards.
    void errorPanelAndReplay()
    {
        auto file = video("broken.mp4", "505");
        cache(file, QByteArray(4096, 'x'));
        Page page(file);
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(v->playErrorView(), 15000);
        QVERIFY(!v->isAutoLoop());
        QVERIFY(shows(v->playErrorView(), "播放失败，请重试。"));
        // Under the panel the bar shows nothing: neither pause nor a time of a play that failed.
        QVERIFY(page.player()->controlBar()->isHidden());
        QCOMPARE(v->playErrorView()->geometry(), QRect(0, 50, 655, 426));
        QCOMPARE(v->replayBtn()->size(), QSize(100, 100));
        QVERIFY(drawnAbove(v->playErrorView(), page.player()->videoWidget()));
        QVERIFY(takesClicks(v->view(), v->replayBtn()));
        QCOMPARE(nativeWindows(&page.host.area), QStringList());
        saveScreen(&page.host.area, "MovieConsumer-failed.png");
        QTest::mouseClick(v->replayBtn(), Qt::LeftButton);
        QVERIFY(!v->playErrorView());
        // The same bytes fail again: the panel comes back.
        QTRY_VERIFY_WITH_TIMEOUT(v->playErrorView(), 15000);
        QFile::remove(FileConsumer::localPathForFile(file));
    }

    // Without the multimedia module a playable copy fails as a broken one does, and the module's
    // absence is told once however often it is tried.
    void withoutMultimediaModule()
    {
        auto file = video("short.mp4", "508");
        cache(file, ModelSamples::audio(0.3, 440));
        auto log = std::make_unique<LogCapture>();
        ZorvMultimedia::setPluginFile(QDir::temp().filePath("no-such-dir/zorv_multimedia.so"));
        auto restore = qScopeGuard([] { ZorvMultimedia::setPluginFile(QString()); });
        Page page(file);
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QTRY_VERIFY(v->playErrorView());
        QVERIFY(shows(v->playErrorView(), "播放失败，请重试。"));
        QVERIFY(!page.player()->moviePlayer());
        QTest::mouseClick(v->replayBtn(), Qt::LeftButton);
        QTRY_VERIFY(v->playErrorView());
        const QStringList lines = log->lines();
        log.reset();
        QCOMPARE(lines.filter("multimedia engine unavailable").size(), 1);
        QFile::remove(FileConsumer::localPathForFile(file));
    }

    // The local MP4 copy plays; after its first end it loads again 3 s later and waits paused.
    void endThenWaitsAtTheStart()
    {
        auto file = video("short.mp4", "506");
        cache(file, ModelSamples::audio(0.3, 440));
        Page page(file);
        MovieConsumer *v = page.viewer.get();
        QTest::mouseClick(v->playBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!v->isFirstLaunch(), 15000);
        QVERIFY(v->isLoopPending());
        QTRY_VERIFY_WITH_TIMEOUT(!v->isLoopPending(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(page.player()->getPlayStatus(), 2, 15000);
        // Paused as it became playable, before it played: at its very start.
        QCOMPARE(page.player()->getCurrentPlaybackTime(), 0.0);
        QVERIFY(page.player()->controlBar()->isVisible());
        QCOMPARE(page.player()->playButton()->image().name(), QString("movie_bar_play.png"));
        QFile::remove(FileConsumer::localPathForFile(file));
    }

    // Full screen lays the picture over the window below the status strip: above the page, under
    // the strip, with the player's bar over its bottom edge: pause and the way back. A tap puts it
    // back under the player's bar and the viewer's overlays; a page left while its picture is full
    // screen takes the picture and its bar along.
    void fullScreenOverTheWindow()
    {
        ZorvWindow *window = ZorvApplication::delegate()->window();
        auto file = video("clip.mp4", "509");
        // A real video, so that full screen shows its picture.
        QVERIFY(cacheRealClip(file));
        const auto removeCopy = qScopeGuard([&] { QFile::remove(FileConsumer::localPathForFile(file)); });
        {
            Page page(file);
            MovieConsumer *v = page.viewer.get();
            QFMovieViewController *player = page.player();
            QWidget *picture = player->videoWidget();
            QTest::mouseClick(v->playBtn(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(player->getPlayStatus(), 1, 15000);
            QVERIFY(player->fullscreenButton()->isVisible());
            QTest::mouseClick(player->fullscreenButton(), Qt::LeftButton);
            QVERIFY(player->isFullscreen());
            QCOMPARE(picture->parentWidget(), window);
            QCOMPARE(picture->geometry(), QRect(0, 20, 1024, 748));
            QVERIFY(picture->isVisible());
            QVERIFY(drawnAbove(picture, v->view()));
            QVERIFY(!window->isStatusBarHidden());
            QTRY_VERIFY(drawnAbove(window->statusBar(), picture));
            QCOMPARE(nativeWindows(window), QStringList());
            QWidget *bar = player->controlBar();
            QCOMPARE(QRect(bar->mapTo(window, QPoint()), bar->size()), QRect(0, 728, 1024, 40));
            for (QWidget *control : QList<QWidget *>{player->playButton(), player->positionSlider(),
                                                     player->timeLabel(), player->fullscreenButton()}) {
                QVERIFY2(control->isVisible(), control->metaObject()->className());
                QVERIFY(takesClicks(window, control));
            }
            QTest::mouseClick(player->playButton(), Qt::LeftButton);
            QTRY_COMPARE(player->getPlayStatus(), 2);
            QVERIFY(player->isFullscreen());
            // The paused picture on show: the clip's sky in the middle of the screen.
            QTRY_VERIFY(qGray(picture->grab().toImage().pixel(512, 300)) > 60);
            saveScreen(window, "MovieConsumer-fullscreen.png");

            QTest::mouseClick(picture, Qt::LeftButton);
            QTRY_VERIFY(!player->isFullscreen());
            QCOMPARE(picture->parentWidget(), player->view());
            QCOMPARE(picture->geometry(), QRect(0, 0, 655, 426));
            QVERIFY(drawnAbove(player->fullscreenButton(), picture));
            QVERIFY(drawnAbove(v->coverImage(), picture));
            QVERIFY(takesClicks(v->view(), player->playButton()));

            QVERIFY(drawnAbove(player->controlBar(), v->coverImage()));

            QVERIFY(dismissalsDone());
            QTest::mouseClick(player->fullscreenButton(), Qt::LeftButton);
            QCOMPARE(picture->parentWidget(), window);
            // The bar's own button leads back too.
            QTest::mouseClick(player->fullscreenButton(), Qt::LeftButton);
            QTRY_VERIFY(!player->isFullscreen());
            QCOMPARE(picture->parentWidget(), player->view());
            QVERIFY(dismissalsDone());
            QTest::mouseClick(player->fullscreenButton(), Qt::LeftButton);
            QCOMPARE(picture->parentWidget(), window);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QWidget *>(QStringLiteral("movieVideo")), QList<QWidget *>());
        QCOMPARE(window->findChildren<QWidget *>(QStringLiteral("movieBar")), QList<QWidget *>());
    }

    // Two taps in a quick pair on the full-screen picture leave full screen once: the second, at the
    // place of the page's own full-screen button, reaches nothing while the picture goes. Then a tap
    // there enters it again.
    void aSecondTapWhileThePictureLeavesFullScreenGoesNowhere()
    {
        ZorvWindow *window = ZorvApplication::delegate()->window();
        auto file = video("pair.mp4", "511");
        QVERIFY(cacheRealClip(file));
        const auto removeCopy = qScopeGuard([&] { QFile::remove(FileConsumer::localPathForFile(file)); });
        Page page(file);
        QFMovieViewController *player = page.player();
        QTest::mouseClick(page.viewer->playBtn(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(player->getPlayStatus(), 1, 15000);
        ZorvButton *button = player->fullscreenButton();
        const QPoint at = button->mapTo(window, button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(player->isFullscreen());
        QVERIFY(dismissalsDone());
        QCOMPARE(widgetUnder(window, at), player->videoWidget());
        QWindow *handle = window->windowHandle();
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QTRY_VERIFY(!player->isFullscreen());
        QVERIFY(dismissalsDone());
        QCoreApplication::processEvents();
        QVERIFY(!player->isFullscreen());
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QVERIFY(player->isFullscreen());
        player->stop();
    }

    // A cached copy of another type goes to the other-file view; a collected video without a page
    // does nothing.
    void otherCachesAndCollectedVideos()
    {
        auto avi = video("clip.avi", "507");
        cache(avi, QByteArray(100, 'a'));
        Page page(avi);
        QTest::mouseClick(page.viewer->playBtn(), Qt::LeftButton);
        QVERIFY(page.viewer->fileView());
        QFile::remove(FileConsumer::localPathForFile(avi));

        auto collected = video("page.html", "508");
        collected->mUploadFromType = 7;
        Page web(collected);
        QTest::mouseClick(web.viewer->playBtn(), Qt::LeftButton);
        QVERIFY(web.viewer->playBtn()->isVisible());
        QVERIFY(web.player()->moviePlayer()->source().isEmpty());
    }
};

QTEST_MAIN(TestMovieViewer)
#include "tst_movieviewer.moc"
