/*
 * Holds the session values behind one mutex, builds the loaders and routes their answers. A
 * request such as issueGet packs the caller's context, observer and task id into a UserData that
 * travels with the loader. The answer comes back to loadURLRet, which reduces it to one code and
 * offers it to the area handlers by task id. The loaders read the session through the provider
 * that instance() registers.
 */
#include "FeedZorv.h"

#include "AnswerValue.h"
#include "File.h"
#include "JSONLoader.h"
#include "Util.h"
#include "XMLLoader.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"
#include "ZorvServiceCodes.h"

QVariant FeedZorvAnswer::data() const
{
    return AnswerValue::get(answer(), QStringLiteral("data"));
}

QVariantMap FeedZorvAnswer::dataMap() const
{
    return AnswerValue::map(answer(), QStringLiteral("data"));
}

// The underscored key wins when both are there: "_result_code" 13 beside "result_code" 0 gives 13.
qint32 FeedZorvAnswer::resultCode(const QVariantMap &data)
{
    const QString key = AnswerValue::has(data, QStringLiteral("_result_code")) ? QStringLiteral("_result_code")
                                                                               : QStringLiteral("result_code");
    return AnswerValue::int32(data, key);
}

FeedZorv *FeedZorv::instance()
{
    // The static's initialiser runs once, even with several threads calling. The lambdas capture
    // client instead of calling instance(), and the pointer stays valid because the object is
    // never deleted.
    static FeedZorv *shared = [] {
        auto *client = new FeedZorv(); // lives for the process
        // File records add the signed-in viewer to their download URLs.
        File::setViewerUserIdSource([client] { return client->getUserId(); });
        // Every loader reads the session values through this provider.
        RequestDefaults::setSessionProvider([client] { return client->session(); });
        return client;
    }();
    return shared;
}

QString FeedZorv::getUserId() const
{
    // QMutex is not recursive, so code that holds this lock must not call another locking
    // accessor, or it deadlocks.
    QMutexLocker lock(&mSessionMutex);
    return mUserId;
}

QString FeedZorv::getSessionId() const
{
    QMutexLocker lock(&mSessionMutex);
    return mSessionId;
}

QString FeedZorv::getCookie() const
{
    QMutexLocker lock(&mSessionMutex);
    return mCookie;
}

QString FeedZorv::getJumpKey() const
{
    QMutexLocker lock(&mSessionMutex);
    return mJumpKey;
}

// Copies all four values under one lock; calling the getters one by one could mix values from
// before and after a change.
FeedZorvSession FeedZorv::session() const
{
    QMutexLocker lock(&mSessionMutex);
    return FeedZorvSession{mUserId, mSessionId, mCookie, mJumpKey};
}

void FeedZorv::setUserId(const QString &userId, const QString &sessionId)
{
    QMutexLocker lock(&mSessionMutex);
    mUserId = userId;
    mSessionId = sessionId;
}

void FeedZorv::setJumpKey(const QString &jumpKey)
{
    QMutexLocker lock(&mSessionMutex);
    mJumpKey = jumpKey;
}

void FeedZorv::setCookie(const QString &cookie)
{
    QMutexLocker lock(&mSessionMutex);
    mCookie = cookie;
}

// The key shares the mutex but is not part of session(), so the session provider does not pass it
// to the loaders.
QString FeedZorv::verifyKey() const
{
    QMutexLocker lock(&mSessionMutex);
    return mVerifyKey;
}

void FeedZorv::setVerifyKey(const QString &key)
{
    QMutexLocker lock(&mSessionMutex);
    mVerifyKey = key;
}

void FeedZorv::setSessionListener(SessionListener *listener)
{
    mObserver.reset(listener);
}

std::shared_ptr<UserData> FeedZorv::createUserData(void *cData, ZorvObserver *observer, qint32 taskId)
{
    return std::make_shared<UserData>(cData, observer, taskId);
}

std::shared_ptr<JSONLoader> FeedZorv::createJSONLoader(const QString &url, DataLoaderObserver *observer,
                                                       std::shared_ptr<void> userData)
{
    std::shared_ptr<JSONLoader> loader = JSONLoader::create();
    loader->setUserData(std::move(userData));
    loader->setObserver(observer);
    loader->setURL(url);
    return loader;
}

std::shared_ptr<XMLLoader> FeedZorv::createXMLLoader(const QString &url, DataLoaderObserver *observer,
                                                     std::shared_ptr<void> userData)
{
    std::shared_ptr<XMLLoader> loader = XMLLoader::create();
    loader->setUserData(std::move(userData));
    loader->setObserver(observer);
    loader->setURL(url);
    return loader;
}

qint32 FeedZorv::defaultParseDictionary(const std::optional<QVariantMap> &answer)
{
    if (!answer)
        return -1;
    // The key's presence decides, not its value: {"rtn": 0, "result": 13} gives 0, and "result"
    // counts only without "rtn".
    if (AnswerValue::has(*answer, QStringLiteral("rtn")))
        return AnswerValue::int32(*answer, QStringLiteral("rtn"));
    if (AnswerValue::has(*answer, QStringLiteral("result")))
        return AnswerValue::int32(*answer, QStringLiteral("result"));
    return 0;
}

void FeedZorv::setDefaultCookiesToDataLoader(DataLoader *loader)
{
    if (!loader)
        return;
    const auto defaults = RequestDefaults::cookies();
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        loader->addCookie(it.key(), it.value()); // a null value adds nothing
}

qint32 FeedZorv::issueGet(const QString &pathFormat, const LoaderArgs &args, void *cData, ZorvObserver *observer,
                          qint32 taskId, const QString &base)
{
    std::shared_ptr<UserData> ud = createUserData(cData, observer, taskId);
    // Only a null base falls back to the main service; an empty but non-null one is used as it
    // stands.
    const QString url = zformat(pathFormat, {base.isNull() ? ZorvSettings::mainBase() : base});
    std::shared_ptr<JSONLoader> loader = createJSONLoader(url, this, ud);
    for (const auto &[key, value] : args)
        loader->addArg(key, value);
    loader->load();
    // Says only that the request was issued; its outcome arrives later in loadURLRet.
    return 0;
}

// The cast of userData is unchecked, so a loader that reports here must carry a UserData or
// nothing.
void FeedZorv::loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                          const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &userData)
{
    // Requests sent without a context (sign-out, statistics) are read and dropped.
    auto ud = std::static_pointer_cast<UserData>(userData);
    if (!ud)
        return;

    // Headers, body and dictionary are pointers to this call's parameters, so a handler must copy
    // whatever it keeps after returning.
    FeedZorvAnswer a;
    a.loaderCode = code;
    // The body is consulted only for a loader code of 200: 200 with "rtn" 502 gives 502, 200
    // without a dictionary gives -1, and 404 stays 404 whatever the body says.
    a.code = code == 200 ? defaultParseDictionary(dictionary) : code;
    a.taskId = ud->mInt();
    a.headers = &headers;
    a.body = &data;
    a.dictionary = &dictionary;
    a.cData = ud->mCData();
    a.observer = ud->mData();

    // The sign-in chain ends in its own loginRet, a session error included.
    const bool signInChain = a.taskId >= 60 && a.taskId <= 62;
    // For other tasks the session listener is told in place of the request's own observer. With no
    // listener set, code 11 goes on to the area handlers like any other code.
    if (a.code == ZorvServiceCode::SessionError && !signInChain) {
        if (SessionListener *listener = mObserver.get()) {
            listener->onSessionIdError(getUserId());
            return;
        }
    }

    if (a.taskId < 0 || a.taskId > 102)
        return;
    // The chain stops at the first handler that returns true, so a handler claiming a foreign task
    // id would hide the answer from those after it.
    handleSignInAnswer(a) || handleFileAnswer(a) || handleTopicAnswer(a) || handleUserAnswer(a)
        || handleCuratedAnswer(a) || handleRegistrationAnswer(a) || handlePreviewAnswer(a);
}
