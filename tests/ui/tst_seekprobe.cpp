/*
 * Runs real GStreamer pipelines on a short generated clip to check which seeks and decoders
 * zorvMakeStreamSeeksAccurate() affects. It is called once, before the first pipeline is built; a
 * pipeline counts as the player's when it is put together while a ZorvOwnPipelineCall object is
 * alive. The seek tests bring a Pipeline to PAUSED, note a counter, send one seek and read from
 * the probe on the sink's pad what arrived there. The last test needs no data flow and only reads
 * a property of the decoder.
 */
#include "VideoWriter.h"
#include "ZorvSeekFlags.h"

#include <QTemporaryDir>
#include <QtTest>

#include <gst/gst.h>

#include <atomic>

namespace {

// GStreamer counts time in nanoseconds. The 64-bit type matters: 3 * kSecond is 3000000000, too
// much for a 32-bit int.
constexpr gint64 kSecond = GST_SECOND;

// A pipeline that reads an MPEG-TS file through the demuxer into a sink, and the end of the last
// segment that reached the sink.
struct Pipeline {
    GstElement *pipeline = nullptr;
    // Atomic because the probe can write these on a streaming thread while the test thread reads
    // them.
    std::atomic<gint64> segmentStop{0};
    std::atomic<int> segments{0};
    std::atomic<int> flushes{0}; // flush-starts that reached the sink

    explicit Pipeline(const QString &file)
    {
        // The quotes keep a path with spaces in one piece. The video/mpeg filter picks the
        // demuxer's video stream, and sync=false lets the sink take buffers without waiting for
        // the clock.
        const QByteArray description = "filesrc location=\"" + QFile::encodeName(file)
            + "\" ! tsdemux ! video/mpeg ! fakesink name=sink sync=false";
        GError *error = nullptr;
        pipeline = gst_parse_launch(description.constData(), &error);
        // gst_parse_launch can set an error and still return a pipeline, so the two are checked
        // apart. A null pipeline is left for the tests' QVERIFY to catch.
        if (error) {
            qWarning("pipeline: %s", error->message);
            g_error_free(error);
        }
        if (!pipeline)
            return;
        GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        GstPad *pad = gst_element_get_static_pad(sink, "sink");
        // Flush events have to be asked for by name, as the downstream event mask does not include
        // them. The probe holds a bare `this`, so the object must not move while the pipeline
        // runs.
        gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          segmentSeen, this, nullptr);
        // Both lookups returned a reference of their own. The pad and its probe live on in the
        // pipeline.
        gst_object_unref(pad);
        gst_object_unref(sink);
    }
    ~Pipeline()
    {
        if (!pipeline)
            return;
        // Going to NULL stops the streaming threads, so that no probe call can reach this object
        // once it is gone.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }

    bool paused()
    {
        // The change to PAUSED usually finishes later, when the sink has its first buffer. The
        // second call waits up to 20 seconds for that; running out of time counts as failure.
        return gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE
            && gst_element_get_state(pipeline, nullptr, nullptr, 20 * kSecond) == GST_STATE_CHANGE_SUCCESS;
    }

    static GstPadProbeReturn segmentSeen(GstPad *, GstPadProbeInfo *info, gpointer self)
    {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START)
            ++static_cast<Pipeline *>(self)->flushes;
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            // Points into the event and is not owned, so the value needed is copied out at once.
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event, &segment);
            // Stored before the counter goes up: a test waits for the counter and then reads the
            // stop, and in the other order it could read the old one. A segment without an end
            // holds GST_CLOCK_TIME_NONE, which becomes -1 here.
            static_cast<Pipeline *>(self)->segmentStop = gint64(segment->stop);
            ++static_cast<Pipeline *>(self)->segments;
        }
        return GST_PAD_PROBE_OK;
    }
};

} // namespace

// The movie player's seek mend, on pipelines made here: it changes only the seeks Qt's player sends
// in the player's own pipelines.
class TestSeekProbe : public QObject
{
    Q_OBJECT
    QTemporaryDir mDir;
    QString mStream;

private Q_SLOTS:
    void initTestCase()
    {
        zorvMakeStreamSeeksAccurate();
        mStream = mDir.filePath("clip.ts");
        VideoWriter::Clip clip;
        // Long enough for the seeks to 1 s and the stops at 2 s to fall inside the clip.
        clip.seconds = 3;
        clip.hz = 0;
        QString error;
        QVERIFY2(VideoWriter::write(clip, VideoWriter::Container::MpegTs, mStream, &error), qPrintable(error));
    }

    void onlyThePlayersSeeks_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("stop"); // the end of the segment after the seek; -1: none
        // All three rows ask for 1 s to 2 s. Only here does the end vanish, so the segment runs on
        // (-1); the others keep 2 s.
        QTest::newRow("the player's seek, in its pipeline") << true << int(GST_SEEK_FLAG_FLUSH) << qint64(-1);
        QTest::newRow("the same seek, in another pipeline") << false << int(GST_SEEK_FLAG_FLUSH) << qint64(2 * kSecond);
        QTest::newRow("a key-unit seek, in the player's pipeline")
            << true << int(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT) << qint64(2 * kSecond);
    }
    void onlyThePlayersSeeks()
    {
        QFETCH(bool, own);
        QFETCH(int, flags);
        QFETCH(qint64, stop);
        std::unique_ptr<Pipeline> p;
        if (own) {
            // Alive only while the pipeline is built. It is gone by the time of the seek, so the
            // pipeline must be known by how it was made.
            const ZorvOwnPipelineCall call;
            p = std::make_unique<Pipeline>(mStream);
        } else {
            p = std::make_unique<Pipeline>(mStream);
        }
        QVERIFY(p->pipeline);
        QVERIFY(p->paused());
        // Reaching PAUSED has already brought a segment to the sink, so only a rise above this
        // count shows the seek's own.
        const int before = p->segments;
        QVERIFY(gst_element_seek(p->pipeline, 1.0, GST_FORMAT_TIME, GstSeekFlags(flags), GST_SEEK_TYPE_SET, kSecond,
                                 GST_SEEK_TYPE_SET, 2 * kSecond));
        QVERIFY(gst_element_get_state(p->pipeline, nullptr, nullptr, 20 * kSecond) == GST_STATE_CHANGE_SUCCESS);
        QTRY_VERIFY(p->segments > before);
        QCOMPARE(qint64(p->segmentStop), stop);
    }

    // While a source is being set, the seek to the start that Qt's player sends then is dropped at the
    // sinks of the player's pipeline, and only that one: a flushing seek that was not dropped has
    // flushed the pipeline by the time it returns.
    void onlyTheStartingSeekDropped_data()
    {
        QTest::addColumn<bool>("settingSource");
        QTest::addColumn<int>("flags");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<int>("stopType");
        QTest::addColumn<qint64>("stop");
        QTest::addColumn<bool>("dropped");
        const int set = GST_SEEK_TYPE_SET;
        const int flush = GST_SEEK_FLAG_FLUSH;
        // The first two rows are dropped, with a stop of 3 s or of 0. Each later row changes one
        // thing in the first: the scope, a flag, the stop type or the start.
        QTest::newRow("the starting seek, the length known") << true << flush << qint64(0) << set << qint64(3 * kSecond) << true;
        QTest::newRow("the starting seek, no length known") << true << flush << qint64(0) << set << qint64(0) << true;
        QTest::newRow("the same seek, outside a source change")
            << false << flush << qint64(0) << set << qint64(3 * kSecond) << false;
        QTest::newRow("to the start, key unit") << true << int(flush | GST_SEEK_FLAG_KEY_UNIT) << qint64(0) << set
                                                << qint64(3 * kSecond) << false;
        QTest::newRow("to the start, accurate") << true << int(flush | GST_SEEK_FLAG_ACCURATE) << qint64(0) << set
                                                << qint64(3 * kSecond) << false;
        QTest::newRow("to the start, no end") << true << flush << qint64(0) << int(GST_SEEK_TYPE_NONE) << qint64(-1)
                                              << false;
        QTest::newRow("to another position") << true << flush << qint64(kSecond) << set << qint64(3 * kSecond) << false;
    }
    void onlyTheStartingSeekDropped()
    {
        QFETCH(bool, settingSource);
        QFETCH(int, flags);
        QFETCH(qint64, start);
        QFETCH(int, stopType);
        QFETCH(qint64, stop);
        QFETCH(bool, dropped);
        std::unique_ptr<Pipeline> p;
        {
            const ZorvOwnPipelineCall call;
            p = std::make_unique<Pipeline>(mStream);
        }
        QVERIFY(p->pipeline);
        QVERIFY(p->paused());
        const int before = p->flushes;
        {
            // Must outlive the seek call, because here the kind of call under way decides. The
            // pipeline itself is the player's in every row.
            const ZorvOwnPipelineCall call(settingSource ? ZorvOwnPipelineCall::SettingSource
                                                         : ZorvOwnPipelineCall::OtherCall);
            // Has to return true for a dropped seek as well, so the sender does not notice the
            // drop.
            QVERIFY(gst_element_seek(p->pipeline, 1.0, GST_FORMAT_TIME, GstSeekFlags(flags), GST_SEEK_TYPE_SET, start,
                                     GstSeekType(stopType), stop));
        }
        QCOMPARE(p->flushes > before, !dropped);
        QVERIFY(gst_element_get_state(p->pipeline, nullptr, nullptr, 20 * kSecond) == GST_STATE_CHANGE_SUCCESS);
    }

    // The player's URI decoder downloads what it streams; another pipeline's is left as it is.
    void onlyThePlayersDecoderDownloads_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("the player's pipeline") << true;
        QTest::newRow("another pipeline") << false;
    }
    void onlyThePlayersDecoderDownloads()
    {
        QFETCH(bool, own);
        GstElement *pipeline = gst_pipeline_new(nullptr);
        GstElement *decoder = gst_element_factory_make("uridecodebin", nullptr);
        QVERIFY(pipeline && decoder);
        if (own) {
            const ZorvOwnPipelineCall call;
            // Both elements were made outside the scope; adding the decoder to the bin inside it
            // is what counts.
            gst_bin_add(GST_BIN(pipeline), decoder);
        } else {
            gst_bin_add(GST_BIN(pipeline), decoder);
        }
        // A gboolean is an int, and g_object_get writes that many bytes, so a bool would be too
        // small.
        gboolean download = FALSE;
        g_object_get(decoder, "download", &download, nullptr);
        // The bin took over the decoder's floating reference, so this frees both. It comes before
        // QCOMPARE, which returns from the function when it fails.
        gst_object_unref(pipeline);
        QCOMPARE(bool(download), own);
    }
};

// Gives a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSeekProbe)
#include "tst_seekprobe.moc"
