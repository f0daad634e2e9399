/*
 * Derives the device's identity text from its network interfaces and supplies hashing, AES,
 * percent-encoding and byte comparison. getPeerId() relies on getMacAddr(), which answers from a
 * cache and otherwise goes through wifiInterface() and parseMac(). The override, the cached
 * address and its generation are shared state, touched only under gInterfaceMutex. Both AES
 * directions run through aesRun(), which reports failure as a null array.
 */
#include "Util.h"

#include "ZorvFormat.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QNetworkInterface>
#include <QTimeZone>

#include <openssl/evp.h>

#include <memory>

namespace {

QMutex gInterfaceMutex;
QString gInterfaceOverride;
// The address read last, for the override it was read with: every request carries it, and reading the
// interfaces costs two netlink dumps.
bool gMacKnown = false;
// Raised on each override change, so a lookup begun earlier can tell that its result is outdated.
quint64 gOverrideGeneration = 0;
QString gMac;

QByteArray aesKey(const QByteArray &key)
{
    // Cutting first keeps the padding count below from going negative.
    QByteArray k = key.left(16);
    k.append(QByteArray(16 - k.size(), '\0'));
    return k;
}

QByteArray aesRun(const QByteArray &in, const QByteArray &key, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return QByteArray();
    const unsigned char iv[16] = {0};
    const QByteArray k = aesKey(key);
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char *>(k.constData()),
                          iv, encrypt ? 1 : 0) != 1)
        return QByteArray();
    // Padding adds 1 to 16 bytes: 5 bytes encrypt to 16, and 16 encrypt to 32.
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int len1 = 0;
    int len2 = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len1,
                         reinterpret_cast<const unsigned char *>(in.constData()), int(in.size())) != 1)
        return QByteArray();
    // Writes the padded last block when encrypting; when decrypting, it fails on bad padding or a
    // length that is no multiple of 16.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + len1, &len2) != 1)
        return QByteArray();
    out.resize(len1 + len2);
    // Null is kept for failure, so an empty plaintext must come back empty but not null.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

// The interface standing for the tablet's Wi-Fi: a wireless one first, by name or by type.
QNetworkInterface wifiInterface()
{
    QString override;
    {
        QMutexLocker lock(&gInterfaceMutex);
        override = gInterfaceOverride;
    }
    if (!override.isEmpty())
        return QNetworkInterface::interfaceFromName(override);
    // Two passes, so an interface of wireless type wins even over a "wl" name listed before it.
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : all)
        if (i.type() == QNetworkInterface::Wifi || i.type() == QNetworkInterface::Ieee80211)
            return i;
    for (const QNetworkInterface &i : all)
        if (i.name().startsWith(QLatin1String("wl")))
            return i;
    return QNetworkInterface();
}

// On false, out may be partly written, so use it only after true. An empty address splits into one
// part and is rejected.
bool parseMac(const QString &text, unsigned char out[6])
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint v = parts.at(i).toUInt(&ok, 16);
        if (!ok || v > 255)
            return false;
        out[i] = uchar(v);
    }
    return true;
}

} // namespace

QString Util::getPeerId()
{
    const QString mac = DeviceInfo::getMacAddr();
    return mac.isNull() ? QStringLiteral("") : mac;
}

QString Util::stringByURLEncoding(const QVariant &value)
{
    // Encoding works on UTF-8 bytes, so "é" becomes "%C3%A9"; the result is plain ASCII.
    return QString::fromLatin1(zdescription(value).toUtf8().toPercentEncoding());
}

QString Util::md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QDateTime Util::initDateWithSeconds(qint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QByteArray Util::aesEncrypt(const QByteArray &plain, const QByteArray &key)
{
    return aesRun(plain, key, true);
}

QByteArray Util::aesDecrypt(const QByteArray &cipher, const QByteArray &key)
{
    return aesRun(cipher, key, false);
}

QString Util::stringByAES(const QString &text, const QString &key)
{
    const QByteArray cipher = aesEncrypt(text.toUtf8(), key.toUtf8());
    if (cipher.isNull())
        return QString();
    return QString::fromLatin1(cipher);
}

QString DeviceInfo::getMacAddr()
{
    quint64 generation;
    {
        // The lock must end with this block: wifiInterface() takes the same non-recursive mutex.
        QMutexLocker lock(&gInterfaceMutex);
        if (gMacKnown)
            return gMac;
        generation = gOverrideGeneration;
    }
    QString mac;
    const QNetworkInterface i = wifiInterface();
    unsigned char b[6];
    // For example, 00:1a:2b:3c:4d:5e gives "001A2B3C4D5E000V".
    if (i.isValid() && parseMac(i.hardwareAddress(), b))
        mac = zformat(QStringLiteral("%02x%02x%02x%02x%02x%02x000V"), {b[0], b[1], b[2], b[3], b[4], b[5]}).toUpper();
    QMutexLocker lock(&gInterfaceMutex);
    // Stores the result only if the override did not change during the unlocked lookup. A null
    // result is cached too, which is why gMacKnown exists beside gMac.
    if (generation == gOverrideGeneration) {
        gMacKnown = true;
        gMac = mac;
    }
    return mac;
}

QString DeviceInfo::getVirtualMacAddr()
{
    unsigned char chosen[6] = {0, 0, 0, 0, 0, 0};
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        unsigned char b[6];
        if (!parseMac(i.hardwareAddress(), b))
            continue;
        // Copied before the filters, so if no interface passes them the last readable address
        // remains.
        memcpy(chosen, b, 6);
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack) || i.name().startsWith(QLatin1String("en1")))
            continue;
        if (b[0] == 0 && b[1] == 0 && b[2] == 0)
            continue;
        static const unsigned char vm[6] = {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01};
        if (memcmp(b, vm, 6) == 0)
            continue;
        break;
    }
    // Six raw bytes read as characters up to the first zero byte.
    QString text;
    // 3C:22:FB:00:11:22 gives three characters; a leading zero byte gives none and leaves the text
    // null.
    for (unsigned char c : chosen) {
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

void DeviceInfo::setInterfaceForTesting(const QString &name)
{
    QMutexLocker lock(&gInterfaceMutex);
    gInterfaceOverride = name;
    // Clearing the flag forces a fresh read; raising the generation keeps a running lookup from
    // storing the old interface's address.
    gMacKnown = false;
    ++gOverrideGeneration;
}

int data_cmp(const QByteArray *a, const QByteArray *b, qint32 count)
{
    if (!a || !b || count < 0)
        return -1;
    // Bytes past the end of a buffer count as absent data.
    if (a->size() < count || b->size() < count)
        return -1;
    for (qint32 i = 0; i < count; ++i) {
        // Unsigned values make 0x80 against 0x7F give 1. Since 0x10 against 0x11 gives -1, that
        // result alone does not prove a buffer was absent.
        const int x = uchar(a->at(i));
        const int y = uchar(b->at(i));
        if (x != y)
            return x - y;
    }
    return 0;
}
