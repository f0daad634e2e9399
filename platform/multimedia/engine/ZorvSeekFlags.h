#pragma once

// Qt Multimedia's GStreamer player seeks with the flush flag only, up to the length it knows. The
// MPEG-TS demuxer then starts a seek at the byte position of a few seconds before its target and opens
// its new segment at the first timestamp it meets there: the picture, the position and a later play land
// early, on a short stream at its very start. Once installed, every forward time seek that reaches an
// MPEG-TS demuxer is made accurate (the segment starts at the position asked for; what comes before it
// is decoded and dropped) and runs to the stream's end. Idempotent; after GStreamer has been initialised.
void zorvMakeStreamSeeksAccurate();
