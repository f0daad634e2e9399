#include "QFTxtModel.h"

#include "ZorvFoundationLog.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>

namespace {
constexpr uchar kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

bool isCont(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the strict UTF-8 sequence at p: > 0 valid, 0 invalid, -1 a valid start cut by the end.
int utf8Sequence(const uchar *p, qsizetype n)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    int len;
    uchar lo = 0x80, hi = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c == 0xE0)
        len = 3, lo = 0xA0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        len = 3;
    else if (c == 0xED)
        len = 3, hi = 0x9F;
    else if (c == 0xF0)
        len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
        len = 4;
    else if (c == 0xF4)
        len = 4, hi = 0x8F;
    else
        return 0;
    for (int i = 1; i < len; ++i) {
        if (i >= n)
            return -1;
        if (i == 1 ? (p[1] < lo || p[1] > hi) : !isCont(p[i]))
            return 0;
    }
    return len;
}

// The length of the GB18030 character at p: > 0 valid, 0 invalid, -1 cut by the end.
int gbSequence(const uchar *p, qsizetype n)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    if (c == 0x80 || c == 0xFF)
        return 0;
    if (n < 2)
        return -1;
    const uchar d = p[1];
    if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xFE))
        return 2;
    if (d < 0x30 || d > 0x39)
        return 0;
    if (n < 4)
        return n == 3 && (p[2] < 0x81 || p[2] > 0xFE) ? 0 : -1;
    if (p[2] < 0x81 || p[2] > 0xFE || p[3] < 0x30 || p[3] > 0x39)
        return 0;
    return 4;
}

char16_t unit16(const uchar *p, QFTxtModel::Encoding e)
{
    return e == QFTxtModel::Utf16LE ? char16_t(p[0] | (p[1] << 8)) : char16_t((p[0] << 8) | p[1]);
}

// The length of the character at p in bytes (at least 1) and whether it decodes.
int sequence(const uchar *p, qsizetype n, QFTxtModel::Encoding e, bool *valid)
{
    int len = 0;
    switch (e) {
    case QFTxtModel::Utf16LE:
    case QFTxtModel::Utf16BE: {
        if (n < 2)
            return *valid = false, 1;
        const char16_t u = unit16(p, e);
        if (QChar::isLowSurrogate(u))
            return *valid = false, 2;
        if (!QChar::isHighSurrogate(u))
            return *valid = true, 2;
        if (n >= 4 && QChar::isLowSurrogate(unit16(p + 2, e)))
            return *valid = true, 4;
        return *valid = false, 2;
    }
    case QFTxtModel::Gb18030:
        len = gbSequence(p, n);
        break;
    default:
        len = utf8Sequence(p, n);
        break;
    }
    *valid = len > 0;
    return len > 0 ? len : 1;
}

// Decodes the bytes; offsets (when given) gets, for every UTF-16 unit of the text, the byte offset
// of the character it belongs to, and one more entry: the byte count.
QString decode(QByteArrayView bytes, QFTxtModel::Encoding e, std::vector<quint32> *offsets)
{
    QString out;
    out.reserve(bytes.size());
    if (offsets) {
        offsets->clear();
        offsets->reserve(bytes.size() + 1);
    }
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    qsizetype i = 0;
    while (i < n) {
        bool valid = false;
        const int len = sequence(p + i, n - i, e, &valid);
        const qsizetype before = out.size();
        if (!valid) {
            out.append(QChar::ReplacementCharacter);
        } else if (p[i] < 0x80 && (e == QFTxtModel::Utf8 || e == QFTxtModel::Gb18030)) {
            out.append(QChar(p[i]));
        } else if (e == QFTxtModel::Utf8) {
            out.append(QString::fromUtf8(reinterpret_cast<const char *>(p + i), len));
        } else if (e == QFTxtModel::Gb18030) {
            out.append(gb.decode(QByteArrayView(p + i, len)));
        } else {
            out.append(QChar(unit16(p + i, e)));
            if (len == 4)
                out.append(QChar(unit16(p + i + 2, e)));
        }
        if (offsets)
            offsets->insert(offsets->end(), out.size() - before, quint32(i));
        i += len;
    }
    if (offsets)
        offsets->push_back(quint32(n));
    return out;
}
} // namespace

QFTxtModel::QFTxtModel(const QString &localPath, std::shared_ptr<const QFTxtPageMeasurer> measurer)
    : mLocalFilePath(localPath)
    , mMeasurer(std::move(measurer))
{
    mPageOffsetArray.reserve(16);
    if (localPath.isNull())
        return;
    mFileHandle.setFileName(localPath);
    if (!mFileHandle.open(QIODevice::ReadOnly))
        qCInfo(lcTxtModel) << "Cannot open the text file";
    mFileSize = quint64(std::max<qint64>(0, mFileHandle.size()));
}

QFTxtModel::~QFTxtModel() = default;

qint32 QFTxtModel::stringEncode(const char *bytes, qint64 length)
{
    if (!bytes)
        return 0;
    if (length < 2)
        return 1;
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    if (length >= 3 && p[0] == kUtf8Mark[0] && p[1] == kUtf8Mark[1] && p[2] == kUtf8Mark[2])
        return 1;
    if ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))
        return 1;
    return 2;
}

QFTxtModel::Encoding QFTxtModel::detectEncoding(QByteArrayView head)
{
    const auto *p = reinterpret_cast<const uchar *>(head.data());
    const qsizetype n = std::min<qsizetype>(head.size(), kDetectBytes);
    if (n >= 3 && p[0] == kUtf8Mark[0] && p[1] == kUtf8Mark[1] && p[2] == kUtf8Mark[2])
        return Utf8;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return Utf16LE;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return Utf16BE;
    for (qsizetype i = 0; i < n;) {
        const int len = utf8Sequence(p + i, n - i);
        if (len < 0)
            break; // cut by the end of what was read
        if (len == 0)
            return Gb18030;
        i += len;
    }
    return Utf8;
}

qint64 QFTxtModel::markLength(QByteArrayView head, Encoding encoding)
{
    const auto *p = reinterpret_cast<const uchar *>(head.data());
    switch (encoding) {
    case Utf8:
        return head.size() >= 3 && p[0] == kUtf8Mark[0] && p[1] == kUtf8Mark[1] && p[2] == kUtf8Mark[2] ? 3 : 0;
    case Utf16LE:
    case Utf16BE:
        return head.size() >= 2 ? 2 : 0;
    default:
        return 0;
    }
}

QString QFTxtModel::decodeText(QByteArrayView bytes, Encoding encoding)
{
    return decode(bytes.sliced(markLength(bytes, encoding)), encoding, nullptr);
}

QFTxtModel::Encoding QFTxtModel::checkFileEncode()
{
    if (!mFileHandle.isOpen() || mFileSize == 0)
        return Utf8;
    return detectEncoding(readRange(0, std::min<quint64>(mFileSize, kDetectBytes)));
}

QByteArray QFTxtModel::readRange(quint64 from, quint64 to)
{
    if (to <= from || !mFileHandle.seek(qint64(from)))
        return {};
    return mFileHandle.read(qint64(to - from));
}

// Settles the encoding on first use; false while there is nothing to page through.
bool QFTxtModel::ready()
{
    if (!mFileHandle.isOpen() || mPageSize == 0 || !QFile::exists(mLocalFilePath))
        return false;
    if (mEncodeName == Unknown) {
        mEncodeName = checkFileEncode();
        mDataStart = quint64(markLength(readRange(0, std::min<quint64>(mFileSize, 3)), mEncodeName));
    }
    return mFileSize > mDataStart;
}

// Where the block that starts at the offset ends: just after the first line feed at or after the
// block size, at the end of the file, or at the last character boundary 1 MiB further on.
quint64 QFTxtModel::lineEndAfter(quint64 blockStart)
{
    const bool wide = mEncodeName == Utf16LE || mEncodeName == Utf16BE;
    quint64 at = blockStart + mPageSize;
    if (wide && ((at - mDataStart) & 1))
        ++at;
    if (at >= mFileSize)
        return mFileSize;
    const quint64 limit = std::min(mFileSize, blockStart + mPageSize + quint64(kLineSearchLimit));
    const char lf[2] = {mEncodeName == Utf16LE ? '\n' : '\0', mEncodeName == Utf16LE ? '\0' : '\n'};
    while (at < limit) {
        const quint64 to = std::min(limit, at + quint64(kLineSearchChunk));
        const QByteArray chunk = readRange(at, to);
        if (chunk.isEmpty())
            return mFileSize;
        if (!wide) {
            const qsizetype i = chunk.indexOf('\n');
            if (i >= 0)
                return at + quint64(i) + 1;
        } else {
            for (qsizetype i = 0; i + 1 < chunk.size(); i += 2)
                if (chunk[i] == lf[0] && chunk[i + 1] == lf[1])
                    return at + quint64(i) + 2;
        }
        at += quint64(chunk.size()) & ~quint64(wide ? 1 : 0);
    }
    if (limit >= mFileSize)
        return mFileSize;
    // A line too long to search on: cut it at the last character that ends by the limit.
    const QByteArray bytes = readRange(blockStart, limit);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    qsizetype i = 0, last = 0;
    while (i < bytes.size()) {
        bool valid = false;
        const int len = sequence(p + i, bytes.size() - i, mEncodeName, &valid);
        // What does not decode this close to the limit may be a character cut by it.
        if (i + len > bytes.size() || (!valid && bytes.size() - i < 4))
            break;
        i += len;
        last = i;
    }
    return blockStart + quint64(std::max<qsizetype>(last, 1));
}

// The end of the block holding the byte at the offset; blocks are found forward as needed.
quint64 QFTxtModel::blockEndAfter(quint64 offset)
{
    auto it = std::upper_bound(mPageOffsetArray.cbegin(), mPageOffsetArray.cend(), offset);
    if (it != mPageOffsetArray.cend())
        return *it;
    quint64 end = mPageOffsetArray.isEmpty() ? mDataStart : mPageOffsetArray.last();
    while (end <= offset && end < mFileSize) {
        end = lineEndAfter(end);
        mPageOffsetArray.append(end);
    }
    return std::max(end, offset);
}

// The start of the block holding the byte just before the offset.
quint64 QFTxtModel::blockStartBefore(quint64 offset)
{
    auto it = std::lower_bound(mPageOffsetArray.cbegin(), mPageOffsetArray.cend(), offset);
    return it == mPageOffsetArray.cbegin() ? mDataStart : *(it - 1);
}

bool QFTxtModel::load(quint64 from, quint64 to)
{
    const QByteArray bytes = readRange(from, to);
    if (bytes.isEmpty())
        return false;
    std::vector<quint32> offsets;
    mCache = decode(bytes, mEncodeName, &offsets);
    mCacheStart = from;
    mCacheEnd = from + quint64(bytes.size());
    startPages(std::move(offsets));
    return hasPage(0);
}

bool QFTxtModel::loadForward(quint64 from)
{
    quint64 to = blockEndAfter(from);
    while (true) {
        if (!load(from, to))
            return false;
        mCacheOpenEnd = mCacheEnd < mFileSize;
        // The last page of the cache may grow with the next block: one more page must follow it.
        if (!mCacheOpenEnd || hasPage(1))
            return true;
        to = blockEndAfter(to);
    }
}

bool QFTxtModel::loadBackward(quint64 to)
{
    if (!load(blockStartBefore(to), to))
        return false;
    mCacheOpenEnd = false;
    return true;
}

// The longest prefix that fits a page, at least one character: grows from the guess (the length of
// the page before) by doubling, then narrows by halving; the text is never measured whole.
qsizetype QFTxtModel::fitLength(QStringView text, qsizetype guess) const
{
    const qsizetype n = text.size();
    if (!mMeasurer)
        return n;
    const auto fits = [&](qsizetype len) { return mMeasurer->fits(text.first(len)); };
    qsizetype lo = 0, hi = n + 1; // fits(lo) or lo == 0; hi does not fit, or is past the end
    const qsizetype probe = std::clamp<qsizetype>(guess, 1, n);
    if (fits(probe)) {
        lo = probe;
        for (qsizetype step = std::max<qsizetype>(probe, 16); lo < n;) {
            const qsizetype next = std::min(n, lo + step);
            if (!fits(next)) {
                hi = next;
                break;
            }
            lo = next;
            step *= 2;
        }
        if (lo == n)
            return n;
    } else {
        hi = probe;
    }
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return std::max<qsizetype>(lo, 1);
}

// The cache's pages are cut as they are needed, in order, each from where the one before ended.
void QFTxtModel::startPages(std::vector<quint32> &&offsets)
{
    mPages.clear();
    mOffsets = std::move(offsets);
    mCutAt = 0;
    mCutGuess = 512;
}

bool QFTxtModel::cutPage()
{
    const QStringView text(mCache);
    const qsizetype pos = mCutAt;
    if (pos >= text.size())
        return false;
    qsizetype len = fitLength(text.sliced(pos), mCutGuess);
    // Keep the characters of a surrogate pair together.
    const qsizetype cut = pos + len;
    if (cut < text.size() && text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate())
        len += len == 1 ? 1 : -1;
    mPages.append(Page{mCacheStart + mOffsets[size_t(pos)], mCacheStart + mOffsets[size_t(pos + len)], pos, len});
    mCutAt = pos + len;
    mCutGuess = len;
    if (mCutAt >= text.size())
        qCDebug(lcTxtModel, "pages in cache: %d", int(mPages.size()));
    return true;
}

bool QFTxtModel::hasPage(qsizetype index)
{
    while (mPages.size() <= index && cutPage()) {
    }
    return index < mPages.size();
}

QString QFTxtModel::show(qsizetype index)
{
    mShown = index;
    const Page &p = mPages[index];
    return mCache.mid(p.textStart, p.textLength);
}

QString QFTxtModel::nextPage()
{
    if (!ready())
        return {};
    quint64 from = mDataStart;
    if (mShown >= 0) {
        const qsizetype next = mShown + 1;
        if (hasPage(next) && !(mCacheOpenEnd && !hasPage(next + 1))) {
            ++mPageIndex;
            return show(next);
        }
        from = mPages[mShown].end;
    }
    if (from >= mFileSize || !loadForward(from))
        return {};
    ++mPageIndex;
    return show(0);
}

QString QFTxtModel::prePage()
{
    if (mShown < 0 || !ready())
        return {};
    if (mShown > 0) {
        --mPageIndex;
        return show(mShown - 1);
    }
    const quint64 to = mPages[0].start;
    if (to <= mDataStart || !loadBackward(to))
        return {};
    --mPageIndex;
    hasPage(std::numeric_limits<qsizetype>::max() - 1);
    return show(mPages.size() - 1);
}

bool QFTxtModel::isFileHead() const
{
    return mShown < 0 || mPages[mShown].start <= mDataStart;
}

bool QFTxtModel::isFileTail() const
{
    return mShown >= 0 && mPages[mShown].end >= mFileSize;
}

quint64 QFTxtModel::pageStart() const
{
    return mShown < 0 ? 0 : mPages[mShown].start;
}

quint64 QFTxtModel::pageEnd() const
{
    return mShown < 0 ? 0 : mPages[mShown].end;
}
