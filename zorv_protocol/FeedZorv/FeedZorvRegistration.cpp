/*
 * Handles account registration: checks whether an account name and a password are acceptable,
 * sends a code to a mobile number, loads a verification image and submits the new account. The
 * methods refuse null input with -1 before a request starts, in which case the observer is not
 * called. The steps are linked by the verify key: the image answer's cookies supply it, and
 * registerAccount sends it back with the code the user typed. handleRegistrationAnswer passes each
 * result to the RegisterListener.
 */
#include "FeedZorv.h"

#include "AnswerValue.h"
#include "JSONLoader.h"
#include "Register.h"
#include "Util.h"
#include "ZorvFormat.h"
#include "ZorvHttpConnection.h"
#include "ZorvSettings.h"

#include <QDateTime>

namespace {

// These ids share one number range with the other answer handlers, so a new one must not repeat a
// value used elsewhere.
enum RegistrationTask : qint32 {
    kQueryIsAvailableAccount = 69,
    kQueryIsAvailablePassword = 70,
    kSendVerifyCodeToMoblie = 71,
    kRegisterAccount = 72,
    kGetImageVerification = 73,
};

constexpr qint32 kTypeEmail = 1;
constexpr qint32 kTypeMobile = 2;
// Kept as text for the GET arguments; registerAccount converts it to the number 1001 for its %d
// placeholder, so it has to stay numeric.
const QString kClientCode = QStringLiteral("1001");

bool validType(qint32 type) { return type == kTypeEmail || type == kTypeMobile; }

// Every "Set-Cookie" field of the response, joined as one header text; null without any.
QString setCookieText(const ZorvHttpHeaders &headers)
{
    // HTTP field names ignore case, hence the case-insensitive comparison. A server may send
    // several of these fields, and the verify key can be in any of them.
    QStringList values;
    for (const auto &[name, value] : headers)
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            values << QString::fromLatin1(value);
    return values.isEmpty() ? QString() : values.join(QStringLiteral(", "));
}

} // namespace

qint32 FeedZorv::queryIsAvailableAccount(const QString &account, qint32 type, void *userData,
                                         RegisterListener *observer)
{
    // isNull() catches only a string that was never set. An empty but non-null account passes and
    // is left to the server to judge.
    if (account.isNull() || !validType(type))
        return -1;
    return issueGet(QStringLiteral("%@"),
                    {{QStringLiteral("m"), QStringLiteral("checkBind")},
                     {QStringLiteral("type"), zformat(QStringLiteral("%d"), {type})},
                     {QStringLiteral("account"), account}},
                    userData, observer, kQueryIsAvailableAccount, ZorvSettings::registerUrl());
}

qint32 FeedZorv::queryIsAvailablePassword(const QString &password, void *userData, RegisterListener *observer)
{
    if (password.isNull())
        return -1;
    // The password goes out as the MD5 of its MD5, the same form that registerAccount and
    // loginMember send. The three have to change together, or a new account could not sign in.
    return issueGet(QStringLiteral("%@"),
                    {{QStringLiteral("m"), QStringLiteral("checkPassword")},
                     {QStringLiteral("psw"), Util::md5(Util::md5(password))}},
                    userData, observer, kQueryIsAvailablePassword, ZorvSettings::registerUrl());
}

qint32 FeedZorv::sendVerifyCodeToMoblie(const QString &mobile, void *userData, RegisterListener *observer)
{
    if (mobile.isNull())
        return -1;
    return issueGet(QStringLiteral("%@"),
                    {{QStringLiteral("m"), QStringLiteral("sendSms")},
                     {QStringLiteral("to"), mobile},
                     {QStringLiteral("f"), kClientCode}},
                    userData, observer, kSendVerifyCodeToMoblie, ZorvSettings::registerUrl());
}

qint32 FeedZorv::registerAccount(const QString &account, const QString &password, const QString &nickname,
                                 qint32 type, const QString &verifyCode, void *userData, RegisterListener *observer)
{
    if (account.isNull() || password.isNull() || !validType(type))
        return -1;
    // Both formats take the same seven values in the same order. The e-mail form only adds the
    // fixed text verifytype=MEA at its end, so one argument list serves both; a new placeholder
    // has to go into both strings.
    const QString format =
        type == kTypeEmail
            ? QStringLiteral("m=new&type=%d&account=%@&psw=%@&nickname=%@&verifycode=%@&f=%d&psw2=%d&verifytype=MEA")
            : QStringLiteral("m=new&type=%d&account=%@&psw=%@&nickname=%@&verifycode=%@&f=%d&psw2=%d");
    // Form values are percent-encoded, so "&", "=" and "+" arrive as typed.
    const QString body = zformat(format, {type, Util::stringByURLEncoding(account),
                                          Util::stringByURLEncoding(Util::md5(Util::md5(password))),
                                          Util::stringByURLEncoding(nickname), Util::stringByURLEncoding(verifyCode),
                                          kClientCode.toInt(), Register::calcPasswordPower(password)});
    // The password strength in the body was computed from the plain text, since the hash no longer
    // shows it.
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kRegisterAccount);
    std::shared_ptr<JSONLoader> loader = createJSONLoader(ZorvSettings::registerUrl(), this, ud);
    // The key is the one stored by the latest image answer. If there is none, the account is still
    // submitted, just without the VERIFY_KEY cookie.
    const QString key = verifyKey();
    if (!key.isNull())
        loader->addCookie(QStringLiteral("VERIFY_KEY"), key);
    // Body and content type must be in place before loadByPost() starts the request.
    loader->setMContent(body.toUtf8());
    loader->setContentType("application/x-www-form-urlencoded");
    loader->loadByPost();
    return 0;
}

qint32 FeedZorv::getImageVerification(void *userData, RegisterListener *observer)
{
    // The hash of the current time becomes part of the address. It changes once a second, so two
    // calls within the same second ask for the same address.
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kGetImageVerification);
    std::shared_ptr<JSONLoader> loader =
        createJSONLoader(zformat(ZorvSettings::imageCodeUrl(), {Util::md5(now)}), this, ud);
    loader->load();
    return 0;
}

// The first three cases pass on nothing but the result code, as their answers carry no data for
// the observer. Ids of other handlers return false.
bool FeedZorv::handleRegistrationAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    case kQueryIsAvailableAccount:
        if (auto *o = a.observerAs<RegisterListener>())
            o->queryIsAvailableAccountRet(a.code, a.cData);
        return true;
    case kQueryIsAvailablePassword:
        if (auto *o = a.observerAs<RegisterListener>())
            o->queryIsAvailablePasswordRet(a.code, a.cData);
        return true;
    case kSendVerifyCodeToMoblie:
        if (auto *o = a.observerAs<RegisterListener>())
            o->sendVerifyCodeToMoblieRet(a.code, a.cData);
        return true;
    case kRegisterAccount:
        if (auto *o = a.observerAs<RegisterListener>())
            o->registerAccountRet(AnswerValue::string(a.answer(), QStringLiteral("usernewno")), a.code, a.cData);
        return true;
    case kGetImageVerification: {
        // loaderCode is the transport's status and 200 means that a response with an image can be
        // expected. The observer is given a.code, not this status.
        if (a.loaderCode != 200) {
            // No image arrived (time-out, connection error): the observer learns why.
            if (auto *o = a.observerAs<RegisterListener>())
                o->getImageVerificationRet(QByteArray(), a.code, a.cData);
            return true;
        }
        // headers is a pointer to an optional, so both the pointer and its content need a test
        // before the double dereference.
        const QString cookies = a.headers && a.headers->has_value() ? setCookieText(**a.headers) : QString();
        if (cookies.isNull())
            return true;
        // Stored before the callback, so an observer that registers straight away sends the key of
        // this image and not that of an earlier one.
        setVerifyKey(Register::getVerifyKeyInCookies(cookies));
        if (auto *o = a.observerAs<RegisterListener>())
            o->getImageVerificationRet(a.body ? *a.body : QByteArray(), a.code, a.cData);
        return true;
    }
    default:
        return false;
    }
}
