/*
 * Finds the lyric text for a playback time, scanning the parser's lines from the start or resuming
 * from the index the parser keeps.
 */
#include "QFLyric.h"

#include "ZorvFileSystemUtility.h"
#include "ZorvFoundationLog.h"

QFLyric::QFLyric(const QString &lrcPath)
{
    if (ZorvFileSystemUtility::isFileExist(lrcPath)) {
        mParser = std::make_unique<LRCParser>();
        mParser->parseLRC(lrcPath);
    }
}

QString QFLyric::textForTime(float time) const
{
    if (!mParser || mParser->lrcArray().isEmpty())
        return QString();
    const QList<LRCLineObject> &lines = mParser->lrcArray();
    // Time is in milliseconds: with starts 1000 and 5000, 1000 gives the first line, 1001 the
    // second.
    for (const LRCLineObject &line : lines)
        if (!(float(line.startTime()) < time))
            return line.lrc();
    return lines.last().lrc();
}

QString QFLyric::textForTimeWithPlaybackStatus(float time)
{
    if (!mParser || mParser->lrcArray().isEmpty())
        return QString();
    const QList<LRCLineObject> &lines = mParser->lrcArray();
    // Callers can set this index or replace the list through parser(), so it is clamped; replaying
    // earlier text needs it set back.
    qint32 i = qBound<qint32>(0, mParser->currentLine(), qint32(lines.size()) - 1);
    while (i < lines.size() && float(lines.at(i).startTime()) < time) {
        qCDebug(lcLyrics, "%f, %d, %d\n", double(time), i, lines.at(i).startTime());
        ++i;
    }
    if (i >= lines.size())
        i = qint32(lines.size()) - 1;
    mParser->setCurrentLine(i);
    return lines.at(i).lrc();
}
