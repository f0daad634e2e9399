#pragma once

#include "DataLoader.h"
#include "FeedZorvListeners.h"
#include "RequestDefaults.h"
#include "UserData.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class JSONLoader;
class UploadTask;
class XMLLoader;
struct Message;
struct Pellivo;
struct Tag;
struct Theme;

// The session values, read together by the loaders when a request starts.
using FeedZorvSession = RequestSession;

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
    // The outcome of a create or edit answer: data "_result_code", else data "result_code".
    static qint32 resultCode(const QVariantMap &data);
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

    // The signed-in user id when userId is null.
    QString ownerOrSignedIn(const QString &userId) const;
    // The node reference "owner:node".
    static QString nodeRef(const QString &userId, const QString &nodeId);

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
    // A null user id where the owner may be left out means the signed-in user.
    qint32 getUserFileList(const QString &userId, const QString &path, void *userData, FileListener *observer);
    qint32 getUserFileListWithNodeId(const QString &userId, const QString &nodeId, void *userData,
                                     FileListener *observer);
    // With a node id the node is read by reference, else by owner and path.
    qint32 getFile(const QString &userId, const QString &path, const QString &nodeId, void *userData,
                   FileListener *observer);
    qint32 getFileAndStatus(const QString &userId, const QString &nodeId, void *userData, FileListener *observer);
    qint32 getFileDetailContent(const QString &fileNodeId, const QString &userId, void *userData,
                                FileListener *observer);
    // -1 when either part of the node reference is null (it is part of the URL).
    qint32 getCountAboutFile(const QString &fileNodeId, const QString &userId, void *userData,
                             FileListener *observer);
    qint32 addLike(const QString &fileNodeId, const QString &userId, void *userData, FileListener *observer);
    qint32 delLike(const QString &fileNodeId, const QString &userId, void *userData, FileListener *observer);
    qint32 modifyFileProperty(const QString &fileNodeId, const QString &userId, const QString &fileDesc,
                              void *userData, FileListener *observer);
    qint32 addFile(const QString &userId, const QString &nodeId, const QString &toPath, quint64 fileSize,
                   void *userData, FileListener *observer);
    qint32 mkDir(const QString &userId, const QString &folderNodeId, const QString &path, void *userData,
                 FileListener *observer);
    qint32 deleteFile(const QString &path, const QString &fileName, bool isDir, const QString &folderUserId,
                      const QString &folderNodeId, void *userData, FileListener *observer);
    qint32 batchDeleteFile(const QString &path, const QList<std::shared_ptr<File>> &files,
                           const QString &folderUserId, const QString &folderNodeId, void *userData,
                           FileListener *observer);
    qint32 copyFile(const QString &path, const QString &fileName, const QString &destPath, void *userData,
                    FileListener *observer);
    qint32 moveFile(const QString &path, const QString &fileName, const QString &destPath, void *userData,
                    FileListener *observer);
    // -1 when the path or a name is null, or the names are equal.
    qint32 renameFile(const QString &path, const QString &fileName, const QString &newFileName, bool isDir,
                      const QString &folderUserId, const QString &folderNodeId, void *userData,
                      FileListener *observer);
    qint32 saveFile(const QString &fromUserId, const QString &fileNodeId, const QString &toPath,
                    const QString &toUserId, void *userData, FileListener *observer);
    qint32 getRecommendApp(const QString &fileName, void *userData, FileListener *observer);
    qint32 getFileAdapterInfo(const QString &gcid, const QString &version, qint32 screenWidth,
                              qint32 screenHeight, void *userData, FileListener *observer);
    // Starts the upload task (its outcome goes to the task's own listener) and returns 0; the
    // context and observer are not read, and nothing is delivered through this client.
    qint32 uploadFile(const std::shared_ptr<UploadTask> &task, void *userData, FileListener *observer);
    // Upload progress is reported by the upload task itself: always -1, nothing is issued.
    qint32 queryUploadProgress(const QString &transactionId, void *userData, FileListener *observer);

    // ---- Topic, folder, following and invitation requests ----
    // An owner or user id passed as null stands for the signed-in user where the request says so.
    qint32 getFolderProp(const QString &nodeId, const QString &nodeUser, void *userData, FolderListener *observer);
    qint32 getFolderList(const QString &userId, void *userData, FolderListener *observer);
    // -1 when either list is null, the owners are empty, or the lengths differ.
    qint32 getFolders(const std::optional<QStringList> &userIds, const std::optional<QStringList> &nodeIds,
                      void *userData, FolderListener *observer);
    // The caller's tags travel as "category"; a status of -1 sends no status, question or answer.
    qint32 mkFolder(const QString &path, const QString &tags, const QString &desc, qint32 status,
                    const QString &question, const QString &answer, void *userData, FolderListener *observer);
    qint32 editFolder(const QString &nodeId, const QString &name, const QString &newName, const QString &tags,
                      const QString &desc, qint32 status, const QString &question, const QString &answer,
                      void *userData, FolderListener *observer);
    // -1 for another user's topic.
    qint32 deleteFolder(const QString &userId, const QString &folderNodeId, const QString &folderPath,
                        const QString &folderName, void *userData, FolderListener *observer);
    qint32 getFolderCategoryList(void *userData, FolderListener *observer);
    qint32 changeCollStatus(const QString &userId, const QString &nodeId, const QString &collaborator, qint32 status,
                            void *userData, FolderListener *observer);
    // Nothing is delivered.
    qint32 changeFolderStatus(const QString &userId, const QString &nodeId, qint32 status, void *userData,
                              FolderListener *observer);
    qint32 getUserFollowingList(const QString &userId, qint32 pageNo, void *userData, FollowListener *observer);
    qint32 getUserFollowingCount(const QString &userId, void *userData, FollowListener *observer);
    qint32 getFolderFollAndCollList(const QString &nodeId, void *userData, FollowListener *observer);
    qint32 getFolderFollList(const QString &nodeId, const QString &nodeUserId, qint32 pageNo, void *userData,
                             FollowListener *observer);
    qint32 getMyStatus(const QString &userId, const QString &nodeId, void *userData, FollowListener *observer);
    qint32 newFolderFollower(const QString &userId, const QString &nodeId, void *userData, FollowListener *observer);
    qint32 batchFollowFolder(const std::optional<QList<std::shared_ptr<Folder>>> &folders, void *userData,
                             FollowListener *observer);
    qint32 removeFolderFoller(const QString &userId, const QString &nodeId, void *userData, FollowListener *observer);
    // -1 without addresses.
    qint32 inviteByEmail(const std::optional<QStringList> &mails, qint32 status, const QString &nodeUserId,
                         const QString &nodeId, const QString &nodeName, void *userData, InviteListener *observer);
    qint32 acceptInvite(const QString &code, void *userData, InviteListener *observer);
    qint32 cancelInvite(const QString &invitee, const QString &nodeId, void *userData, InviteListener *observer);
    // -1 without addresses.
    qint32 shareByEmail(const std::optional<QStringList> &mails, const QString &nodeName, const QString &nodeUserId,
                        const QString &nodeId, qint32 shareType, const QString &content, void *userData,
                        SharedListener *observer);

    // ---- User, social and feed requests ----
    // The fixed page size of the fans list and of the topic-tile pages.
    static constexpr qint32 kFixedPageSize = 20;

    qint32 getUserInfo(const QString &userIds, void *userData, UserListener *observer);
    // -1 when the list is empty.
    qint32 getUserInfoList(const QStringList &userIds, void *userData, UserListener *observer);
    qint32 getUserSpaceInfo(const QString &userId, void *userData, UserListener *observer);
    qint32 getBasicInfo(const QString &userId, void *userData, UserListener *observer);
    qint32 getSimilarityUser(const QString &userId, qint32 strength, void *userData, UserListener *observer);
    qint32 checkIP(void *userData, UserListener *observer);
    qint32 checkUpgrade(void *userData, UserListener *observer);
    qint32 addComment(const QString &comment, const QString &fileOwnerUserId, const QString &nodeId,
                      const QString &replyTo, void *userData, CommentListener *observer);
    // A page of -1 sends no page number.
    qint32 getCommentList(const QString &userId, const QString &nodeId, qint32 pageNo, void *userData,
                          CommentListener *observer);
    qint32 getCommnetCount(const QString &userId, const QString &nodeId, void *userData,
                           CommentListener *observer);
    qint32 getMessageList(qint32 pageNo, qint32 pagesize, qint32 type, void *userData,
                          MessageListListener *observer);
    qint32 getMessageCount(void *userData, MessageListListener *observer);
    qint32 deleteMessageList(const QList<std::shared_ptr<Message>> &messages, void *userData,
                             MessageListListener *observer);
    // -1 without a message.
    qint32 agreeMessage(const std::shared_ptr<Message> &message, void *userData, MessageListListener *observer);
    qint32 applyPermissionToTopic(const QString &topicNodeId, const QString &ownerUserId, const QString &answer,
                                  void *userData, MessageListListener *observer);
    qint32 getUserFollowerList(const QString &userId, qint32 pageNo, void *userData, FansListener *observer);
    qint32 followOtherUser(const QString &userId, void *userData, FansListener *observer);
    qint32 getFollowUserState(const QString &userId, void *userData, FansListener *observer);
    qint32 removeFollowUser(const QString &userId, void *userData, FansListener *observer);
    qint32 getFeedCount(void *userData, NewFeedListener *observer);
    // The news feed, answered in XML; a null cursor asks for the newest entries.
    qint32 getFeedList(const QString &userId, const QString &feedIdMax, void *userData, NewFeedListener *observer);
    qint32 getUserFeed(const QString &userId, const QString &feedIdMax, bool onlyUploadFile, void *userData,
                       NewFeedListener *observer);
    void getUserStyleZorv(const QString &userId, void *userData, StyleZorvListener *observer);
    void getFollowingFolderStyleZorv(const QString &userId, qint32 pageNo, void *userData,
                                     StyleZorvListener *observer);
    void getRecommendFolderStyleZorv(qint32 pageNo, const QString &userId, void *userData,
                                     StyleZorvListener *observer);
    qint32 getWaterfallByUser(const QString &userId, qint32 pageNo, void *userData, WaterfallListener *observer);
    qint32 getWaterfallByFolder(const QString &userId, qint32 pageNo, const QString &folderNodeId, void *userData,
                                WaterfallListener *observer);
    qint32 getMyLikeWaterfall(qint32 pageNo, const QString &userId, void *userData, WaterfallListener *observer);
    // A null cursor is sent as an empty value.
    qint32 getNewsfeedWaterfall(const QString &userId, const QString &feedIdMax, void *userData,
                                WaterfallListener *observer);

    // ---- Curated content, search, onboarding and feedback requests ----
    // Codes put into static file paths travel as one percent-encoded path segment; a null or empty
    // one, "." or ".." gives -1.
    qint32 getMenuList(void *userData, BestListener *observer);
    qint32 getKeywordList(void *userData, BestListener *observer);
    // -1 for a null keyword.
    qint32 searchForKeyword(const QString &key, qint32 pageNo, qint32 pageSize, void *userData, BestListener *observer);
    qint32 getThemeList(qint32 pageNo, void *userData, BestListener *observer);
    qint32 getTagList(qint32 pageNo, void *userData, BestListener *observer);
    // -1 without a theme or with a code that is no path segment.
    qint32 getThemeDetailList(const std::shared_ptr<Theme> &theme, qint32 pageNo, void *userData,
                              BestListener *observer);
    // The label's own page URL, requested only on the discovery host; -1 without a label, without a
    // URL for the page, or for another host.
    qint32 getTagDetailList(const std::shared_ptr<Tag> &tag, qint32 pageNo, void *userData, BestListener *observer);
    qint32 getAllLikeMenuList(void *userData, WaterfallListener *observer);
    qint32 getAllLikeWaterfall(qint32 pageNo, void *userData, WaterfallListener *observer);
    qint32 getAllLikeWaterfallWithMenu(const QString &code, qint32 pageNo, void *userData, WaterfallListener *observer);
    qint32 getFolderListWithMenu(const QString &code, qint32 pageNo, void *userData, BestListener *observer);
    // Twenty topics a page, unsorted.
    qint32 getFolderListWithKeyword(const QString &key, qint32 pageNo, void *userData, BestListener *observer);
    qint32 getNewbieMenuList(void *userData, newbieTaskListener *observer);
    qint32 getNewbieFolderListWithMenu(const std::optional<QList<std::shared_ptr<NewbieTaskCategoryMenu>>> &categories,
                                       qint32 pageNo, void *userData, newbieTaskListener *observer);
    qint32 newbieTaskQuery(const std::optional<QStringList> &taskTypes, void *userData, newbieTaskListener *observer);
    // "info": the category codes ("," between, ":" after the last), then the folders' node references.
    qint32 newbieTaskComplete(const QString &taskType,
                              const std::optional<QList<std::shared_ptr<NewbieTaskCategoryMenu>>> &categories,
                              const std::optional<QList<std::shared_ptr<Folder>>> &folders, void *userData,
                              newbieTaskListener *observer);
    // The texts are cut to 256, 512 and 30 characters, never inside a character; null ones are sent empty.
    qint32 feedBackSuggestion(const QString &suggestion, const QString &content, const QString &mailboxOrPhoneNumber,
                              void *userData, FeedBackListener *observer);

    // ---- Registration requests ----
    // Account types: 1 e-mail address, 2 mobile number. Each callback is sent only when implemented.
    // -1 for a null account or another type.
    qint32 queryIsAvailableAccount(const QString &account, qint32 type, void *userData, RegisterListener *observer);
    // -1 for a null password.
    qint32 queryIsAvailablePassword(const QString &password, void *userData, RegisterListener *observer);
    // -1 for a null number.
    qint32 sendVerifyCodeToMoblie(const QString &mobile, void *userData, RegisterListener *observer);
    // A form POST with every value percent-encoded, the image-code key as cookie "VERIFY_KEY" when set.
    // -1 for a null account or password, or another type.
    qint32 registerAccount(const QString &account, const QString &password, const QString &nickname, qint32 type,
                           const QString &verifyCode, void *userData, RegisterListener *observer);
    // The image answer keeps its key in verifyKey(); an answer that sets no cookie delivers nothing.
    qint32 getImageVerification(void *userData, RegisterListener *observer);

    // ---- Preview and media requests ----
    // The streaming address of a video or an audio file over the XML interface; the code delivered is
    // the answer's status, -1 without one.
    qint32 getVideoVodPlayURLForPath(const QString &path, const QString &pathUserId, const QString &ownerId,
                                     qint32 videoWidth, qint32 videoHeight, const QString &videoType, void *userData,
                                     FileListener *observer);
    qint32 getAudioVodPlayURLForPath(const QString &path, const QString &pathUserId, void *userData,
                                     FileListener *observer);
    qint32 getAudioDetail(const QString &userId, const QString &nodeId, void *userData, FileListener *observer);
    // A document's converted pages and an archive's entries: one request, read two ways.
    qint32 getDocPreviewInfoForFolderUser(const QString &userId, const QString &fileNodeId, void *userData,
                                          PreviewListener *observer);
    qint32 getCompressFilePreviewInfo(const QString &userId, const QString &fileNodeId, void *userData,
                                      PreviewListener *observer);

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
