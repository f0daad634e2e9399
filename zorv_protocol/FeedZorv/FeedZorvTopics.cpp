/*
 * Builds the requests for folders, followers, invitations and mail sharing, and delivers their
 * answers. A request method turns its parameters into arguments, often joining user and node into
 * one reference with nodeRef, and hands them to issueGet with userData, a listener and a task id.
 * When the answer comes back, handleTopicAnswer uses that id to choose the parser and the listener
 * callback. Null user ids often stand for the current user from getUserId(). Some methods check
 * their input first and return -1 without sending anything.
 */
#include "FeedZorv.h"

#include "AnswerValue.h"
#include "CoFoIvList.h"
#include "FileProxy.h"
#include "Folder.h"
#include "FolderCategory.h"
#include "FolderList.h"
#include "FolderProp.h"
#include "FollowerList.h"
#include "FollowingFolderList.h"
#include "MkFolderRet.h"
#include "MyStatus.h"
#include "ZorvFormat.h"
#include "ZorvSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Each id is given to issueGet and read back as taskId in handleTopicAnswer, which picks the
// parser and the listener type by this number alone. Two requests sharing an id would get each
// other's callback, so a new request needs an unused number and its own case there.
enum TopicTask : qint32 {
    kChangeCollStatus = 4,
    kChangeFolderStatus = 5,
    kGetFolderProp = 6,
    kGetFolderList = 7,
    kGetFolders = 8,
    kMkFolder = 9,
    kEditFolder = 10,
    kDeleteFolder = 11,
    kGetFolderCategoryList = 12,
    kGetUserFollowingList = 13,
    kGetUserFollowingCount = 14,
    kGetFolderFollAndCollList = 15,
    kGetFolderFollList = 16,
    kGetMyStatus = 17,
    kNewFolderFollower = 18,
    kBatchFollowFolder = 19,
    kRemoveFolderFoller = 20,
    kShareByEmail = 25,
    kInviteByEmail = 26,
    kAcceptInvite = 27,
    kCancelInvite = 28,
};

// Tells addStatusArgs to leave the status out of the request altogether, which differs from
// sending a status of 0.
constexpr qint32 kNoStatus = -1;
// The one status for which addStatusArgs also sends the question and answer texts.
constexpr qint32 kStatusQuestion = 4;

// Items joined by ","; the empty text (never null) for no items.
QString joined(const QStringList &items)
{
    // Joining an empty list can give a null QString, and isNull() tells that apart from an empty
    // one, hence the explicit literal.
    return items.isEmpty() ? QStringLiteral("") : items.join(QLatin1Char(','));
}

// The text of a JSON string without its quotes.
QString jsonStringContent(const QString &text)
{
    // QJsonDocument holds an array or object at the top, so the text is wrapped in an array to get
    // it escaped. For a"b the compact form is ["a\"b"], 8 bytes; taking 4 bytes from offset 2
    // leaves a\"b. An empty text gives 4 bytes and so an empty result.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(2, json.size() - 4)); // drop [" and "]
}

// Status -1 adds nothing, 4 adds status, question and answer, and another value such as 2 adds the
// status alone. The question and answer given by the caller are then ignored.
void addStatusArgs(LoaderArgs &args, qint32 status, const QString &question, const QString &answer)
{
    if (status == kNoStatus)
        return;
    args.append({QStringLiteral("status"), zformat(QStringLiteral("%d"), {status})});
    if (status == kStatusQuestion) {
        args.append({QStringLiteral("question"), question});
        args.append({QStringLiteral("answer"), answer});
    }
}

} // namespace

// A null nodeUser means the current user. An empty but non-null one is not replaced and goes into
// the node reference as it is.
qint32 FeedZorv::getFolderProp(const QString &nodeId, const QString &nodeUser, void *userData, FolderListener *observer)
{
    const QString owner = nodeUser.isNull() ? getUserId() : nodeUser;
    return issueGet(QStringLiteral("%@/folder/getProp?onlyjson=1"), {{QStringLiteral("node"), nodeRef(owner, nodeId)}},
                    userData, observer, kGetFolderProp);
}

// As in getFolderProp, just a null userId falls back to the current user; an empty one is sent
// unchanged.
qint32 FeedZorv::getFolderList(const QString &userId, void *userData, FolderListener *observer)
{
    return issueGet(QStringLiteral("%@/folder/getUserFolderList?onlyjson=1&needFollowerCount=1&ignoreAo=1"),
                    {{QStringLiteral("userId"), userId.isNull() ? getUserId() : userId}}, userData, observer,
                    kGetFolderList);
}

// The two lists are parallel: user i owns node i. Missing lists, an empty user list or different
// lengths return -1 before issueGet, so the listener is not called for them. Users {1, 2} with
// nodes {a, b} give the references of (1, a) and (2, b), joined by a comma.
qint32 FeedZorv::getFolders(const std::optional<QStringList> &userIds, const std::optional<QStringList> &nodeIds,
                            void *userData, FolderListener *observer)
{
    if (!userIds || !nodeIds || userIds->isEmpty() || userIds->size() != nodeIds->size())
        return -1;
    QStringList refs;
    // Indexing nodeIds by the size of userIds relies on the length check above.
    for (qsizetype i = 0; i < userIds->size(); ++i)
        refs << nodeRef(userIds->at(i), nodeIds->at(i));
    return issueGet(QStringLiteral("%@/folder/getFolderList?onlyjson=1&needFollowerCount=1"),
                    {{QStringLiteral("node"), joined(refs)}}, userData, observer, kGetFolders);
}

// Creates the folder for the current user, whoever the caller has in view. The tags parameter is
// sent as category, while the request's own tags argument stays empty.
qint32 FeedZorv::mkFolder(const QString &path, const QString &tags, const QString &desc, qint32 status,
                          const QString &question, const QString &answer, void *userData, FolderListener *observer)
{
    LoaderArgs args{{QStringLiteral("topic"), QStringLiteral("true")},
                    {QStringLiteral("userId"), getUserId()},
                    {QStringLiteral("path"), path},
                    {QStringLiteral("tags"), QStringLiteral("")},
                    {QStringLiteral("category"), tags},
                    {QStringLiteral("desc"), desc}};
    addStatusArgs(args, status, question, answer);
    return issueGet(QStringLiteral("%@/folder/mkdir?onlyjson=1"), args, userData, observer, kMkFolder);
}

// Edits a folder of the current user. Category and description are sent on each call, so a caller
// changing one of them must pass the other's present value too if it is to be sent along.
qint32 FeedZorv::editFolder(const QString &nodeId, const QString &name, const QString &newName, const QString &tags,
                            const QString &desc, qint32 status, const QString &question, const QString &answer,
                            void *userData, FolderListener *observer)
{
    LoaderArgs args{{QStringLiteral("node"), nodeRef(getUserId(), nodeId)}};
    // Name and new name go as a pair: if either is null, neither is sent and the request carries
    // no rename.
    if (!name.isNull() && !newName.isNull()) {
        args.append({QStringLiteral("name"), name});
        // A rename that only changes letter case keeps the old name.
        args.append({QStringLiteral("newname"), name.compare(newName, Qt::CaseInsensitive) == 0 ? name : newName});
    }
    args.append({QStringLiteral("category"), tags});
    args.append({QStringLiteral("desc"), desc});
    addStatusArgs(args, status, question, answer);
    return issueGet(QStringLiteral("%@/folder/editProp?onlyjson=1"), args, userData, observer, kEditFolder);
}

// Accepts a null userId or the current user's own id. For another user it returns -1 and no
// request goes out, so the listener hears nothing.
qint32 FeedZorv::deleteFolder(const QString &userId, const QString &folderNodeId, const QString &folderPath,
                              const QString &folderName, void *userData, FolderListener *observer)
{
    const QString me = getUserId();
    if (!userId.isNull() && userId != me)
        return -1;
    // The JSON is assembled by hand, so both inserted texts must pass through jsonStringContent; a
    // bare quote in a folder name would end the string early. Name a"b with id 7 gives
    // [{"name":"a\"b","nodeType":2,"nodeId":"7"}].
    const QString names = QStringLiteral("[{\"name\":\"") + jsonStringContent(folderName)
                          + QStringLiteral("\",\"nodeType\":2,\"nodeId\":\"") + jsonStringContent(folderNodeId)
                          + QStringLiteral("\"}]");
    return issueGet(QStringLiteral("%@/file/commit?onlyjson=1&actionType=rm&type=ipad&topic_rm=true"),
                    {{QStringLiteral("userId"), me},
                     {QStringLiteral("nodeId"), folderNodeId},
                     {QStringLiteral("names"), names},
                     {QStringLiteral("path"), folderPath}},
                    userData, observer, kDeleteFolder);
}

qint32 FeedZorv::getFolderCategoryList(void *userData, FolderListener *observer)
{
    // The last argument makes this request use the static base; the other requests in this group
    // leave it at its default.
    return issueGet(QStringLiteral("%@/js/theme_category.js?onlyjson=1"), {}, userData, observer,
                    kGetFolderCategoryList, ZorvSettings::staticBase());
}

// The status is sent as given. Unlike in addStatusArgs, -1 has no special meaning here and goes
// out as "-1".
qint32 FeedZorv::changeCollStatus(const QString &userId, const QString &nodeId, const QString &collaborator,
                                  qint32 status, void *userData, FolderListener *observer)
{
    return issueGet(QStringLiteral("%@/folder/changeCollaboratorStatus?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, nodeId)},
                     {QStringLiteral("collaborator"), collaborator},
                     {QStringLiteral("status"), zformat(QStringLiteral("%d"), {status})}},
                    userData, observer, kChangeCollStatus);
}

qint32 FeedZorv::changeFolderStatus(const QString &userId, const QString &nodeId, qint32 status, void *userData,
                                    FolderListener *observer)
{
    return issueGet(QStringLiteral("%@/folder/changeStatus?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, nodeId)},
                     {QStringLiteral("status"), zformat(QStringLiteral("%d"), {status})}},
                    userData, observer, kChangeFolderStatus);
}

// A pageNo of 0 or less leaves the argument out, so the choice of page is then the server's. Page
// 2 is sent as "2".
qint32 FeedZorv::getUserFollowingList(const QString &userId, qint32 pageNo, void *userData, FollowListener *observer)
{
    LoaderArgs args{{QStringLiteral("userId"), userId}};
    if (pageNo > 0)
        args.append({QStringLiteral("pageNo"), zformat(QStringLiteral("%d"), {pageNo})});
    return issueGet(QStringLiteral("%@/following/getUserFollowingList?onlyjson=1&needFollowerCount=1"), args,
                    userData, observer, kGetUserFollowingList);
}

qint32 FeedZorv::getUserFollowingCount(const QString &userId, void *userData, FollowListener *observer)
{
    return issueGet(QStringLiteral("%@/following/getUserFollowingCount?onlyjson=1&needFollowerCount=1"),
                    {{QStringLiteral("userId"), userId}}, userData, observer, kGetUserFollowingCount);
}

// Takes no user, so the node is looked up under the current user; getFolderFollList is the one
// that can name another owner.
qint32 FeedZorv::getFolderFollAndCollList(const QString &nodeId, void *userData, FollowListener *observer)
{
    return issueGet(QStringLiteral("%@/following/getFolderFollowerAndCollaboratorList?onlyjson=1&needFollowerCount=1"),
                    {{QStringLiteral("node"), nodeRef(getUserId(), nodeId)}}, userData, observer,
                    kGetFolderFollAndCollList);
}

// Here a null nodeUserId means the current user, and pageNo follows the same rule as in
// getUserFollowingList.
qint32 FeedZorv::getFolderFollList(const QString &nodeId, const QString &nodeUserId, qint32 pageNo, void *userData,
                                   FollowListener *observer)
{
    LoaderArgs args{{QStringLiteral("node"), nodeRef(nodeUserId.isNull() ? getUserId() : nodeUserId, nodeId)}};
    if (pageNo > 0)
        args.append({QStringLiteral("pageNo"), zformat(QStringLiteral("%d"), {pageNo})});
    return issueGet(QStringLiteral("%@/following/getFolderFollowerList?onlyjson=1"), args, userData, observer,
                    kGetFolderFollList);
}

qint32 FeedZorv::getMyStatus(const QString &userId, const QString &nodeId, void *userData, FollowListener *observer)
{
    return issueGet(QStringLiteral("%@/following/getMyStatus?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, nodeId)}}, userData, observer, kGetMyStatus);
}

qint32 FeedZorv::newFolderFollower(const QString &userId, const QString &nodeId, void *userData,
                                   FollowListener *observer)
{
    return issueGet(QStringLiteral("%@/following/newFolderFollower?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, nodeId)}}, userData, observer, kNewFolderFollower);
}

// Uses the same address as newFolderFollower but puts several comma-joined references into node.
// The separate task id is what sends the answer to batchFollowFolderRet instead of
// newFolderFollowerRet.
qint32 FeedZorv::batchFollowFolder(const std::optional<QList<std::shared_ptr<Folder>>> &folders, void *userData,
                                   FollowListener *observer)
{
    QStringList refs;
    if (folders) {
        // A null entry still adds a reference, built from null strings, so the number of
        // references matches the number of entries and no null pointer is read. A missing list
        // gives an empty node argument.
        for (const auto &folder : *folders)
            refs << (folder ? nodeRef(folder->mUserId, folder->mNodeId) : nodeRef(QString(), QString()));
    }
    return issueGet(QStringLiteral("%@/following/newFolderFollower?onlyjson=1"),
                    {{QStringLiteral("node"), joined(refs)}}, userData, observer, kBatchFollowFolder);
}

qint32 FeedZorv::removeFolderFoller(const QString &userId, const QString &nodeId, void *userData,
                                    FollowListener *observer)
{
    return issueGet(QStringLiteral("%@/following/removeFolderFollower?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, nodeId)}}, userData, observer, kRemoveFolderFoller);
}

// Needs at least one address; a missing or empty list returns -1 and nothing is sent. The
// addresses are comma-joined without being checked one by one.
qint32 FeedZorv::inviteByEmail(const std::optional<QStringList> &mails, qint32 status, const QString &nodeUserId,
                               const QString &nodeId, const QString &nodeName, void *userData, InviteListener *observer)
{
    if (!mails || mails->isEmpty())
        return -1;
    return issueGet(QStringLiteral("%@/invite/inviteByEmail?onlyjson=1&preview=1"),
                    {{QStringLiteral("node"), nodeRef(nodeUserId, nodeId)},
                     {QStringLiteral("status"), zformat(QStringLiteral("%d"), {status})},
                     {QStringLiteral("nodeName"), nodeName},
                     {QStringLiteral("mails"), joined(*mails)}},
                    userData, observer, kInviteByEmail);
}

qint32 FeedZorv::acceptInvite(const QString &code, void *userData, InviteListener *observer)
{
    return issueGet(QStringLiteral("%@/invite/acceptInvite?onlyjson=1"),
                    {{QStringLiteral("userId"), getUserId()}, {QStringLiteral("code"), code}}, userData, observer,
                    kAcceptInvite);
}

// The node is always taken under the current user, so this withdraws invitations to that user's
// own folders.
qint32 FeedZorv::cancelInvite(const QString &invitee, const QString &nodeId, void *userData, InviteListener *observer)
{
    return issueGet(QStringLiteral("%@/invite/cancelInvite?onlyjson=1"),
                    {{QStringLiteral("invitee"), invitee}, {QStringLiteral("node"), nodeRef(getUserId(), nodeId)}},
                    userData, observer, kCancelInvite);
}

// Unlike inviteByEmail, this sends owner and node as two arguments rather than one joined
// reference, and a null owner becomes the current user. The shareType number is sent as isDir.
qint32 FeedZorv::shareByEmail(const std::optional<QStringList> &mails, const QString &nodeName,
                              const QString &nodeUserId, const QString &nodeId, qint32 shareType,
                              const QString &content, void *userData, SharedListener *observer)
{
    if (!mails || mails->isEmpty())
        return -1;
    return issueGet(QStringLiteral("%@/share/shareByEmail?onlyjson=1&preview=1"),
                    {{QStringLiteral("nodeUserId"), nodeUserId.isNull() ? getUserId() : nodeUserId},
                     {QStringLiteral("nodeId"), nodeId},
                     {QStringLiteral("nodeName"), nodeName},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("isDir"), zformat(QStringLiteral("%d"), {shareType})},
                     {QStringLiteral("mails"), joined(*mails)}},
                    userData, observer, kShareByEmail);
}

// Returns true when the task id belongs to this group, even if no listener was called, and false
// for an id it does not know. The observerAs result is tested before each callback because it can
// be null, in which case the answer is dropped quietly.
bool FeedZorv::handleTopicAnswer(const FeedZorvAnswer &a)
{
    const QVariantMap answer = a.answer();
    switch (a.taskId) {
    case kChangeCollStatus:
        if (auto *o = a.observerAs<FolderListener>())
            o->changeCollStatusRet(a.code, a.cData);
        return true;
    case kChangeFolderStatus:
        return true;
    case kGetFolderProp: {
        std::shared_ptr<FolderProp> prop;
        // Takes the first entry of the parsed list. If there is no list or it is empty, prop stays
        // null and the callback still runs, so listeners must accept a null pointer.
        if (const auto list = FolderProp::createPropListFromDictionary(answer); list && !list->isEmpty())
            prop = list->first();
        if (auto *o = a.observerAs<FolderListener>())
            o->getFolderPropRet(prop, a.code, a.cData);
        return true;
    }
    case kGetFolderList:
        if (auto *o = a.observerAs<FolderListener>())
            o->getFolderListRet(FolderList::createFolderListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetFolders:
        // A list that could not be built becomes an empty one, so the listener tells failure from
        // "no folders" by the code and not by the list.
        if (auto *o = a.observerAs<FolderListener>())
            o->getFoldersRet(FolderList::createListFromDictionary(answer).value_or(QList<std::shared_ptr<Folder>>()),
                             a.code, a.cData);
        return true;
    case kMkFolder: {
        std::shared_ptr<MkFolderRet> result = MkFolderRet::createMkFolderRetFromDictionary(answer);
        qint32 code = a.code;
        QVariant message;
        // Without a parsed result the request's own code is passed on and the message stays an
        // invalid QVariant. With one, a code of 0 is replaced by the result code inside the
        // answer, while a non-zero code is kept and the msg text is read.
        if (result) {
            if (code == 0)
                code = FeedZorvAnswer::resultCode(a.dataMap());
            else
                message = AnswerValue::get(a.dataMap(), QStringLiteral("msg"));
        }
        if (auto *o = a.observerAs<FolderListener>())
            o->mkFolderRet(result, code, message, a.cData);
        return true;
    }
    case kEditFolder: {
        qint32 code = a.code;
        QVariant message;
        // Makes the same choice between result code and message as folder creation, but with no
        // parsed object to depend on.
        if (code == 0)
            code = FeedZorvAnswer::resultCode(a.dataMap());
        else
            message = AnswerValue::get(a.dataMap(), QStringLiteral("msg"));
        if (auto *o = a.observerAs<FolderListener>())
            o->editFolderRet(code, message, a.cData);
        return true;
    }
    case kDeleteFolder: {
        qint32 code = a.code;
        // When the answer parses, the status of the proxy replaces the request's code, even a
        // non-zero one; otherwise that code is what the listener gets.
        if (std::shared_ptr<FileProxy> proxy = FileProxy::createProxyFromDictionary(answer))
            code = proxy->mStatus;
        if (auto *o = a.observerAs<FolderListener>())
            o->deleteFolderRet(code, a.cData);
        return true;
    }
    // As with the folder list, a missing category list reaches the listener as an empty one.
    case kGetFolderCategoryList:
        if (auto *o = a.observerAs<FolderListener>())
            o->getFolderCategoryListRet(
                FolderCategory::createCategoryListFromDictionary(answer).value_or(QList<std::shared_ptr<FolderCategory>>()),
                a.code, a.cData);
        return true;
    case kGetUserFollowingList:
        if (auto *o = a.observerAs<FollowListener>())
            o->getUserFollowingListRet(FollowingFolderList::createFolderListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetUserFollowingCount: {
        // -1 marks a missing answer, so it cannot be mistaken for a user who really follows 0
        // folders.
        const qint32 count = a.hasAnswer() ? AnswerValue::int32(a.dataMap(), QStringLiteral("_count")) : -1;
        if (auto *o = a.observerAs<FollowListener>())
            o->getUserFollowingCountRet(count, a.code, a.cData);
        return true;
    }
    case kGetFolderFollAndCollList:
        if (auto *o = a.observerAs<FollowListener>())
            o->getFolderFollAndCollListRet(CoFoIvList::createListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetFolderFollList:
        if (auto *o = a.observerAs<FollowListener>())
            o->getFolderFollListRet(FollowerList::createFollowerListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetMyStatus:
        if (auto *o = a.observerAs<FollowListener>())
            o->getMyStatusRet(MyStatus::createStatusFromDictionary(answer), a.code, a.cData);
        return true;
    case kNewFolderFollower:
        if (auto *o = a.observerAs<FollowListener>())
            o->newFolderFollowerRet(a.code, a.cData);
        return true;
    case kBatchFollowFolder:
        if (auto *o = a.observerAs<FollowListener>())
            o->batchFollowFolderRet(a.code, a.cData);
        return true;
    case kRemoveFolderFoller:
        if (auto *o = a.observerAs<FollowListener>())
            o->removeFolderFollerRet(a.code, a.cData);
        return true;
    case kShareByEmail:
        if (auto *o = a.observerAs<SharedListener>())
            o->shareRet(a.code, a.cData);
        return true;
    case kInviteByEmail:
        if (auto *o = a.observerAs<InviteListener>())
            o->inviteRet(a.code, a.cData);
        return true;
    case kAcceptInvite:
        if (auto *o = a.observerAs<InviteListener>())
            o->acceptInviteRet(a.code, a.cData);
        return true;
    case kCancelInvite:
        if (auto *o = a.observerAs<InviteListener>())
            o->cancelInviteRet(a.code, a.cData);
        return true;
    // An unknown id is reported as not handled and nothing is touched, so the caller can offer the
    // answer elsewhere.
    default:
        return false;
    }
}
