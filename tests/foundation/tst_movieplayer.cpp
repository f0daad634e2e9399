#include "AudioVodPlayInfo.h"
#include "DismissalsDone.h"
#include "File.h"
#include "FingerSlide.h"
#include "FileList.h"
#include "ModelFixture.h"
#include "ModelSamples.h"
#include "QFMovieViewController.h"
#include "VideoVodPlayInfo.h"
#include "VideoWriter.h"
#include "ZorvAudioSession.h"
#include "ZorvButton.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTapTracker.h"
#include "ZorvTimeScale.h"
#include "ZorvTouchCancel.h"

#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QSlider>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWindow>
#include <QtTest>

namespace {

// Every delegate call, in order.
struct Recorder : QFMovieViewControllerDelegate {
    QStringList calls;
    QList<QPair<bool, QUrl>> feedback;
    void movieViewControllerPlaybackDidEnd(QFMovieViewController *) override { calls << "end"; }
    void movieViewControllerPlaybackDidExited(QFMovieViewController *) override { calls << "exit"; }
    void movieViewControllerPlaybackError(QFMovieViewController *) override { calls << "error"; }
    void movieViewControllerDidEnterFullScreen(QFMovieViewController *) override { calls << "enter"; }
    void movieViewControllerDidExitFullScreen(QFMovieViewController *) override { calls << "leave"; }
    void movieViewControllerDidStartPlay(QFMovieViewController *) override { calls << "start"; }
    void movieViewControllerDidEndLoading(QFMovieViewController *) override { calls << "loaded"; }
    void movieViewController(QFMovieViewController *, bool played, const QUrl &url) override
    {
        calls << "feedback";
        feedback.append({played, url});
    }
};

QVideoSink *sinkOf(const QFMovieViewController &player)
{
    return qobject_cast<QMediaPlayer *>(player.moviePlayer()->mediaObject())->videoSink();
}

// A picture of one colour, in memory as a decoder hands it over.
QVideoFrame solidFrame(const QSize &size, const QColor &colour)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return QVideoFrame();
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(frame.bits(0) + y * frame.bytesPerLine(0));
        std::fill(line, line + size.width(), quint32(colour.rgb()));
    }
    frame.unmap();
    return frame;
}

} // namespace

class TestMoviePlayer : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    ModelFixture::Session bob;
    QTemporaryDir dir;

    QString writeSample(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        const auto list = FileList::createFileListFromDictionary(
            fx->get("/file/getUserFileList?onlyjson=1", {{"userId", owner}, {"path", folder}}));
        for (const auto &f : list ? list->mList : QList<std::shared_ptr<File>>()) {
            if (f->mName == name) {
                f->mUserId = owner;
                return f;
            }
        }
        return nullptr;
    }

    // On show at the video viewer's size, its bar laid out.
    static void showAtViewerSize(QFMovieViewController &player)
    {
        player.view()->resize(655, 426);
        player.setScreenSize(655, 426);
        player.view()->show();
    }

    // Shown at the viewer's size and playing a 20-second tone written as `name`.
    bool playTone(QFMovieViewController &player, const QString &name)
    {
        showAtViewerSize(player);
        if (!QTest::qWaitForWindowExposed(player.view()))
            return false;
        player.playWithLocalFile(writeSample(name, ModelSamples::audio(20, 440)));
        return QTest::qWaitFor([&player] { return player.getPlayStatus() == 1; }, 15000);
    }

    // A 2-second MPEG-TS clip over HTTP from the stand-in, as the service streams a video.
    QUrl servedStream()
    {
        const QString path = dir.filePath("clip.ts");
        if (!QFile::exists(path) && !VideoWriter::write(VideoWriter::Clip(), VideoWriter::Container::MpegTs, path))
            return QUrl();
        fx->server.route("/clip.ts", [path](const RecordedRequest &) { return StandInReply::file(path, "video/mp2t"); });
        return QUrl(fx->server.baseUrl() + "/clip.ts");
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        ZorvTimeScale::setFactor(0.05);
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        QVERIFY(!bob.userId.isEmpty());
    }
    void init() { ZorvAudioSession::instance().reset(); }

    void backendIsChosenByTheEntry()
    {
        QFMovieViewController player;
        QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("gstreamer"));
    }

    // What each streaming answer does: played addresses go to the player and the delegate hears YES
    // with the address; every other answer gives NO and no address; after isStopPlaying, nothing.
    void answers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("trans");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("played");
        const QString ok = "http://127.0.0.1:1/media/stream/k.ts";
        QTest::newRow("video ready") << "video" << 0 << 0 << 5 << ok << false << true;
        QTest::newRow("video https") << "video" << 0 << 0 << 5 << "https://h.example/v.ts" << false << true;
        QTest::newRow("video trans 4") << "video" << 0 << 0 << 4 << ok << false << false;
        QTest::newRow("video status 1") << "video" << 0 << 1 << 5 << ok << false << false;
        QTest::newRow("video failed") << "video" << -1 << 0 << 5 << ok << false << false;
        QTest::newRow("video empty address") << "video" << 0 << 0 << 5 << "" << false << false;
        QTest::newRow("video file address") << "video" << 0 << 0 << 5 << "file:///etc/passwd" << false << false;
        QTest::newRow("video after stop") << "video" << 0 << 0 << 5 << ok << true << false;
        QTest::newRow("audio ready") << "audio" << 0 << 0 << 0 << ok << false << true;
        QTest::newRow("audio failed") << "audio" << 500 << 0 << 0 << ok << false << false;
        QTest::newRow("audio empty") << "audio" << 0 << 0 << 0 << "" << false << false;
        QTest::newRow("audio file address") << "audio" << 0 << 0 << 0 << "file:///tmp/a.mp3" << false << false;
        QTest::newRow("audio user info") << "audio" << 0 << 0 << 0 << "http://u:p@127.0.0.1/a.mp3" << false << false;
        QTest::newRow("audio ftp") << "audio" << 0 << 0 << 0 << "ftp://127.0.0.1/a.mp3" << false << false;
        QTest::newRow("audio after stop") << "audio" << 0 << 0 << 0 << ok << true << false;
        QTest::newRow("audio vod ready") << "audiovod" << 0 << 0 << 0 << ok << false << true;
        QTest::newRow("audio vod status 2") << "audiovod" << 0 << 2 << 0 << ok << false << false;
        QTest::newRow("audio vod empty") << "audiovod" << 0 << 0 << 0 << "" << false << false;
    }
    void answers()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(int, status);
        QFETCH(int, trans);
        QFETCH(QString, address);
        QFETCH(bool, stopped);
        QFETCH(bool, played);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view();
        player.setIsStopPlaying(stopped);
        if (kind == "video") {
            auto info = std::make_shared<VideoVodPlayInfo>();
            info->mStatus = status;
            info->mTranslateStatus = trans;
            info->mVodURL = address;
            player.getVideoVodPlayURLRet(info, code, nullptr);
        } else if (kind == "audio") {
            player.getAudioDetailRet(code, address, nullptr);
        } else {
            auto info = std::make_shared<AudioVodPlayInfo>();
            info->mStatus = status;
            info->mVodURL = address;
            player.getAudioVodPlayURLRet(info, code, nullptr);
        }
        if (stopped) {
            QVERIFY(rec.feedback.isEmpty());
            QVERIFY(!player.moviePlayer());
            return;
        }
        QCOMPARE(rec.feedback.size(), 1);
        QCOMPARE(rec.feedback[0].first, played);
        QCOMPARE(rec.feedback[0].second, played ? QUrl(address) : QUrl());
        QCOMPARE(player.moviePlayer() != nullptr, played);
        if (played) {
            QCOMPARE(player.moviePlayer()->source(), QUrl(address));
            player.stop();
        }
    }

    void unsupportedNameAsksNothing()
    {
        ModelFixture::use(bob);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        auto file = std::make_shared<File>();
        file->mName = "notes.docx";
        file->mNodeId = "1";
        file->mUserId = "1002";
        fx->server.clearRequests();
        player.playWithFile(file);
        player.playWithFile(nullptr);
        QTest::qWait(0);
        QCOMPARE(fx->server.requestCount(), 0);
        QVERIFY(rec.calls.isEmpty());
    }

    void oneQMediaPlayerForTwoAddresses()
    {
        QFMovieViewController player;
        player.view()->resize(320, 240);
        player.playWithURL(QUrl("http://127.0.0.1:1/a.mp4"));
        ZorvMoviePlayer *first = player.moviePlayer();
        QVERIFY(first);
        player.playWithURL(QUrl("http://127.0.0.1:1/b.mp4"));
        QCOMPARE(player.moviePlayer(), first);
        QCOMPARE(player.view()->findChildren<QVideoSink *>().size(), 1);
        QCOMPARE(first->source(), QUrl("http://127.0.0.1:1/b.mp4"));
        player.playWithURL(QUrl());
        QCOMPARE(first->source(), QUrl("http://127.0.0.1:1/b.mp4"));
        QCOMPARE(player.videoWidget()->geometry(), QRect(0, 0, 320, 240));
        player.stop();
    }

    void localPlayIgnoredAfterStop()
    {
        QFMovieViewController player;
        player.view();
        player.setIsStopPlaying(true);
        player.playWithLocalFile(writeSample("quiet.wav", ModelSamples::audio(0.2, 440)));
        QVERIFY(!player.moviePlayer());
    }

    // The session is set for playback before a play; the output follows the music volume, each
    // change posting the volume notice.
    void audioSessionAndVolume()
    {
        QObject context;
        int notices = 0;
        ZorvNotificationCenter::defaultCenter().addObserver(&context, ZorvAudioSession::kVolumeDidChangeNotification,
                                                           [&](const ZorvNotification &) { ++notices; });
        ZorvAudioSession::instance().setMusicVolume(0.25f);
        QFMovieViewController player;
        player.view();
        player.playWithLocalFile(writeSample("tone.wav", ModelSamples::audio(0.2, 440)));
        QCOMPARE(ZorvAudioSession::instance().category(), QString("medi"));
        QVERIFY(ZorvAudioSession::instance().isActive());
        QCOMPARE(qobject_cast<QMediaPlayer *>(player.moviePlayer()->mediaObject())->audioOutput()->volume(), 0.25f);
        ZorvAudioSession::instance().setMusicVolume(0.75f);
        QCOMPARE(qobject_cast<QMediaPlayer *>(player.moviePlayer()->mediaObject())->audioOutput()->volume(), 0.75f);
        ZorvAudioSession::instance().setMusicVolume(3.0f);
        QCOMPARE(qobject_cast<QMediaPlayer *>(player.moviePlayer()->mediaObject())->audioOutput()->volume(), 1.0f);
        QCOMPARE(notices, 3);
        player.stop();
    }

    // A real file: loading, then the end; the local playable duration is the whole duration.
    void playsALocalFileToItsEnd()
    {
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view()->resize(320, 240);
        player.playWithLocalFile(writeSample("short.wav", ModelSamples::audio(0.3, 440)));
        QTRY_VERIFY_WITH_TIMEOUT(rec.calls.contains("end"), 15000);
        QVERIFY(rec.calls.contains("start") || rec.calls.contains("loaded"));
        QCOMPARE(rec.calls.count("end"), 1);
        QVERIFY(!rec.calls.contains("error"));
        QVERIFY(qAbs(player.getDuration() - 0.3) < 0.05);
        QCOMPARE(player.getPlayableDuration(), player.getDuration());
    }

    // A seek asked for while the media stack still loads the media (a tap on the slider once the
    // length shows) is made once it is loaded, not dropped.
    void seekBeforeTheMediaIsLoaded()
    {
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view()->resize(320, 240);
        player.playWithLocalFile(writeSample("three.wav", ModelSamples::audio(3.0, 440)));
        player.pause();
        player.seekToTime(2.2);
        QTRY_VERIFY_WITH_TIMEOUT(player.loadState() & QFMovieViewController::LoadPlayable, 15000);
        QTRY_VERIFY2(qAbs(player.moviePlayer()->position() - 2200) < 50,
                     qPrintable(QString::number(player.moviePlayer()->position())));
        QTRY_COMPARE(qAbs(player.getCurrentPlaybackTime() - 2.2) < 0.05, true);
        QVERIFY(!rec.calls.contains("error"));
        player.stop();
    }

    void damagedFileIsAnError()
    {
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view();
        player.playWithLocalFile(writeSample("broken.mp4", QByteArray(4096, 'x')));
        QTRY_VERIFY_WITH_TIMEOUT(rec.calls.contains("error"), 15000);
        QCOMPARE(rec.calls.count("error"), 1);
        QVERIFY(!rec.calls.contains("end"));
    }

    void stopEndsPlaybackEarly()
    {
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view();
        player.playWithLocalFile(writeSample("long.wav", ModelSamples::audio(20, 440)));
        QTRY_COMPARE_WITH_TIMEOUT(player.getPlayStatus(), 1, 15000);
        player.pause();
        QTRY_COMPARE(player.getPlayStatus(), 2);
        player.stop();
        QCOMPARE(rec.calls.count("exit"), 1);
        QCOMPARE(player.getPlayStatus(), 0);
        player.stop();
        QCOMPARE(rec.calls.count("exit"), 1);
        QVERIFY(!rec.calls.contains("end"));
    }

    // The bar's buttons: play/pause toggles, full screen tells the delegate it entered and left it.
    void barButtons()
    {
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view()->resize(655, 500);
        player.view()->show();
        player.playWithLocalFile(writeSample("bar.wav", ModelSamples::audio(20, 440)));
        QTRY_COMPARE_WITH_TIMEOUT(player.getPlayStatus(), 1, 15000);
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.getPlayStatus(), 2);
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.getPlayStatus(), 1);
        QTest::mouseClick(player.fullscreenButton(), Qt::LeftButton);
        QTRY_VERIFY(rec.calls.contains("enter"));
        player.setFullscreen(false);
        QTRY_VERIFY(rec.calls.contains("leave"));
        player.stop();
    }

    // Playback starts once the media is playable, after the delegate has heard so: a delegate that
    // pauses then keeps it at its start, one that does nothing sees it play. The service's stream
    // is reported buffered before it is loaded.
    void playsOnceThePlayableReportIsHeard_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::addColumn<bool>("pauses");
        QTest::newRow("a local file, the delegate pauses") << false << true;
        QTest::newRow("a local file, the delegate lets it play") << false << false;
        QTest::newRow("a stream, the delegate pauses") << true << true;
        QTest::newRow("a stream, the delegate lets it play") << true << false;
    }
    void playsOnceThePlayableReportIsHeard()
    {
        QFETCH(bool, stream);
        QFETCH(bool, pauses);
        struct Pauser : Recorder {
            bool pauses = false;
            QList<int> statusAtReport;
            void movieViewControllerDidStartPlay(QFMovieViewController *c) override
            {
                Recorder::movieViewControllerDidStartPlay(c);
                statusAtReport << c->getPlayStatus();
                if (pauses)
                    c->pause();
            }
        } rec;
        rec.pauses = pauses;
        QFMovieViewController player;
        player.setDelegate(&rec);
        player.view()->resize(320, 240);
        if (stream) {
            const QUrl clip = servedStream();
            QVERIFY(!clip.isEmpty());
            player.playWithURL(clip);
        } else {
            player.playWithLocalFile(writeSample("start.wav", ModelSamples::audio(20, 440)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rec.statusAtReport.isEmpty(), 15000);
        QCOMPARE(rec.statusAtReport.first(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(player.getPlayStatus(), pauses ? 2 : 1, 15000);
        if (pauses) {
            QTRY_VERIFY_WITH_TIMEOUT(player.positionSlider()->isVisibleTo(player.view()), 15000);
            QCOMPARE(player.getCurrentPlaybackTime(), 0.0);
            QCOMPARE(player.positionSlider()->value(), 0);
        }
        player.stop();
    }

    // The bar's controls show once the media stack has loaded the media, not when a stream reports
    // itself buffered before that: a seek made then would be lost.
    void barWaitsForTheLoadedMedia()
    {
        struct ShownWhen : QObject {
            QFMovieViewController *player = nullptr;
            QList<int> loadStates;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Show)
                    loadStates << player->loadState();
                return false;
            }
        } shown;
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        showAtViewerSize(player);
        shown.player = &player;
        player.positionSlider()->installEventFilter(&shown);
        const QUrl clip = servedStream();
        QVERIFY(!clip.isEmpty());
        player.playWithURL(clip);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.loadStates.isEmpty(), 15000);
        QVERIFY2(shown.loadStates.first() & QFMovieViewController::LoadPlayable,
                 qPrintable(QString::number(shown.loadStates.first())));
        player.stop();
    }

    // The time label reads both times to the nearest second: a length a few frames short of a
    // whole second reads as it while playing, and at the end the time played equals it.
    void timeLabelToTheNearestSecond_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("total");
        QTest::newRow("1.96 s") << 1.96 << "00:02";
        QTest::newRow("2.3 s") << 2.3 << "00:02";
        QTest::newRow("2.6 s") << 2.6 << "00:03";
    }
    void timeLabelToTheNearestSecond()
    {
        QFETCH(double, seconds);
        QFETCH(QString, total);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        showAtViewerSize(player);
        QStringList texts;
        QLabel *label = player.timeLabel();
        player.playWithLocalFile(writeSample("length.wav", ModelSamples::audio(seconds, 440)));
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (texts.isEmpty() || texts.last() != label->text())
                    texts << label->text();
                return rec.calls.contains("end") || rec.calls.contains("error");
            },
            15000));
        QVERIFY(rec.calls.contains("end"));
        // Every text while it played (after the one from before the length was known): the whole
        // length after the time played.
        QCOMPARE(texts.first(), QString("00:00 / 00:00"));
        QStringList whilePlaying = texts.mid(1).filter(QRegularExpression("^00:0[01] / "));
        QVERIFY2(!whilePlaying.isEmpty(), qPrintable(texts.join(", ")));
        for (const QString &text : whilePlaying)
            QVERIFY2(text.endsWith(" / " + total), qPrintable(texts.join(", ")));
        QCOMPARE(label->text(), total + " / " + total);
        // The track ends before the label: nothing of it runs under the times.
        QVERIFY(player.positionSlider()->geometry().right() < label->geometry().left());
    }

    // The bar shows only controls that can act: none before the media is playable, nor after an
    // error or a stop.
    void barShowsWhatCanAct_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("end"); // how the play ends: "error" or "stop"
        QTest::newRow("a broken file") << "broken" << "error";
        QTest::newRow("stopped by its owner") << "tone" << "stop";
    }
    void barShowsWhatCanAct()
    {
        QFETCH(QString, sample);
        QFETCH(QString, end);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        showAtViewerSize(player);
        QVERIFY(QTest::qWaitForWindowExposed(player.view()));
        QWidget *bar = player.controlBar();
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        const QString path = sample == "broken" ? writeSample("bad.mp4", QByteArray(4096, 'x'))
                                                : writeSample("tone20.wav", ModelSamples::audio(20, 440));
        player.playWithLocalFile(path);
        QVERIFY(!bar->isVisible());
        if (end == "error") {
            QTRY_VERIFY_WITH_TIMEOUT(rec.calls.contains("error"), 15000);
            QVERIFY(!bar->isVisible());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(player.getPlayStatus(), 1, 15000);
        QVERIFY(bar->isVisible());
        for (QWidget *control : QList<QWidget *>{player.playButton(), player.positionSlider(), player.timeLabel(),
                                                 player.fullscreenButton()})
            QVERIFY2(control->isVisible(), control->metaObject()->className());
        QCOMPARE(player.playButton()->image().name(), QString("movie_bar_pause.png"));
        player.setFullscreen(true);
        player.stop();
        QVERIFY(!player.isFullscreen());
        QVERIFY(!bar->isVisible());
    }

    // The picture is an ordinary widget in the player's view: neither it nor anything in the view
    // has a native window, and the window system gets no child window. A frame that reaches the
    // sink on the decoder's thread is painted there, fitted to the height with black at the sides.
    void pictureIsAPlainWidget()
    {
        QFMovieViewController player;
        showAtViewerSize(player);
        QVERIFY(QTest::qWaitForWindowExposed(player.view()));
        QWidget *picture = player.videoWidget();
        QVERIFY(picture && picture->isVisible());
        QCOMPARE(picture->parentWidget(), player.view());
        for (const QWidget *w : player.view()->findChildren<QWidget *>()) {
            QVERIFY2(!w->testAttribute(Qt::WA_NativeWindow), w->metaObject()->className());
            QVERIFY2(!w->internalWinId(), w->metaObject()->className());
        }
        for (const QWindow *w : QGuiApplication::allWindows())
            QVERIFY2(!w->parent(), w->metaObject()->className());

        std::unique_ptr<QThread> decoder(
            QThread::create([sink = sinkOf(player)] { sink->setVideoFrame(solidFrame(QSize(320, 240), Qt::red)); }));
        decoder->start();
        QVERIFY(decoder->wait(10000));
        QTRY_COMPARE(picture->grab().toImage().pixelColor(327, 213), QColor(Qt::red));
        const QImage shown = picture->grab().toImage();
        QCOMPARE(shown.pixelColor(327, 1), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(327, 424), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(10, 213), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(644, 213), QColor(Qt::black));
    }

    // Full screen lays the picture over its window (here the player's own view, which it then
    // covers with the bar); each way out puts it back at its place under the bar, telling the delegate once that it left.
    void fullScreenAndBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the controller") << "call";
        QTest::newRow("a tap on the picture") << "tap";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("the bar's button") << "button";
    }
    void fullScreenAndBack()
    {
        QFETCH(QString, way);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        QVERIFY(playTone(player, "full.wav"));
        QWidget *picture = player.videoWidget();
        ZorvButton *button = player.fullscreenButton();
        QVERIFY(button->isVisible());
        const QPoint onButton = button->mapTo(player.view(), button->rect().center());
        const auto screenCalls = [&rec] { return rec.calls.filter(QRegularExpression("^(enter|leave)$")); };
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(screenCalls(), QStringList{"enter"});
        QVERIFY(player.isFullscreen());
        QCOMPARE(picture->geometry(), QRect(0, 0, 655, 426));
        QVERIFY(!picture->isWindow());
        // The bar came along over the picture's bottom edge: pause, slider, time and the way back.
        QWidget *bar = player.controlBar();
        QCOMPARE(bar->parentWidget(), picture);
        QCOMPARE(bar->geometry(), QRect(0, 386, 655, 40));
        for (QWidget *control : QList<QWidget *>{player.playButton(), player.positionSlider(), player.timeLabel(), button})
            QVERIFY2(control->isVisible(), control->metaObject()->className());
        QCOMPARE(player.view()->childAt(onButton), button);
        QCOMPARE(button->image().name(), QString("movie_bar_exit_fullscreen.png"));
        // Its pause pauses, and full screen stays.
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QTRY_COMPARE(player.getPlayStatus(), 2);
        QVERIFY(player.isFullscreen());
        if (way == "call")
            player.setFullscreen(false);
        else if (way == "tap")
            QTest::mouseClick(picture, Qt::LeftButton);
        else if (way == "escape")
            QTest::keyClick(picture, Qt::Key_Escape);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(screenCalls(), (QStringList{"enter", "leave"}));
        QVERIFY(!player.isFullscreen());
        QCOMPARE(picture->parentWidget(), player.view());
        QCOMPARE(picture->geometry(), QRect(0, 0, 655, 426));
        QVERIFY(picture->isVisible());
        QCOMPARE(bar->parentWidget(), player.view());
        QCOMPARE(player.view()->childAt(onButton), button);
        QCOMPARE(button->image().name(), QString("movie_bar_fullscreen.png"));
        player.stop();
    }

    // A drag or a flick on the full-screen picture leaves it full screen, as does a finger that strays
    // and comes back before it lifts; a tap on the picture then leaves it.
    void dragOnTheFullScreenPictureKeepsIt_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("msPerStep");
        QTest::newRow("a slow drag across") << QPoint(100, 200) << QPoint(500, 200) << 10 << 50;
        QTest::newRow("a flick down") << QPoint(300, 50) << QPoint(300, 350) << 4 << 10;
        QTest::newRow("a short drag, 12 points") << QPoint(300, 200) << QPoint(312, 200) << 3 << 30;
        QTest::newRow("out 80 points and back") << QPoint(300, 200) << QPoint(300, 200) << 0 << 0;
    }
    void dragOnTheFullScreenPictureKeepsIt()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, steps);
        QFETCH(int, msPerStep);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        QVERIFY(playTone(player, "drag.wav"));
        QWidget *picture = player.videoWidget();
        QTest::mouseClick(player.fullscreenButton(), Qt::LeftButton);
        QVERIFY(player.isFullscreen());
        if (steps > 0) {
            slideFinger(player.view(), from, to, steps, msPerStep);
        } else {
            QTest::mousePress(picture, Qt::LeftButton, {}, from);
            QTest::mouseMove(picture, from + QPoint(80, 0));
            QTest::mouseMove(picture, from);
            QTest::mouseRelease(picture, Qt::LeftButton, {}, from);
        }
        QCoreApplication::sendPostedEvents();
        QVERIFY(player.isFullscreen());
        QCOMPARE(picture->parentWidget(), player.view());
        QCOMPARE(rec.calls.filter(QRegularExpression("^(enter|leave)$")), QStringList{"enter"});
        clickUnder(player.view(), from);
        QTRY_VERIFY(!player.isFullscreen());
        QCOMPARE(rec.calls.filter(QRegularExpression("^(enter|leave)$")), (QStringList{"enter", "leave"}));
        player.stop();
    }

    // A touch on the full-screen picture that is cancelled while down is no tap when it lifts, whoever
    // cancels it: the client's touch cancel, or its tap rule ending every tracker's press. The next
    // tap leaves full screen.
    void aCancelledTouchOnTheFullScreenPictureIsNoTap_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::newRow("every tap tracker") << "trackers";
        QTest::newRow("the touch cancel") << "touch";
    }
    void aCancelledTouchOnTheFullScreenPictureIsNoTap()
    {
        QFETCH(QString, cancel);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        QVERIFY(playTone(player, "cancel.wav"));
        QWidget *picture = player.videoWidget();
        QTest::mouseClick(player.fullscreenButton(), Qt::LeftButton);
        QVERIFY(player.isFullscreen());
        const QPoint at(300, 200);
        QTest::mousePress(picture, Qt::LeftButton, {}, at);
        if (cancel == "trackers")
            ZorvTapTracker::cancelAll();
        else
            ZorvTouchCancel::cancel();
        QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents();
        QVERIFY(player.isFullscreen());
        QCOMPARE(rec.calls.filter(QRegularExpression("^(enter|leave)$")), QStringList{"enter"});
        QTest::mouseClick(picture, Qt::LeftButton, {}, at);
        QTRY_VERIFY(!player.isFullscreen());
        player.stop();
    }

    // Two taps in a quick pair on the bar's button leave full screen once: the second, on the same
    // button back in the view, reaches nothing while the picture goes. Then a tap there enters it.
    void aSecondTapWhileTheButtonLeavesFullScreenGoesNowhere()
    {
        QFMovieViewController player;
        QVERIFY(playTone(player, "pair.wav"));
        ZorvButton *button = player.fullscreenButton();
        QWidget *window = player.view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QPoint at = button->mapTo(window, button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(player.isFullscreen());
        QVERIFY(dismissalsDone());
        QCOMPARE(window->childAt(at), button);
        QWindow *handle = window->windowHandle();
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QVERIFY(!player.isFullscreen());
        QCOMPARE(window->childAt(at), button);
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QVERIFY(dismissalsDone());
        QCoreApplication::processEvents();
        QVERIFY(!player.isFullscreen());
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QVERIFY(player.isFullscreen());
        player.stop();
    }

    // A cloud audio file over the service: the address is asked and played to its end.
    void cloudAudioFileOverTheService()
    {
        ModelFixture::use(bob);
        auto file = listed("1002", "/音乐/", "A 调.wav");
        QVERIFY(file);
        QFMovieViewController player;
        Recorder rec;
        player.setDelegate(&rec);
        player.view();
        player.playWithFile(file);
        QTRY_COMPARE(rec.feedback.size(), 1);
        QVERIFY(rec.feedback[0].first);
        QVERIFY(rec.feedback[0].second.path().startsWith("/media/stream/"));
        QTRY_VERIFY_WITH_TIMEOUT(rec.calls.contains("end") || rec.calls.contains("error"), 30000);
        QVERIFY(rec.calls.contains("end"));
    }
};

QTEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
