#include "File.h"
#include "LogCapture.h"
#include "FileList.h"
#include "Mervale.h"
#include "MervaleSink.h"
#include "ModelFixture.h"
#include "ModelSamples.h"
#include "QFMusicPlayerCore.h"
#include "ZorvAudioSession.h"
#include "ZorvMultimedia.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

namespace {

// What the null sinks the players made kept, newest last.
struct Sinks {
    QList<std::shared_ptr<MervaleNullSink::Kept>> made;
    // Atomic, and the list sits behind a lock, because the factory may be called from a thread
    // other than the test's. The pace has no such guard, so set it before starting a player.
    std::atomic<bool> none{false};
    MervaleNullSink::Pace pace = MervaleNullSink::Pace::Clocked;
    QMutex lock;
    Sinks()
    {
        // The factory captures this object, so declare it ahead of the players in a test: they are
        // then destroyed first, and the destructor clears the factory before the captured pointer
        // goes stale.
        MervaleSink::setFactory([this]() -> std::unique_ptr<ZorvPcmOutput> {
            if (none)
                return nullptr;
            auto s = std::make_unique<MervaleNullSink>(pace, true);
            QMutexLocker l(&lock);
            // The record is shared, so a test can still read the samples after the player has
            // dropped its sink.
            made.append(s->kept());
            return s;
        });
    }
    ~Sinks() { MervaleSink::setFactory({}); }
    std::shared_ptr<MervaleNullSink::Kept> last()
    {
        QMutexLocker l(&lock);
        return made.isEmpty() ? nullptr : made.last();
    }
};

// The player's notifications, the thread they came on, and the states reported.
struct Heard {
    QObject context;
    QStringList names;
    QList<int> states;
    bool offMain = false;
    QObject *foreignObject = nullptr;
    // Subscribes to four notifications. The callbacks hold a pointer to this object, so it must
    // stay where it was built, and it must exist before start() or the first states are missed.
    explicit Heard(Mervale *player)
    {
        for (const char *name : {Mervale::kStatusChangedNotification, Mervale::kPlayErrorNotification,
                                 Mervale::kCannotPlayNotification, Mervale::kPlayDidEndNotification}) {
            ZorvNotificationCenter::defaultCenter().addObserver(
                &context, QString::fromLatin1(name), [this, player, name](const ZorvNotification &n) {
                    if (QThread::currentThread() != qApp->thread())
                        offMain = true;
                    // Notices about another player are remembered apart and do not count as this
                    // player's. The thread check comes earlier, so it covers those as well.
                    if (n.object.value<QObject *>() != player) {
                        foreignObject = n.object.value<QObject *>();
                        return;
                    }
                    names << QString::fromLatin1(name);
                    // Wrapping one side in a QByteArray compares the text; two plain char pointers
                    // would compare addresses. A notice without a state is stored as -1, which
                    // fails the order check.
                    if (QByteArray(name) == Mervale::kStatusChangedNotification)
                        states << n.userInfo.value(QString::fromLatin1(Mervale::kStateKey), -1).toInt();
                });
        }
    }
    int count(const char *name) const { return int(names.count(QString::fromLatin1(name))); }
};

// Whether the states appear in the order of the list (each at most once, any may be missing);
// buffering (6) may come and go between playing.
bool inOrder(const QList<int> &states, const QList<int> &order)
{
    // First drops state 6 and merges repeats, so playing, buffering, playing counts as one step.
    // For example 1, 3, 5, 6, 5, 8, 0 becomes 1, 3, 5, 8, 0, which fits the order 1 to 8 then 0.
    QList<int> run;
    for (int s : states)
        if (s != 6 && (run.isEmpty() || run.last() != s))
            run << s;
    qsizetype at = 0;
    for (int s : run) {
        // The search begins after the previous match, so a state that returns after a later one is
        // not found and the check fails.
        const qsizetype i = order.indexOf(s, at);
        if (i < 0)
            return false;
        at = i + 1;
    }
    return true;
}

// Skips the 44 bytes of a plain WAVE header: 12 for RIFF, 24 for the format chunk and 8 for the
// data chunk's own header.
QByteArray wavPcm(const QByteArray &wav)
{
    return wav.mid(44);
}

// Crossings of zero upwards per second in the middle of 16-bit mono samples.
double toneOf(const QByteArray &pcm, int rate)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    // Uses the middle half, leaving out the coder's delay at the start and the padding at the end.
    // At 8000 samples a second, one second of sound gives samples 2000 to 6000, or 0.5 s; 220
    // crossings there mean 440 Hz.
    const qsizetype from = n / 4;
    const qsizetype to = n * 3 / 4;
    int ups = 0;
    for (qsizetype i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0)
            ++ups;
    // With no samples this is 0 / 0.0, a NaN, and the caller's "less than 5" test then fails as it
    // should.
    return ups / (double(to - from) / rate);
}

} // namespace

class TestMervale : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    ModelFixture::Session bob;
    QTemporaryDir dir;

    // Writing a name a second time replaces the earlier content.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The file address alone is not enough: a player given a file URL without these two settings
    // reports a play error, as httpSchemesOnly shows.
    std::unique_ptr<Mervale> local(const QString &path)
    {
        auto m = std::make_unique<Mervale>(QUrl::fromLocalFile(path));
        m->setIsLocalMusic(true);
        m->setFilePath(path);
        return m;
    }
    // Finds the file by name in the user's folder listing, then asks for its audio details by node
    // id to get the stream address. An absent list or name gives an empty string, which callers
    // should check before use.
    QString streamOf(const QString &name)
    {
        const auto list = FileList::createFileListFromDictionary(
            fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1002"}, {"path", "/音乐/"}}));
        for (const auto &f : list ? list->mList : QList<std::shared_ptr<File>>())
            if (f->mName == name)
                return ModelFixture::data(fx->get("/file/getAudioDetail?onlyjson=1", {{"node", "1002:" + f->mNodeId}}))
                    .value("audioUrl")
                    .toString();
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        // Tests that change this factor restore the same 0.05, since it holds for the whole
        // process.
        ZorvTimeScale::setFactor(0.05);
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        QVERIFY(!bob.userId.isEmpty());
    }
    // Qt Test calls this before every data row as well, so a fault set by one row does not reach
    // the next, even if that row stopped early.
    void init()
    {
        fx->server.clearFaults();
        ModelFixture::use(bob);
    }

    void hints_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<quint32>("hint");
        QTest::newRow("mp3") << "mp3" << quint32(MervaleStreamParser::kMPG3);
        QTest::newRow("wav") << "wav" << quint32(MervaleStreamParser::kWAVE);
        QTest::newRow("aifc") << "aifc" << quint32(MervaleStreamParser::kAIFC);
        QTest::newRow("aiff") << "aiff" << quint32(MervaleStreamParser::kAIFF);
        QTest::newRow("m4a") << "m4a" << quint32(MervaleStreamParser::kM4AF);
        QTest::newRow("mp4") << "mp4" << quint32(MervaleStreamParser::kMP4F);
        QTest::newRow("caf") << "caf" << quint32(MervaleStreamParser::kCAFF);
        QTest::newRow("aac") << "aac" << quint32(MervaleStreamParser::kADTS);
        // The extension is matched with its case, so "MP3" falls to the same default as an empty
        // one.
        QTest::newRow("capitals") << "MP3" << quint32(MervaleStreamParser::kADTS);
        QTest::newRow("none") << "" << quint32(MervaleStreamParser::kADTS);
    }
    void hints()
    {
        QFETCH(QString, ext);
        QFETCH(quint32, hint);
        QCOMPARE(Mervale::hintForFileExtension(ext), hint);
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "No error.";
        QTest::newRow("1") << 1 << "Network connection failed";
        QTest::newRow("4") << 4 << "Parse bytes failed.";
        QTest::newRow("5") << 5 << "Open audio file stream failed.";
        QTest::newRow("7") << 7 << "No audio data found.";
        QTest::newRow("8") << 8 << "Audio queue creation failed.";
        QTest::newRow("14") << 14 << "Audio queue dispose failed.";
        QTest::newRow("16") << 16 << "Audio queue dispose failed.";
        QTest::newRow("19") << 19 << "Audio playback failed";
        QTest::newRow("21") << 21 << "Audio packets are larger than kAQDefaultBufSize.";
        // An unlisted code gets the general playback text, the same as code 19.
        QTest::newRow("other") << 77 << "Audio playback failed";
    }
    // Asking for the text has a side effect: code 7 also posts the cannot-play notification. The
    // listener is therefore set up before the call, and the events are processed before counting.
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        Mervale m(QUrl("http://127.0.0.1/a.mp3"));
        Heard heard(&m);
        QCOMPARE(m.stringForErrorCode(code), text);
        QCoreApplication::processEvents();
        // Only the text of 7 says that nothing can be played.
        QCOMPARE(heard.count(Mervale::kCannotPlayNotification), code == 7 ? 1 : 0);
    }

    // A WAVE file on the clocked null sink: the samples are the generator's, every state on the main
    // thread and in order, back to idle.
    void wavPlaysItsSamples_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("under 15 buffers") << 0.5;
        QTest::newRow("longer") << 3.0;
    }
    void wavPlaysItsSamples()
    {
        QFETCH(double, seconds);
        Sinks sinks;
        const QByteArray wav = ModelSamples::audio(seconds, 440);
        auto m = local(write("tone.wav", wav));
        Heard heard(m.get());
        m->start();
        // Waiting for playing comes first because a player that has not started is idle already,
        // and the next wait would pass at once.
        QTRY_VERIFY_WITH_TIMEOUT(heard.states.contains(Mervale::AS_PLAYING), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m->isIdle(), 10000);
        // The last state notice may arrive after isIdle() turns true, so it is waited for. On an
        // empty list the index is -1 and the default -1 is returned.
        QTRY_COMPARE(heard.states.value(heard.states.size() - 1, -1), int(Mervale::AS_INITIALIZED));
        QVERIFY(sinks.last());
        QCOMPARE(sinks.last()->sampleRate, 8000);
        QCOMPARE(sinks.last()->take(), wavPcm(wav));
        QCOMPARE(m->errorCode(), 0);
        QVERIFY(!heard.offMain);
        QVERIFY2(inOrder(heard.states, {1, 2, 3, 4, 5, 6, 7, 8, 0}), qPrintable(QString::number(heard.states.size())));
        QCOMPARE(heard.states.first(), int(Mervale::AS_STARTING_FILE_THREAD));
        // The flushing state is expected in the short row and must be absent from the longer one.
        QCOMPARE(heard.states.contains(Mervale::AS_FLUSHING_EOF), seconds < 1);
        // Packets without descriptions: the bit rate stays unknown and the duration near 0.
        QCOMPARE(m->calculatedBitRate(), double(Mervale::kUnknownBitRate));
        QVERIFY(m->duration() < 0.001);
        QCOMPARE(m->fileLength(), qint64(wav.size()));
        QCOMPARE(m->dataOffset(), qint64(44));
    }

    // An MP3 behind an ID3v2 tag: as many samples as were encoded (plus the coder's delay and its
    // last frame), of the same tone.
    void mp3PlaysItsTone()
    {
        Sinks sinks;
        QByteArray pcm;
        const QByteArray mp3 = ModelSamples::mp3(2.0, 330, 700, &pcm);
        auto m = local(write("tone.mp3", mp3));
        Heard heard(m.get());
        m->start();
        QTRY_VERIFY_WITH_TIMEOUT(heard.states.contains(Mervale::AS_PLAYING), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m->isIdle() && heard.states.last() == 0, 10000);
        QCOMPARE(m->errorCode(), 0);
        // The data starts right behind the tag, whose size of 700 bytes was passed to the
        // generator.
        QCOMPARE(m->dataOffset(), qint64(700));
        const QByteArray played = sinks.last()->take();
        const qsizetype frames = played.size() / 2;
        // No encoded sample may be lost, and at most three extra frames of 1152 samples, 3456 in
        // all, may be added.
        QVERIFY2(frames >= pcm.size() / 2 && frames <= pcm.size() / 2 + 3 * 1152, qPrintable(QString::number(frames)));
        QVERIFY(qAbs(toneOf(played, ModelSamples::kMp3Rate) - 330) < 5);
        QVERIFY(qAbs(m->duration() - 2.0) < 0.2);
        QVERIFY(qAbs(m->calculatedBitRate() - 64000) < 2000);
    }

    void garbageCannotPlay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        // The seed is fixed, so the noise is the same on each run. The mask clears bit 0x20, which
        // turns 0xff into 0xdf.
        QByteArray noise(20000, Qt::Uninitialized);
        QRandomGenerator rng(7);
        for (char &c : noise)
            c = char(rng.bounded(256) & 0xdf); // no 0xff byte: never a frame sync
        QTest::newRow("noise as mp3") << "noise.mp3" << noise << 7;
        QTest::newRow("empty mp3") << "empty.mp3" << QByteArray() << 7;
        QTest::newRow("text as wav") << "text.wav" << QByteArray(5000, 'a') << 4;
        // The bytes are a proper WAVE file; the extension is what makes this row fail, with the
        // error for opening the stream.
        QTest::newRow("other type") << "tone.ogg" << ModelSamples::audio(0.2, 440) << 5;
    }
    void garbageCannotPlay()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        Sinks sinks;
        auto m = local(write(name, bytes));
        Heard heard(m.get());
        m->start();
        QTRY_VERIFY_WITH_TIMEOUT(m->errorCode() != 0, 10000);
        QCOMPARE(m->errorCode(), error);
        QTRY_VERIFY(m->isIdle());
        // Of the errors in the table, only 7 is announced as cannot play; 4 and 5 show in the
        // error code alone.
        QTRY_COMPARE(heard.count(Mervale::kCannotPlayNotification), error == 7 ? 1 : 0);
        QVERIFY(!heard.states.contains(Mervale::AS_PLAYING));
        // A player that failed ends every later run at once.
        m->start();
        QTRY_VERIFY(m->isIdle());
        QCOMPARE(m->errorCode(), error);
    }

    void noSoundDevice()
    {
        Sinks sinks;
        // The factory now returns null, which the player reports as a failed queue creation.
        sinks.none = true;
        auto m = local(write("quiet.wav", ModelSamples::audio(0.5, 440)));
        m->start();
        QTRY_COMPARE(m->errorCode(), int(Mervale::AS_AUDIO_QUEUE_CREATION_FAILED));
        QTRY_VERIFY(m->isIdle());
    }

    // Without the multimedia module an MP3 has no decoder: the player fails as without a queue, with
    // its error line each time, and the module's absence is told once. PCM on a sink of its own still plays.
    void withoutMultimediaModule()
    {
        Sinks sinks;
        sinks.pace = MervaleNullSink::Pace::Immediate;
        // Held by pointer so the capture can be ended before the comparisons; the lines are copied
        // out first.
        auto log = std::make_unique<LogCapture>();
        ZorvMultimedia::setPluginFile(dir.filePath("no-such-dir/zorv_multimedia.so"));
        // A failing check returns from the function early, and the guard still restores the plugin
        // path for later tests.
        auto restore = qScopeGuard([] { ZorvMultimedia::setPluginFile(QString()); });
        for (int run = 0; run < 2; ++run) {
            auto m = local(write("tone.mp3", ModelSamples::mp3(0.5, 330)));
            m->start();
            QTRY_COMPARE(m->errorCode(), int(Mervale::AS_AUDIO_QUEUE_CREATION_FAILED));
            QTRY_VERIFY(m->isIdle());
        }
        auto wav = local(write("quiet.wav", ModelSamples::audio(0.2, 440)));
        Heard heard(wav.get());
        wav->start();
        // The list must be tested for being empty before last() is called, because the player is
        // idle before its first state arrives.
        QTRY_VERIFY_WITH_TIMEOUT(wav->isIdle() && !heard.states.isEmpty() && heard.states.last() == 0, 10000);
        QCOMPARE(wav->errorCode(), 0);
        const QStringList lines = log->lines();
        log.reset();
        // Two failed runs leave one line about the module but two queue errors.
        QCOMPARE(lines.filter("multimedia engine unavailable").size(), 1);
        QCOMPARE(lines.filter("Audio queue creation failed.").size(), 2);
    }

    // A file that cannot be opened is told through the play error notification, and the error code
    // stays 0.
    void missingFileIsAPlayError()
    {
        Sinks sinks;
        auto m = local(dir.filePath("absent.mp3"));
        Heard heard(m.get());
        m->start();
        QTRY_COMPARE(heard.count(Mervale::kPlayErrorNotification), 1);
        QTRY_VERIFY(m->isIdle());
        QCOMPARE(m->errorCode(), 0);
    }

    void pauseResumeAndStartCalls()
    {
        Sinks sinks;
        auto m = local(write("long.wav", ModelSamples::audio(20, 440)));
        // Pausing a player that was never started changes nothing.
        m->pause();
        QVERIFY(m->isIdle());
        m->start();
        QTRY_VERIFY_WITH_TIMEOUT(m->isPlaying(), 10000);
        m->start(); // nothing in state 5
        QVERIFY(m->isPlaying());
        m->pause();
        QCOMPARE(m->state(), int(Mervale::AS_PAUSED));
        const double at = m->progress();
        QTest::qWait(50);
        // Progress must stand still while paused: 50 ms of waiting may move it by less than 0.01
        // s.
        QVERIFY(qAbs(m->progress() - at) < 0.01);
        m->start(); // resumes
        QCOMPARE(m->state(), int(Mervale::AS_PLAYING));
        QTRY_VERIFY(m->progress() > at);
        // An interruption pauses it; its end resumes it.
        ZorvAudioSession::instance().beginInterruption();
        // No event loop runs between the interruption and this check, so the pause has to take
        // effect within the call; the same goes for the resume below.
        QCOMPARE(m->state(), int(Mervale::AS_PAUSED));
        ZorvAudioSession::instance().endInterruption();
        QCOMPARE(m->state(), int(Mervale::AS_PLAYING));
        m->stop();
        QVERIFY(m->isIdle());
    }

    // stop returns with the player idle from every state, also while the reading thread waits on
    // the buffers of a paused sink.
    void stopFromEachState_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("starting") << int(Mervale::AS_STARTING_FILE_THREAD);
        QTest::newRow("waiting for data") << int(Mervale::AS_WAITING_FOR_DATA);
        QTest::newRow("playing") << int(Mervale::AS_PLAYING);
        QTest::newRow("paused, reader blocked") << int(Mervale::AS_PAUSED);
        QTest::newRow("idle") << int(Mervale::AS_INITIALIZED);
    }
    void stopFromEachState()
    {
        QFETCH(int, state);
        Sinks sinks;
        std::unique_ptr<Mervale> m;
        if (state == Mervale::AS_WAITING_FOR_DATA) {
            const QString url = streamOf("E 调.mp3");
            QVERIFY(!url.isEmpty());
            // The server takes the request but does not answer, which holds the player in the
            // waiting state. The fault has to be in place before start().
            fx->server.setFault(QUrl(url).path(), {StandInFault::NoAnswer}, -1);
            m = std::make_unique<Mervale>(QUrl(url));
        } else {
            m = local(write("stop.wav", ModelSamples::audio(30, 440)));
        }
        Heard heard(m.get());
        if (state != Mervale::AS_INITIALIZED)
            m->start();
        if (state == Mervale::AS_WAITING_FOR_DATA)
            QTRY_COMPARE(m->state(), state);
        // A pause has an effect only once the player is playing, so the paused row passes through
        // that state first.
        if (state == Mervale::AS_PLAYING || state == Mervale::AS_PAUSED)
            QTRY_VERIFY_WITH_TIMEOUT(m->isPlaying(), 10000);
        if (state == Mervale::AS_PAUSED) {
            m->pause();
            QTest::qWait(ZorvTimeScale::scaledMs(1.0) + 20); // the reader fills every buffer and waits
        }
        m->stop();
        // Checked without waiting: stop() itself must not return before the player is idle.
        QVERIFY(m->isIdle());
        QCOMPARE(m->errorCode(), 0);
        // The idle and starting rows are left out, as their last reported state is not pinned
        // down; the others must end on 0.
        if (state != Mervale::AS_INITIALIZED && state != Mervale::AS_STARTING_FILE_THREAD)
            QTRY_COMPARE(heard.states.value(heard.states.size() - 1, -1), 0);
        fx->server.clearFaults();
    }

    // Over HTTP: an MP3 seek reopens the stream with "bytes=%ld-%ld" and progress goes on near
    // the time asked; the file plays to its end.
    void httpMp3SeekAndEnd()
    {
        Sinks sinks;
        // Slow enough for the seek to come while it plays. Once the last buffers are queued the
        // player is finishing and its progress stands still: the check falls before that.
        ZorvTimeScale::setFactor(0.2);
        auto restore = qScopeGuard([] { ZorvTimeScale::setFactor(0.05); });
        const QString url = streamOf("E 调.mp3");
        QVERIFY(url.startsWith("http://"));
        auto m = std::make_unique<Mervale>(QUrl(url));
        Heard heard(m.get());
        // Clears the record before the start, so the two requests counted later are the first one
        // and the seek's.
        fx->server.clearRequests();
        m->start();
        QTRY_VERIFY_WITH_TIMEOUT(m->isPlaying(), 10000);
        // The duration is worked out as data arrives, so it is waited for; the sample lasts about
        // 12 seconds.
        QTRY_VERIFY(m->duration() > 11.0);
        QVERIFY(m->duration() < 13.0);
        QVERIFY(!zorvHeaderValue(m->httpHeaders(), "Content-Length").isEmpty());
        const qint64 length = m->fileLength();
        m->seekToTime(4.0);
        QTRY_VERIFY_WITH_TIMEOUT(fx->server.requestsTo(QUrl(url).path()).size() == 2, 10000);
        const RecordedRequest again = fx->server.requestsTo(QUrl(url).path()).last();
        const QByteArray range = again.header("Range");
        // The range ends with the file length itself, not with the last byte's index.
        QVERIFY2(range.startsWith("bytes=") && range.endsWith("-" + QByteArray::number(length)), range.constData());
        // From "bytes=1000-3000", mid(6) leaves "1000-3000" and the first part gives 1000.
        const qint64 from = range.mid(6).split('-').first().toLongLong();
        // Seeking to 4 s of about 12 should land near a third of the file, between the quarter and
        // the half.
        QVERIFY(from > length / 4 && from < length / 2); // a third of the way in
        QTRY_VERIFY_WITH_TIMEOUT(m->isPlaying(), 10000);
        // The lower bound shows that progress counts from the time asked and not from zero after
        // the stream was reopened.
        QTRY_VERIFY(m->progress() >= 3.9);
        QVERIFY(m->progress() < 7.0);
        QTRY_VERIFY_WITH_TIMEOUT(m->isFinishing() || m->isIdle(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m->isIdle(), 10000);
        QCOMPARE(m->errorCode(), 0);
        // While it finished, progress said so; once idle it says nothing more.
        const int ends = heard.count(Mervale::kPlayDidEndNotification);
        m->progress();
        // Delivers anything the progress call may have posted, so that a late notice would show in
        // the count.
        QCoreApplication::processEvents();
        QCOMPARE(heard.count(Mervale::kPlayDidEndNotification), ends);
    }

    void httpSchemesOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.mp3";
        QTest::newRow("file") << "file:///tmp/a.mp3";
        QTest::newRow("user info") << "http://u:p@127.0.0.1/a.mp3";
    }
    void httpSchemesOnly()
    {
        QFETCH(QString, url);
        Sinks sinks;
        // The braces matter: with round brackets, Mervale m(QUrl(url)) would declare a function
        // instead of an object.
        Mervale m{QUrl(url)};
        Heard heard(&m);
        m.start();
        QTRY_COMPARE(heard.count(Mervale::kPlayErrorNotification), 1);
        QTRY_VERIFY(m.isIdle());
        // The address is refused before any request goes out.
        QVERIFY(fx->server.requestsTo(QUrl(url).path()).isEmpty());
    }

    void httpErrorStatus()
    {
        Sinks sinks;
        // A stream key the server does not know ends as missing audio data, in the error code.
        Mervale m{QUrl(fx->server.baseUrl() + "/media/stream/nosuchkey.mp3")};
        m.start();
        QTRY_COMPARE(m.errorCode(), int(Mervale::AS_AUDIO_DATA_NOT_FOUND));
        QTRY_VERIFY(m.isIdle());
    }

    // ---- the core

    void coreCreation()
    {
        // Creation returns null for a file that does not exist, an empty address and schemes other
        // than HTTP.
        QVERIFY(!QFMusicPlayerCore::createWithFilePath(dir.filePath("none.mp3")));
        QVERIFY(!QFMusicPlayerCore::createWithVodUrl(QString()));
        QVERIFY(!QFMusicPlayerCore::createWithVodUrl("ftp://h/a.mp3"));
        QVERIFY(!QFMusicPlayerCore::createWithVodUrl("file:///etc/passwd"));
        auto core = QFMusicPlayerCore::createWithVodUrl("http://127.0.0.1:1/音乐/A 调.mp3");
        QVERIFY(core);
        QCOMPARE(core->playURL(), QString("http://127.0.0.1:1/音乐/A 调.mp3"));
        // The core keeps the address as it was given, while its player holds the percent-encoded
        // form: the space becomes %20 and 调 becomes %E8%B0%83.
        QCOMPARE(core->mervale()->url().toEncoded(),
                 QByteArray("http://127.0.0.1:1/%E9%9F%B3%E4%B9%90/A%20%E8%B0%83.mp3"));
        auto file = QFMusicPlayerCore::createWithFilePath(write("core.wav", ModelSamples::audio(0.2, 440)));
        QVERIFY(file);
        QVERIFY(file->mervale()->isLocalMusic());
        // A core made from a file has no address to report.
        QVERIFY(file->playURL().isNull());
    }

    // A core re-posts its own player's failure with the address, lets the player go, and ignores
    // other players.
    void coreNotifications()
    {
        Sinks sinks;
        const QString url = fx->server.baseUrl() + "/media/stream/garbage.mp3";
        // The reply is 3000 equal bytes labelled as MPEG audio, so the request succeeds but no
        // frame can be found in it.
        fx->server.route("/media/stream/garbage.mp3",
                         [](const RecordedRequest &) { return StandInReply::raw(QByteArray(3000, 'z'), "audio/mpeg"); });
        auto core = QFMusicPlayerCore::createWithVodUrl(url);
        QObject context;
        QList<QVariant> cannot;
        ZorvNotificationCenter::defaultCenter().addObserver(
            &context, QString::fromLatin1(QFMusicPlayerCore::kCannotPlayNotification),
            [&](const ZorvNotification &n) { cannot << n.object; });
        // Another player's notice changes nothing.
        Mervale other(QUrl("http://127.0.0.1/x.mp3"));
        // Asking for the text of code 7 posts a cannot-play notice in the name of this other
        // player, with nothing played. The core must not pass it on or drop its own player.
        other.stringForErrorCode(7);
        QCoreApplication::processEvents();
        QVERIFY(cannot.isEmpty());
        QVERIFY(core->mervale());
        core->play();
        QTRY_COMPARE(cannot.size(), 1);
        QCOMPARE(cannot.first().toString(), url);
        QVERIFY(!core->mervale());
        QVERIFY(!core->isPlaying());
        // With its player gone the core is neither playing nor idle, so !isPlaying() must not be
        // read as idle.
        QVERIFY(!core->isIdle());
        fx->server.removeRoute("/media/stream/garbage.mp3");
    }

    void coreDurationAndProgress()
    {
        Sinks sinks;
        ZorvTimeScale::setFactor(0.2);
        auto restore = qScopeGuard([] { ZorvTimeScale::setFactor(0.05); });
        auto core = QFMusicPlayerCore::createWithFilePath(write("core.mp3", ModelSamples::mp3(10.0, 440)));
        QVERIFY(core);
        // Before playback nothing has been parsed, so the duration is 0.
        QCOMPARE(core->getDuration(), 0.0f);
        core->play();
        QTRY_VERIFY_WITH_TIMEOUT(core->getDuration() > 1.0f, 10000);
        const float d = core->getDuration();
        QVERIFY(qAbs(d - 10.0f) < 0.5f);
        QTRY_VERIFY(core->getProgress() > 0.5f);
        core->UnInit();
        // After UnInit the core still answers: progress repeats the same value and the duration
        // stays what it was while playing.
        const float p = core->getProgress();
        QCOMPARE(core->getProgress(), p);
        QCOMPARE(core->getDuration(), d);
        QVERIFY(!core->isPlaying());
        // Shutting down in the middle of a song does not count as having finished it.
        QVERIFY(!core->getIsFinished());
    }
};

QTEST_MAIN(TestMervale)
#include "tst_mervale.moc"
