/*
 * Turns a printf-style format and a list of variants into one string. zformat() walks the format
 * from left to right, copies plain text, cuts out each conversion and hands it with the next
 * argument to the C formatter, or to zdescription() for "%@". One iterator gives out the
 * arguments, so conversions and arguments are matched by position alone, and "%%" takes none.
 */
#include "ZorvFormat.h"

#include <QByteArray>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <locale.h>

QString zdescription(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole numbers print without fraction or exponent: 3.0 gives "3". Below 1e15 a double
        // holds whole numbers exactly and the cast to qint64 fits; 1e15 itself takes the next
        // return and gives "1e+15".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

QString zformat(const QString &format, std::initializer_list<QVariant> args)
{
    QString out;
    out.reserve(format.size() + 16);
    auto arg = args.begin();
    // Past the end this yields an invalid variant, whose numbers are 0 and whose text is empty,
    // instead of reading beyond the list.
    auto next = [&]() -> QVariant { return arg == args.end() ? QVariant() : *arg++; };

    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out += c;
            continue;
        }
        // Collect one conversion: flags, width, precision, length, conversion character.
        qsizetype j = i + 1;
        if (format.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        if (format.at(j) == QLatin1Char('@')) {
            out += zdescription(next());
            i = j;
            continue;
        }
        while (j < n && QStringLiteral("-+ #0").contains(format.at(j)))
            ++j;
        while (j < n && format.at(j).isDigit())
            ++j;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            while (j < n && format.at(j).isDigit())
                ++j;
        }
        QString length;
        while (j < n && QStringLiteral("hlqLjzt").contains(format.at(j)))
            length += format.at(j++);
        // The format ended inside a conversion: "%5" is copied as it stands and takes no argument.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar conv = format.at(j);
        QByteArray spec = format.mid(i, j - i + 1).toLatin1();
        const QVariant v = next();
        switch (conv.toLatin1()) {
        case 'd':
        case 'i':
            // The length must agree with the 64-bit value passed, so "%ld" and "%qd" both become
            // "%lld"; a mismatch in a variadic call is undefined behaviour.
            if (length.contains(QLatin1Char('l')) || length.contains(QLatin1Char('q')))
                out += QString::asprintf(spec.replace(length.toLatin1(), "ll").constData(), v.toLongLong());
            else
                out += QString::asprintf(spec.constData(), v.toInt());
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (length.contains(QLatin1Char('l')) || length.contains(QLatin1Char('q')))
                out += QString::asprintf(spec.replace(length.toLatin1(), "ll").constData(), v.toULongLong());
            else
                out += QString::asprintf(spec.constData(), v.toUInt());
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        {
            // C rounding, as the platform's formatter does (1.25 with "%.1f" is "1.2").
            // Always the C locale's "." whatever locale the process runs in.
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
            // uselocale() switches the calling thread only, and the previous locale must go back
            // afterwards, or later code on this thread would run in the C locale.
            const locale_t previous = cLocale ? uselocale(cLocale) : locale_t(0);
            char buf[512];
            // The argument is a plain double, so a length such as the "L" of "%Lf" is taken out
            // first.
            std::snprintf(buf, sizeof buf, spec.replace(length.toLatin1(), "").constData(), v.toDouble());
            if (cLocale)
                uselocale(previous);
            out += QString::fromLatin1(buf);
            break;
        }
        case 'c':
            out += QChar(v.toInt());
            break;
        case 's': {
            const QByteArray text = v.toString().toUtf8();
            QByteArray plain = spec;
            out += QString::asprintf(plain.constData(), text.constData());
            break;
        }
        default:
            out += format.mid(i, j - i + 1);
            break;
        }
        i = j;
    }
    return out;
}
