/*
 * Drives a music viewer inside a host page with real mouse clicks and posted notifications, and
 * checks its status, control bar, cover and player. The fixture's server answers the requests;
 * tests set faults on it to delay or fail an answer, and read its request log to prove that
 * nothing was asked. Status and button images change during the click itself, while addresses,
 * players and file lists come later and are waited for with the QTRY macros. The music volume and
 * the notification centre are shared by the whole process, so each test starts from a volume set
 * afresh.
 */
#include "Barrier.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileList.h"
#include "ModelFixture.h"
#include "MusicConsumer.h"
#include "MusicControlView.h"
#include "MusicCoverView.h"
#include "MusicVolumeSlider.h"
#include "QFFileViewerModel.h"
#include "ScreenShot.h"
#include "ViewerPage.h"
#include "UnknowFileView.h"
#include "ZorvApplication.h"
#include "ZorvAudioSession.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QLabel>
#include <QSlider>
#include <QtTest>

namespace {

// Adds shortcuts to the page that hosts the viewer. The bar is looked up through the viewer at
// each call, so no pointer to it is kept here.
struct Page : ViewerPage<MusicConsumer> {
    using ViewerPage::ViewerPage;
    MusicControlView *bar() const { return viewer->controllerView(); }
    void clickPlay() { QTest::mouseClick(bar()->playBtn(), Qt::LeftButton); }
};

// Posts a notice by name. Without an object the payload is an invalid QVariant, which is how a
// notice with no sender is sent. Tests check the effect straight after the call, so they count on
// observers having run before it returns.
void post(const char *name, QObject *object = nullptr)
{
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name),
                                                             object ? QVariant::fromValue(object) : QVariant());
}

// The image name stands for what a click would do next: the pause image while playing, the play
// image while paused.
QString playImage(MusicControlView *bar) { return bar->playBtn()->image().name(); }

} // namespace

// QObject has to stay the first base class, as moc requires. Qt Test runs the private slots in the
// order they are declared, with init() and cleanup() around each test and around each row of a
// data-driven one.
class TestMusicViewer : public QObject, protected ViewerSession
{
    Q_OBJECT
    std::shared_ptr<File> listed(const QString &name) { return listedFile(*fx, "1002", "/音乐/", name); }
    // Asks the server itself for the address the viewer is expected to get. This is one more
    // request to the path that tests put faults on and look for in the log, so call it only where
    // neither is still pending.
    QString audioUrl(const std::shared_ptr<File> &f)
    {
        return ModelFixture::data(fx->get("/file/getAudioDetail?onlyjson=1", {{"node", "1002:" + f->mNodeId}}))
            .value("audioUrl")
            .toString();
    }

private Q_SLOTS:
    void initTestCase() { startViewers(); }
    void init()
    {
        beginViewerCase();
        // The volume outlives a test: volumePopup() leaves it at 0. Its first checks, level 2 and
        // a slider at 0.5, hold only because of this reset.
        ZorvAudioSession::instance().setMusicVolume(0.5f);
    }
    // Objects given to deleteLater() go only when their deferred delete event is delivered.
    // Sending these events here keeps the widgets of one test from living on into the next.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void cleanupTestCase() { endViewers(); }

    void formatTime_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0f << "00:00";
        // Fractions of a second are cut off, not rounded: 9.7 gives 00:09.
        QTest::newRow("nine") << 9.7f << "00:09";
        QTest::newRow("65 s") << 65.0f << "01:05";
        QTest::newRow("ten minutes") << 600.0f << "10:00";
        // From one hour on, an hour part without a leading zero is put in front: 3725 = 3600 + 2 *
        // 60 + 5 gives 1:02:05.
        QTest::newRow("hour") << 3725.0f << "1:02:05";
        QTest::newRow("long") << 36000.0f << "10:00:00";
    }
    void formatTime()
    {
        QFETCH(float, seconds);
        QFETCH(QString, text);
        QCOMPARE(MusicControlView::formatTime(seconds), text);
    }

    void volumeLevels_data()
    {
        QTest::addColumn<float>("volume");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("image");
        // A volume just above zero still counts as silent, so 0.005 shares level 0 with 0.
        QTest::newRow("0.005") << 0.005f << 0 << "muisc_volume_0_normal.png";
        QTest::newRow("0") << 0.0f << 0 << "muisc_volume_0_normal.png";
        QTest::newRow("0.2") << 0.2f << 1 << "muisc_volume_1_normal.png";
        // 0.33 is still level 1, so the step to level 2 lies above it and no higher than 0.5.
        QTest::newRow("0.33") << 0.33f << 1 << "muisc_volume_1_normal.png";
        QTest::newRow("0.5") << 0.5f << 2 << "muisc_volume_2_normal.png";
        QTest::newRow("0.9") << 0.9f << 3 << "muisc_volume_3_normal.png";
    }
    void volumeLevels()
    {
        QFETCH(float, volume);
        QFETCH(int, level);
        QFETCH(QString, image);
        QCOMPARE(MusicConsumer::volumeLevel(volume), level);
        // The bar is made without a viewer, so the step from level to image is checked apart from
        // the step from volume to level.
        MusicControlView bar(QRect(0, 0, 695, 65));
        bar.setVolumeStatus(level);
        QCOMPARE(bar.volumeBtn()->image().name(), image);
    }

    void barTimes()
    {
        MusicControlView bar(QRect(0, 0, 695, 65));
        // No total time is set yet, so 10 seconds are a share of nothing: the slider and the
        // buffered part must both stay at 0.
        bar.setPlayedTime(10);
        QCOMPARE(bar.progressSlider()->fraction(), 0.0);
        bar.setPlayableTime(10);
        QCOMPARE(bar.streamingView()->width(), 0);
        bar.setTotalTime(100);
        QCOMPARE(bar.totalTimeLabel()->text(), QString("01:40"));
        bar.setPlayedTime(25);
        QCOMPARE(bar.playedTimeLabel()->text(), QString("00:25"));
        QCOMPARE(bar.progressSlider()->fraction(), 0.25);
        bar.setPlayableTime(50);
        // 50 of 100 seconds is half of the full 311 pixels, 155.5, which rounds up to 156.
        QCOMPARE(bar.streamingView()->width(), 156);
        // A buffered time beyond the total is capped: 500 of 100 seconds fills the 311 pixels and
        // goes no further.
        bar.setPlayableTime(500);
        QCOMPARE(bar.streamingView()->width(), 311);
        // Every view of the bar lies inside it.
        for (QWidget *w : bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(QRect(0, 0, 695, 65).contains(w->geometry()), qPrintable(w->metaObject()->className()));
    }

    void layout()
    {
        auto file = listed("A 调.wav");
        QVERIFY(file);
        // Emptied before the page is made, so that the check for no detail request below covers
        // the viewer's construction too.
        fx->server.clearRequests();
        Page page(file);
        MusicConsumer *v = page.viewer.get();
        QCOMPARE(v->status(), int(MusicConsumer::Paused));
        QCOMPARE(v->view()->size(), QSize(695, 596));
        QCOMPARE(v->cover()->geometry(), QRect(146, 40, 402, 402));
        // The bar sits at the bottom edge of the view: 531 + 65 = 596.
        QCOMPARE(page.bar()->geometry(), QRect(0, 531, 695, 65));
        QCOMPARE(v->cover()->titleLabel()->text(), QString("A 调.wav"));
        QCOMPARE(v->cover()->titleLabel()->size(), QSize(141, 141));
        QCOMPARE(v->volumeSlider()->size(), QSize(42, 179));
        QVERIFY(v->volumeSlider()->isHidden());
        QVERIFY(v->bigBtn()->isHidden());
        QCOMPARE(playImage(page.bar()), QString("music_controller_play_normal.png"));
        // Nothing sounds until play is pressed (not within 0.4 s of scaled time).
        QVERIFY(quietFor(0.4));
        QVERIFY(!v->player());
        QVERIFY(fx->server.requestsTo("/file/getAudioDetail").isEmpty());
        saveScreen(&page.host.area, "MusicConsumer-paused.png");
    }

    // Play asks the address and plays it; pause stops the timer and the cover; play resumes.
    void playPauseResume()
    {
        auto file = listed("A 调.wav");
        Page page(file);
        MusicConsumer *v = page.viewer.get();
        page.clickPlay();
        // The status is Playing as soon as the button is clicked, before there is an address or a
        // player. Code that sees Playing can't take it that player() is set.
        QCOMPARE(v->status(), int(MusicConsumer::Playing));
        QCOMPARE(playImage(page.bar()), QString("music_controller_pause_normal.png"));
        QTRY_VERIFY(v->player());
        QCOMPARE(v->vodPlayURL(), audioUrl(file));
        QCOMPARE(v->playingFilePath(), QString("/音乐/A 调.wav"));
        QVERIFY(v->cover()->isAnimating());
        QVERIFY(ZorvApplication::isIdleTimerDisabled());
        // The length is known only once the media has loaded, so this waits up to 10 seconds
        // instead of the usual 5.
        QTRY_VERIFY_WITH_TIMEOUT(page.bar()->totalTimeLabel()->text() == "00:03", 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.bar()->progressSlider()->fraction() > 0, 10000);
        // The bar's slider and buffered part are drawn over the bar, not on the viewer area's colour.
        for (QWidget *w : {static_cast<QWidget *>(page.bar()->progressSlider()), page.bar()->streamingView()}) {
            // Colours from a style sheet reach the palette only when the widget is polished, so
            // this is forced before the palette is read.
            w->ensurePolished();
            QCOMPARE(w->palette().color(QPalette::Window).alpha(), 0);
        }
        saveScreen(&page.host.area, "MusicConsumer-playing.png");
        page.clickPlay();
        QCOMPARE(v->status(), int(MusicConsumer::Paused));
        QVERIFY(!v->isProgressTimerRunning());
        QVERIFY(!v->cover()->isAnimating());
        // The viewer's own status changes at once, but the player follows in its own time and has
        // to be waited for. It reports 2 after a pause and 1 after play.
        QTRY_COMPARE(v->player()->getPlayStatus(), 2);
        // Kept to show that resuming goes on with the same player and doesn't make a new one.
        QFMovieViewController *player = v->player();
        page.clickPlay();
        QCOMPARE(v->player(), player);
        QTRY_COMPARE(v->player()->getPlayStatus(), 1);
        QVERIFY(v->isProgressTimerRunning());
    }

    // Play, then pause before the address comes: it is kept, nothing plays.
    void pauseBeforeTheAddress()
    {
        auto file = listed("A 调.wav");
        Page page(file);
        MusicConsumer *v = page.viewer.get();
        // The delay holds the answer back long enough for both clicks to run while the request is
        // still open.
        fx->server.setFault("/file/getAudioDetail", {StandInFault::Delay, 200}, 1);
        page.clickPlay();
        page.clickPlay();
        QCOMPARE(v->status(), int(MusicConsumer::Paused));
        // Waits until the late answer has been taken in. Only then does the lack of a player show
        // that the pause was respected.
        QTRY_VERIFY(!v->vodPlayURL().isEmpty());
        QVERIFY(!v->player());
        QCOMPARE(v->status(), int(MusicConsumer::Paused));
    }

    void jumpWhileFetchingPauses_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::newRow("topic") << "Jump_to_Content_Topic_Notification";
        QTest::newRow("user") << "Jump_to_User_Notification";
    }
    void jumpWhileFetchingPauses()
    {
        QFETCH(QString, notice);
        Page page(listed("A 调.wav"));
        MusicConsumer *v = page.viewer.get();
        fx->server.setFault("/file/getAudioDetail", {StandInFault::Delay, 200}, 1);
        page.clickPlay();
        // The temporary byte array lives until the end of this full statement, so the pointer
        // stays valid throughout the call.
        post(notice.toLatin1().constData());
        QCOMPARE(v->status(), int(MusicConsumer::Paused));
        QCOMPARE(playImage(page.bar()), QString("music_controller_play_normal.png"));
        QTRY_VERIFY(!v->vodPlayURL().isEmpty());
        QVERIFY(!v->player());
    }

    // Next and previous over the folder's audio files; the ends are disabled.
    void nextAndPrevious()
    {
        auto first = listed("A 调.wav");
        Page page(first);
        MusicConsumer *v = page.viewer.get();
        // The folder's list arrives after the page is made, and the neighbours of the file aren't
        // known before that.
        QTRY_VERIFY(v->fileModel()->fileItemList().has_value());
        const qsizetype count = v->fileModel()->fileItemList()->size();
        // One step forward and the last index, count - 2, both need at least two files.
        QVERIFY(count >= 2);
        QCOMPARE(v->fileModel()->currentFileIndex(), 0);
        QVERIFY(!page.bar()->previousBtn()->isEnabled());
        QVERIFY(page.bar()->nextBtn()->isEnabled());
        QTest::mouseClick(page.bar()->nextBtn(), Qt::LeftButton);
        QCOMPARE(v->fileModel()->currentFileIndex(), 1);
        QCOMPARE(page.host.refreshed, 1);
        QVERIFY(page.bar()->previousBtn()->isEnabled());
        const auto second = v->fileModel()->fileItem();
        QCOMPARE(v->cover()->titleLabel()->text(), second->mName);
        // Starts at 2 because one click has been made already. With 5 files, i runs over 2, 3 and
        // 4, and three clicks lead from index 1 to index 4.
        for (qsizetype i = 2; i < count; ++i)
            QTest::mouseClick(page.bar()->nextBtn(), Qt::LeftButton);
        QCOMPARE(v->fileModel()->currentFileIndex(), count - 1);
        QVERIFY(!page.bar()->nextBtn()->isEnabled());
        QTest::mouseClick(page.bar()->previousBtn(), Qt::LeftButton);
        QCOMPARE(v->fileModel()->currentFileIndex(), count - 2);
    }

    // A file with only a name, in no fetched list, has no neighbours, so both buttons must be
    // disabled from the start.
    void noListDisablesNext()
    {
        auto file = std::make_shared<File>();
        file->mName = "x.wav";
        MusicConsumer viewer;
        viewer.setFileItem(file);
        viewer.view();
        QVERIFY(!viewer.controllerView()->nextBtn()->isEnabled());
        QVERIFY(!viewer.controllerView()->previousBtn()->isEnabled());
    }

    // A stale answer (the file changed meanwhile) is dropped, whatever its code.
    void staleAnswerDropped()
    {
        auto first = listed("A 调.wav");
        Page page(first);
        MusicConsumer *v = page.viewer.get();
        QTRY_VERIFY(v->fileModel()->fileItemList().has_value());
        // The fault is set for one request, so it holds back the first file's answer while the
        // second file's answer overtakes it.
        fx->server.setFault("/file/getAudioDetail", {StandInFault::Delay, 300}, 1);
        page.clickPlay();
        QTest::mouseClick(page.bar()->nextBtn(), Qt::LeftButton);
        const auto second = v->fileModel()->fileItem();
        QVERIFY(second->mNodeId != first->mNodeId);
        QTRY_VERIFY(v->player());
        const QString secondUrl = audioUrl(second);
        QTRY_COMPARE(v->vodPlayURL(), secondUrl);
        // Waits longer than the delay of 300, so the first file's answer has had time to arrive
        // and could have replaced the address.
        QTest::qWait(ZorvTimeScale::scaledMs(1) + 400);
        QCOMPARE(v->vodPlayURL(), secondUrl);
        QCOMPARE(v->player()->moviePlayer()->source(), QUrl(secondUrl));
    }

    // The volume popup: opened by its button, closed 5 idle seconds later (time-scaled), by the big
    // button, and a move restarts the count; each move sets the music volume.
    void volumePopup()
    {
        Page page(listed("A 调.wav"));
        MusicConsumer *v = page.viewer.get();
        QCOMPARE(page.bar()->volumeStatus(), 2);
        // The bar as it stands once the folder's list is in: "next" leads on to its second file.
        QTRY_VERIFY(v->fileModel()->fileItemList().has_value());
        QVERIFY(page.bar()->nextBtn()->isEnabled());
        QTest::mouseClick(page.bar()->volumeBtn(), Qt::LeftButton);
        QVERIFY(v->volumeSlider()->isVisible());
        QVERIFY(v->bigBtn()->isVisible());
        QVERIFY(v->volumeSlider()->isTimerRunning());
        QCOMPARE(v->volumeSlider()->volume(), 0.5f);
        saveScreen(&page.host.area, "MusicConsumer-volume.png");
        // The inner slider counts in thousandths: 900 sets the volume to 0.9, which is level 3.
        v->volumeSlider()->volumeSlider()->setValue(900);
        QCOMPARE(ZorvAudioSession::instance().musicVolume(), 0.9f);
        QCOMPARE(page.bar()->volumeStatus(), 3);
        QCOMPARE(v->volumeSlider()->timerNumber(), 5);
        QTRY_VERIFY(v->volumeSlider()->isHidden());
        QVERIFY(v->bigBtn()->isHidden());
        QVERIFY(!v->volumeSlider()->isTimerRunning());

        QTest::mouseClick(page.bar()->volumeBtn(), Qt::LeftButton);
        QVERIFY(v->volumeSlider()->isVisible());
        // The press alone closes the popup, so the checks come before the release. The release
        // follows so that the button isn't left held down.
        QTest::mousePress(v->bigBtn(), Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(v->volumeSlider()->isHidden());
        QVERIFY(v->bigBtn()->isHidden());
        QTest::mouseRelease(v->bigBtn(), Qt::LeftButton, {}, QPoint(100, 100));

        // A change of the system volume moves the slider and the icon.
        ZorvAudioSession::instance().setMusicVolume(0.0f);
        QCOMPARE(v->volumeSlider()->volume(), 0.0f);
        QCOMPARE(page.bar()->volumeStatus(), 0);
    }

    // No address for an MP3 (500 from the detail): it is downloaded and played from the local copy.
    void mp3FallsBackToTheLocalCopy()
    {
        auto file = listed("E 调.mp3");
        QVERIFY(file);
        // A copy left by an earlier run would be played at once, and the download would never be
        // tested.
        QFile::remove(QFFileViewerModel::localPathOfFile(file));
        Page page(file);
        MusicConsumer *v = page.viewer.get();
        fx->server.setFault("/file/getAudioDetail", {StandInFault::Status500}, 1);
        page.clickPlay();
        QTRY_VERIFY(v->player());
        QVERIFY(v->player()->moviePlayer()->source().isLocalFile());
        QCOMPARE(v->status(), int(MusicConsumer::Playing));
        QVERIFY(page.host.panel.isHidden());
        // With this attribute set, clicks would pass through the bar, so it must be off again once
        // the download is over.
        QVERIFY(!page.bar()->testAttribute(Qt::WA_TransparentForMouseEvents));
        saveScreen(&page.host.area, "MusicConsumer-fallen-back.png");
        // Cached now: another viewer plays the copy without asking.
        v->previewDidDissmis();
        Page again(file);
        // Emptied after the first viewer has made its request, so the log shows only what the
        // second one asks for.
        fx->server.clearRequests();
        again.clickPlay();
        // Checked without waiting: with a local copy there is no answer to wait for, and the
        // player exists when the click returns.
        QVERIFY(again.viewer->player());
        QVERIFY(fx->server.requestsTo("/file/getAudioDetail").isEmpty());
    }

    // A failed fall-back hides the progress, gives the bar back, status 2.
    void failedFallBack()
    {
        auto file = listed("E 调.mp3");
        QFile::remove(QFFileViewerModel::localPathOfFile(file));
        Page page(file);
        MusicConsumer *v = page.viewer.get();
        fx->server.setFault("/file/getAudioDetail", {StandInFault::Status500}, 1);
        fx->server.setFault("/content/file", {StandInFault::Status500}, -1);
        page.clickPlay();
        // The click has already turned the status to Playing, so reaching Paused means that the
        // fall-back has ended.
        QTRY_COMPARE(v->status(), int(MusicConsumer::Paused));
        // Taken off once the failure has been seen, so that later tests can download again.
        fx->server.clearFaults();
        QVERIFY(page.host.panel.isHidden());
        QVERIFY(!page.bar()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(playImage(page.bar()), QString("music_controller_play_normal.png"));
        QVERIFY(!v->player());
    }

    // Another audio type without an address gets the other-file view, 20 points to the right.
    void otherTypeGetsTheOtherFileView()
    {
        auto file = listed("G 调.aac");
        QVERIFY(file);
        Page page(file);
        MusicConsumer *v = page.viewer.get();
        fx->server.setFault("/file/getAudioDetail", {StandInFault::Status500}, 1);
        page.clickPlay();
        QTRY_VERIFY(v->fileView());
        QVERIFY(v->fileView()->isVisible());
        QVERIFY(v->cover()->isHidden());
        QVERIFY(page.bar()->isHidden());
        // Moved 20 points right, at the other-file view's size.
        QCOMPARE(v->view()->geometry(), QRect(0 + 20, 135 - 75, 655, 576));
    }

    // Only its own page's dismissal stops the player.
    void dismissalOfItsOwnPage()
    {
        Page page(listed("A 调.wav"));
        MusicConsumer *v = page.viewer.get();
        page.clickPlay();
        QTRY_VERIFY(v->player());
        // The same notice with a foreign sender must be ignored. The centre is shared, so the
        // object is what tells one page's dismissal from another's.
        QObject other;
        post(FileConsumerHost::kDidDismissNotification, &other);
        QVERIFY(v->player());
        post(FileConsumerHost::kDidDismissNotification, &page.host);
        QVERIFY(!v->player());
        QVERIFY(!v->isProgressTimerRunning());
    }

    // Seeking by the slider: the player goes there and the timer restarts a second later.
    void sliderSeek()
    {
        Page page(listed("C 调.wav"));
        MusicConsumer *v = page.viewer.get();
        page.clickPlay();
        QTRY_VERIFY(v->player());
        // The length must be known before it is divided by, and must leave room for the target at
        // 2.2 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(page.bar()->totalTime() > 2.5f, 10000);
        // Paused so that playback doesn't carry the position away from the target while it is
        // being compared.
        v->player()->pause();
        MusicProgressSlider *slider = page.bar()->progressSlider();
        const float total = page.bar()->totalTime();
        // Turns the target time into a place on the slider: on one 300 pixels wide with a total of
        // 3 seconds, 2.2 seconds lies at x = 220.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(qRound(slider->width() * 2.2 / total), slider->height() / 2));
        QVERIFY(!v->isProgressTimerRunning());
        // The margin of 0.3 allows for the click landing on a whole pixel and for the player not
        // stopping exactly at the time asked for.
        QTRY_VERIFY(qAbs(v->player()->getCurrentPlaybackTime() - 2.2) < 0.3);
        QCOMPARE(page.bar()->playedTimeLabel()->text(), QString("00:02"));
        QTRY_VERIFY(v->isProgressTimerRunning());
    }
};

// Makes the application object and runs the tests. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMusicViewer)
#include "tst_musicviewer.moc"
