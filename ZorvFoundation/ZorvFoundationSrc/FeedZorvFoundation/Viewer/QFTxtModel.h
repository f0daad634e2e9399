#pragma once

#include "QFTxtPageMeasurer.h"

#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// Shows a plain-text file of any size page by page without loading it whole. The file is read in
// blocks of `pageSize` bytes, each extended to the end of its last line; a block is decoded in the
// file's encoding and cut into pages that the measurer says fit the text view.
//
// Every page is a byte range of the file, and pages always meet: the page after the one on show
// starts at its end, the page before ends at its start. Read forward, backward or both, the pages
// are the file's text once, in order. A forward load joins the next block to the bytes of the last
// page of the cache (never shown while more text follows); a backward load cuts the previous block
// up to the page on show and shows its last page. Memory holds about one block at a time.
class QFTxtModel
{
public:
    // The file's encoding as the pager reads it.
    enum Encoding : qint32 { Unknown = 0, Utf8 = 1, Gb18030 = 2, Utf16LE = 3, Utf16BE = 4 };

    // Bytes looked at to tell UTF-8 from GB18030.
    static constexpr qint64 kDetectBytes = 64 * 1024;
    // The line-end search reads this much at a time ...
    static constexpr qint64 kLineSearchChunk = 64 * 1024;
    // ... and gives up this far past the block size, cutting the line at a character boundary.
    static constexpr qint64 kLineSearchLimit = 1024 * 1024;
    // The text viewer's block size.
    static constexpr quint64 kViewerPageSize = 10240;

    QFTxtModel(const QString &localPath, std::shared_ptr<const QFTxtPageMeasurer> measurer);
    ~QFTxtModel();
    QFTxtModel(const QFTxtModel &) = delete;
    QFTxtModel &operator=(const QFTxtModel &) = delete;

    // The text of the next or previous page; null when there is none.
    QString nextPage();
    QString prePage();
    // Whether backward or forward paging has no page left.
    bool isFileHead() const;
    bool isFileTail() const;

    // The encoding code of a text's first bytes: 0 for none (a null buffer), 1 for fewer than two
    // bytes, a UTF-8 mark or a UTF-16 mark, 2 otherwise.
    static qint32 stringEncode(const char *bytes, qint64 length);
    // How the pager decodes a file that starts with these bytes (up to kDetectBytes of them): a
    // UTF-8 mark, a UTF-16 mark in its byte order, else strict UTF-8 when they are (a sequence cut at
    // the end allowed), else GB18030.
    static Encoding detectEncoding(QByteArrayView head);
    // The length of the byte-order mark of that encoding at the start of the bytes, or 0.
    static qint64 markLength(QByteArrayView head, Encoding encoding);
    // Decodes whole text (after its mark); undecodable bytes become U+FFFD, one per byte.
    static QString decodeText(QByteArrayView bytes, Encoding encoding);
    // Reads the file's first bytes and gives its encoding; Utf8 for an empty or missing file.
    Encoding checkFileEncode();

    const QString &localFilePath() const { return mLocalFilePath; }
    quint64 fileSize() const { return mFileSize; }
    quint64 pageSize() const { return mPageSize; }
    void setPageSize(quint64 size) { mPageSize = size; }
    Encoding encodeName() const { return mEncodeName; }
    // The ends of the blocks found so far, in file order.
    const QList<quint64> &pageOffsetArray() const { return mPageOffsetArray; }
    // Number of the page on show, from 1; 0 before the first.
    quint32 pageIndex() const { return mPageIndex; }
    // The byte range of the page on show; empty before the first.
    quint64 pageStart() const;
    quint64 pageEnd() const;

private:
    struct Page
    {
        quint64 start; // bytes of the file
        quint64 end;
        qsizetype textStart; // characters of the cache
        qsizetype textLength;
    };

    bool ready();
    QByteArray readRange(quint64 from, quint64 to);
    quint64 lineEndAfter(quint64 blockStart);
    quint64 blockEndAfter(quint64 offset);
    quint64 blockStartBefore(quint64 offset);
    bool load(quint64 from, quint64 to);
    bool loadForward(quint64 from);
    bool loadBackward(quint64 to);
    void startPages(std::vector<quint32> &&offsets);
    // Cuts the next page of the cache; false when its text is all cut.
    bool cutPage();
    // Whether the cache has a page `index` (from 0), cutting up to it.
    bool hasPage(qsizetype index);
    qsizetype fitLength(QStringView text, qsizetype guess) const;
    QString show(qsizetype index);

    QString mLocalFilePath;
    std::shared_ptr<const QFTxtPageMeasurer> mMeasurer;
    QFile mFileHandle;
    quint64 mFileSize = 0;
    quint64 mDataStart = 0; // after the byte-order mark
    quint64 mPageSize = 0;
    Encoding mEncodeName = Unknown;
    QList<quint64> mPageOffsetArray;

    QString mCache;
    QList<Page> mPages; // the pages cut so far
    std::vector<quint32> mOffsets; // the byte offset in the cache of each character, and of its end
    qsizetype mCutAt = 0;          // where the next page is cut
    qsizetype mCutGuess = 512;     // the length of the page cut before
    quint64 mCacheStart = 0;
    quint64 mCacheEnd = 0;
    bool mCacheOpenEnd = false; // the cache's last page may grow with the next block
    qsizetype mShown = -1;
    quint32 mPageIndex = 0;
};
