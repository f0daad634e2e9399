#pragma once

#include <QByteArray>
#include <QString>

// What the image plugins read past without a word: libjpeg's reports of missing or corrupt JPEG data
// (the plugin decodes on with grey), and GIF and BMP files that end before their (first) picture does
// (the plugins keep what they have). Safe on any thread.
class ZorvPictureDamage
{
public:
    // The damage found in the picture at `path`, of the format QImageReader names `format`; a null
    // string when none is found (also for the other formats, whose plugins fail the read instead).
    static QString find(const QString &path, const QByteArray &format);
};
