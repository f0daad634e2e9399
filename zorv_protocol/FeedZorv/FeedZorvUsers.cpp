#include "FeedZorv.h"

#include "AnswerValue.h"
#include "BasicInfo.h"
#include "CheckUpgrade.h"
#include "CommentList.h"
#include "FansFollowerList.h"
#include "Message.h"
#include "MessageList.h"
#include "NewFeedList.h"
#include "SimilarUsersList.h"
#include "SzFolderList.h"
#include "User.h"
#include "UserFeed.h"
#include "UserInfo.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"
#include "XMLLoader.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"

namespace {

enum UserTask : qint32 {
    kAddComment = 0,
    kGetCommentList = 2,
    kGetCommentCount = 3,
    kGetFeedCount = 22,
    kGetFeedList = 23,
    kGetUserFeed = 24,
    kGetUserInfo = 57,
    kGetUserInfoList = 58,
    kGetUserSpaceInfo = 59,
    kCheckIP = 63,
    kCheckUpgrade = 64,
    kGetBasicInfo = 67,
    kGetSimilarityUser = 68,
    kGetMessageList = 74,
    kDeleteMessageList = 75,
    kAgreeMessage = 76,
    kApplyPermissionToTopic = 77,
    kGetMessageCount = 78,
    kGetUserFollowerList = 79,
    kFollowOtherUser = 80,
    kGetFollowUserState = 81,
    kRemoveFollowUser = 82,
    kGetUserStyleZorv = 83,
    kGetFollowingFolderStyleZorv = 84,
    kGetRecommendFolderStyleZorv = 85,
    kGetWaterfallByUser = 86,
    kGetWaterfallByFolder = 87,
    kGetMyLikeWaterfall = 89,
    kGetNewsfeedWaterfall = 90,
};

QString number(qint32 value)
{
    return zformat(QStringLiteral("%d"), {value});
}

// The count of a comment-count answer: "count" of data when it is an object, else of its first
// element when that is one; -1 otherwise.
qint32 commentCount(const QVariant &data)
{
    if (AnswerValue::isMap(data))
        return AnswerValue::int32(data.toMap(), QStringLiteral("count"));
    if (AnswerValue::isList(data)) {
        const QVariantList items = data.toList();
        if (!items.isEmpty() && AnswerValue::isMap(items.first()))
            return AnswerValue::int32(items.first().toMap(), QStringLiteral("count"));
    }
    return -1;
}

} // namespace

qint32 FeedZorv::getUserInfo(const QString &userIds, void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/userInfo/getUserInfo?onlyjson=1"), {{QStringLiteral("userIds"), userIds}},
                    userData, observer, kGetUserInfo);
}

qint32 FeedZorv::getUserInfoList(const QStringList &userIds, void *userData, UserListener *observer)
{
    if (userIds.isEmpty())
        return -1;
    return issueGet(QStringLiteral("%@/userInfo/getUserInfo?onlyjson=1"),
                    {{QStringLiteral("userIds"), userIds.join(QLatin1Char(','))}}, userData, observer,
                    kGetUserInfoList);
}

qint32 FeedZorv::getUserSpaceInfo(const QString &userId, void *userData, UserListener *observer)
{
    return getSpaceInfo(userId, kGetUserSpaceInfo, userData, observer);
}

qint32 FeedZorv::getBasicInfo(const QString &userId, void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/aboutUser/getBasicInfo?onlyjson=1"), {{QStringLiteral("userId"), userId}},
                    userData, observer, kGetBasicInfo);
}

qint32 FeedZorv::getSimilarityUser(const QString &userId, qint32 strength, void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/recmd/getSimilarityUser?onlyjson=1"),
                    {{QStringLiteral("userId"), userId}, {QStringLiteral("strength"), number(strength)}}, userData,
                    observer, kGetSimilarityUser);
}

qint32 FeedZorv::checkIP(void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/userInfo/checkIp"), {}, userData, observer, kCheckIP);
}

qint32 FeedZorv::checkUpgrade(void *userData, UserListener *observer)
{
    return issueGet(QStringLiteral("%@/userInfo/upgradeCheck?onlyjson=1"), {}, userData, observer, kCheckUpgrade);
}

qint32 FeedZorv::addComment(const QString &comment, const QString &fileOwnerUserId, const QString &nodeId,
                            const QString &replyTo, void *userData, CommentListener *observer)
{
    return issueGet(QStringLiteral("%@/comment/add?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(fileOwnerUserId, nodeId)},
                     {QStringLiteral("comment"), comment},
                     {QStringLiteral("replyTo"), replyTo}},
                    userData, observer, kAddComment);
}

qint32 FeedZorv::getCommentList(const QString &userId, const QString &nodeId, qint32 pageNo, void *userData,
                                CommentListener *observer)
{
    LoaderArgs args{{QStringLiteral("node"), nodeRef(userId, nodeId)}};
    if (pageNo != -1)
        args.append({QStringLiteral("pageNo"), number(pageNo)});
    return issueGet(QStringLiteral("%@/comment/getList?onlyjson=1"), args, userData, observer, kGetCommentList);
}

qint32 FeedZorv::getCommnetCount(const QString &userId, const QString &nodeId, void *userData,
                                 CommentListener *observer)
{
    return issueGet(QStringLiteral("%@/comment/getCounts?onlyjson=1"),
                    {{QStringLiteral("nodes"), nodeRef(userId, nodeId)}}, userData, observer, kGetCommentCount);
}

qint32 FeedZorv::getMessageList(qint32 pageNo, qint32 pagesize, qint32 type, void *userData,
                                MessageListListener *observer)
{
    return issueGet(QStringLiteral("%@/message/getList?onlyjson=1"),
                    {{QStringLiteral("pageNo"), number(pageNo)},
                     {QStringLiteral("pagesize"), number(pagesize)},
                     {QStringLiteral("filter"), number(type)}},
                    userData, observer, kGetMessageList);
}

qint32 FeedZorv::getMessageCount(void *userData, MessageListListener *observer)
{
    return issueGet(QStringLiteral("%@/message/getCount?onlyjson=1"), {}, userData, observer, kGetMessageCount);
}

qint32 FeedZorv::deleteMessageList(const QList<std::shared_ptr<Message>> &messages, void *userData,
                                   MessageListListener *observer)
{
    QStringList ids;
    QStringList nodes;
    for (const auto &message : messages) {
        if (!message)
            continue;
        ids << message->msgID;
        nodes << nodeRef(message->userID, message->nodeID);
    }
    return issueGet(QStringLiteral("%@/message/delete?onlyjson=1"),
                    {{QStringLiteral("msgIds"), ids.join(QLatin1Char(','))},
                     {QStringLiteral("node"), nodes.join(QLatin1Char(','))}},
                    userData, observer, kDeleteMessageList);
}

qint32 FeedZorv::agreeMessage(const std::shared_ptr<Message> &message, void *userData, MessageListListener *observer)
{
    if (!message)
        return -1;
    const QString owner = mUser ? mUser->mUserId : QString();
    return issueGet(QStringLiteral("%@/folder/agree?onlyjson=1"),
                    {{QStringLiteral("msgIds"), message->msgID},
                     {QStringLiteral("applyUserIds"), message->userID},
                     {QStringLiteral("node"), nodeRef(owner, message->nodeID)}},
                    userData, observer, kAgreeMessage);
}

qint32 FeedZorv::applyPermissionToTopic(const QString &topicNodeId, const QString &ownerUserId,
                                        const QString &answer, void *userData, MessageListListener *observer)
{
    return issueGet(QStringLiteral("%@/folder/apply?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(ownerUserId, topicNodeId)}, {QStringLiteral("answer"), answer}},
                    userData, observer, kApplyPermissionToTopic);
}

qint32 FeedZorv::getUserFollowerList(const QString &userId, qint32 pageNo, void *userData, FansListener *observer)
{
    return issueGet(QStringLiteral("%@/fans/getUserFollowerList?onlyjson=1"),
                    {{QStringLiteral("userId"), userId},
                     {QStringLiteral("pageNo"), number(pageNo)},
                     {QStringLiteral("pageSize"), number(kFixedPageSize)}},
                    userData, observer, kGetUserFollowerList);
}

qint32 FeedZorv::followOtherUser(const QString &userId, void *userData, FansListener *observer)
{
    return issueGet(QStringLiteral("%@/fans/newUserFollower?onlyjson=1"), {{QStringLiteral("userId"), userId}},
                    userData, observer, kFollowOtherUser);
}

qint32 FeedZorv::getFollowUserState(const QString &userId, void *userData, FansListener *observer)
{
    return issueGet(QStringLiteral("%@/fans/checkFollowing?onlyjson=1"), {{QStringLiteral("userId"), userId}},
                    userData, observer, kGetFollowUserState);
}

qint32 FeedZorv::removeFollowUser(const QString &userId, void *userData, FansListener *observer)
{
    return issueGet(QStringLiteral("%@/fans/removeUserFollower?onlyjson=1"), {{QStringLiteral("userId"), userId}},
                    userData, observer, kRemoveFollowUser);
}

qint32 FeedZorv::getFeedCount(void *userData, NewFeedListener *observer)
{
    return issueGet(QStringLiteral("%@/feed/getNewsFeedCount?onlyjson=1"), {{QStringLiteral("userId"), getUserId()}},
                    userData, observer, kGetFeedCount);
}

qint32 FeedZorv::getFeedList(const QString &userId, const QString &feedIdMax, void *userData,
                             NewFeedListener *observer)
{
    std::shared_ptr<UserData> ud = createUserData(userData, observer, kGetFeedList);
    const QString url = zformat(QStringLiteral("%@/feed/getNewsFeed?type=xml"), {ZorvSettings::mainBase()});
    std::shared_ptr<XMLLoader> loader = createXMLLoader(url, this, ud);
    loader->addArg(QStringLiteral("userId"), ownerOrSignedIn(userId));
    loader->addArg(QStringLiteral("feedIdMax"), feedIdMax);
    loader->load();
    return 0;
}

qint32 FeedZorv::getUserFeed(const QString &userId, const QString &feedIdMax, bool onlyUploadFile, void *userData,
                             NewFeedListener *observer)
{
    return issueGet(QStringLiteral("%@/feed/getUserFeed?onlyjson=1&needWidthHeight=1"),
                    {{QStringLiteral("userId"), userId},
                     {QStringLiteral("feedIdMax"), feedIdMax},
                     {QStringLiteral("onlyUpFile"), onlyUploadFile ? QStringLiteral("1") : QString()},
                     {QStringLiteral("type"), QStringLiteral("json")}},
                    userData, observer, kGetUserFeed);
}

void FeedZorv::getUserStyleZorv(const QString &userId, void *userData, StyleZorvListener *observer)
{
    issueGet(QStringLiteral("%@/styleZorv/getUserFolderStyleZorvs?onlyjson=1"),
             {{QStringLiteral("ownerUserId"), userId}}, userData, observer, kGetUserStyleZorv);
}

void FeedZorv::getFollowingFolderStyleZorv(const QString &userId, qint32 pageNo, void *userData,
                                           StyleZorvListener *observer)
{
    issueGet(QStringLiteral("%@/styleZorv/getFollowingFolderStyleZorvs?onlyjson=1"),
             {{QStringLiteral("userId"), userId},
              {QStringLiteral("pageNo"), number(pageNo)},
              {QStringLiteral("pagesize"), number(kFixedPageSize)}},
             userData, observer, kGetFollowingFolderStyleZorv);
}

void FeedZorv::getRecommendFolderStyleZorv(qint32 pageNo, const QString &userId, void *userData,
                                           StyleZorvListener *observer)
{
    issueGet(QStringLiteral("%@/styleZorv/getRecommendFolderStyleZorvs?onlyjson=1"),
             {{QStringLiteral("userId"), userId},
              {QStringLiteral("pageNo"), number(pageNo)},
              {QStringLiteral("pagesize"), number(kFixedPageSize)}},
             userData, observer, kGetRecommendFolderStyleZorv);
}

qint32 FeedZorv::getWaterfallByUser(const QString &userId, qint32 pageNo, void *userData,
                                    WaterfallListener *observer)
{
    return issueGet(QStringLiteral("%@/waterfall/listByUser?onlyjson=1&needWidthHeight=1"),
                    {{QStringLiteral("pageNo"), number(pageNo)}, {QStringLiteral("userId"), userId}}, userData,
                    observer, kGetWaterfallByUser);
}

qint32 FeedZorv::getWaterfallByFolder(const QString &userId, qint32 pageNo, const QString &folderNodeId,
                                      void *userData, WaterfallListener *observer)
{
    return issueGet(QStringLiteral("%@/waterfall/listByTheme?onlyjson=1&needWidthHeight=1"),
                    {{QStringLiteral("pageNo"), number(pageNo)},
                     {QStringLiteral("node"), nodeRef(userId, folderNodeId)}},
                    userData, observer, kGetWaterfallByFolder);
}

qint32 FeedZorv::getMyLikeWaterfall(qint32 pageNo, const QString &userId, void *userData,
                                    WaterfallListener *observer)
{
    return issueGet(QStringLiteral("%@/waterfall/like?onlyjson=1&needWidthHeight=1"),
                    {{QStringLiteral("pageNo"), number(pageNo)}, {QStringLiteral("userId"), userId}}, userData,
                    observer, kGetMyLikeWaterfall);
}

qint32 FeedZorv::getNewsfeedWaterfall(const QString &userId, const QString &feedIdMax, void *userData,
                                      WaterfallListener *observer)
{
    return issueGet(QStringLiteral("%@/waterfall/newsFeed?onlyjson=1&needWidthHeight=1"),
                    {{QStringLiteral("userId"), userId},
                     {QStringLiteral("feedIdMax"), feedIdMax.isNull() ? QStringLiteral("") : feedIdMax}},
                    userData, observer, kGetNewsfeedWaterfall);
}

bool FeedZorv::handleUserAnswer(const FeedZorvAnswer &a)
{
    const QVariantMap answer = a.answer();
    const QVariantMap data = a.dataMap();
    switch (a.taskId) {
    case kAddComment:
        if (auto *o = a.observerAs<CommentListener>())
            o->addCommentRet(a.code == 14 ? 1001 : a.code, a.cData);
        return true;
    case kGetCommentList:
        if (auto *o = a.observerAs<CommentListener>())
            o->getCommentListRet(CommentList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetCommentCount: {
        const qint32 count = a.code == 0 && a.hasAnswer() ? commentCount(a.data()) : -1;
        if (auto *o = a.observerAs<CommentListener>())
            o->getCommentCountRet(count, a.code, a.cData);
        return true;
    }
    case kGetFeedCount: {
        const qint32 count = a.hasAnswer() ? AnswerValue::int32(data, QStringLiteral("_count")) : -1;
        if (auto *o = a.observerAs<NewFeedListener>())
            o->getFeedCountRet(count, a.code, a.cData);
        return true;
    }
    case kGetFeedList: {
        // The code of an XML answer is the "retCode" attribute of its root "feedlist".
        qint32 code = a.code;
        if (a.hasAnswer()) {
            const QVariantMap feedlist = AnswerValue::map(answer, QStringLiteral("feedlist"));
            code = AnswerValue::has(feedlist, QStringLiteral("retCode"))
                ? AnswerValue::int32(feedlist, QStringLiteral("retCode"))
                : -1;
        }
        if (auto *o = a.observerAs<NewFeedListener>())
            o->getFeedListRet(NewFeedList::createNewFeedListFromDictionary(answer), code, a.cData);
        return true;
    }
    case kGetUserFeed:
        if (auto *o = a.observerAs<NewFeedListener>())
            o->getUserFeedRet(UserFeed::createUserFeedFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetUserInfo: {
        std::shared_ptr<UserInfo> first;
        if (auto list = UserInfo::createInfoListFromDictionary(answer); list && !list->isEmpty())
            first = list->first();
        if (auto *o = a.observerAs<UserListener>())
            o->getUserInfoRet(first, a.code, a.cData);
        return true;
    }
    case kGetUserInfoList: {
        const auto list = UserInfo::createInfoListFromDictionary(answer);
        if (auto *o = a.observerAs<UserListener>())
            o->getUserInfoListRet(list.value_or(QList<std::shared_ptr<UserInfo>>()), a.code, a.cData);
        return true;
    }
    case kGetUserSpaceInfo: {
        quint64 quota = 0;
        quint64 used = 0;
        if (a.hasAnswer() && a.code == 0) {
            quota = AnswerValue::uint64(data, QStringLiteral("_max_storage"));
            used = AnswerValue::uint64(data, QStringLiteral("_used_storage"));
            setCookie(AnswerValue::string(data, QStringLiteral("_cookie")));
        }
        if (auto *o = a.observerAs<UserListener>())
            o->getUserSpaceInfoRet(quota, used, a.code, a.cData);
        return true;
    }
    case kCheckIP:
        if (auto *o = a.observerAs<UserListener>())
            o->checkIPRet(a.code, a.cData);
        return true;
    case kCheckUpgrade: {
        std::shared_ptr<CheckUpgrade> info;
        if (a.code != 0)
            info = CheckUpgrade::createCheckUpgradeFromDictionary(answer);
        if (auto *o = a.observerAs<UserListener>())
            o->checkUpgradeRet(a.code, info, a.cData);
        return true;
    }
    case kGetBasicInfo:
        if (auto *o = a.observerAs<UserListener>())
            o->getBasicInfoRet(BasicInfo::createBasicInfoFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetSimilarityUser:
        if (auto *o = a.observerAs<UserListener>())
            o->getSimilarityUserRet(SimilarUsersList::createSimilarUsersListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetMessageList:
        if (auto *o = a.observerAs<MessageListListener>())
            o->getMessageListRet(MessageList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    case kDeleteMessageList:
        if (auto *o = a.observerAs<MessageListListener>())
            o->deleteMessageListRet(a.code, a.cData);
        return true;
    case kAgreeMessage:
        if (auto *o = a.observerAs<MessageListListener>())
            o->agreeMessageRet(a.code, a.cData);
        return true;
    case kApplyPermissionToTopic:
        if (auto *o = a.observerAs<MessageListListener>())
            o->applyPermissionToTopicRet(a.code, a.cData);
        return true;
    case kGetMessageCount:
        if (auto *o = a.observerAs<MessageListListener>())
            o->getMessageCountRet(Message::getMessageCountFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetUserFollowerList:
        if (auto *o = a.observerAs<FansListener>())
            o->getUserFollowerListRet(FansFollowerList::createFansFollowerListFromDictionary(answer), a.code,
                                      a.cData);
        return true;
    case kFollowOtherUser:
    case kRemoveFollowUser: {
        const qint32 code = a.code == 0 ? AnswerValue::int32(data, QStringLiteral("resultCode")) : a.code;
        if (auto *o = a.observerAs<FansListener>()) {
            if (a.taskId == kFollowOtherUser)
                o->followOtherUserRet(code, a.cData);
            else
                o->removeFollowUserRet(code, a.cData);
        }
        return true;
    }
    case kGetFollowUserState: {
        const qint32 state = a.code == 0 ? AnswerValue::int32(data, QStringLiteral("followState")) : -1;
        if (auto *o = a.observerAs<FansListener>())
            o->getFollowUserStateRet(a.code, state, a.cData);
        return true;
    }
    case kGetUserStyleZorv:
    case kGetFollowingFolderStyleZorv:
    case kGetRecommendFolderStyleZorv: {
        auto *o = a.observerAs<StyleZorvListener>();
        if (!o)
            return true;
        const auto list = SzFolderList::createFolderListFromDictionary(answer);
        if (a.taskId == kGetUserStyleZorv)
            o->getUserStyleZorvRet(list, a.code, a.cData);
        else if (a.taskId == kGetFollowingFolderStyleZorv)
            o->getFollowingFolderStyleZorvRet(list, a.code, a.cData);
        else
            o->getRecommendFolderStyleZorvRet(list, a.code, a.cData);
        return true;
    }
    case kGetWaterfallByUser:
    case kGetWaterfallByFolder:
    case kGetMyLikeWaterfall: {
        auto *o = a.observerAs<WaterfallListener>();
        if (!o)
            return true;
        const auto list = WfFileList::createWfFileListFromDictionary(answer);
        if (a.taskId == kGetWaterfallByUser)
            o->getWaterfallByUserRet(list, a.code, a.cData);
        else if (a.taskId == kGetWaterfallByFolder)
            o->getWaterfallByFolderRet(list, a.code, a.cData);
        else
            o->getMyLikeWaterfallRet(list, a.code, a.cData);
        return true;
    }
    case kGetNewsfeedWaterfall:
        if (auto *o = a.observerAs<WaterfallListener>())
            o->getNewsfeedWaterfallRet(WfFileListFileUpdate::createWfFileListFileUpdateFromDictionary(answer),
                                       a.code, a.cData);
        return true;
    default:
        return false;
    }
}
