#include "ZorvSeekFlags.h"

#include <gst/gst.h>

#include <cstring>
#include <mutex>

namespace {

// Set on a bin that got an element during a call of the movie player.
GQuark ownBinQuark()
{
    static const GQuark quark = g_quark_from_static_string("zorv-movie-player-bin");
    return quark;
}

thread_local int tOwnCalls = 0;
thread_local int tSourceCalls = 0;

bool insideOwnPipeline(GstObject *object)
{
    // A parent is held while it is looked at: the element may be taken out of its bin meanwhile.
    GstObject *at = GST_OBJECT(gst_object_ref(object));
    while (at) {
        if (g_object_get_qdata(G_OBJECT(at), ownBinQuark())) {
            gst_object_unref(at);
            return true;
        }
        GstObject *parent = gst_object_get_parent(at);
        gst_object_unref(at);
        at = parent;
    }
    return false;
}

struct Seek {
    gdouble rate = 1;
    GstFormat format = GST_FORMAT_UNDEFINED;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    GstSeekType startType = GST_SEEK_TYPE_NONE;
    gint64 start = 0;
    GstSeekType stopType = GST_SEEK_TYPE_NONE;
    gint64 stop = 0;

    explicit Seek(GstEvent *event)
    {
        gst_event_parse_seek(event, &rate, &format, &flags, &startType, &start, &stopType, &stop);
    }
    // One that Qt's player sends, which the demuxer lands early on: flush alone, forward, in time,
    // from a position to a set end.
    bool isPlayerSeek() const
    {
        return format == GST_FORMAT_TIME && rate > 0 && flags == GST_SEEK_FLAG_FLUSH && startType == GST_SEEK_TYPE_SET
            && stopType == GST_SEEK_TYPE_SET;
    }
    // The one Qt's player sends as it starts a new source: its seek, to the start (the end is the
    // length it knows then, 0 while it knows none).
    bool isStartingSeek() const { return isPlayerSeek() && start == 0; }
};

// An upstream probe on a demuxer's source pad. The player's seek is replaced by the same seek (same
// sequence number, so the demuxer still handles it once for all its pads) with the accurate flag and
// no end: Qt passes the length it knows as the end, which on such a stream is the demuxer's estimate
// from its bit rate. It moves while the stream is read and is 0 once a seek has flushed it; as the end
// it cut playback short of the stream's own, or made the seek fail (an end before its start).
GstPadProbeReturn accurateSeek(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
        return GST_PAD_PROBE_OK;
    const Seek seek(event);
    if (!seek.isPlayerSeek())
        return GST_PAD_PROBE_OK;
    GstEvent *mended = gst_event_new_seek(seek.rate, seek.format, GstSeekFlags(seek.flags | GST_SEEK_FLAG_ACCURATE),
                                          seek.startType, seek.start, GST_SEEK_TYPE_NONE, -1);
    gst_event_set_seqnum(mended, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = mended;
    return GST_PAD_PROBE_OK;
}

void demuxerPadAdded(GstElement *, GstPad *pad, gpointer)
{
    if (GST_PAD_IS_SRC(pad))
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, accurateSeek, nullptr, nullptr);
}

// Handed a new source, Qt's player sets its pipeline going towards paused and at once seeks it to
// the start. That seek travels up from each sink with the sinks' state locks held, and a demuxer
// takes its stream lock to handle it; meanwhile the demuxer's streaming thread, announcing its new
// pad with that stream lock held, has the player link an output and set the output's state, which
// waits for a state lock the seek holds. A pipeline that starts is at its start already: that seek
// is dropped as it leaves a sink. Only that one: any other seek sent meanwhile on that thread (in
// bytes, with other flags, backwards, or to another position) goes on.
GstPadProbeReturn dropStartingSeek(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (tSourceCalls == 0 || !event || GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
        return GST_PAD_PROBE_OK;
    return Seek(event).isStartingSeek() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

void probeSinkPads(GstElement *sink)
{
    GstIterator *pads = gst_element_iterate_sink_pads(sink);
    GValue item = G_VALUE_INIT;
    static const GQuark probed = g_quark_from_static_string("zorv-starting-seek-probe");
    while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
        // A sink moved from one bin to another is added again: one probe a pad.
        auto *pad = GST_PAD(g_value_get_object(&item));
        if (!g_object_get_qdata(G_OBJECT(pad), probed)) {
            g_object_set_qdata(G_OBJECT(pad), probed, GINT_TO_POINTER(1));
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, dropStartingSeek, nullptr, nullptr);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
}

// Every bin's "element-added": during a call of the player the bin becomes its own; inside one of
// its bins, a URI decoder downloads what it streams, an MPEG-TS demuxer gets the probe on each
// source pad it makes and a sink the one on its sink pads.
gboolean elementAdded(GSignalInvocationHint *, guint count, const GValue *values, gpointer)
{
    if (count < 2)
        return TRUE;
    auto *bin = static_cast<GstObject *>(g_value_get_object(&values[0]));
    auto *element = static_cast<GstElement *>(g_value_get_object(&values[1]));
    if (!bin || !element)
        return TRUE;
    if (tOwnCalls > 0)
        g_object_set_qdata(G_OBJECT(bin), ownBinQuark(), GINT_TO_POINTER(1));
    GstElementFactory *factory = gst_element_get_factory(element);
    const char *kind = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
    if (std::strcmp(kind, "uridecodebin") == 0 && insideOwnPipeline(bin)
        && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "download"))
        g_object_set(element, "download", TRUE, nullptr);
    if (std::strcmp(kind, "tsdemux") == 0 && insideOwnPipeline(bin))
        g_signal_connect(element, "pad-added", G_CALLBACK(demuxerPadAdded), nullptr);
    if (!GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK) && insideOwnPipeline(bin))
        probeSinkPads(element);
    return TRUE; // stays installed
}

std::once_flag gInstalled;
std::once_flag gIdleThreads;

} // namespace

ZorvOwnPipelineCall::ZorvOwnPipelineCall(Call call)
    : mSettingSource(call == SettingSource)
{
    ++tOwnCalls;
    if (mSettingSource)
        ++tSourceCalls;
}

ZorvOwnPipelineCall::~ZorvOwnPipelineCall()
{
    --tOwnCalls;
    if (mSettingSource)
        --tSourceCalls;
}

void zorvMakeStreamSeeksAccurate()
{
    std::call_once(gInstalled, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // The class holds the signal once it has been made.
        gpointer binClass = g_type_class_ref(GST_TYPE_BIN);
        const guint signal = g_signal_lookup("element-added", GST_TYPE_BIN);
        if (signal)
            g_signal_add_emission_hook(signal, 0, elementAdded, nullptr, nullptr);
        g_type_class_unref(binClass);
    });
}

void zorvEndIdleStreamingThreads()
{
    std::call_once(gIdleThreads, [] { g_thread_pool_set_max_unused_threads(0); });
}
