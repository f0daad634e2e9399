#include "ZorvJsonReader.h"

#include "AnswerBudget.h"
#include "Util.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

// Shared strings for short plain-ASCII texts that repeat: the keys of every item of a list, and values
// such as a user id or an icon URL. Direct-mapped. A slot keeps its text over one that differs until a
// second such miss in a row, so texts seen once (names, ids) do not push out the ones that repeat.
class StringCache
{
public:
    static constexpr qsizetype kMaxLength = 64;

    // About one slot per 64 bytes of text, at least 16, at most maxSlots (a power of two).
    StringCache(qsizetype textSize, quint64 maxSlots)
    {
        mMask = 15;
        while (mMask + 1 < maxSlots && (mMask + 1) * 64 < quint64(textSize))
            mMask = mMask * 2 + 1;
    }

    // The string spelled by [p, p + n), plain ASCII without escapes.
    QString get(const char *p, qsizetype n)
    {
        if (n > kMaxLength)
            return QString::fromLatin1(p, n);
        if (mSlots.empty())
            mSlots.resize(mMask + 1);
        const quint32 h = hash(p, n);
        Slot &s = mSlots[h & mMask];
        if (s.text && s.hash == h && s.length == quint32(n) && std::memcmp(s.text, p, size_t(n)) == 0) {
            s.misses = 0;
            return s.string;
        }
        QString fresh = QString::fromLatin1(p, n);
        if (s.text && ++s.misses < 2)
            return fresh;
        s.text = p;
        s.length = quint32(n);
        s.hash = h;
        s.misses = 0;
        s.string = fresh;
        return fresh;
    }

private:
    // Eight bytes at a time; the last word overlaps the one before it.
    static quint32 hash(const char *p, qsizetype n)
    {
        quint64 h = 0x9e3779b97f4a7c15ULL ^ quint64(n);
        const auto mix = [&h](quint64 w) { h = (h ^ w) * 0xff51afd7ed558ccdULL; h ^= h >> 29; };
        if (n < 8) {
            quint64 w = 0;
            std::memcpy(&w, p, size_t(n));
            mix(w);
        } else {
            for (qsizetype i = 0; i + 8 < n; i += 8) {
                quint64 w;
                std::memcpy(&w, p + i, 8);
                mix(w);
            }
            quint64 w;
            std::memcpy(&w, p + n - 8, 8);
            mix(w);
        }
        return quint32(h ^ (h >> 32));
    }

    struct Slot {
        const char *text = nullptr; // into the text being read, which outlives the cache
        quint32 length = 0;
        quint32 hash = 0;
        quint32 misses = 0;
        QString string;
    };
    std::vector<Slot> mSlots;
    quint64 mMask;
};

// A QVariant that takes the value over without touching its reference count.
template <typename T>
QVariant variantOf(T &&value)
{
    QVariant v(QMetaType::fromType<std::decay_t<T>>());
    *static_cast<std::decay_t<T> *>(v.data()) = std::move(value);
    return v;
}

// The quote in [from, end) that ends a string whose text goes on at `from` (no backslash just before
// it): the first one after an even run of backslashes; null when none does.
const char *closingQuote(const char *from, const char *end)
{
    const char *const first = from;
    for (;;) {
        const char *quote = static_cast<const char *>(std::memchr(from, '"', size_t(end - from)));
        if (!quote)
            return nullptr;
        const char *run = quote;
        while (run > first && run[-1] == '\\')
            --run;
        if ((quote - run) % 2 == 0)
            return quote;
        from = quote + 1;
    }
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when none of the eight bytes is '"', '\\' or outside ASCII.
inline bool plainWord(quint64 w)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](quint64 v) { return (v - ones) & ~v & highs; };
    return !((hasZeroByte(w ^ (ones * '"')) | hasZeroByte(w ^ (ones * '\\')) | w) & highs);
}

// A recursive-descent reader of JSON. Every function returns false where the text is malformed, with
// the first reason and where it was found kept for the error. Besides strict JSON it takes the forms
// QJsonDocument takes, read as it reads them: a byte order mark before the text, a backslash before any
// other character (that character), numbers without digits before or after their point (".5", "1.").
class Reader
{
public:
    Reader(const char *begin, const char *end)
        : begin(begin), p(begin), end(end), keys(end - begin, 256), strings(end - begin, 1024)
    {
    }

    bool readTop(QVariantMap &out)
    {
        if (end - p >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0)
            p += 3;
        skipSpace();
        if (p >= end || *p != '{')
            return fail("no object at the top");
        ++p;
        if (!object(out))
            return false;
        skipSpace();
        return p == end || fail("text after the object");
    }

    // Why the text was not read, and where.
    QString error() const
    {
        return QStringLiteral("%1 at byte %2").arg(QLatin1String(why)).arg(qint64(at - begin));
    }

private:
    // The keys of the last object read at one depth, in text order. Items of a list mostly repeat the
    // keys of the one before: a key spelled as the one at its place there is taken without a look-up,
    // and once an object repeats them all, the next ones start from a copy of their tree (no values),
    // so that their members are read straight into their nodes without a comparison or a rebalance.
    struct Shape {
        struct Key {
            const char *text; // the spelling between the quotes, in the text being read
            qsizetype length;
            QString string;
        };
        std::vector<Key> keys;
        std::map<QString, QVariant> tree; // the keys with invalid values; empty until the keys repeat
        std::vector<qsizetype> slot;      // the place in the tree of each key, in text order
    };

    // The keys a shape keeps: the items of a list have few; a larger object follows its first ones.
    static constexpr size_t kShapeKeys = 64;

    const char *const begin;
    const char *p;
    const char *const end;
    const char *why = "not read";
    const char *at = nullptr;
    int depth = 0;
    std::deque<Shape> shapes; // by depth; a deque, so that a deeper level never moves the ones above
    // Keys and values apart: the few keys stay in a small table that is hot in the cache.
    StringCache keys;
    StringCache strings;
    char16_t *w = nullptr; // where the string being decoded goes on

    // Keeps the first reason: the calls that return false after it only pass it on.
    bool fail(const char *reason)
    {
        if (!at) {
            why = reason;
            at = p;
        }
        return false;
    }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    bool value(QVariant &out)
    {
        if (p >= end)
            return fail("no value");
        switch (*p) {
        case '"': {
            ++p;
            QString s;
            if (!string(s, strings))
                return false;
            out = variantOf(std::move(s));
            return true;
        }
        case '{': {
            ++p;
            QVariantMap m;
            if (!object(m))
                return false;
            out = variantOf(std::move(m));
            return true;
        }
        case '[': {
            ++p;
            QVariantList l;
            if (!array(l))
                return false;
            out = variantOf(std::move(l));
            return true;
        }
        case 't':
            return literal("true", 4, QVariant(true), out);
        case 'f':
            return literal("false", 5, QVariant(false), out);
        case 'n':
            return literal("null", 4, QVariant::fromValue(nullptr), out);
        default:
            return number(out);
        }
    }

    bool literal(const char *word, qsizetype n, QVariant v, QVariant &out)
    {
        if (end - p < n || std::memcmp(p, word, size_t(n)) != 0)
            return fail("invalid value");
        p += n;
        out = std::move(v);
        return true;
    }

    // After '{'. A later duplicate replaces the earlier value, as QJsonDocument keeps the last.
    bool object(QVariantMap &out)
    {
        if (++depth > ZorvJsonReader::kMaxDepth)
            return fail("nested too deeply");
        skipSpace();
        if (p < end && *p == '}') {
            ++p;
            --depth;
            out = QVariantMap();
            return true;
        }
        while (shapes.size() <= size_t(depth))
            shapes.emplace_back();
        Shape &shape = shapes[size_t(depth)];
        std::map<QString, QVariant> members;
        // Following the shape's tree: the members are its nodes, reached by their place.
        bool following = !shape.tree.empty();
        QVarLengthArray<QVariant *, 64> nodes;
        if (following) {
            members = shape.tree;
            for (auto &node : members)
                nodes.append(&node.second);
        }
        bool same = true; // every key so far is the one at its place in the shape
        std::vector<Shape::Key> seen; // the keys in text order, once they differ from the shape's
        size_t i = 0;
        for (;; ++i) {
            if (p >= end || *p != '"')
                return fail("no key");
            ++p;
            const char *keyText = p;
            QVariant *target;
            if (same && i < shape.keys.size() && spelledAt(shape.keys[i])) {
                p += shape.keys[i].length + 1;
                target = following ? nodes[shape.slot[i]]
                                   : &members.try_emplace(members.end(), shape.keys[i].string)->second;
            } else {
                QString key;
                if (!string(key, keys))
                    return false;
                if (same) {
                    same = false;
                    if (following) {
                        members = leaveShape(shape, nodes, i);
                        following = false;
                    }
                    seen.assign(shape.keys.begin(), shape.keys.begin() + qsizetype(i));
                }
                if (seen.size() < kShapeKeys)
                    seen.push_back({keyText, p - 1 - keyText, key});
                // Keys often come sorted (Qt writes them so): the hint at the end then costs one comparison.
                target = &members.try_emplace(members.end(), std::move(key))->second;
            }
            skipSpace();
            if (p >= end || *p != ':')
                return fail("no colon after a key");
            ++p;
            skipSpace();
            // The value is read into its place; a duplicate key's later value replaces the earlier one.
            if (!value(*target))
                return false;
            skipSpace();
            if (p >= end || (*p != ',' && *p != '}'))
                return fail("unterminated object");
            if (*p == ',') {
                ++p;
                skipSpace();
                continue;
            }
            ++p;
            ++i;
            break;
        }
        if (same && i < shape.keys.size()) {
            // The shape's first keys only.
            same = false;
            if (following)
                members = leaveShape(shape, nodes, i);
            seen.assign(shape.keys.begin(), shape.keys.begin() + qsizetype(i));
        }
        if (!same) {
            shape.keys = std::move(seen);
            shape.tree.clear();
            shape.slot.clear();
        } else if (!following && members.size() == i) {
            // The keys of the object before, each once: the next objects start from their tree.
            makeTree(shape, members);
        }
        --depth;
        out = QVariantMap(std::move(members));
        return true;
    }

    // Whether the key at p, up to its closing quote, is spelled as k.
    bool spelledAt(const Shape::Key &k) const
    {
        return end - p > k.length && p[k.length] == '"' && std::memcmp(p, k.text, size_t(k.length)) == 0;
    }

    // The members read so far (the shape's first `count` keys) moved out of the shape's tree.
    static std::map<QString, QVariant> leaveShape(const Shape &shape, const QVarLengthArray<QVariant *, 64> &nodes,
                                                  size_t count)
    {
        std::map<QString, QVariant> members;
        for (size_t j = 0; j < count; ++j)
            members.insert_or_assign(shape.keys[j].string, std::move(*nodes[shape.slot[j]]));
        return members;
    }

    static void makeTree(Shape &shape, const std::map<QString, QVariant> &members)
    {
        shape.tree.clear();
        for (const auto &node : members)
            shape.tree.try_emplace(shape.tree.end(), node.first);
        shape.slot.clear();
        for (const Shape::Key &k : shape.keys)
            shape.slot.push_back(qsizetype(std::distance(shape.tree.begin(), shape.tree.find(k.string))));
    }

    // After '['.
    bool array(QVariantList &out)
    {
        if (++depth > ZorvJsonReader::kMaxDepth)
            return fail("nested too deeply");
        skipSpace();
        if (p < end && *p == ']') {
            ++p;
            --depth;
            return true;
        }
        for (;;) {
            if (!value(out.emplaceBack()))
                return false;
            skipSpace();
            if (p >= end || (*p != ',' && *p != ']'))
                return fail("unterminated array");
            if (*p == ',') {
                ++p;
                skipSpace();
                continue;
            }
            ++p;
            break;
        }
        --depth;
        return true;
    }

    // After the opening quote. Plain ASCII is taken as it stands; escapes and UTF-8 are decoded.
    bool string(QString &out, StringCache &cache)
    {
        const char *start = p;
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (!plainWord(w))
                break;
            p += 8;
        }
        while (p < end && *p != '"' && *p != '\\' && uchar(*p) < 0x80)
            ++p;
        if (p >= end)
            return fail("unterminated string");
        if (*p == '"') {
            const qsizetype n = p - start;
            ++p;
            out = cache.get(start, n);
            return true;
        }
        // Escapes or UTF-8: decoded straight into the string, made for the most code units its bytes
        // can spell (one a byte) and shrunk to those they do.
        const char *const close = closingQuote(p, end);
        if (!close)
            return fail("unterminated string");
        QString decoded(close - start, Qt::Uninitialized);
        char16_t *const first = reinterpret_cast<char16_t *>(decoded.data());
        w = first;
        for (const char *c = start; c < p; ++c)
            *w++ = char16_t(uchar(*c));
        bool escaped = false;
        while (p < close) {
            const uchar c = uchar(*p);
            if (c == '\\') {
                escaped = true;
                if (!escape())
                    return false;
            } else if (c < 0x80) {
                *w++ = char16_t(c);
                ++p;
            } else if (!utf8()) {
                return false;
            }
        }
        if (p != close)
            return fail("unterminated string");
        ++p;
        decoded.truncate(w - first);
        // QJsonDocument keeps a string without escapes as UTF-8, and its conversion to QString drops a
        // byte order mark at the start.
        if (!escaped && close - start >= 3 && std::memcmp(start, "\xef\xbb\xbf", 3) == 0)
            decoded.remove(0, 1);
        decoded.squeeze();
        out = std::move(decoded);
        return true;
    }

    // A backslash sequence; "\uXXXX" gives its code unit as it stands, a lone surrogate too, and a
    // backslash before any other byte gives that byte as a code unit, as QJsonDocument reads it.
    bool escape()
    {
        if (end - p < 2)
            return fail("unterminated string");
        char16_t ch;
        switch (p[1]) {
        case '"': ch = '"'; break;
        case '\\': ch = '\\'; break;
        case '/': ch = '/'; break;
        case 'b': ch = 0x08; break;
        case 'f': ch = 0x0c; break;
        case 'n': ch = 0x0a; break;
        case 'r': ch = 0x0d; break;
        case 't': ch = 0x09; break;
        case 'u': {
            if (end - p < 6)
                return fail("invalid escape");
            int v = 0;
            for (int i = 2; i < 6; ++i) {
                const int h = Util::hexValue(p[i]);
                if (h < 0)
                    return fail("invalid escape");
                v = v * 16 + h;
            }
            *w++ = char16_t(v);
            p += 6;
            return true;
        }
        default:
            ch = char16_t(uchar(p[1]));
            break;
        }
        *w++ = ch;
        p += 2;
        return true;
    }

    // One well-formed UTF-8 sequence of two to four bytes (no overlong form, no surrogate, at most U+10FFFF).
    bool utf8()
    {
        const auto *u = reinterpret_cast<const uchar *>(p);
        const qsizetype left = end - p;
        const auto cont = [&](qsizetype i) { return i < left && (u[i] & 0xc0) == 0x80; };
        char32_t cp;
        qsizetype n;
        if (u[0] >= 0xc2 && u[0] <= 0xdf) {
            if (!cont(1))
                return fail("invalid UTF-8");
            cp = char32_t(u[0] & 0x1f) << 6 | (u[1] & 0x3f);
            n = 2;
        } else if (u[0] >= 0xe0 && u[0] <= 0xef) {
            if (!cont(1) || !cont(2))
                return fail("invalid UTF-8");
            cp = char32_t(u[0] & 0x0f) << 12 | char32_t(u[1] & 0x3f) << 6 | (u[2] & 0x3f);
            if (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))
                return fail("invalid UTF-8");
            n = 3;
        } else if (u[0] >= 0xf0 && u[0] <= 0xf4) {
            if (!cont(1) || !cont(2) || !cont(3))
                return fail("invalid UTF-8");
            cp = char32_t(u[0] & 0x07) << 18 | char32_t(u[1] & 0x3f) << 12 | char32_t(u[2] & 0x3f) << 6 | (u[3] & 0x3f);
            if (cp < 0x10000 || cp > 0x10ffff)
                return fail("invalid UTF-8");
            n = 4;
        } else {
            return fail("invalid UTF-8");
        }
        if (cp >= 0x10000) {
            *w++ = char16_t(0xd800 + ((cp - 0x10000) >> 10));
            *w++ = char16_t(0xdc00 + ((cp - 0x10000) & 0x3ff));
        } else {
            *w++ = char16_t(cp);
        }
        p += n;
        return true;
    }

    // A number as QJsonDocument spells one: a sign, digits, a point and digits, an exponent, where
    // each run of digits may be missing. Integer text that fits is a qlonglong; anything else is read
    // as a double, which becomes a qlonglong when its value is integral and fits, as QJsonDocument
    // does. Strict JSON numbers of up to 64 bytes are converted here; the other forms as QJsonDocument
    // converts them, by QByteArray.
    bool number(QVariant &out)
    {
        const char *start = p;
        if (p < end && *p == '-')
            ++p;
        const char *digits = p;
        if (p < end && *p == '0') {
            ++p;
        } else {
            while (p < end && isDigit(*p))
                ++p;
        }
        bool strict = p > digits;
        bool plainInteger = true;
        bool zeroFraction = true; // no exponent, and no digit but 0 after the point
        if (p < end && *p == '.') {
            digits = ++p;
            while (p < end && isDigit(*p)) {
                zeroFraction = zeroFraction && *p == '0';
                ++p;
            }
            strict = strict && p > digits;
            plainInteger = false;
        }
        const char *mantissaEnd = p;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            digits = p;
            while (p < end && isDigit(*p))
                ++p;
            strict = strict && p > digits;
            plainInteger = false;
            zeroFraction = false;
        }
        if (p >= end)
            return fail("unterminated number");
        if (!strict || p - start > 64)
            return spelledNumber(QByteArray::fromRawData(start, p - start), zeroFraction, out);
        if (plainInteger) {
            qint64 i;
            const auto r = std::from_chars(start, p, i);
            if (r.ec == std::errc() && r.ptr == p) {
                out = QVariant(qlonglong(i));
                return true;
            }
        }
        double d;
        const auto r = std::from_chars(start, p, d);
        if (r.ec != std::errc() || r.ptr != p || !std::isfinite(d))
            return fail("invalid number");
        if (d == 0) {
            // Nonzero digits that came to zero: QJsonDocument refuses the underflow.
            for (const char *c = start; c < mantissaEnd; ++c)
                if (*c >= '1' && *c <= '9')
                    return fail("invalid number");
        }
        out = doubleValue(d);
        return true;
    }

    // `text` converted as QJsonDocument converts a number; `integral`: no exponent and no digit but 0
    // after a point.
    bool spelledNumber(const QByteArray &text, bool integral, QVariant &out)
    {
        bool ok = false;
        if (integral) {
            const qlonglong i = text.toLongLong(&ok);
            if (ok) {
                out = QVariant(i);
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return fail("invalid number");
        out = doubleValue(d);
        return true;
    }

    static QVariant doubleValue(double d)
    {
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            const qint64 i = qint64(d);
            if (double(i) == d)
                return QVariant(qlonglong(i));
        }
        return QVariant(d);
    }
};

} // namespace

namespace ZorvJsonReader {

Scan scan(const QByteArray &text, AnswerBudget &budget)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    const qint64 max = budget.maxNodes();
    qint64 values = 1;
    qint64 textBytes = 0;
    int depth = 0;
    Scan verdict = Scan::Within;
    while (p < end && values + textBytes / AnswerBudget::kTextBytesPerNode <= max) {
        const char c = *p++;
        if (c == '"') {
            const char *const close = closingQuote(p, end);
            textBytes += (close ? close : end) - p;
            p = close ? close + 1 : end;
        } else if (c == ',') {
            ++values;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                verdict = Scan::TooDeep;
                break;
            }
            // A container holds one value more than its commas, an empty one none.
            while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
                ++p;
            if (p < end && *p != ']' && *p != '}')
                ++values;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    budget.takeText(textBytes);
    if (!budget.take(values))
        return Scan::TooManyNodes;
    return verdict;
}

std::optional<QVariantMap> readObject(const QByteArray &text, QString *error, bool *refused)
{
    if (refused)
        *refused = false;
    AnswerBudget budget;
    const Scan verdict = scan(text, budget);
    if (verdict != Scan::Within) {
        if (error)
            *error = verdict == Scan::TooDeep ? QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth)
                                              : budget.refusal();
        if (refused)
            *refused = true;
        return std::nullopt;
    }
    Reader reader(text.constData(), text.constData() + text.size());
    QVariantMap out;
    if (!reader.readTop(out)) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return out;
}

} // namespace ZorvJsonReader
