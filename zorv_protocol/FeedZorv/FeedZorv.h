#pragma once

#include "DataLoader.h"
#include "FeedZorvListeners.h"
#include "UserData.h"

#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class JSONLoader;
class XMLLoader;
struct Pellivo;

// The session values, read together by the loaders when a request starts.
struct FeedZorvSession {
    QString userId;
    QString sessionId;
    QString cookie;
    QString jumpKey;
};

// One answer as the response handler hands it to the answer handling of its area.
struct FeedZorvAnswer {
    qint32 code = 0;                          // after the handler's code rules
    qint32 loaderCode = 0;                    // as the loader reported it
    qint32 taskId = 0;
    const std::optional<ZorvHttpHeaders> *headers = nullptr;
    const QByteArray *body = nullptr;
    const std::optional<QVariantMap> *dictionary = nullptr;
    void *cData = nullptr;                    // the caller's context pointer
    ZorvObserver *observer = nullptr;         // nullptr when absent or destroyed

    template <class L>
    L *observerAs() const { return dynamic_cast<L *>(observer); }
    bool hasAnswer() const { return dictionary && dictionary->has_value(); }
    QVariantMap answer() const { return hasAnswer() ? **dictionary : QVariantMap(); }
    // The value of "data"; invalid when absent.
    QVariant data() const;
    QVariantMap dataMap() const;
};

// The service client: one request method per service operation, the session values of the signed-in
// user and the one response handler.
class FeedZorv : public DataLoaderObserver
{
public:
    static FeedZorv *instance();

    // Session values (null when unset).
    QString getUserId() const;
    QString getSessionId() const;
    QString getCookie() const;
    QString getJumpKey() const;
    FeedZorvSession session() const;
    void setUserId(const QString &userId, const QString &sessionId);
    void setJumpKey(const QString &jumpKey);
    void setCookie(const QString &cookie);
    QString verifyKey() const;
    void setVerifyKey(const QString &key);
    void setSessionListener(SessionListener *listener);
    void start() {}
    void stop() {}

    // The signed-in account and the storage session.
    std::shared_ptr<User> mUser;
    std::shared_ptr<Pellivo> mPellivo;

    static std::shared_ptr<UserData> createUserData(void *cData, ZorvObserver *observer, qint32 taskId);
    std::shared_ptr<JSONLoader> createJSONLoader(const QString &url, DataLoaderObserver *observer,
                                                 std::shared_ptr<void> userData);
    std::shared_ptr<XMLLoader> createXMLLoader(const QString &url, DataLoaderObserver *observer,
                                               std::shared_ptr<void> userData);
    // The service code of an answer: -1 without one, else "rtn", else "result", else 0.
    static qint32 defaultParseDictionary(const std::optional<QVariantMap> &answer);
    void setDefaultCookiesToDataLoader(DataLoader *loader);

    // The response handler.
    void loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                    const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &userData) override;

    // A JSON GET on the main service's "%@" + path form, with the given arguments; the common way a
    // request of the catalogue is issued. Returns 0.
    qint32 issueGet(const QString &pathFormat, const LoaderArgs &args, void *cData, ZorvObserver *observer,
                    qint32 taskId, const QString &base = QString());

    // ---- Sign-in chain and sign-out ----
    // The account sign-in, the storage quota and the storage session, answered by one loginRet.
    // -1 (no callback) when the account or the password is null.
    qint32 login(const QString &account, const QString &password, void *userData, UserListener *observer);
    qint32 loginMember(const QString &account, const QString &password, void *userData, UserListener *observer);
    // The quota of a user: task 60 continues the sign-in chain.
    qint32 getSpaceInfo(const QString &userId, qint32 taskType, void *userData, UserListener *observer);
    qint32 loginPellivo(void *userData, UserListener *observer);
    // Ends the storage session, clears the session values and tells the account service.
    qint32 logout(void *userData, UserListener *observer);
    qint32 logoutPellivo(void *userData, UserListener *observer);
    qint32 logoutMember(void *userData, UserListener *observer);

    // ---- File requests and likes ----

    // ---- Topic, folder, following and invitation requests ----

    // ---- User, social and feed requests ----
    qint32 checkIP(void *userData, UserListener *observer);

    // ---- Curated content, search, onboarding and feedback requests ----

    // ---- Registration requests ----

    // ---- Preview and media requests ----

    // ---- Statistics reports ----
    // Fire-and-forget GETs to the statistics endpoints: no observer, no context, the answer is dropped.
    // A null user id sends no "uid".
    void setOsVersion(const QString &osVersion, qint32 screenWidth, qint32 screenHeight);
    qint32 folderDetailContentPageViewReport(const QString &uid, const QString &folderNodeId);
    qint32 fileDetailContentPageViewReport(const QString &uid, const QString &fileNodeId);
    qint32 recommendSimilarUserPageViewReport(const QString &uid);
    qint32 recommendSimilarUserPageUserClickReport(const QString &uid, const QString &clickedUserId);
    qint32 recommendFolderPageViewReport(const QString &uid);
    qint32 recommendPageFolderClickReport(const QString &uid, const QString &folderNodeId);
    qint32 allLikePageViewReport(const QString &uid);
    qint32 allLikePageFileClickReport(const QString &uid, const QString &fileNodeId);
    qint32 bestFolderListPageViewReport(const QString &uid, const QString &pageUrl);
    qint32 bestFolderListPageFolderClickReport(const QString &uid, const QString &pageUrl,
                                               const QString &folderNodeId);
    qint32 fileDownloadButtonClickReport(const QString &uid, const QString &fileNodeId);

private:
    FeedZorv() = default;
    void sendReport(const QString &url, const LoaderArgs &args);
    qint32 sendPageViewReport(const QString &urlFormat, const LoaderArgs &args);

    // Answer handling of each area; true when the area owns the task id.
    bool handleSignInAnswer(const FeedZorvAnswer &a);
    void handleLoginMemberAnswer(const FeedZorvAnswer &a);
    void handleLoginSpaceAnswer(const FeedZorvAnswer &a);
    void handleLoginPellivoAnswer(const FeedZorvAnswer &a);
    // Drops every session value and the storage session.
    void clearSession();
    bool handleFileAnswer(const FeedZorvAnswer &a);
    bool handleTopicAnswer(const FeedZorvAnswer &a);
    bool handleUserAnswer(const FeedZorvAnswer &a);
    bool handleCuratedAnswer(const FeedZorvAnswer &a);
    bool handleRegistrationAnswer(const FeedZorvAnswer &a);
    bool handlePreviewAnswer(const FeedZorvAnswer &a);

    mutable QMutex mSessionMutex; // the loaders of the worker thread read the session values too
    QString mUserId;
    QString mSessionId;
    QString mCookie;
    QString mJumpKey;
    QString mVerifyKey;
    ObserverRef<SessionListener> mObserver;
};
