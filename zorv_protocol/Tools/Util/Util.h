#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class Util
{
public:
    // The device's peer id, or "" when the link-level address cannot be read.
    static QString getPeerId();
    // The value's text form as UTF-8, every byte but ASCII letters, digits and "-._~" as "%XX".
    static QString stringByURLEncoding(const QVariant &value);
    // MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits.
    static QString md5(const QString &text);
    static QDateTime initDateWithSeconds(qint32 seconds);
    // AES-128-CBC, zero IV, PKCS#7; the key's UTF-8 bytes padded with zeros to 16 (longer keys are cut
    // to 16). The cipher bytes as text, one Latin-1 character per byte; null on failure.
    static QString stringByAES(const QString &text, const QString &key);
    // The same operation on bytes.
    static QByteArray aesEncrypt(const QByteArray &plain, const QByteArray &key);
    static QByteArray aesDecrypt(const QByteArray &cipher, const QByteArray &key); // null on failure
    // The value of one hexadecimal digit (either case); -1 for any other character.
    static constexpr int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
};

class DeviceInfo
{
public:
    // Twelve uppercase hex digits of the Wi-Fi interface's address followed by "000V"; null when none.
    static QString getMacAddr();
    // Address of the first suitable link-level interface as text; null when none can be read.
    static QString getVirtualMacAddr();
    // Test hook: the interface used as the Wi-Fi one (empty name restores the default choice).
    static void setInterfaceForTesting(const QString &name);
};

// -1 when a buffer is absent or count < 0; else 0 when the first count bytes match, else the difference
// of the first differing bytes taken as unsigned.
int data_cmp(const QByteArray *a, const QByteArray *b, qint32 count);
