#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariantMap>

// The bytes of the sample files, made at start-up from a short description in the fixture:
// {"kind": "picture", "w": 800, "h": 600, "seed": 3}, {"kind": "text", "text": "..."},
// {"kind": "document", "title": "...", "pages": 2}, {"kind": "archive", "entries": {"a/b.txt": "..."}},
// {"kind": "audio", "seconds": 2, "hz": 440}, {"kind": "gif", "w": 320, "h": 240, "frames": 4}; a text
// may name "repeat", "encoding" and "mark". Pictures are drawn here, never read from elsewhere.
class ModelSamples
{
public:
    struct Sample {
        QByteArray bytes;
        QString kind;
        QSize size; // pictures
    };
    // Guesses the kind from the file name when the description names none.
    static Sample make(const QVariantMap &content, const QString &fileName);
    static QString kindOf(const QString &fileName);

    static QByteArray picture(int width, int height, int seed, const QByteArray &format);
    static QByteArray text(const QVariantMap &content);
    static QByteArray document(const QString &title, int pages);
    static QByteArray archive(const QVariantMap &entries);
    static QByteArray audio(double seconds, int hz);

    // A thumbnail of picture bytes for the size argument "s" ("200X150", "96X", "sqX72", "t", ...);
    // empty when the bytes are no picture.
    static QByteArray thumbnail(const QByteArray &bytes, const QString &sizeArg);
    static QSize thumbSize(const QSize &source, const QString &sizeArg);
};
