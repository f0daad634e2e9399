#include "ZorvSeekFlags.h"

#include <gst/gst.h>

#include <cstring>
#include <mutex>

namespace {

// An upstream probe on a demuxer's source pad. A forward time seek is replaced by the same seek (same
// sequence number, so the demuxer still handles it once for all its pads) with the accurate flag and
// no end: Qt passes the length it knows as the end, which on such a stream is the demuxer's estimate
// from its bit rate. It moves while the stream is read and is 0 once a seek has flushed it; as the end
// it cut playback short of the stream's own, or made the seek fail (an end before its start).
GstPadProbeReturn accurateSeek(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
        return GST_PAD_PROBE_OK;
    gdouble rate = 1;
    GstFormat format = GST_FORMAT_UNDEFINED;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    GstSeekType startType = GST_SEEK_TYPE_NONE;
    GstSeekType stopType = GST_SEEK_TYPE_NONE;
    gint64 start = 0;
    gint64 stop = 0;
    gst_event_parse_seek(event, &rate, &format, &flags, &startType, &start, &stopType, &stop);
    if (format != GST_FORMAT_TIME || startType != GST_SEEK_TYPE_SET || rate <= 0)
        return GST_PAD_PROBE_OK;
    if ((flags & GST_SEEK_FLAG_ACCURATE) && stopType == GST_SEEK_TYPE_NONE)
        return GST_PAD_PROBE_OK;
    GstEvent *mended = gst_event_new_seek(rate, format, GstSeekFlags(flags | GST_SEEK_FLAG_ACCURATE), startType,
                                          start, GST_SEEK_TYPE_NONE, -1);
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

// Any bin's "element-added": an MPEG-TS demuxer gets the probe on each source pad it makes.
gboolean elementAdded(GSignalInvocationHint *, guint count, const GValue *values, gpointer)
{
    if (count < 2)
        return TRUE;
    auto *element = static_cast<GstElement *>(g_value_get_object(&values[1]));
    GstElementFactory *factory = element ? gst_element_get_factory(element) : nullptr;
    if (factory && std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "tsdemux") == 0)
        g_signal_connect(element, "pad-added", G_CALLBACK(demuxerPadAdded), nullptr);
    return TRUE; // stays installed
}

std::once_flag gInstalled;

} // namespace

void zorvMakeStreamSeeksAccurate()
{
    std::call_once(gInstalled, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // A pipeline's streaming threads end when it goes, instead of idling in GLib's pool until a
        // timer of their own ends them at any later moment (also while the process exits).
        g_thread_pool_set_max_unused_threads(0);
        // The class holds the signal once it has been made.
        gpointer binClass = g_type_class_ref(GST_TYPE_BIN);
        const guint signal = g_signal_lookup("element-added", GST_TYPE_BIN);
        if (signal)
            g_signal_add_emission_hook(signal, 0, elementAdded, nullptr, nullptr);
        g_type_class_unref(binClass);
    });
}
