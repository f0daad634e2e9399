/*
 * Draws numbered pictures, encodes them with an optional sine tone into an MP4 or MPEG-TS file,
 * and keeps the bytes for later calls. cached() looks in memory first, then turns to readOrMake(),
 * which reads the kept file or has write() make it; write() asks frame() for one picture at a
 * time. The libraries fix the order inside write(): encoders and streams, file, header, frames,
 * flush, trailer. Calls share the memory cache, guarded by one mutex.
 */
#include "VideoWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <functional>
#include <memory>

namespace {

constexpr int kAudioRate = 44100;
// Bumped whenever the pictures or the encoding change, so that cached samples are made again.
constexpr int kVersion = 1;

// The overload for the pointer's type picks the matching free function, so another libav type held
// in Owned needs its own overload here.
struct Deleters {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
    void operator()(AVFrame *f) const { av_frame_free(&f); }
    void operator()(AVPacket *p) const { av_packet_free(&p); }
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleters>;

// Owns the muxer context and, through it, the streams and the open file, so an early return from
// write() closes and frees them. The file itself stays on disk.
struct Output {
    AVFormatContext *oc = nullptr;
    ~Output()
    {
        if (!oc)
            return;
        // Must come before the context is freed, because pb is reached through it.
        if (oc->pb && !(oc->oformat->flags & AVFMT_NOFILE))
            avio_closep(&oc->pb);
        avformat_free_context(oc);
    }
};

// One encoder with its reused frame and its position. stream is borrowed from the format context.
// For video next and total count pictures, for sound they count samples.
struct Track {
    Owned<AVCodecContext> codec;
    AVStream *stream = nullptr;
    Owned<AVFrame> frame;
    qint64 next = 0; // pts of the next frame, in the codec's time base
    qint64 total = 0;
    bool flushed = false;
};

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Sends frame (nullptr: the end) to the track's encoder and writes out what it gives.
bool encode(AVFormatContext *oc, Track &t, AVFrame *frame, AVPacket *packet)
{
    if (avcodec_send_frame(t.codec.get(), frame) < 0)
        return false;
    // One frame may yield no packet or several, so this drains the encoder until it wants more
    // input (EAGAIN) or, after the nullptr frame, has nothing left (EOF).
    for (;;) {
        const int r = avcodec_receive_packet(t.codec.get(), packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // The muxer may have replaced the stream's time base when the header was written. With a
        // 1/90000 base, picture 1 at 25 fps goes from pts 1 to 3600.
        av_packet_rescale_ts(packet, t.codec->time_base, t.stream->time_base);
        packet->stream_index = t.stream->index;
        if (av_interleaved_write_frame(oc, packet) < 0)
            return false;
    }
}

// Opens an encoder and adds its stream to oc. setUp fills in the settings before the encoder is
// opened, as they are fixed from then on. Returns nullptr on failure, leaving *stream untouched.
Owned<AVCodecContext> openEncoder(AVFormatContext *oc, AVCodecID id, const std::function<void(AVCodecContext *)> &setUp,
                                  AVStream **stream)
{
    const AVCodec *codec = avcodec_find_encoder(id);
    if (!codec)
        return nullptr;
    Owned<AVCodecContext> c(avcodec_alloc_context3(codec));
    if (!c)
        return nullptr;
    setUp(c.get());
    // Such containers keep the codec headers once in the file header, not in the packets; the
    // encoder has to know this before it is opened.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return nullptr;
    AVStream *st = avformat_new_stream(oc, nullptr);
    // Copied after opening, so that the header data the encoder produced goes along.
    if (!st || avcodec_parameters_from_context(st->codecpar, c.get()) < 0)
        return nullptr;
    st->time_base = c->time_base;
    *stream = st;
    return c;
}

} // namespace

QImage VideoWriter::frame(const Clip &clip, int index)
{
    const int w = clip.size.width();
    const int h = clip.size.height();
    // write() computes its picture count the same way; the two must agree for the bar to be full
    // on the last picture.
    const int frames = qMax(1, int(clip.seconds * clip.fps));
    QImage image(clip.size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor::fromHsv((clip.seed * 53) % 360, 140, 230));
    sky.setColorAt(1, QColor::fromHsv((clip.seed * 53 + 120) % 360, 200, 110));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A ball that crosses the picture once over the clip, over a bar that fills as it plays (no text:
    // the stand-in runs without a font database).
    const double t = double(index) / frames;
    const int r = qMax(4, h / 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 160));
    // The centre stays a radius away from the side edges. At 320x240 r is 30, so x runs from 30
    // towards 290, and halfway (t = 0.5) the ball is at 160, 120.
    p.drawEllipse(QPointF(r + t * (w - 2 * r), h / 2.0 + qSin(t * 2 * M_PI) * h / 4.0), r, r);
    const int bar = qMax(2, h / 30);
    p.fillRect(QRectF(0, h - 2 * bar, w, bar), QColor(0, 0, 0, 90));
    p.fillRect(QRectF(0, h - 2 * bar, w * double(index + 1) / frames, bar), Qt::white);
    // The return value is taken before the painter's destructor would run, so painting is ended by
    // hand.
    p.end();
    return image;
}

bool VideoWriter::write(const Clip &clip, Container container, const QString &path, QString *error)
{
    // YUV420P halves the colour planes both ways, so odd sizes are rounded down to even: 321
    // becomes 320.
    const int w = clip.size.width() & ~1;
    const int h = clip.size.height() & ~1;
    if (w < 16 || h < 16 || clip.fps < 1 || clip.seconds <= 0)
        return fail(error, QStringLiteral("bad clip"));
    av_log_set_level(AV_LOG_ERROR); // the encoders' statistics are no news
    const QByteArray file = QFile::encodeName(path);
    Output out;
    if (avformat_alloc_output_context2(&out.oc, nullptr, container == Container::Mp4 ? "mp4" : "mpegts",
                                       file.constData()) < 0 || !out.oc)
        return fail(error, QStringLiteral("no muxer"));

    Track video;
    video.codec = openEncoder(out.oc, AV_CODEC_ID_MPEG4, [&](AVCodecContext *c) {
        c->width = w;
        c->height = h;
        // One tick per picture, which lets the picture number serve as pts.
        c->time_base = AVRational{1, clip.fps};
        c->framerate = AVRational{clip.fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = clip.fps;
        // Without B-frames the packets leave in display order.
        c->max_b_frames = 0;
        // An eighth of a bit per pixel: 320x240 at 25 fps gives 240000 bit/s. Widened first so
        // that the product does not overflow an int.
        c->bit_rate = qint64(w) * h * clip.fps / 8;
    }, &video.stream);
    if (!video.codec)
        return fail(error, QStringLiteral("no MPEG-4 encoder"));
    video.total = qMax(1, int(clip.seconds * clip.fps));
    video.frame.reset(av_frame_alloc());
    video.frame->format = AV_PIX_FMT_YUV420P;
    video.frame->width = w;
    video.frame->height = h;
    if (av_frame_get_buffer(video.frame.get(), 0) < 0)
        return fail(error, QStringLiteral("no picture buffer"));

    Track audio;
    // Without a tone audio.codec stays null, and the later steps test it before touching the sound
    // track.
    if (clip.hz > 0) {
        audio.codec = openEncoder(out.oc, AV_CODEC_ID_AAC, [&](AVCodecContext *c) {
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = kAudioRate;
            av_channel_layout_default(&c->ch_layout, 1);
            c->bit_rate = 64000;
            c->time_base = AVRational{1, kAudioRate};
        }, &audio.stream);
        if (!audio.codec)
            return fail(error, QStringLiteral("no AAC encoder"));
        audio.total = qint64(clip.seconds * kAudioRate);
        audio.frame.reset(av_frame_alloc());
        audio.frame->format = AV_SAMPLE_FMT_FLTP;
        audio.frame->sample_rate = kAudioRate;
        av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout);
        // A frame_size of 0 means the encoder takes any length; otherwise each frame must have
        // exactly that many samples.
        audio.frame->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
        if (av_frame_get_buffer(audio.frame.get(), 0) < 0)
            return fail(error, QStringLiteral("no sound buffer"));
    }

    // Opened only now, so a missing encoder leaves no file behind.
    if (!(out.oc->oformat->flags & AVFMT_NOFILE) && avio_open(&out.oc->pb, file.constData(), AVIO_FLAG_WRITE) < 0)
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    if (avformat_write_header(out.oc, nullptr) < 0)
        return fail(error, QStringLiteral("cannot write the header"));

    // Same size on both sides: only the pixel format changes. RGB32 is laid out like
    // QImage::Format_RGB32.
    Owned<SwsContext> scale(sws_getContext(w, h, AV_PIX_FMT_RGB32, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr));
    Owned<AVPacket> packet(av_packet_alloc());
    if (!scale || !packet)
        return fail(error, QStringLiteral("out of memory"));

    // Pictures and sound interleaved by time, each written when it is the earlier one.
    for (;;) {
        const bool moreVideo = video.next < video.total;
        const bool moreAudio = audio.codec && audio.next < audio.total;
        if (!moreVideo && !moreAudio)
            break;
        // Ties go to the picture. At 25 fps with 1024-sample sound frames the order starts:
        // picture 0, sound 0, sound 1024 (23 ms), picture 1 (40 ms), sound 2048 (46 ms).
        const bool pictureFirst = moreVideo
            && (!moreAudio
                || av_compare_ts(video.next, video.codec->time_base, audio.next, audio.codec->time_base) <= 0);
        if (pictureFirst) {
            // The encoder may still hold a reference to the last buffer; this gives the frame a
            // fresh one in that case.
            if (av_frame_make_writable(video.frame.get()) < 0)
                return fail(error, QStringLiteral("picture buffer busy"));
            // frame() draws at the clip's own size, which may be odd, hence the scaling to the
            // even one.
            const QImage picture = frame(clip, int(video.next)).scaled(w, h);
            const uint8_t *src[1] = {picture.constBits()};
            const int stride[1] = {int(picture.bytesPerLine())};
            sws_scale(scale.get(), src, stride, 0, h, video.frame->data, video.frame->linesize);
            video.frame->pts = video.next++;
            if (!encode(out.oc, video, video.frame.get(), packet.get()))
                return fail(error, QStringLiteral("cannot encode a picture"));
        } else {
            if (av_frame_make_writable(audio.frame.get()) < 0)
                return fail(error, QStringLiteral("sound buffer busy"));
            auto *samples = reinterpret_cast<float *>(audio.frame->data[0]);
            for (int i = 0; i < audio.frame->nb_samples; ++i) {
                const qint64 n = audio.next + i;
                // n counts from the start of the clip, so the wave runs on smoothly across frames.
                // The last frame is padded with silence: two seconds are 88200 samples, 87 frames
                // of 1024 hold 89088, so 888 are zero.
                samples[i] = n < audio.total ? float(0.25 * qSin(2 * M_PI * clip.hz * double(n) / kAudioRate)) : 0.f;
            }
            audio.frame->pts = audio.next;
            audio.next += audio.frame->nb_samples;
            if (!encode(out.oc, audio, audio.frame.get(), packet.get()))
                return fail(error, QStringLiteral("cannot encode sound"));
        }
    }
    // Encoders may hold back packets until told of the end, and these must be written before the
    // trailer.
    if (!encode(out.oc, video, nullptr, packet.get()) || (audio.codec && !encode(out.oc, audio, nullptr, packet.get())))
        return fail(error, QStringLiteral("cannot finish encoding"));
    if (av_write_trailer(out.oc) < 0)
        return fail(error, QStringLiteral("cannot write the trailer"));
    return true;
}

QString VideoWriter::cacheName(const Clip &clip, Container container)
{
    // Each field that alters the sample has to appear here, or a changed clip would get the old
    // file. The default clip as MP4 reads "1|320x240|2|25|1|440|mp4".
    const QString description = QStringLiteral("%1|%2x%3|%4|%5|%6|%7|%8")
                                    .arg(kVersion)
                                    .arg(clip.size.width())
                                    .arg(clip.size.height())
                                    .arg(clip.seconds, 0, 'g', 6)
                                    .arg(clip.fps)
                                    .arg(clip.seed)
                                    .arg(clip.hz)
                                    .arg(container == Container::Mp4 ? "mp4" : "ts");
    const QByteArray digest = QCryptographicHash::hash(description.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("video-%1.%2")
        .arg(QString::fromLatin1(digest), container == Container::Mp4 ? QStringLiteral("mp4") : QStringLiteral("ts"));
}

QByteArray VideoWriter::cached(const Clip &clip, Container container, const QString &folder)
{
    // Also kept in memory: a process that seeds its model again reads nothing twice.
    static QMutex mutex;
    static QHash<QString, QByteArray> made;
    const QString path = QDir(folder).filePath(cacheName(clip, container));
    // Held while the sample is made too, so threads asking for the same clip wait instead of
    // encoding it twice.
    QMutexLocker lock(&mutex);
    if (const auto it = made.constFind(path); it != made.constEnd())
        return *it;
    const QByteArray bytes = readOrMake(clip, container, path);
    // A failure is not remembered; the next call tries again.
    if (!bytes.isEmpty())
        made.insert(path, bytes);
    return bytes;
}

QByteArray VideoWriter::readOrMake(const Clip &clip, Container container, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QByteArray();
    QFile kept(path);
    // An empty file counts as missing and is not read.
    if (kept.size() > 0 && kept.open(QIODevice::ReadOnly))
        return kept.readAll();
    // Made under a name of its own, then moved into place whole: another process may be making it too.
    const QString part = path + QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    // The container is passed on explicitly, so the ".part-" ending does not affect the format.
    if (!write(clip, container, part)) {
        QFile::remove(part);
        return QByteArray();
    }
    // QFile::rename does not overwrite. If another process got there first, its file stays, ours
    // is dropped, and the read below returns the other one.
    if (!QFile::rename(part, path))
        QFile::remove(part);
    QFile made(path);
    return made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
}
