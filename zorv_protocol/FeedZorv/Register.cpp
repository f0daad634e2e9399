#include "Register.h"

#include "URLLoader.h"

namespace {

constexpr qsizetype kMaxVerifyKeyLength = 128;

} // namespace

qint32 Register::calcPasswordPower(const QString &password)
{
    if (password.isNull())
        return 0;
    const QByteArray bytes = password.toUtf8();
    int lower = 0, upper = 0, digits = 0, others = 0;
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if (c >= 'a' && c <= 'z')
            ++lower;
        else if (c >= 'A' && c <= 'Z')
            ++upper;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            ++others;
    }
    const qsizetype length = bytes.size();
    qint32 score = length < 8 ? 5 : (length <= 10 ? 10 : 20);
    if (lower > 0 && upper > 0)
        score += 20;
    else if (lower > 0 || upper > 0)
        score += 10;
    if (digits >= 3)
        score += 20;
    else if (digits > 0)
        score += 10;
    if (others >= 2)
        score += 25;
    else if (others == 1)
        score += 10;
    if (digits > 0 && lower + upper > 0)
        score += 2;
    return score;
}

QString Register::getVerifyKeyInCookies(const QString &cookies)
{
    if (cookies.isNull())
        return QString();
    static const QString kName = QStringLiteral("VERIFY_KEY=");
    const qsizetype at = cookies.indexOf(kName);
    if (at < 0)
        return QString();
    const qsizetype start = at + kName.size();
    qsizetype end = start;
    while (end < cookies.size() && end - start < kMaxVerifyKeyLength && cookies.at(end) != u','
           && cookies.at(end) != u';')
        ++end;
    const QString value = cookies.mid(start, end - start);
    if (!URLLoader::isCookieValue(value))
        return QString();
    return value.isNull() ? QStringLiteral("") : value;
}
