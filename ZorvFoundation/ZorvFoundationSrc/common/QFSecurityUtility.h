#pragma once

#include <QByteArray>
#include <QString>

// Reversible scrambling of short texts: byte-wise exclusive-or with the configured key
// (ZorvSettings::scrambleKey(), its first 24 characters), written as uppercase hexadecimal.
// A null result stands for "none".
class QFSecurityUtility
{
public:
    // Zero-terminated input; null for a missing or empty one. Gives 2n uppercase hex digits.
    static QByteArray encryptCString(const char *input);
    // Zero-terminated input; non-hex characters are skipped, an odd last digit is the high half
    // of one more byte. Null for a missing or empty input or one without any hex digit.
    static QByteArray decryptCString(const char *input);
    // The UTF-8 bytes of the text through encryptCString.
    static QString encryptString(const QString &text);
    // The UTF-8 bytes of the text through decryptCString, read as UTF-8 (up to the first zero
    // byte); null when that is not valid UTF-8.
    static QString decryptString(const QString &text);

    static constexpr int kKeyLength = 24;
};
