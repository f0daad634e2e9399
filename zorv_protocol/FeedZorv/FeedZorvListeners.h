/*
 * Declares the callback interfaces through which the service client hands back the results of its
 * requests, grouped by subject. A caller derives from the listeners it needs, passes itself with a
 * context pointer to a request method, and later gets a result code and, where there is data, a
 * record. Apart from shareRet, which is pure, each callback has a default body, so a class
 * overrides just what it uses. The listeners inherit ZorvObserver virtually, so an object that
 * implements several of them holds a single ZorvObserver part. Getting from that base back to a
 * listener takes dynamic_cast, since static_cast cannot cross a virtual base.
 */
#pragma once

#include "ZorvObserver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// Records handed to the observers (each declared in its own header).
struct AllLikeMenu;
// Incomplete types are enough here, because the callbacks only pass references to shared pointers
// or to lists of them. A class that reads a record's fields has to include that record's header
// itself.
struct AudioVodPlayInfo;
struct BasicInfo;
struct BestKeyword;
struct BestMenu;
struct CheckUpgrade;
struct CoFoIvList;
struct CommentList;
struct CompressFile;
struct DocPreviewInfo;
struct FansFollowerList;
struct File;
struct FileAdapterInfo;
struct FileCount;
struct FileDetail;
struct FileList;
struct FileNodeList;
struct FileProxy;
struct Folder;
struct FolderCategory;
struct FolderList;
struct FolderProp;
struct FollowerList;
struct FollowingFolderList;
struct MessageList;
struct MkFolderRet;
struct MyStatus;
struct NewFeedList;
struct NewbieTaskCategoryMenu;
struct NewbieTaskComplete;
struct NewbieTaskMenu;
struct NewbieTaskQuery;
struct SearchResult;
struct SimilarUsersList;
struct SzFolderList;
struct TagDetailList;
struct TagList;
struct ThemeDetailList;
struct ThemeList;
struct User;
struct UserFeed;
struct UserInfo;
struct VideoVodPlayInfo;
struct WfFileList;
struct WfFileListFileUpdate;

// Observer protocols of the service client. Every callback has a default body that does nothing;
// the last argument is always the caller's context pointer.

class FileListener : public virtual ZorvObserver
{
public:
    // Repeat the exact parameter list and add the override keyword when implementing a callback.
    // With a changed type or order the compiler sees a new function, and the empty body here goes
    // on being called without any error.
    virtual void addFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) {}
    virtual void uploadFileRet(qint32 retCode, void *userData) {}
    virtual void queryUploadProgress(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) {}
    virtual void deleteFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) {}
    virtual void copyFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) {}
    virtual void moveFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) {}
    // message sits between the code and the context, as in mkDirRet, mkFolderRet and
    // editFolderRet. A QVariant can be invalid or hold any type, so test it before converting it.
    virtual void renameFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, const QVariant &message, void *userData) {}
    virtual void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) {}
    // Records arrive as references to shared pointers. Copy the pointer itself to keep a record
    // after the callback returns; a stored reference may dangle.
    virtual void getFileRet(const std::shared_ptr<File> &file, qint32 retCode, void *userData) {}
    virtual void mkDirRet(qint32 retCode, const QVariant &message, void *userData) {}
    virtual void saveFileRet(qint32 retCode, void *userData) {}
    // status and retCode are neighbours of the same type, so swapping them in an override's
    // parameter names compiles and goes unnoticed.
    virtual void getFileAndStatusRet(const std::shared_ptr<FileNodeList> &list, qint32 status, qint32 retCode, void *userData) {}
    // FeedZorv passes a null info with retCode -1 when the answer yields no record. Otherwise
    // retCode is the record's own mStatus, so test info before reading it.
    virtual void getVideoVodPlayURLRet(const std::shared_ptr<VideoVodPlayInfo> &info, qint32 retCode, void *userData) {}
    // Follows the same rule as getVideoVodPlayURLRet: null info comes with -1, and a record comes
    // with its mStatus.
    virtual void getAudioVodPlayURLRet(const std::shared_ptr<AudioVodPlayInfo> &info, qint32 retCode, void *userData) {}
    virtual void getCountAboutFileRet(const std::shared_ptr<FileCount> &count, qint32 retCode, void *userData) {}
    // retCode leads here and the two counts follow, all three as qint32. Callbacks with a single
    // count, such as getCommentCountRet, put the count first.
    virtual void addLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *userData) {}
    virtual void delLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *userData) {}
    virtual void getFileDetailContentRet(const std::shared_ptr<FileDetail> &detail, qint32 retCode, void *userData) {}
    virtual void modifyFilePropertyRet(qint32 retCode, void *userData) {}
    virtual void getRecommendAppRet(qint32 retCode, const QString &name, const QString &downloadUrl, void *userData) {}
    virtual void getFileAdapterInfoRet(qint32 retCode, const std::shared_ptr<FileAdapterInfo> &info, void *userData) {}
    // For a non-zero retCode the url is a null string, because the answer is not searched for an
    // address then.
    virtual void getAudioDetailRet(qint32 retCode, const QString &url, void *userData) {}
};

class PreviewListener : public virtual ZorvObserver
{
public:
    // info is null when there is no answer to read, while retCode is passed on unchanged. The two
    // are set independently, so both need a test.
    virtual void getDocPreviewInfoRet(const std::shared_ptr<DocPreviewInfo> &info, qint32 retCode, void *userData) {}
    // The archive's entries; nothing when the answer gives no listing.
    virtual void getCompressFilePreviewInfoRet(const std::optional<QList<std::shared_ptr<CompressFile>>> &list, qint32 retCode,
                                               void *userData) {}
};

class MessageListListener : public virtual ZorvObserver
{
public:
    virtual void getMessageListRet(const std::shared_ptr<MessageList> &list, qint32 retCode, void *userData) {}
    virtual void deleteMessageListRet(qint32 retCode, void *userData) {}
    virtual void agreeMessageRet(qint32 retCode, void *userData) {}
    virtual void applyPermissionToTopicRet(qint32 retCode, void *userData) {}
    // The number comes before retCode. Read the wrong way round, three messages with code 0 would
    // look like error 3 and an empty list.
    virtual void getMessageCountRet(qint32 count, qint32 retCode, void *userData) {}
};

// Five of the seven callbacks deliver a WfFileList, so a listener that asks for several of these
// lists tells them apart by the callback or by userData, not by the record type.
class WaterfallListener : public virtual ZorvObserver
{
public:
    virtual void getWaterfallByUserRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) {}
    virtual void getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) {}
    virtual void getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) {}
    virtual void getMyLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) {}
    // Takes WfFileListFileUpdate, not WfFileList. An override copied from a neighbouring callback
    // would not replace this one.
    virtual void getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &list, qint32 retCode, void *userData) {}
    virtual void getAllLikeMenuListRet(qint32 retCode, const std::shared_ptr<AllLikeMenu> &menuList, void *userData) {}
    virtual void getAllLikeWaterfallWithMenuRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) {}
};

class UserListener : public virtual ZorvObserver
{
public:
    // A sign-in consists of up to three requests but ends in one call here. A completed one
    // reports 0 or 1001 with the signed-in user. A failed one may still carry the record of the
    // attempt, so a non-null user alone does not mean success.
    virtual void loginRet(const std::shared_ptr<User> &user, qint32 retCode, void *userData) {}
    virtual void checkIPRet(qint32 retCode, void *userData) {}
    virtual void checkUpgradeRet(qint32 retCode, const std::shared_ptr<CheckUpgrade> &info, void *userData) {}
    virtual void logoutRet(qint32 retCode, void *userData) {}
    virtual void getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData) {}
    virtual void getUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &list, qint32 retCode, void *userData) {}
    // Both sizes are unsigned. If usedSpace exceeds allSpace, a plain subtraction wraps around: 5
    // - 7 gives 18446744073709551614, so compare before computing the free space. During a sign-in
    // the storage answer goes into the User record instead of this callback.
    virtual void getUserSpaceInfoRet(quint64 allSpace, quint64 usedSpace, qint32 retCode, void *userData) {}
    virtual void getBasicInfoRet(const std::shared_ptr<BasicInfo> &info, qint32 retCode, void *userData) {}
    virtual void getSimilarityUserRet(const std::shared_ptr<SimilarUsersList> &list, qint32 retCode, void *userData) {}
};

// The two task callbacks start with retCode, the menu and folder callbacks with the record, so the
// parameter order cannot be carried over from one pair to the other.
class newbieTaskListener : public virtual ZorvObserver
{
public:
    virtual void newbieTaskQueryRet(qint32 retCode, const std::shared_ptr<NewbieTaskQuery> &taskState, void *userData) {}
    virtual void newbieTaskCompleteRet(qint32 retCode, const std::shared_ptr<NewbieTaskComplete> &taskState, void *userData) {}
    virtual void getNewbieMenuListRet(const std::shared_ptr<NewbieTaskMenu> &menu, qint32 retCode, void *userData) {}
    virtual void getNewbieFolderListWithMenuRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) {}
};

class FolderListener : public virtual ZorvObserver
{
public:
    virtual void changeCollStatusRet(qint32 retCode, void *userData) {}
    virtual void changeFolderStatusRet(qint32 retCode, void *userData) {}
    virtual void getFolderPropRet(const std::shared_ptr<FolderProp> &prop, qint32 retCode, void *userData) {}
    virtual void getFolderListRet(const std::shared_ptr<FolderList> &list, qint32 retCode, void *userData) {}
    // Delivers the folders as a bare list, whereas getFolderListRet wraps its result in a
    // FolderList record.
    virtual void getFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode, void *userData) {}
    virtual void mkFolderRet(const std::shared_ptr<MkFolderRet> &result, qint32 retCode, const QVariant &message, void *userData) {}
    virtual void editFolderRet(qint32 retCode, const QVariant &message, void *userData) {}
    virtual void deleteFolderRet(qint32 retCode, void *userData) {}
    virtual void getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &categories, qint32 code, void *userData) {}
};

class RegisterListener : public virtual ZorvObserver
{
public:
    virtual void queryIsAvailableAccountRet(qint32 retCode, void *userData) {}
    virtual void queryIsAvailablePasswordRet(qint32 retCode, void *userData) {}
    virtual void sendVerifyCodeToMoblieRet(qint32 retCode, void *userData) {}
    // userNewNo is read from the answer whatever the result was, so check code before using it.
    virtual void registerAccountRet(const QString &userNewNo, qint32 code, void *userData) {}
    // The image is empty when the download failed, and code then tells the cause. On success the
    // key that belongs to the image is stored before this call, so registerAccount() can already
    // be started from inside it.
    virtual void getImageVerificationRet(const QByteArray &image, qint32 code, void *userData) {}
};

class FeedBackListener : public virtual ZorvObserver
{
public:
    virtual void feedBackSuggestionRet(qint32 retCode, void *userData) {}
};

// All three callbacks deliver SzFolderList, which newbieTaskListener and BestListener use as well,
// so a change to that record reaches those listeners too.
class StyleZorvListener : public virtual ZorvObserver
{
public:
    virtual void getUserStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) {}
    virtual void getFollowingFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) {}
    virtual void getRecommendFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) {}
};

class FansListener : public virtual ZorvObserver
{
public:
    virtual void getUserFollowerListRet(const std::shared_ptr<FansFollowerList> &list, qint32 retCode, void *userData) {}
    virtual void followOtherUserRet(qint32 retCode, void *userData) {}
    // retCode comes first and followState second, the reverse of callbacks such as getFeedCountRet
    // that lead with their number.
    virtual void getFollowUserStateRet(qint32 retCode, qint32 followState, void *userData) {}
    virtual void removeFollowUserRet(qint32 retCode, void *userData) {}
};

class InviteListener : public virtual ZorvObserver
{
public:
    virtual void inviteRet(qint32 retCode, void *userData) {}
    virtual void acceptInviteRet(qint32 retCode, void *userData) {}
    virtual void cancelInviteRet(qint32 retCode, void *userData) {}
};

class SharedListener : public virtual ZorvObserver
{
public:
    // A class derived from SharedListener stays abstract until it implements this. An empty body
    // is enough if the result does not matter.
    virtual void shareRet(qint32 retCode, void *userData) = 0;
};

class CommentListener : public virtual ZorvObserver
{
public:
    virtual void addCommentRet(qint32 retCode, void *userData) {}
    virtual void getCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode, void *userData) {}
    virtual void getCommentCountRet(qint32 count, qint32 retCode, void *userData) {}
};

// These callbacks return qint32, unlike those of the other listeners, and the defaults return 0.
// An override declared void does not compile, since the return type of a virtual function has to
// match.
class FollowListener : public virtual ZorvObserver
{
public:
    virtual qint32 getUserFollowingCountRet(qint32 count, qint32 retCode, void *userData) { return 0; }
    virtual qint32 getUserFollowingListRet(const std::shared_ptr<FollowingFolderList> &list, qint32 retCode, void *userData) { return 0; }
    virtual qint32 getFolderFollAndCollListRet(const std::shared_ptr<CoFoIvList> &list, qint32 retCode, void *userData) { return 0; }
    virtual qint32 getFolderFollListRet(const std::shared_ptr<FollowerList> &list, qint32 retCode, void *userData) { return 0; }
    virtual qint32 getMyStatusRet(const std::shared_ptr<MyStatus> &status, qint32 retCode, void *userData) { return 0; }
    virtual qint32 newFolderFollowerRet(qint32 retCode, void *userData) { return 0; }
    virtual qint32 batchFollowFolderRet(qint32 retCode, void *userData) { return 0; }
    virtual qint32 removeFolderFollerRet(qint32 retCode, void *userData) { return 0; }
};

// Each callback here has a record type of its own, except getBestFolderListRet, which shares
// SzFolderList with other listeners.
class BestListener : public virtual ZorvObserver
{
public:
    virtual void getMenuListRet(const std::shared_ptr<BestMenu> &menu, qint32 retCode, void *userData) {}
    virtual void getKeywordListRet(const std::shared_ptr<BestKeyword> &keywords, qint32 retCode, void *userData) {}
    virtual void getBestFolderListRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) {}
    virtual void searchRet(const std::shared_ptr<SearchResult> &list, qint32 retCode, void *userData) {}
    virtual void getThemeListRet(const std::shared_ptr<ThemeList> &list, qint32 retCode, void *userData) {}
    virtual void getTagListRet(const std::shared_ptr<TagList> &list, qint32 retCode, void *userData) {}
    virtual void getThemeDetailListRet(const std::shared_ptr<ThemeDetailList> &list, qint32 retCode, void *userData) {}
    virtual void getTagDetailListRet(const std::shared_ptr<TagDetailList> &list, qint32 retCode, void *userData) {}
};

class NewFeedListener : public virtual ZorvObserver
{
public:
    virtual void getFeedCountRet(qint32 count, qint32 retCode, void *userData) {}
    virtual void getFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode, void *userData) {}
    virtual void getUserFeedRet(const std::shared_ptr<UserFeed> &feed, qint32 retCode, void *userData) {}
};

class SessionListener : public virtual ZorvObserver
{
public:
    // Carries neither a result code nor a context pointer, so the receiver learns which user is
    // affected but not which request ran into the error.
    virtual void onSessionIdError(const QString &userId) {}
};
