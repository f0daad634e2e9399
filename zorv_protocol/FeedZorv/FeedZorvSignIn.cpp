/*
 * Signs a user in and out through a chain of requests. login() sends the account, its answer
 * starts the storage request, and that answer starts the Pellivo login; the caller's context and
 * observer are handed from step to step until loginRet reports the end. In between, mUser,
 * mPellivo and the session strings under mSessionMutex hold what the next step needs. A failure in
 * the second or third step clears that state again, while a refused account leaves the earlier
 * session as it was.
 */
#include "FeedZorv.h"

#include "AnswerValue.h"
#include "JSONLoader.h"
#include "Pellivo.h"
#include "User.h"
#include "Util.h"
#include "XMLLoader.h"
#include "XMLParser.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"

namespace {

constexpr qint32 kTaskLoginSpace = 60;
constexpr qint32 kTaskLoginMember = 61;
constexpr qint32 kTaskLoginPellivo = 62;
constexpr qint32 kTaskClearSession = 65;
// With this code the sign-in goes on, and the code is reported to the observer at the end in place
// of 0.
constexpr qint32 kNewerVersion = 1001;
constexpr qint32 kUpgradeRequired = 1002;

const QString kComputerName = QStringLiteral("iOS");

// Each end of the sign-in chain, good or bad, reports through here. Without an observer of the
// right type the result is dropped.
void sendLoginRet(const FeedZorvAnswer &a, const std::shared_ptr<User> &user, qint32 code)
{
    if (UserListener *o = a.observerAs<UserListener>())
        o->loginRet(user, code, a.cData);
}

} // namespace

qint32 FeedZorv::login(const QString &account, const QString &password, void *userData, UserListener *observer)
{
    return loginMember(account, password, userData, observer);
}

qint32 FeedZorv::loginMember(const QString &account, const QString &password, void *userData, UserListener *observer)
{
    // A null argument gives -1 without a request, so loginRet is not called in that case.
    if (account.isNull() || password.isNull())
        return -1;
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kTaskLoginMember);
    const QString url = zformat(QStringLiteral("%@/userInfo/sec2login?onlyjson=1&type=%@"),
                                {ZorvSettings::mainBase(), QStringLiteral("ipad")});
    std::shared_ptr<JSONLoader> loader = createJSONLoader(url, this, ud);
    loader->addArg(QStringLiteral("u"), account);
    loader->addArg(QStringLiteral("p"), Util::md5(Util::md5(password)));
    loader->load();
    return 0;
}

// taskType decides who reads the answer: kTaskLoginSpace makes it the second step of a sign-in.
qint32 FeedZorv::getSpaceInfo(const QString &userId, qint32 taskType, void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/userInfo/getUserStorage?onlyjson=1"), {{QStringLiteral("userid"), userId}},
                    userData, observer, taskType);
}

// Needs the user id and session id that the account answer stored. If mUser is not set, the
// envelope goes out with null values.
qint32 FeedZorv::loginPellivo(void *userData, UserListener *observer)
{
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kTaskLoginPellivo);
    std::shared_ptr<XMLLoader> loader = createXMLLoader(ZorvSettings::xmlUrl(), this, ud);
    const QByteArray envelope = XMLParser::loginRequestEnvelope(mUser ? mUser->mUserId : QString(), Util::getPeerId(),
                                                                kComputerName, mUser ? mUser->mSessionId : QString());
    loader->addCookie(QStringLiteral("sessionid"), getSessionId());
    loader->loadWithContent(envelope);
    return 0;
}

qint32 FeedZorv::logout(void *userData, UserListener *observer)
{
    // Pellivo comes first because its request reads mUser and the session id, which logoutMember()
    // clears. In the reverse order its envelope and cookie would be empty. Neither request keeps
    // the observer.
    logoutPellivo(userData, observer);
    logoutMember(userData, observer);
    return 0;
}

qint32 FeedZorv::logoutPellivo(void *, UserListener *)
{
    // No context: the answer is read and dropped. Its cookies are taken now, before the values go.
    std::shared_ptr<XMLLoader> loader = createXMLLoader(ZorvSettings::xmlUrl(), this, nullptr);
    const QByteArray envelope = XMLParser::logoutRequestEnvelope(mUser ? mUser->mUserId : QString(),
                                                                 mPellivo ? mPellivo->mSessionID : QString());
    loader->addCookie(QStringLiteral("sessionid"), getSessionId());
    loader->loadWithContent(envelope);
    return 0;
}

qint32 FeedZorv::logoutMember(void *, UserListener *)
{
    {
        QMutexLocker lock(&mSessionMutex);
        mUserId.clear();
        mSessionId.clear();
        mCookie.clear();
        mJumpKey.clear();
    }
    mUser.reset();
    // Started after the clearing, so it carries no session cookie.
    std::shared_ptr<JSONLoader> loader =
        createJSONLoader(zformat(QStringLiteral("%@/unregister"), {ZorvSettings::signoutBase()}), this, nullptr);
    loader->load();
    return 0;
}

void FeedZorv::clearSession()
{
    {
        // The lock covers the four strings only and ends with the inner block; the two records are
        // released after it.
        QMutexLocker lock(&mSessionMutex);
        mUserId = QString();
        mSessionId = QString();
        mCookie = QString();
        mJumpKey = QString();
    }
    mUser.reset();
    mPellivo.reset();
}

void FeedZorv::handleLoginMemberAnswer(const FeedZorvAnswer &a)
{
    // Until the account answer is accepted the session stays as it was.
    if (a.code == 0 || a.code == kNewerVersion) {
        std::shared_ptr<User> user = User::createUserFromDictionary(a.answer());
        if (!user) {
            sendLoginRet(a, nullptr, -1);
            return;
        }
        // This status comes from the answer's record and is separate from a.code, so a request
        // that succeeded can still bring a refusal.
        if (user->mCurLoginStatus != 0) {
            // A refused account: this attempt's record with its status.
            sendLoginRet(a, user, user->mCurLoginStatus);
            return;
        }
        // From here on the field holds what loginRet will finally report. If a.code is 1001, the
        // chain continues and the last step passes 1001 together with the user.
        user->mCurLoginStatus = a.code;
        mUser = user;
        // The id and session must be stored before the chain goes on, since loginPellivo() reads
        // them for its envelope and cookie.
        setUserId(user->mUserId, user->mSessionId);
        setJumpKey(user->mJumpKey);
        getSpaceInfo(user->mUserId, kTaskLoginSpace, a.cData, a.observerAs<UserListener>());
        return;
    }
    if (a.code == kUpgradeRequired) {
        // Not signed in; the record carries the version to install.
        sendLoginRet(a, User::createUserFromDictionary(a.answer()), kUpgradeRequired);
        return;
    }
    sendLoginRet(a, nullptr, a.code);
}

void FeedZorv::handleLoginSpaceAnswer(const FeedZorvAnswer &a)
{
    // mUser can be gone by now if a logout ran while this request was under way; the chain then
    // ends instead of continuing for nobody.
    if (!a.hasAnswer() || a.code != 0 || !mUser) {
        // The account values of the first step go with the failed chain; its record is handed over.
        const std::shared_ptr<User> user = mUser;
        // clearSession() resets mUser, so the copy above is what keeps the record alive for the
        // observer.
        clearSession();
        // An a.code of 5 is reported as 5. A code of 0 with a missing answer or user becomes -1,
        // since 0 would read as success.
        sendLoginRet(a, user, a.code != 0 ? a.code : -1);
        return;
    }
    const QVariantMap data = a.dataMap();
    mUser->mAllSize = AnswerValue::uint64(data, QStringLiteral("_max_storage"));
    mUser->mUsedSize = AnswerValue::uint64(data, QStringLiteral("_used_storage"));
    // An empty or absent value leaves the current cookie in place.
    const QString cookie = AnswerValue::string(data, QStringLiteral("_cookie"));
    if (!cookie.isEmpty())
        setCookie(cookie);
    loginPellivo(a.cData, a.observerAs<UserListener>());
}

void FeedZorv::handleLoginPellivoAnswer(const FeedZorvAnswer &a)
{
    // Parsed into a new object that replaces mPellivo only on success. The result comes from the
    // answer's content, not from a.code.
    auto pellivo = std::make_shared<Pellivo>();
    const qint32 result = pellivo->getLoginResultFromDictionary(a.answer());
    if (result != 0 || !mUser) {
        clearSession();
        sendLoginRet(a, nullptr, result != 0 ? result : -1);
        return;
    }
    mPellivo = pellivo;
    // Hands over 0 or 1001, as saved when the account was accepted.
    sendLoginRet(a, mUser, mUser->mCurLoginStatus);
}

bool FeedZorv::handleSignInAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    case kTaskLoginSpace:
        handleLoginSpaceAnswer(a);
        return true;
    case kTaskLoginMember:
        handleLoginMemberAnswer(a);
        return true;
    case kTaskLoginPellivo:
        handleLoginPellivoAnswer(a);
        return true;
    case kTaskClearSession: {
        QMutexLocker lock(&mSessionMutex);
        mUserId = QString();
        mSessionId = QString();
        mCookie = QString();
        mJumpKey = QString();
        // Unlocked by hand so that the user record is released outside the lock.
        lock.unlock();
        mUser.reset();
        return true;
    }
    default:
        return false;
    }
}
