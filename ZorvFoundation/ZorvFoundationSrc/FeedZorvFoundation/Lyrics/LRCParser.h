#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One timed line of a lyrics file; the start is (mm * 60 + ss) * 1000 + xx of its "[mm:ss.xx" tag.
class LRCLineObject
{
public:
    LRCLineObject() = default;
    explicit LRCLineObject(const QVariantMap &dictionary);

    // -1 when this line starts earlier than other, 0 when at the same time, 1 when later.
    int timeSort(const LRCLineObject &other) const;

    QString lrc() const { return mLrc; }
    void setLrc(const QString &lrc) { mLrc = lrc; }
    qint32 startTime() const { return mStartTime; }
    void setStartTime(qint32 startTime) { mStartTime = startTime; }

private:
    QString mLrc;
    qint32 mStartTime = 0;
};

// Reads a lyrics file: the header tags and the timed lines, sorted by start time.
class LRCParser
{
public:
    void parseLRC(const QString &path);
    void parserProperties(const QString &header);
    void parserLRCLine(const QStringList &lines);

    QString author() const { return mAuthor; }
    void setAuthor(const QString &v) { mAuthor = v; }
    QString title() const { return mTitle; }
    void setTitle(const QString &v) { mTitle = v; }
    QString album() const { return mAlbum; }
    void setAlbum(const QString &v) { mAlbum = v; }
    QString byWorker() const { return mByWorker; }
    void setByWorker(const QString &v) { mByWorker = v; }
    qint32 offset() const { return mOffset; }
    void setOffset(qint32 v) { mOffset = v; }
    const QList<LRCLineObject> &lrcArray() const { return mLrcArray; }
    void setLrcArray(const QList<LRCLineObject> &v) { mLrcArray = v; }
    qint32 currentLine() const { return mCurrentLine; }
    void setCurrentLine(qint32 v) { mCurrentLine = v; }
    qint32 totalLine() const { return mTotalLine; }
    void setTotalLine(qint32 v) { mTotalLine = v; }

    // The start time of a "[mm:ss.xx" tag, or -1 when its fixed positions do not hold digits.
    static qint32 tagTime(const QString &tag);

private:
    void parseText(const QString &text);

    QString mAuthor;
    QString mTitle;
    QString mAlbum;
    QString mByWorker;
    qint32 mOffset = 0;
    QList<LRCLineObject> mLrcArray;
    qint32 mCurrentLine = 0;
    qint32 mTotalLine = 0;
};
