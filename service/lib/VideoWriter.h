#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Short video samples, encoded here with libavformat/libavcodec: MPEG-4 Part 2 pictures drawn with
// QPainter and an AAC sine tone, in an MP4 file or an MPEG-TS stream.
class VideoWriter
{
public:
    enum class Container { Mp4, MpegTs };
    struct Clip {
        QSize size{320, 240};
        double seconds = 2.0;
        int fps = 25;
        int seed = 1;
        int hz = 440; // the tone; 0 for no sound track
    };

    // Picture number index of the clip.
    static QImage frame(const Clip &clip, int index);
    // Encodes the clip into a new file at path; false (and the reason in error) when it could not.
    static bool write(const Clip &clip, Container container, const QString &path, QString *error = nullptr);
    // The clip's bytes, kept in folder under a name made from the clip's description: encoded on the
    // first call, read back afterwards. Empty when it cannot be encoded.
    static QByteArray cached(const Clip &clip, Container container, const QString &folder);
    static QString cacheName(const Clip &clip, Container container);

private:
    static QByteArray readOrMake(const Clip &clip, Container container, const QString &path);
};
