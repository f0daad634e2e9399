/*
 * Converts loosely typed answer values to fixed C++ types without reporting errors: what cannot be
 * read becomes null, zero, false or empty. The overloads that take a map fetch the value through
 * get(), which turns a missing key and a null value into the same invalid QVariant, and then work
 * on that value. Integer text passes through leadingDigits(), whose saturated result toInt64()
 * brings into the signed range, and int32() narrows what int64() returns. No state is kept between
 * calls.
 */
#include "AnswerValue.h"

#include "ZorvFormat.h"

#include <cmath>
#include <limits>

namespace AnswerValue {
namespace {

// Invalid, null, a null pointer or std::nullptr_t. Read inline from the variant's own fields: this runs
// for every value a record factory reads.
bool isNull(const QVariant &v)
{
    if (v.data_ptr().is_null)
        return true;
    const QMetaType type = v.metaType();
    if (!type.iface())
        return true;
    // The flag read first does not tell of a stored pointer that is null, so pointer types take
    // the full isNull() call.
    if ((type.flags() & QMetaType::IsPointer) && v.isNull())
        return true;
    return type.id() == QMetaType::Nullptr;
}

// Bool counts as a number, so true reads as 1. The numeric readers give 0 for types that are
// neither listed here nor text.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Sign and digits at the start of a text, after blanks. Saturates at the 64-bit limits.
struct Leading {
    bool negative = false;
    quint64 magnitude = 0;
    bool overflow = false;
};

// Reading stops at the first character that is not an ASCII digit: " -42abc" gives negative with
// magnitude 42, "12.9" gives 12, and "abc" gives 0.
Leading leadingDigits(const QString &s)
{
    Leading r;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i).isSpace())
        ++i;
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        r.negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    for (; i < n; ++i) {
        const ushort c = s.at(i).unicode();
        if (c < '0' || c > '9')
            break;
        const quint64 d = c - '0';
        // Tests before multiplying, since unsigned arithmetic would wrap silently. At
        // 1844674407370955161 a next digit 5 still fits and gives the 64-bit maximum, while a 6
        // saturates. Once saturated, further digits keep the maximum.
        if (r.magnitude > (std::numeric_limits<quint64>::max() - d) / 10) {
            r.overflow = true;
            r.magnitude = std::numeric_limits<quint64>::max();
        } else if (!r.overflow) {
            r.magnitude = r.magnitude * 10 + d;
        }
    }
    return r;
}

qint64 toInt64(const Leading &l)
{
    if (l.negative) {
        // The negative range reaches one further than the positive, so a magnitude of 2^63 is
        // still exact and only a larger one is clamped.
        if (l.magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            return std::numeric_limits<qint64>::min();
        // Negated while unsigned, because 2^63 has no positive qint64 to negate.
        return qint64(0 - l.magnitude);
    }
    if (l.magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(l.magnitude);
}

// Converting a double outside the qint64 range is undefined behaviour, so the limits are tested
// first. The bound is 2^63 exactly, which no qint64 can hold, hence the >=. NaN and the infinities
// give 0; other values lose their fraction, so -2.7 gives -2.
qint64 clampDouble(double d)
{
    if (!std::isfinite(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

QVariant get(const QVariantMap &m, const QString &key)
{
    auto it = m.constFind(key);
    if (it == m.constEnd() || isNull(it.value()))
        return QVariant();
    return it.value();
}

bool isAbsent(const QVariant &v) { return isNull(v); }

bool has(const QVariantMap &m, const QString &key)
{
    return get(m, key).isValid();
}

// A null QString means absent, so a value that is present but empty must come back as an empty,
// non-null string. Maps and lists have no text of their own and read as null.
QString string(const QVariant &v)
{
    if (isNull(v))
        return QString();
    if (v.typeId() == QMetaType::QString) {
        // What zdescription gives for a string, without the conversion call.
        const QString &text = *static_cast<const QString *>(v.constData());
        return text.isNull() ? QStringLiteral("") : text;
    }
    if (isMap(v) || isList(v))
        return QString();
    QString s = zdescription(v);
    if (s.isNull())
        s = QStringLiteral("");
    return s;
}

QString string(const QVariantMap &m, const QString &key) { return string(get(m, key)); }

qint64 int64(const QVariant &v)
{
    if (isNull(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return clampDouble(v.toDouble());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return qint64(v.toULongLong());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Text beyond the range saturates: "99999999999999999999" gives the qint64 maximum.
        return toInt64(leadingDigits(v.toString()));
    default:
        return isNumber(v) ? v.toLongLong() : 0;
    }
}

// Clamps instead of cutting off the high bits: 3000000000 gives 2147483647, not a negative number.
qint32 int32(const QVariant &v)
{
    const qint64 x = int64(v);
    if (x > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (x < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(x);
}

// Negative input keeps its 64-bit two's complement pattern instead of becoming 0: -1, as a number
// or as text, gives 18446744073709551615.
quint64 uint64(const QVariant &v)
{
    if (isNull(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return 0;
        // Goes through the signed conversion, because casting a negative double straight to an
        // unsigned type is undefined from -1 down.
        if (d < 0)
            return quint64(clampDouble(d));
        // The bound is 2^64, the first double too large for a quint64.
        return d >= 1.8446744073709552e19 ? std::numeric_limits<quint64>::max() : quint64(d);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return v.toULongLong();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const Leading l = leadingDigits(v.toString());
        return l.negative ? quint64(toInt64(l)) : l.magnitude;
    }
    default:
        return isNumber(v) ? quint64(v.toLongLong()) : 0;
    }
}

double real(const QVariant &v)
{
    if (isNull(v))
        return 0;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        // Leading numeric text, as a C strtod would read it.
        const QByteArray text = v.toString().toUtf8();
        // Text that does not start with a number gives 0, and trailing text is ignored: "3.5kg"
        // gives 3.5.
        return std::strtod(text.constData(), nullptr);
    }
    return isNumber(v) ? v.toDouble() : 0;
}

qint32 int32(const QVariantMap &m, const QString &key) { return int32(get(m, key)); }
qint64 int64(const QVariantMap &m, const QString &key) { return int64(get(m, key)); }
quint64 uint64(const QVariantMap &m, const QString &key) { return uint64(get(m, key)); }
double real(const QVariantMap &m, const QString &key) { return real(get(m, key)); }

bool boolean(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = v.toString();
        qsizetype i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        // Zeros are skipped so that the first character after them decides: "-007" stops at 7 and
        // is true, while "000" runs to the end and is false, as is empty or blank text.
        while (i < s.size() && s.at(i) == QLatin1Char('0'))
            ++i;
        if (i >= s.size())
            return false;
        const QChar c = s.at(i);
        return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T')
               || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }
    // Compared as a double, because toLongLong() would turn 0.25 into 0 and make it false.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble() != 0;
    return isNumber(v) && v.toLongLong() != 0;
}

bool boolean(const QVariantMap &m, const QString &key) { return boolean(get(m, key)); }

// Only an absent key gives a null text. A value without leading digits gives "0", and "0042" gives
// "42", since the text is rebuilt from the number.
QString userIdText(const QVariantMap &m, const QString &key)
{
    const QVariant v = get(m, key);
    if (!v.isValid())
        return QString();
    return QString::number(uint64(v));
}

bool isMap(const QVariant &v) { return v.typeId() == QMetaType::QVariantMap; }
// A QStringList counts as a list too; list() turns it into a QVariantList through toList().
bool isList(const QVariant &v) { return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList; }

QVariantMap map(const QVariantMap &m, const QString &key)
{
    const QVariant v = get(m, key);
    return isMap(v) ? v.toMap() : QVariantMap();
}

QVariantList list(const QVariantMap &m, const QString &key)
{
    const QVariant v = get(m, key);
    return isList(v) ? v.toList() : QVariantList();
}

bool isWebUrl(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// An absent value arrives as a null text, fails the prefix test and so stays null.
QString url(const QVariant &v)
{
    const QString s = string(v);
    return isWebUrl(s) ? s : QString();
}

QString url(const QVariantMap &m, const QString &key) { return url(get(m, key)); }

QString urlAddingScheme(const QVariantMap &m, const QString &key)
{
    const QString s = string(m, key);
    if (s.isNull())
        return QString();
    if (isWebUrl(s))
        return s;
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":" not followed by a port digit.
    qsizetype i = 0;
    if (!s.isEmpty() && s.at(0).isLetter() && s.at(0).unicode() < 128) {
        i = 1;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
                ++i;
            else
                break;
        }
        if (i < s.size() && s.at(i) == u':' && !(i + 1 < s.size() && s.at(i + 1).isDigit()))
            return QString();
    }
    return QStringLiteral("http://") + s;
}

} // namespace AnswerValue
