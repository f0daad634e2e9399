#pragma once

#include "LRCParser.h"

#include <QString>
#include <memory>

// The text to show for a playback time, from a lyrics file.
class QFLyric
{
public:
    explicit QFLyric(const QString &lrcPath);

    // Full search: the first line starting at or after time, else the last line; null without lines.
    QString textForTime(float time) const;
    // The same search resumed from the line found last time; it never moves back.
    QString textForTimeWithPlaybackStatus(float time);

    LRCParser *parser() const { return mParser.get(); }

private:
    std::unique_ptr<LRCParser> mParser;
};
