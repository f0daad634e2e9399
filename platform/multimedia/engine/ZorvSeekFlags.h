#pragma once

// Qt Multimedia's GStreamer player seeks with the flush flag only, up to the length it knows. The
// MPEG-TS demuxer (GStreamer's "tsdemux") then starts a seek at the byte position of a few seconds
// before its target and opens its new segment at the first timestamp it meets there: the picture,
// the position and a later play land early, on a short stream at its very start.
//
// This acts only on the pipelines of the movie player's own QMediaPlayer objects: those whose
// elements were added while one of them was being called (see ZorvOwnPipelineCall), on the thread
// that called it. In such a pipeline each MPEG-TS demuxer's source pads get a probe that changes
// only the seeks Qt's player sends (flush alone, forward, a time to start at and one to stop at):
// each becomes accurate (the segment starts at the position asked for; what comes before it is
// decoded and dropped) and runs to the stream's end. The pipeline's URI decoder downloads a stream
// into a temporary file as it plays ("download" buffering), so that the demuxer reads it at will:
// reading as the HTTP source pushes, it turned a flushing seek into a seek of the source, whose
// flush could come after the demuxer had already sent its new segment, and the data that followed
// had none (the picture of the seek never came). Other pipelines of the process and other seeks
// are left as they are. Idempotent; after GStreamer has been initialised.
void zorvMakeStreamSeeksAccurate();

// While one lives on a thread, the bins that get elements on that thread belong to the movie
// player: hold one around every call into its QMediaPlayer (construction included). Around
// setSource, SettingSource: the seek to the start that Qt's player sends its pipeline as it
// starts it (flush alone, forward, in time, from 0 to a set end) is dropped at the pipeline's
// sinks, since that seek can deadlock with the demuxer's streaming thread (see dropStartingSeek);
// every other seek passes.
class ZorvOwnPipelineCall
{
public:
    enum Call { OtherCall, SettingSource };
    explicit ZorvOwnPipelineCall(Call call = OtherCall);
    ~ZorvOwnPipelineCall();
    ZorvOwnPipelineCall(const ZorvOwnPipelineCall &) = delete;
    ZorvOwnPipelineCall &operator=(const ZorvOwnPipelineCall &) = delete;

private:
    bool mSettingSource;
};

// For the whole process, not only the player: GLib's shared thread pool keeps no idle threads, so
// a pipeline's streaming threads end when it goes, instead of idling until a timer of the pool's
// own ends them at any later moment (also while the process exits). GStreamer's default task pool
// takes its threads from that shared pool, and GLib has no pool of its own for one pipeline.
// Idempotent.
void zorvEndIdleStreamingThreads();
