/*
 * Keeps accounts and their sign-in sessions in memory and answers the account routes from them. A
 * sign-in checks a password digest and opens a session, the storage request hands out that
 * session's login cookie, an XML login adds a storage session to it, and an XML logout or the
 * account sign-out ends it. One mutex guards the accounts, sessions, client versions and the
 * handler for other XML commands; actingUserIdLocked() expects it to be held already. The routes
 * that install() sets up point to this object, so it must live as long as the server may call
 * them.
 */
#include "AccountModel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QVariantList>
#include <QXmlStreamReader>

namespace {

QString token()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit numbers fill the 16 bytes exactly, which gives 32 hex digits; the size and the
    // count must change together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

// Gathers the differences over the whole length instead of stopping at the first, so the time
// taken does not tell how much of a guess was right. Only texts of unequal length return early.
bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x.at(i) ^ y.at(i));
    return diff == 0;
}

// The status becomes an attribute of the Command element. The response is put in as it is, so the
// caller must pass well-formed XML; it is appended after the arg() calls, so a percent sign in it
// is not taken for a placeholder.
StandInReply xmlReply(const QString &type, int status, const QString &response = QString())
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\">");
    body += QStringLiteral("<Command type=\"%1\" status=\"%2\">").arg(type).arg(status);
    body += response;
    body += QStringLiteral("</Command></Pellivo>");
    return StandInReply::raw(body.toUtf8(), "text/xml; charset=utf-8");
}

} // namespace

AccountModel::AccountModel() = default;

// Follows the open elements in a path and takes attributes only at the exact places it knows, so a
// node element elsewhere in the document is passed over. When an element occurs twice at such a
// place, the later one wins.
AccountModel::XmlCommand AccountModel::readXmlCommand(const QByteArray &body)
{
    XmlCommand c;
    QXmlStreamReader r(body);
    QStringList path;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path.append(r.name().toString());
            if (path == QStringList{"Pellivo", "Command"})
                c.type = r.attributes().value(QStringLiteral("type")).toString();
            else if (path == QStringList{"Pellivo", "Command", "Request"})
                c.request = r.attributes();
            else if (path == QStringList{"Pellivo", "Command", "Request", "node"})
                c.node = r.attributes();
        } else if (token == QXmlStreamReader::EndElement) {
            // The reader reports an end for an empty element such as <node/> too, so the path
            // stays in step. An end without a start is an error to the reader and does not get
            // here.
            path.removeLast();
        }
    }
    // Attributes read before a syntax error stay filled in, so callers must look at ok before they
    // use them.
    c.ok = !r.hasError() && !c.type.isEmpty();
    return c;
}

// The second round hashes the 32 hex digits of the first as text, not its 16 raw bytes; a client
// must do the same for its digest to match.
QString AccountModel::passwordDigest(const QString &password)
{
    const QByteArray once = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Md5).toHex());
}

// Compares part by part as numbers, so 1.10 is above 1.9. A missing part counts as 0, which makes
// 1.2 equal to 1.2.0, and so does a part that is not a number.
int AccountModel::compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const qint64 x = i < pa.size() ? pa.at(i).toLongLong() : 0;
        const qint64 y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Adds to what the model already holds. When an account is refused, the client versions and the
// accounts before it have been taken over already, so a caller should not go on with the model
// after false.
bool AccountModel::loadFixture(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (!doc.isObject()) {
        if (error)
            *error = path + QStringLiteral(": ") + err.errorString();
        return false;
    }
    const QVariantMap root = doc.object().toVariantMap();
    const QVariantMap client = root.value(QStringLiteral("client")).toMap();
    setClientVersions(client.value(QStringLiteral("latestVersion")).toString(),
                      client.value(QStringLiteral("minimumVersion")).toString(),
                      client.value(QStringLiteral("downloadUrl")).toString());
    for (const QVariant &v : root.value(QStringLiteral("accounts")).toList()) {
        const QVariantMap m = v.toMap();
        Account a;
        a.userId = m.value(QStringLiteral("userid")).toString();
        a.account = m.value(QStringLiteral("account")).toString();
        a.password = m.value(QStringLiteral("password")).toString();
        a.nickName = m.value(QStringLiteral("nickname")).toString();
        a.userName = m.value(QStringLiteral("username")).toString();
        a.userNewNo = m.value(QStringLiteral("usernewno")).toString();
        a.sex = m.value(QStringLiteral("sex")).toString();
        a.maxStorage = m.value(QStringLiteral("maxStorage")).toULongLong();
        a.usedStorage = m.value(QStringLiteral("usedStorage")).toULongLong();
        a.locked = m.value(QStringLiteral("locked")).toBool();
        // An empty id starts as false and stays so; one character that is no digit turns the
        // result false for good.
        bool digits = !a.userId.isEmpty();
        for (const QChar c : a.userId)
            digits = digits && c.isDigit();
        if (!digits || a.account.isEmpty()) {
            if (error)
                *error = path + QStringLiteral(": an account needs a decimal userid and an account name");
            return false;
        }
        // Takes the mutex itself, which is why this method does not hold it around the loop.
        addAccount(a);
    }
    return true;
}

void AccountModel::addAccount(const Account &account)
{
    QMutexLocker lock(&mMutex);
    // An account with the same user id is replaced; its open sessions stay.
    mAccounts.insert(account.userId, account);
}

void AccountModel::removeAccount(const QString &userId)
{
    QMutexLocker lock(&mMutex);
    mAccounts.remove(userId);
    // Done under the same lock as the removal, so that no session is left without its account;
    // storage() relies on this when it looks the account up.
    mSessions.removeIf([&userId](const QHash<QString, Session>::iterator it) { return it->userId == userId; });
}

std::optional<AccountModel::Account> AccountModel::account(const QString &userId) const
{
    QMutexLocker lock(&mMutex);
    auto it = mAccounts.constFind(userId);
    if (it == mAccounts.constEnd())
        return std::nullopt;
    return *it;
}

QList<AccountModel::Account> AccountModel::accounts() const
{
    QMutexLocker lock(&mMutex);
    return mAccounts.values();
}

// The three values change under one lock, so a sign-in sees either the old set or the new one. An
// empty version switches off its check in signIn().
void AccountModel::setClientVersions(const QString &latest, const QString &minimum, const QString &downloadUrl)
{
    QMutexLocker lock(&mMutex);
    mLatestVersion = latest;
    mMinimumVersion = minimum;
    mDownloadUrl = downloadUrl;
}

std::optional<AccountModel::Session> AccountModel::session(const QString &sessionId) const
{
    QMutexLocker lock(&mMutex);
    auto it = mSessions.constFind(sessionId);
    if (it == mSessions.constEnd())
        return std::nullopt;
    return *it;
}

QList<AccountModel::Session> AccountModel::sessions() const
{
    QMutexLocker lock(&mMutex);
    return mSessions.values();
}

QString AccountModel::actingUserId(const RecordedRequest &request) const
{
    QMutexLocker lock(&mMutex);
    return actingUserIdLocked(request);
}

// Gives the user a request acts for, or a null string when it proves none. The session id and the
// matching user id must be there; the two secret cookies are checked only when sent. A request
// without jumpkey can therefore pass, while one with an empty jumpkey fails against the session's
// 32 digits.
QString AccountModel::actingUserIdLocked(const RecordedRequest &request, bool checkLoginCookie) const
{
    const QString sessionId = request.cookies.value(QStringLiteral("clientsessionid"));
    if (sessionId.isEmpty())
        return QString();
    auto it = mSessions.constFind(sessionId);
    if (it == mSessions.constEnd())
        return QString();
    const Session &s = *it;
    if (request.cookies.value(QStringLiteral("userid")) != s.userId)
        return QString();
    if (request.cookies.contains(QStringLiteral("jumpkey"))
        && !sameSecret(request.cookies.value(QStringLiteral("jumpkey")), s.jumpKey))
        return QString();
    if (checkLoginCookie && request.cookies.contains(QStringLiteral("vantorid"))
        && !sameSecret(request.cookies.value(QStringLiteral("vantorid")), s.loginCookie))
        return QString();
    return s.userId;
}

// The checks run in a fixed order: the name, the lock, the digest, then the client version. A
// locked account is thus reported as locked even when the password is wrong, and version news goes
// only to those who gave the right one.
StandInReply AccountModel::signIn(const RecordedRequest &request)
{
    QMutexLocker lock(&mMutex);
    const QString name = request.query.value(QStringLiteral("u"));
    const QString digest = request.query.value(QStringLiteral("p"));
    const Account *found = nullptr;
    for (const Account &a : std::as_const(mAccounts)) {
        // Without the test for an empty name, a request lacking "u" would match an account that
        // has no userNewNo.
        if (!name.isEmpty() && (a.account == name || a.userNewNo == name)) {
            found = &a;
            break;
        }
    }
    // A refusal keeps rtn at 0 and carries its reason in blogresult; rtn itself is used for the
    // version result below.
    auto refuse = [](int status) {
        return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"blogresult", status}}}});
    };
    if (!found)
        return refuse(kNoSuchAccount);
    if (found->locked)
        return refuse(kLocked);
    // A digest stored with the account takes precedence over one worked out from its password.
    const QString expected = found->passwordDigest.isEmpty() ? passwordDigest(found->password) : found->passwordDigest;
    if (!sameSecret(digest, expected))
        return refuse(kWrongPassword);

    int code = 0;
    const QString version = request.cookies.value(QStringLiteral("clientversion"));
    // The minimum is tested first because a client below it is usually below the latest too. With
    // minimum 1.5 and latest 2.0, client 1.4 must upgrade, 1.6 only hears of a newer version, and
    // 2.0 gets code 0. A client that sends no version skips both tests.
    if (!version.isEmpty() && !mMinimumVersion.isEmpty() && compareVersions(version, mMinimumVersion) < 0)
        code = kUpgradeRequired;
    else if (!version.isEmpty() && !mLatestVersion.isEmpty() && compareVersions(version, mLatestVersion) < 0)
        code = kNewerVersion;

    QVariantMap data{{"blogresult", 0}, {"userid", found->userId}, {"usernick", found->nickName}};
    if (code != 0) {
        data.insert("newVersion", mLatestVersion);
        data.insert("downloadUrl", mDownloadUrl);
    }
    // A client that must upgrade gets the version and the download address but no session and no
    // keys. One that is merely behind is signed in as usual.
    if (code != kUpgradeRequired) {
        Session s;
        s.userId = found->userId;
        s.sessionId = token();
        s.jumpKey = token();
        s.loginCookie = token();
        // Sessions are stored by their own id, so a further sign-in of the same user leaves the
        // earlier ones open. The login cookie is not part of this answer; storage() gives it out.
        mSessions.insert(s.sessionId, s);
        data.insert("sex", found->sex);
        data.insert("jumpkey", s.jumpKey);
        data.insert("sessionid", s.sessionId);
        data.insert("usrname", found->userName);
        data.insert("usernewno", found->userNewNo);
    }
    return StandInReply::json({{"rtn", code}, {"data", data}});
}

StandInReply AccountModel::storage(const RecordedRequest &request)
{
    QMutexLocker lock(&mMutex);
    // This answer hands out the login cookie, so the one a client still holds from an earlier session is not
    // held against it.
    const QString userId = actingUserIdLocked(request, false);
    if (userId.isNull())
        return StandInReply::json({{"rtn", kSessionError}});
    // Only the acting user's own quota.
    const QString asked = request.query.value(QStringLiteral("userid"));
    if (!asked.isEmpty() && asked != userId)
        return StandInReply::json({{"rtn", kSessionError}});
    // Both entries exist: the session was found a moment ago under this same lock, and its account
    // goes only together with its sessions. Otherwise the [] operator would insert empty ones.
    const Account &a = mAccounts[userId];
    const Session &s = mSessions[request.cookies.value(QStringLiteral("clientsessionid"))];
    return StandInReply::json({{"rtn", 0},
                               {"data", QVariantMap{{"_max_storage", qint64(a.maxStorage)},
                                                    {"_used_storage", qint64(a.usedStorage)},
                                                    {"_cookie", s.loginCookie}}}});
}

// Handles the storage login and logout itself and passes other command types to the handler set by
// setOtherXmlHandler(). A body that cannot be read, or a type with no handler, gets error_resp
// with status 400.
StandInReply AccountModel::xml(const RecordedRequest &request)
{
    const XmlCommand c = readXmlCommand(request.body);
    if (!c.ok)
        return xmlReply(QStringLiteral("error_resp"), 400);
    // On this route the account session's id comes in the cookie "sessionid", not in
    // "clientsessionid" as on the other routes.
    const QString accountSession = request.cookies.value(QStringLiteral("sessionid"));

    if (c.type == QLatin1String("login_req")) {
        QMutexLocker lock(&mMutex);
        const QString userId = c.request.value(QStringLiteral("userid")).toString();
        const QString key = c.request.value(QStringLiteral("login_key")).toString();
        auto it = mSessions.find(key);
        // The login key is the account session's id: it must name an open session of the given
        // user and equal the cookie as well.
        if (key.isEmpty() || it == mSessions.end() || it->userId != userId || !sameSecret(accountSession, key))
            return xmlReply(QStringLiteral("login_resp"), kStorageRefused);
        // A repeated login replaces the storage session, after which a logout with the earlier one
        // is refused.
        it->storageSession = token();
        return xmlReply(QStringLiteral("login_resp"), 0,
                        QStringLiteral("<Response sessionid=\"%1\"/>").arg(it->storageSession));
    }
    if (c.type == QLatin1String("logout_req")) {
        QMutexLocker lock(&mMutex);
        const QString userId = c.request.value(QStringLiteral("userid")).toString();
        const QString storageSession = c.request.value(QStringLiteral("sessionid")).toString();
        auto it = mSessions.find(accountSession);
        // The test for an empty storage session matters: before any storage login it is empty, and
        // a logout that names no session would otherwise match it.
        if (accountSession.isEmpty() || it == mSessions.end() || it->userId != userId
            || it->storageSession.isEmpty() || !sameSecret(storageSession, it->storageSession))
            return xmlReply(QStringLiteral("logout_resp"), kStorageRefused);
        // The account sign-out that follows carries no cookies: the session ends here.
        mSessions.erase(it);
        return xmlReply(QStringLiteral("logout_resp"), 0);
    }
    // The handler is copied under the lock and called after its release, so it can use this
    // model's locking methods, and a slow one does not hold up other requests.
    std::function<StandInReply(const RecordedRequest &, const QString &)> other;
    {
        QMutexLocker lock(&mMutex);
        other = mOtherXml;
    }
    if (other)
        return other(request, c.type);
    return xmlReply(QStringLiteral("error_resp"), 400);
}

StandInReply AccountModel::signOut(const RecordedRequest &request)
{
    QMutexLocker lock(&mMutex);
    // The answer is success either way, but a session ends only when the request proves it is its
    // own. After an XML logout there is nothing left to remove, and the client still gets rtn 0.
    if (!actingUserIdLocked(request).isNull())
        mSessions.remove(request.cookies.value(QStringLiteral("clientsessionid")));
    return StandInReply::json({{"rtn", 0}});
}

// An empty handler is allowed and turns the passing on off again.
void AccountModel::setOtherXmlHandler(std::function<StandInReply(const RecordedRequest &, const QString &)> handler)
{
    QMutexLocker lock(&mMutex);
    mOtherXml = std::move(handler);
}

void AccountModel::install(StandInServer &server)
{
    server.route(QStringLiteral("/userInfo/sec2login"), [this](const RecordedRequest &r) { return signIn(r); });
    server.route(QStringLiteral("/userInfo/getUserStorage"), [this](const RecordedRequest &r) { return storage(r); });
    server.route(QStringLiteral("/xml"), [this](const RecordedRequest &r) { return xml(r); });
    server.route(QStringLiteral("/account/unregister"), [this](const RecordedRequest &r) { return signOut(r); });
}
