#pragma once

#include <QString>

// The registration helpers: the password strength score sent with a registration, and the image-code
// key read from the cookies of the image answer.
class Register
{
public:
    // 0 to 87 over the password's UTF-8 bytes; 0 for a null password.
    static qint32 calcPasswordPower(const QString &password);
    // The VERIFY_KEY value of a "Set-Cookie" text (at most 128 characters, up to "," or ";"); null when
    // there is none or when it is not made of cookie-octets.
    static QString getVerifyKeyInCookies(const QString &cookies);
};
