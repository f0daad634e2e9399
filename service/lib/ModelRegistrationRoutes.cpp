/*
 * Answers the requests that open an account, and the checks a client can make beforehand.
 * Parameters come from the form body of a POST, or else from the query, and the "m" value picks
 * the action. The codes pass through ModelState: an image or SMS request stores one there, and the
 * later registration looks it up by the cookie's key or by the mobile number. A code must
 * therefore be requested before the registration that quotes it. Both routes hold the model's
 * mutex for the whole answer, and the helpers here take no lock themselves.
 */
#include "ModelRegistrationRoutes.h"

#include "AccountModel.h"
#include "ServiceModel.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace {

using Params = QMap<QString, QString>;
using R = ModelRegistrationRoutes;

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,}$"));
    return re;
}

bool isMobile(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(s).hasMatch();
}

// 0 for an account that may be registered with that type; else the availability code.
int accountCheck(const ServiceModel &m, int type, const QString &account)
{
    // Type 1 is an e-mail address and type 2 a mobile number; a type other than these fails here
    // and is reported as an invalid account.
    const bool ok = (type == 1 && emailPattern().match(account).hasMatch())
                    || (type == 2 && isMobile(account) && !account.startsWith(QLatin1String("147")));
    if (!ok)
        return R::kAccountInvalid;
    for (const AccountModel::Account &a : const_cast<ServiceModel &>(m).accounts().accounts())
        if (a.account.compare(account, Qt::CaseInsensitive) == 0 || a.userNewNo == account)
            return R::kAccountTaken;
    return 0;
}

bool isDigest(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return re.match(s).hasMatch();
}

// Passwords too common to accept, known by their double MD5.
bool isWeak(const QString &digest)
{
    // The set is built on the first call and kept for the life of the process. Only digests
    // arrive, so a common password is recognised by comparing digests, not text.
    static const QSet<QString> weak = [] {
        QSet<QString> out;
        for (const char *p : {"123456", "1234567", "12345678", "123456789", "1234567890", "111111", "000000",
                              "666666", "888888", "123123", "654321", "abc123", "abcdef", "aaaaaa", "password",
                              "qwerty", "iloveyou", "a123456"})
            out.insert(AccountModel::passwordDigest(QString::fromLatin1(p)));
        return out;
    }();
    return weak.contains(digest.toLower());
}

// ASCII counts 1, any other character 2: at most 10 letters or 5 Chinese characters.
bool nicknameUsable(const ServiceModel &m, const QString &nickname)
{
    const QString t = nickname.trimmed();
    if (t.isEmpty())
        return false;
    int weight = 0;
    for (const QChar c : t) {
        // A character outside the basic plane is two UTF-16 units. Its high half already counted
        // 2, so the low half must add nothing. By these weights "ab" plus three Chinese characters
        // makes 2 + 6 = 8 and passes, while six Chinese characters make 12 and fail.
        if (c.isLowSurrogate())
            continue;
        weight += c.unicode() < 0x80 ? 1 : 2;
    }
    if (weight > 10)
        return false;
    return m.checkName(t, nullptr) == 0;
}

QString digits(int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + int(QRandomGenerator::system()->bounded(10)));
    return out;
}

// A form body: "&"-separated pairs, percent-encoded ("+" also stands for a blank).
Params formOf(const QByteArray &body)
{
    Params out;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" splits the pair, so a value may contain more of them. A pair without
        // "=" gets an empty value, and a repeated key keeps its last value.
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // The plus signs must be replaced before percent-decoding; the other way round, an encoded
        // "%2B" would turn into a blank instead of a plus.
        key.replace('+', ' ');
        value.replace('+', ' ');
        out.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return out;
}

// The picture of an image code: its digits drawn as segments, no font needed.
QByteArray codePicture(const QString &code)
{
    static const int segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    QImage image(114, 78, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 232));
    QPainter p(&image);
    auto *rng = QRandomGenerator::global();
    // The lines are drawn before the digits, so the ink covers them.
    for (int i = 0; i < 6; ++i) { // a little noise
        p.setPen(QColor(150 + int(rng->bounded(80)), 150 + int(rng->bounded(80)), 150 + int(rng->bounded(80))));
        p.drawLine(int(rng->bounded(114)), int(rng->bounded(78)), int(rng->bounded(114)), int(rng->bounded(78)));
    }
    const QColor ink(40, 60, 110);
    for (int i = 0; i < code.size(); ++i) {
        const int d = code.at(i).digitValue();
        if (d < 0)
            continue;
        // Each digit takes 26 pixels across. The fourth starts at 8 + 3 * 26 = 86 and ends at 104,
        // inside the width of 114; a fifth would run out of the picture.
        const int x = 8 + i * 26, y = 12, w = 18, h = 26, t = 4;
        const QRect rects[7] = {{x, y, w, t},         {x + w - t, y, t, h},     {x + w - t, y + h, t, h},
                                {x, y + 2 * h - t, w, t}, {x, y + h, t, h},     {x, y, t, h},
                                {x, y + h - t / 2, w, t}};
        // Bit s of the digit's mask switches on rects[s], so the order of the rectangles and the
        // bits of the table must change together.
        for (int s = 0; s < 7; ++s)
            if (segments[d] & (1 << s))
                p.fillRect(rects[s], ink);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

StandInReply code(int rtn) { return ServiceModel::answer(rtn); }

StandInReply checkBind(ServiceModel &m, const Params &p)
{
    // With the flag, a missing or non-numeric type is a bad request instead of passing on as type
    // 0.
    bool ok = false;
    const int type = p.value(QStringLiteral("type")).toInt(&ok);
    const QString account = p.value(QStringLiteral("account")).trimmed();
    if (!ok || account.isEmpty())
        return code(R::kBadRequest);
    return code(accountCheck(m, type, account));
}

StandInReply checkPassword(const Params &p)
{
    const QString psw = p.value(QStringLiteral("psw"));
    if (!isDigest(psw))
        return code(R::kBadRequest);
    return code(isWeak(psw) ? R::kPasswordWeak : 0);
}

StandInReply sendSms(ServiceModel &m, const Params &p)
{
    const QString to = p.value(QStringLiteral("to")).trimmed();
    if (to.isEmpty())
        return code(R::kBadRequest);
    const int check = accountCheck(m, 2, to);
    // An invalid number gets the SMS action's own code, while a taken one keeps the availability
    // code 1001.
    if (check == R::kAccountInvalid)
        return code(R::kSmsBadNumber);
    if (check != 0)
        return code(check);
    const QString sms = digits(6);
    // A second request for the same number replaces the first code, so only the latest one
    // registers.
    m.state().smsCodes.insert(to, sms);
    // In place of the message: whoever tries the stand-in reads the code here.
    qInfo("SMS code for %s: %s", qPrintable(to), qPrintable(sms));
    return code(0);
}

StandInReply registerAccount(ServiceModel &m, const Params &p, const RecordedRequest &r)
{
    bool ok = false;
    const int type = p.value(QStringLiteral("type")).toInt(&ok);
    const QString account = p.value(QStringLiteral("account")).trimmed();
    const QString psw = p.value(QStringLiteral("psw"));
    const QString nickname = p.value(QStringLiteral("nickname")).trimmed();
    const QString verify = p.value(QStringLiteral("verifycode")).trimmed();
    // The nickname only has to be present here; an empty one is refused further down with its own
    // code.
    if (!ok || account.isEmpty() || psw.isEmpty() || !p.contains(QStringLiteral("nickname")))
        return code(R::kBadRequest);
    // The checks that need no code run first, so a refusal for the account, password or nickname
    // leaves a stored image or SMS code unused for the next attempt.
    const int check = accountCheck(m, type, account);
    if (check == R::kAccountInvalid)
        return code(R::kRegAccountInvalid);
    if (check == R::kAccountTaken)
        return code(R::kRegAccountTaken);
    if (!isDigest(psw))
        return code(R::kBadRequest);
    if (isWeak(psw))
        return code(R::kRegPasswordWeak);
    if (!nicknameUsable(m, nickname))
        return code(R::kRegNicknameRefused);
    ModelState &s = m.state();
    if (type == 1) {
        // An image code serves one registration attempt.
        const QString key = r.cookies.value(QStringLiteral("VERIFY_KEY"));
        // Taking the code removes it even when the comparison then fails, so a new picture is
        // needed after a wrong entry. A missing cookie or an unknown key leaves this empty and is
        // refused as a wrong code.
        const QString expected = key.isEmpty() ? QString() : s.imageCodes.take(key);
        if (expected.isEmpty() || verify.compare(expected, Qt::CaseInsensitive) != 0)
            return code(R::kRegImageCodeWrong);
    } else {
        // A number without a stored code and a number with a different code get separate answers.
        // The entry goes only after a match, so a mistyped code can be entered again.
        if (!s.smsCodes.contains(account))
            return code(R::kRegSmsCodeInvalid);
        if (verify != s.smsCodes.value(account))
            return code(R::kRegSmsCodeWrong);
        s.smsCodes.remove(account);
    }
    // The new id is one above the highest numeric id present, with 1000 as the floor. If no id
    // exceeds 1000, the account gets userId 1001 and userNewNo 88001001.
    qint64 last = 1000;
    for (const AccountModel::Account &a : m.accounts().accounts())
        last = qMax(last, a.userId.toLongLong());
    AccountModel::Account a;
    a.userId = QString::number(last + 1);
    a.account = account;
    // The format check accepts upper-case hex, so the digest is stored in one case.
    a.passwordDigest = psw.toLower();
    a.nickName = nickname;
    a.userNewNo = QString::number(88000000 + last + 1);
    a.maxStorage = R::kNewAccountStorage;
    m.accounts().addAccount(a);
    return StandInReply::json({{"rtn", 0}, {"usernewno", a.userNewNo}, {"data", QVariantMap{{"userid", a.userId}}}});
}

StandInReply registration(ServiceModel &m, const RecordedRequest &r)
{
    const bool post = r.method == QLatin1String("POST");
    // For a POST the query string is ignored, "m" included.
    const Params p = post ? formOf(r.body) : r.query;
    const QString what = p.value(QStringLiteral("m"));
    // The password digest travels in a body only.
    if (what == QLatin1String("new"))
        return post ? registerAccount(m, p, r) : code(R::kBadRequest);
    if (what == QLatin1String("checkBind"))
        return checkBind(m, p);
    if (what == QLatin1String("checkPassword"))
        return checkPassword(p);
    if (what == QLatin1String("sendSms"))
        return sendSms(m, p);
    return code(R::kBadRequest);
}

StandInReply imageCode(ServiceModel &m)
{
    ModelState &s = m.state();
    // Reaching the limit drops every stored code, also those of pictures still on display; their
    // holders must fetch a new one.
    if (s.imageCodes.size() >= R::kImageCodeKeep)
        s.imageCodes.clear();
    const QString key = QString::number(QRandomGenerator::system()->generate64(), 16)
                        + QString::number(QRandomGenerator::system()->generate64(), 16);
    const QString shown = digits(4);
    s.imageCodes.insert(key, shown);
    // Whoever tries the stand-in reads the code here; the key stays a secret of the cookie.
    qInfo("image code: %s", qPrintable(shown));
    // The cookie carries only the key. The registration sends it back with the digits read from
    // the picture, and the two are matched there.
    StandInReply reply = StandInReply::raw(codePicture(shown), "image/png");
    reply.headers.append({"Set-Cookie", "VERIFY_KEY=" + key.toLatin1() + "; Path=/; HttpOnly"});
    return reply;
}

} // namespace

void ModelRegistrationRoutes::install(ServiceModel &model, StandInServer &server)
{
    // The lambdas keep a reference to the model, so it must outlive the routes.
    server.route(QStringLiteral("/account/register"), [&model](const RecordedRequest &r) {
        QMutexLocker lock(&model.mutex());
        return registration(model, r);
    });
    server.route(QStringLiteral("/account/imagecode"), [&model](const RecordedRequest &) {
        QMutexLocker lock(&model.mutex());
        return imageCode(model);
    });
}
