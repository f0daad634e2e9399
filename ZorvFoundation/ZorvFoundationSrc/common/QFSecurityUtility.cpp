/*
 * Turns text into hexadecimal after an exclusive-or with a repeating key, and back. Since the same
 * exclusive-or undoes itself, both directions share activeKey and keyByte and need the same
 * configured key. The string versions wrap the byte versions and convert to and from UTF-8.
 */
#include "QFSecurityUtility.h"

#include "Util.h"
#include "ZorvSettings.h"

#include <QStringDecoder>
#include <cstring>

namespace {
// The key characters in use. A configured key shorter than 24 characters repeats over its own
// length; an empty one leaves the bytes as they are.
QByteArray activeKey()
{
    // The cut is made in UTF-8 bytes, so a key character outside ASCII uses up more than one of
    // the 24.
    return ZorvSettings::scrambleKey().toUtf8().left(QFSecurityUtility::kKeyLength);
}

char keyByte(const QByteArray &key, qsizetype i)
{
    // With a key of 3 bytes, index 4 uses byte 1. The zero for an empty key also avoids a division
    // by zero.
    return key.isEmpty() ? char(0) : key.at(i % key.size());
}
} // namespace

QByteArray QFSecurityUtility::encryptCString(const char *input)
{
    if (!input)
        return QByteArray();
    const qsizetype n = qsizetype(std::strlen(input));
    if (n == 0)
        return QByteArray();
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray key = activeKey();
    QByteArray out;
    out.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        // Example: 0x41 with key byte 0x6B gives 0x2A, written as "2A". A byte equal to its key
        // byte becomes "00", which as digits does not end the text early.
        const auto b = quint8(input[i] ^ keyByte(key, i));
        out.append(digits[b >> 4]);
        out.append(digits[b & 0x0f]);
    }
    return out;
}

QByteArray QFSecurityUtility::decryptCString(const char *input)
{
    if (!input || !*input)
        return QByteArray();
    const qsizetype n = qsizetype(std::strlen(input));
    QByteArray bytes;
    bytes.reserve(n / 2 + 1);
    int high = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const int v = Util::hexValue(input[i]);
        if (v < 0)
            continue;
        // The first digit waits in high for its partner: "4x1" skips the x and gives 0x41, while
        // "412" gives 0x41 and then 0x20.
        if (high < 0) {
            high = v;
        } else {
            bytes.append(char((high << 4) | v));
            high = -1;
        }
    }
    if (high >= 0)
        bytes.append(char(high << 4));
    if (bytes.isEmpty())
        return QByteArray();
    const QByteArray key = activeKey();
    for (qsizetype k = 0; k < bytes.size(); ++k)
        bytes[k] = char(bytes[k] ^ keyByte(key, k));
    return bytes;
}

QString QFSecurityUtility::encryptString(const QString &text)
{
    if (text.isNull())
        return QString();
    // An empty text comes back as null, just like a null one.
    const QByteArray out = encryptCString(text.toUtf8().constData());
    return out.isNull() ? QString() : QString::fromLatin1(out);
}

QString QFSecurityUtility::decryptString(const QString &text)
{
    if (text.isNull())
        return QString();
    QByteArray bytes = decryptCString(text.toUtf8().constData());
    if (bytes.isNull())
        return QString();
    // A byte text ends at its first zero.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = decoder.decode(bytes);
    // The decoder works when its result is converted to QString, so errors can be asked for only
    // after that.
    if (decoder.hasError())
        return QString();
    // Keeps an empty result apart from null, which stands for failure.
    return plain.isNull() ? QStringLiteral("") : plain;
}
