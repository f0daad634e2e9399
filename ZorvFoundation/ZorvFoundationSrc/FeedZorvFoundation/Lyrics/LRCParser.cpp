/*
 * Turns timed lyrics text into header properties and a list of lines sorted by start time. The
 * text is cut in two at the first time tag: what precedes it is read as "[key:value]" lines, the
 * rest as lyric lines. The search for that cut and the lyric reading share one tag reader,
 * tagTime, whose negative result means "not a time".
 */
#include "LRCParser.h"

#include "ZorvFoundationLog.h"

#include <QFile>
#include <algorithm>

namespace {

// Strips breaks at the two ends only; blank lines inside and spaces anywhere stay.
QString trimLineBreaks(const QString &s)
{
    auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x0085) || c == QChar(0x2028)
            || c == QChar(0x2029) || c == QChar(0x0b) || c == QChar(0x0c);
    };
    qsizetype b = 0, e = s.size();
    while (b < e && isBreak(s.at(b)))
        ++b;
    while (e > b && isBreak(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// The leading integer of a text: spaces, an optional sign, digits; 0 when there is none.
qint32 leadingInt(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        negative = s.at(i++) == QLatin1Char('-');
    qint64 v = 0;
    while (i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9')) {
        // Capping at 2^31 on every step keeps long digit runs from overflowing. The cap is one
        // above INT32_MAX so that -2147483648 can still be reached; the final bound brings the
        // positive case down to 2147483647.
        v = qMin<qint64>(v * 10 + (s.at(i).unicode() - '0'), qint64(1) << 31);
        ++i;
    }
    return qint32(qBound(qint64(INT32_MIN), negative ? -v : v, qint64(INT32_MAX)));
}

// False past the end of the text, so callers can probe short tags without checking their length.
bool digitAt(const QString &s, qsizetype i)
{
    return i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9');
}

// Both places must already have passed digitAt, as neither the length nor the characters are
// checked here.
int twoDigits(const QString &s, qsizetype i)
{
    return (s.at(i).unicode() - '0') * 10 + (s.at(i + 1).unicode() - '0');
}

// Accepts a line by the same rule as parserLRCLine, so the body found this way starts with a line
// that yields at least one entry. A bare "[01:02.03]" splits into the tag and an empty piece and
// is not accepted.
bool hasGoodTag(const QString &line)
{
    const QStringList pieces = line.split(QLatin1Char(']'));
    if (pieces.size() < 2 || pieces.at(1).isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        if (LRCParser::tagTime(pieces.at(i)) >= 0)
            return true;
    return false;
}

} // namespace

// A missing key reads as an empty string, giving empty text or a start time of 0.
LRCLineObject::LRCLineObject(const QVariantMap &dictionary)
    : mLrc(dictionary.value(QStringLiteral("lrc")).toString()),
      mStartTime(leadingInt(dictionary.value(QStringLiteral("startTime")).toString()))
{
}

int LRCLineObject::timeSort(const LRCLineObject &other) const
{
    return mStartTime < other.mStartTime ? -1 : (mStartTime == other.mStartTime ? 0 : 1);
}

qint32 LRCParser::tagTime(const QString &tag)
{
    // The tag still has its opening bracket at place 0 and has lost the closing one. Only the
    // digit places are checked, not the separators between them; "[ar:name" fails at place 1.
    for (qsizetype i : {1, 2, 4, 5, 7, 8})
        if (!digitAt(tag, i))
            return -1;
    return (twoDigits(tag, 1) * 60 + twoDigits(tag, 4)) * 1000 + twoDigits(tag, 7);
}

void LRCParser::parseLRC(const QString &path)
{
    // A file that cannot be opened leaves the earlier contents as they were.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    parseText(QString::fromUtf8(file.readAll()));
}

void LRCParser::parseText(const QString &text)
{
    qsizetype start = text.indexOf(QLatin1String("[00:"));
    if (start < 0) {
        // No "[00:": the lyrics begin at the first line holding a good time tag.
        qsizetype lineStart = 0;
        // With no final line break, end becomes the text's size and lineStart then passes it,
        // which ends the loop after the last line.
        while (lineStart <= text.size()) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), lineStart);
            if (end < 0)
                end = text.size();
            if (hasGoodTag(text.mid(lineStart, end - lineStart))) {
                start = lineStart;
                break;
            }
            lineStart = end + 1;
        }
        // With no time tag at all the whole text counts as header, and the empty body adds no
        // lines.
        if (start < 0)
            start = text.size();
    }
    const QString header = text.left(start);
    qCDebug(lcLyrics, "property-->%s-->property", qUtf8Printable(header));
    parserProperties(header);
    const QString body = trimLineBreaks(text.mid(start));
    parserLRCLine(body.split(QLatin1Char('\n')));
}

void LRCParser::parserProperties(const QString &header)
{
    const QString text = trimLineBreaks(header);
    qCDebug(lcLyrics, "%s-->parser", qUtf8Printable(text));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        const QStringList pieces = line.split(QLatin1Char(':'));
        if (pieces.size() < 2)
            continue;
        QString value = pieces.at(1);
        value.remove(QLatin1Char(']'));
        // Splitting at the colon leaves the bracket on the key: "[ti:Song]" gives "[ti" and
        // "Song". When a key is repeated, the last one wins.
        const QString &key = pieces.at(0);
        if (key == QLatin1String("[ar"))
            mAuthor = value;
        else if (key == QLatin1String("[ti"))
            mTitle = value;
        else if (key == QLatin1String("[al"))
            mAlbum = value;
        else if (key == QLatin1String("[by"))
            mByWorker = value;
        else if (key == QLatin1String("[offset"))
            mOffset = leadingInt(value);
    }
}

void LRCParser::parserLRCLine(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList pieces = line.split(QLatin1Char(']'));
        if (pieces.size() < 2 || pieces.at(1).isEmpty())
            continue;
        const QString &text = pieces.last();
        // A line may carry several tags for one text: "[01:10.00][02:20.00]Hi" splits into two
        // tags and "Hi" and adds two entries. Pieces that are not times are passed over.
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            const qint32 start = tagTime(pieces.at(i));
            if (start < 0)
                continue;
            LRCLineObject obj;
            obj.setLrc(text);
            obj.setStartTime(start);
            qCDebug(lcLyrics, "startTime: %d, lrc: %s", start, qUtf8Printable(text));
            mLrcArray.append(obj);
        }
    }
    // Lines with several tags put times out of order, hence the sort; being stable, it keeps
    // entries with equal times in the order they were added.
    std::stable_sort(mLrcArray.begin(), mLrcArray.end(),
                     [](const LRCLineObject &a, const LRCLineObject &b) { return a.timeSort(b) < 0; });
    mTotalLine = qint32(mLrcArray.size());
}
