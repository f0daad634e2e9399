#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariantMap>

// The bytes of the sample files, made at start-up from a short description in the fixture:
// {"kind": "picture", "w": 800, "h": 600, "seed": 3}, {"kind": "text", "text": "..."},
// {"kind": "document", "title": "...", "pages": 2}, {"kind": "archive", "entries": {"a/b.txt": "..."}, "names": "gb18030"},
// {"kind": "audio", "seconds": 2, "hz": 440} (WAVE, or MP3 for a ".mp3" name), {"kind": "gif", "w": 320, "h": 240,
// "frames": 4}, {"kind": "video", "w": 480, "h": 360, "seconds": 2, "seed": 1, "hz": 440} (an MP4, its 320 x 240
// MPEG-TS stream, or with "stream": "damaged" bytes that are none, and a poster picture); a text may name "repeat", "encoding" and "mark". Pictures are drawn here,
// never read from elsewhere.
class ModelSamples
{
public:
    struct Sample {
        QByteArray bytes;
        QString kind;
        QSize size; // pictures, videos
        QByteArray stream; // videos: the stream the service plays
        QByteArray poster; // videos: a picture of the start, for thumbnails
    };
    // Guesses the kind from the file name when the description names none.
    static Sample make(const QVariantMap &content, const QString &fileName);
    static QString kindOf(const QString &fileName);

    static QByteArray picture(int width, int height, int seed, const QByteArray &format);
    static QByteArray text(const QVariantMap &content);
    static QByteArray document(const QString &title, int pages);
    // Entry names in UTF-8 with flag bit 11, or in GB18030 without it.
    static QByteArray archive(const QVariantMap &entries, bool gb18030Names = false);
    // A WAVE file of a sine tone: 8 kHz, 16-bit mono PCM.
    static QByteArray audio(double seconds, int hz);
    // An MP3 of a sine tone (44.1 kHz mono, constant bit rate, no VBR header) behind an ID3v2 tag
    // of tagBytes bytes; the PCM that was encoded goes to pcm when given.
    static QByteArray mp3(double seconds, int hz, int tagBytes = 512, QByteArray *pcm = nullptr);
    static constexpr int kMp3Rate = 44100;
    static constexpr int kStreamWidth = 320;
    static constexpr int kStreamHeight = 240;
    // Where the encoded videos are kept between runs: a folder of the data folder.
    static QString videoCache();

    // A thumbnail of picture bytes for the size argument "s" ("200X150", "96X", "sqX72", "t", ...);
    // empty when the bytes are no picture.
    static QByteArray thumbnail(const QByteArray &bytes, const QString &sizeArg);
    static QSize thumbSize(const QSize &source, const QString &sizeArg);

private:
    static Sample makeNew(const QVariantMap &content, const QString &fileName);
};
