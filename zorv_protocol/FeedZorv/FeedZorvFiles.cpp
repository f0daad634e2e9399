/*
 * Builds the GET requests for a user's files and folders and reports their answers to a
 * FileListener. Request methods name a file by path or by a "user:node" reference and pass
 * issueGet a format whose first "%@" is left for the base. The task number given there comes back
 * in the answer, and handleFileAnswer uses it to choose the callback. Much of the handler's work
 * is choosing the code to report, because an operation can be answered with an outer code and a
 * second one inside the data.
 */
#include "FeedZorv.h"

#include "AnswerValue.h"
#include "File.h"
#include "FileAdapterInfo.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileList.h"
#include "FileNodeList.h"
#include "FileProxy.h"
#include "UploadTask.h"
#include "Util.h"
#include "ZorvFormat.h"
#include "ZorvServiceCodes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Each number is matched again in handleFileAnswer. Requests that share a number share a callback:
// both forms of getUserFileList do, and so do deleteFile and batchDeleteFile.
enum FileTask : qint32 {
    kAddFile = 29,
    kUploadFile = 30,
    kDeleteFile = 31,
    kCopyFile = 32,
    kMoveFile = 34,
    kRenameFile = 35,
    kGetUserFileList = 36,
    kGetFile = 37,
    kMkDir = 38,
    kSaveFile = 39,
    kGetFileAndStatus = 40,
    kGetCountAboutFile = 43,
    kAddLike = 44,
    kDelLike = 45,
    kGetFileDetailContent = 46,
    kModifyFileProperty = 47,
    kGetRecommendApp = 48,
    kGetFileAdapterInfo = 49,
};

// Formatted twice. The first pass puts "%@" back in the place of the base and "ipad" in the type,
// giving "%@/file/commit?onlyjson=1&actionType=rm&type=ipad"; issueGet then fills in the base.
const QString kCommitRemove = QStringLiteral("%@/file/commit?onlyjson=1&actionType=rm&type=%@");

// The text as a JSON string literal, quotes included.
QString jsonString(const QString &text)
{
    // QJsonDocument takes an array or object at the top, so the text is wrapped in an array of one
    // to get Qt's escaping. The name a"b becomes the 8 bytes ["a\"b"], and dropping the first and
    // last leaves the 6 bytes "a\"b". Compact form matters: the indented one would leave line
    // breaks around the literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // strip "[" and "]"
}

// One item of the "names" text of a deletion.
QString deletionItem(const QString &name, bool isDir)
{
    // Gives {"name":"a.txt", "nodeType":1} for a file and nodeType 2 for a folder. The name must
    // go through jsonString, or a quote in it would end the text early.
    return QStringLiteral("{\"name\":") + jsonString(name)
        + (isDir ? QStringLiteral(", \"nodeType\":2}") : QStringLiteral(", \"nodeType\":1}"));
}

// True means a file, so the flag is the reverse of isDir.
QString opFile(bool isDir)
{
    return isDir ? QStringLiteral("false") : QStringLiteral("true");
}

// The code of a file operation answered with a FileProxy: its "_status" when the answer carries one.
qint32 proxyCode(const FeedZorvAnswer &a, const std::shared_ptr<FileProxy> &proxy, qint32 code)
{
    // Without a proxy there is no status to read, so the code given by the caller stands.
    if (!proxy)
        return code;
    // Only the first item of "data" is looked at, even for a batch. Whether "_status" is there is
    // asked of the raw answer and its value is taken from the proxy; an item that is not a map
    // turns into an empty one and counts as having no status.
    const QVariantList data = AnswerValue::list(a.answer(), QStringLiteral("data"));
    if (data.isEmpty() || !AnswerValue::has(data.first().toMap(), QStringLiteral("_status")))
        return code;
    return proxy->mStatus;
}

} // namespace

QString FeedZorv::ownerOrSignedIn(const QString &userId) const
{
    // Only null stands for the signed-in user; an empty id is passed on as it is.
    return userId.isNull() ? getUserId() : userId;
}

QString FeedZorv::nodeRef(const QString &userId, const QString &nodeId)
{
    // User first, then node: "7" and "12" give "7:12". Several callers take the node id as their
    // first parameter, so the order is swapped on the way in.
    return zformat(QStringLiteral("%@:%@"), {userId, nodeId});
}

qint32 FeedZorv::getUserFileList(const QString &userId, const QString &path, void *userData,
                                 FileListener *observer)
{
    return issueGet(QStringLiteral("%@/file/getUserFileList?onlyjson=1"),
                    {{QStringLiteral("userId"), userId}, {QStringLiteral("path"), path}}, userData, observer,
                    kGetUserFileList);
}

qint32 FeedZorv::getUserFileListWithNodeId(const QString &userId, const QString &nodeId, void *userData,
                                           FileListener *observer)
{
    // Names the folder by node instead of by path; the answer is handled exactly like that of
    // getUserFileList.
    return issueGet(QStringLiteral("%@/file/getUserFileList?onlyjson=1"),
                    {{QStringLiteral("userId"), userId}, {QStringLiteral("node"), nodeRef(userId, nodeId)}},
                    userData, observer, kGetUserFileList);
}

qint32 FeedZorv::getFile(const QString &userId, const QString &path, const QString &nodeId, void *userData,
                         FileListener *observer)
{
    // A node id wins over the path, which is then not sent at all. Null and empty ids both fall
    // through to the lookup by path.
    if (!nodeId.isEmpty())
        return issueGet(QStringLiteral("%@/file/getNode?onlyjson=1"),
                        {{QStringLiteral("node"), nodeRef(userId, nodeId)}}, userData, observer, kGetFile);
    return issueGet(QStringLiteral("%@/file/getNodeByPath?onlyjson=1"),
                    {{QStringLiteral("userId"), userId}, {QStringLiteral("path"), path}}, userData, observer,
                    kGetFile);
}

qint32 FeedZorv::getFileAndStatus(const QString &userId, const QString &nodeId, void *userData,
                                  FileListener *observer)
{
    // The page number is fixed in the URL, so this asks for page 1 only.
    return issueGet(QStringLiteral("%@/file/getNodeAndStatus?onlyjson=1&pageNo=1"),
                    {{QStringLiteral("node"), nodeRef(userId, nodeId)}}, userData, observer, kGetFileAndStatus);
}

qint32 FeedZorv::getFileDetailContent(const QString &fileNodeId, const QString &userId, void *userData,
                                      FileListener *observer)
{
    return issueGet(QStringLiteral("%@/fileContent/getFile?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, fileNodeId)}}, userData, observer,
                    kGetFileDetailContent);
}

qint32 FeedZorv::getCountAboutFile(const QString &fileNodeId, const QString &userId, void *userData,
                                   FileListener *observer)
{
    // Both parts are needed for the reference, and nothing is issued if one is null. Empty parts
    // pass this test.
    if (userId.isNull() || fileNodeId.isNull())
        return -1;
    // The node reference is part of the URL text; its parts are encoded like query values.
    QString path = zformat(QStringLiteral("/aboutFile/getCount?onlyjson=1&node=%@:%@"),
                           {Util::stringByURLEncoding(userId), Util::stringByURLEncoding(fileNodeId)});
    // Has to come after the encoding, whose percent signs it protects. An encoded "%20" is turned
    // into "%%20" here and comes out of issueGet's formatting as "%20" again; left single, it
    // would be read as a format mark.
    path.replace(QLatin1Char('%'), QStringLiteral("%%")); // the text is formatted once more with the base
    return issueGet(QStringLiteral("%@") + path, {}, userData, observer, kGetCountAboutFile);
}

qint32 FeedZorv::addLike(const QString &fileNodeId, const QString &userId, void *userData, FileListener *observer)
{
    return issueGet(QStringLiteral("%@/visit/addLike?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, fileNodeId)}}, userData, observer, kAddLike);
}

qint32 FeedZorv::delLike(const QString &fileNodeId, const QString &userId, void *userData, FileListener *observer)
{
    return issueGet(QStringLiteral("%@/visit/delLike?onlyjson=1"),
                    {{QStringLiteral("node"), nodeRef(userId, fileNodeId)}}, userData, observer, kDelLike);
}

qint32 FeedZorv::modifyFileProperty(const QString &fileNodeId, const QString &userId, const QString &fileDesc,
                                    void *userData, FileListener *observer)
{
    return issueGet(QStringLiteral("%@/file/editFileProp?onlyjson=1"),
                    {{QStringLiteral("desc"), fileDesc}, {QStringLiteral("node"), nodeRef(userId, fileNodeId)}},
                    userData, observer, kModifyFileProperty);
}

qint32 FeedZorv::addFile(const QString &userId, const QString &nodeId, const QString &toPath, quint64 fileSize,
                         void *userData, FileListener *observer)
{
    // The first "%@" is replaced by itself so that it survives this pass and is still there for
    // the base; only the type is filled in now.
    const QString pathForm = zformat(QStringLiteral("%@/file/addFile?onlyjson=1&type=%@&option=rename"),
                                     {QStringLiteral("%@"), QStringLiteral("ipad")});
    // The size is formatted as a 64-bit unsigned number, so a file of 5000000000 bytes, too large
    // for 32 bits, keeps its full value.
    return issueGet(pathForm,
                    {{QStringLiteral("userId"), ownerOrSignedIn(userId)},
                     {QStringLiteral("nodeId"), nodeId},
                     {QStringLiteral("path"), toPath},
                     {QStringLiteral("size"), zformat(QStringLiteral("%llu"), {fileSize})}},
                    userData, observer, kAddFile);
}

qint32 FeedZorv::mkDir(const QString &userId, const QString &folderNodeId, const QString &path, void *userData,
                       FileListener *observer)
{
    // The user id is sent as given; no signed-in user is put in for null here, unlike in addFile
    // and deleteFile.
    return issueGet(QStringLiteral("%@/folder/mkdir?onlyjson=1&topic=false"),
                    {{QStringLiteral("nodeId"), folderNodeId},
                     {QStringLiteral("userId"), userId},
                     {QStringLiteral("path"), path}},
                    userData, observer, kMkDir);
}

qint32 FeedZorv::deleteFile(const QString &path, const QString &fileName, bool isDir, const QString &folderUserId,
                            const QString &folderNodeId, void *userData, FileListener *observer)
{
    const QString pathForm = zformat(kCommitRemove, {QStringLiteral("%@"), QStringLiteral("ipad")});
    // The names value is a JSON array even for a single entry: deleting the folder "pics" sends
    // [{"name":"pics", "nodeType":2}] together with opFile "false".
    return issueGet(pathForm,
                    {{QStringLiteral("path"), path},
                     {QStringLiteral("names"), QStringLiteral("[") + deletionItem(fileName, isDir) + QStringLiteral("]")},
                     {QStringLiteral("opFile"), opFile(isDir)},
                     {QStringLiteral("userId"), ownerOrSignedIn(folderUserId)},
                     {QStringLiteral("nodeId"), folderNodeId}},
                    userData, observer, kDeleteFile);
}

qint32 FeedZorv::batchDeleteFile(const QString &path, const QList<std::shared_ptr<File>> &files,
                                 const QString &folderUserId, const QString &folderNodeId, void *userData,
                                 FileListener *observer)
{
    QStringList items;
    for (const auto &file : files) {
        // Null entries are skipped, so they leave no gap in the array. If nothing remains, the
        // text is "[]" and the request is still issued.
        if (file)
            items << deletionItem(file->mName, file->mIsDir);
    }
    const QString pathForm = zformat(kCommitRemove, {QStringLiteral("%@"), QStringLiteral("ipad")});
    // There is no opFile here, since one call may mix files and folders; the nodeType in each item
    // tells them apart. The answer arrives through deleteFileRet, like that of a single deletion.
    return issueGet(pathForm,
                    {{QStringLiteral("path"), path},
                     {QStringLiteral("names"), QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]")},
                     {QStringLiteral("userId"), ownerOrSignedIn(folderUserId)},
                     {QStringLiteral("nodeId"), folderNodeId}},
                    userData, observer, kDeleteFile);
}

qint32 FeedZorv::copyFile(const QString &path, const QString &fileName, const QString &destPath, void *userData,
                          FileListener *observer)
{
    // Works on the signed-in user's own paths, as there is no owner parameter. The name is sent as
    // plain text, not as the JSON array a deletion uses.
    return issueGet(QStringLiteral("%@/file/commit?onlyjson=1&actionType=cp"),
                    {{QStringLiteral("userId"), getUserId()},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("names"), fileName},
                     {QStringLiteral("pathDest"), destPath}},
                    userData, observer, kCopyFile);
}

qint32 FeedZorv::moveFile(const QString &path, const QString &fileName, const QString &destPath, void *userData,
                          FileListener *observer)
{
    // Differs from copyFile in the action type and the task number, which leads the answer to
    // moveFileRet.
    return issueGet(QStringLiteral("%@/file/commit?onlyjson=1&actionType=mv"),
                    {{QStringLiteral("userId"), getUserId()},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("names"), fileName},
                     {QStringLiteral("pathDest"), destPath}},
                    userData, observer, kMoveFile);
}

qint32 FeedZorv::renameFile(const QString &path, const QString &fileName, const QString &newFileName, bool isDir,
                            const QString &folderUserId, const QString &folderNodeId, void *userData,
                            FileListener *observer)
{
    // A rename to the same name is refused before any request goes out. The comparison is
    // case-sensitive, so "a.txt" to "A.txt" is sent. Empty names are not caught here, only null
    // ones.
    if (path.isNull() || fileName.isNull() || newFileName.isNull() || fileName == newFileName)
        return -1;
    return issueGet(QStringLiteral("%@/file/commit?onlyjson=1&actionType=rename"),
                    {{QStringLiteral("userId"), ownerOrSignedIn(folderUserId)},
                     {QStringLiteral("nodeId"), folderNodeId},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("name"), fileName},
                     {QStringLiteral("newname"), newFileName},
                     {QStringLiteral("opFile"), opFile(isDir)}},
                    userData, observer, kRenameFile);
}

qint32 FeedZorv::saveFile(const QString &fromUserId, const QString &fileNodeId, const QString &toPath,
                          const QString &toUserId, void *userData, FileListener *observer)
{
    // The source is named by a node reference, the target by user and path. Neither user id is
    // replaced by the signed-in one when null.
    return issueGet(QStringLiteral("%@/file/save?onlyjson=1"),
                    {{QStringLiteral("toPath"), toPath},
                     {QStringLiteral("toUserId"), toUserId},
                     {QStringLiteral("node"), nodeRef(fromUserId, fileNodeId)}},
                    userData, observer, kSaveFile);
}

qint32 FeedZorv::getRecommendApp(const QString &fileName, void *userData, FileListener *observer)
{
    return issueGet(QStringLiteral("%@/adapt/recmdApp?onlyjson=1"),
                    {{QStringLiteral("fileName"), fileName}, {QStringLiteral("clienttype"), QStringLiteral("ipad")}},
                    userData, observer, kGetRecommendApp);
}

qint32 FeedZorv::getFileAdapterInfo(const QString &gcid, const QString &version, qint32 screenWidth,
                                    qint32 screenHeight, void *userData, FileListener *observer)
{
    // The screen is written width first with a capital X: 1024 and 768 give "1024X768".
    return issueGet(QStringLiteral("%@/adapt/adaptApp?onlyjson=1&manufacturer=Apple"),
                    {{QStringLiteral("gcid"), gcid},
                     {QStringLiteral("device"), QStringLiteral("ipad")},
                     {QStringLiteral("osVersion"), version},
                     {QStringLiteral("screen"), zformat(QStringLiteral("%dX%d"), {screenWidth, screenHeight})}},
                    userData, observer, kGetFileAdapterInfo);
}

// Does not go through issueGet: the task is started directly, and the user data and observer
// passed in are not used. The 0 returned is therefore not the number of a request, and it is the
// same when the task is null.
qint32 FeedZorv::uploadFile(const std::shared_ptr<UploadTask> &task, void *, FileListener *)
{
    if (task)
        task->start();
    return 0;
}

qint32 FeedZorv::queryUploadProgress(const QString &, void *, FileListener *)
{
    return -1;
}

// Returns true for a task number of this group even without a listener, and false otherwise. The
// observer may be null, so a new case must test it before calling back.
bool FeedZorv::handleFileAnswer(const FeedZorvAnswer &a)
{
    FileListener *o = a.observerAs<FileListener>();
    const QVariantMap answer = a.answer();
    const QVariantMap data = a.dataMap();
    switch (a.taskId) {
    case kAddFile: {
        auto proxy = FileProxy::createProxyFromDictionary(answer);
        // The inner status counts only if the outer code is 0. With outer code 5 and "_status" 3,
        // addFileRet gets 5.
        const qint32 code = a.code == 0 ? proxyCode(a, proxy, a.code) : a.code;
        if (o)
            o->addFileRet(proxy, code, a.cData);
        return true;
    }
    case kUploadFile:
        if (o)
            o->uploadFileRet(a.code, a.cData);
        return true;
    case kDeleteFile:
    case kCopyFile:
    case kMoveFile: {
        auto proxy = FileProxy::createProxyFromDictionary(answer);
        // Here the inner status replaces the outer code even when that one reports a failure:
        // outer code 5 with "_status" 3 gives 3. The outer code is used if the first item has no
        // "_status".
        const qint32 code = proxyCode(a, proxy, a.code);
        if (!o)
            return true;
        if (a.taskId == kDeleteFile)
            o->deleteFileRet(proxy, code, a.cData);
        else if (a.taskId == kCopyFile)
            o->copyFileRet(proxy, code, a.cData);
        else
            o->moveFileRet(proxy, code, a.cData);
        return true;
    }
    case kRenameFile: {
        auto proxy = FileProxy::createProxyFromDictionary(answer);
        qint32 code = a.code;
        // Stays an invalid QVariant unless one of the two refusals below fills it.
        QVariant message;
        // For these two codes the outer code itself is the result and must not be overwritten, so
        // proxyCode is asked only in the last branch, which also covers 0 and the remaining
        // failures.
        if (code == ZorvServiceCode::NameRefused)
            message = AnswerValue::get(data, QStringLiteral("msg"));
        else if (code == ZorvServiceCode::SensitiveWords)
            message = AnswerValue::get(data, QStringLiteral("sensitiveWords"));
        else
            code = proxyCode(a, proxy, code);
        if (o)
            o->renameFileRet(proxy, code, message, a.cData);
        return true;
    }
    case kGetUserFileList:
        if (o)
            o->getUserFileListRet(FileList::createFileListFromDictionary(answer), a.code, a.cData);
        return true;
    case kGetFile:
        // Built from the data map, while the file list above is built from the whole answer.
        if (o)
            o->getFileRet(File::createFileFromDictionary(data), a.code, a.cData);
        return true;
    case kMkDir: {
        qint32 code = a.code;
        QVariant message;
        // An outer 0 only says that the request was answered, so the code inside the data is
        // reported in its place. The message depends on the outer code alone: after an outer 0 it
        // stays invalid, whatever the inner code is.
        if (code == 0)
            code = FeedZorvAnswer::resultCode(data);
        else if (code == ZorvServiceCode::NameRefused)
            message = AnswerValue::get(data, QStringLiteral("msg"));
        else if (code == ZorvServiceCode::SensitiveWords)
            message = AnswerValue::get(data, QStringLiteral("sensitiveWords"));
        if (o)
            o->mkDirRet(code, message, a.cData);
        return true;
    }
    case kSaveFile: {
        // Only 400 is replaced by the status in the data; with status 7 the listener gets 7. Any
        // other code, 0 included, is passed on unchanged.
        const qint32 code = a.code == 400 ? AnswerValue::int32(data, QStringLiteral("status")) : a.code;
        if (o)
            o->saveFileRet(code, a.cData);
        return true;
    }
    case kGetFileAndStatus: {
        auto list = FileNodeList::createFileNodeListFromDictionary(answer);
        // The permission value is handed over separately from the list, with -1 standing for an
        // answer from which no list could be built.
        if (o)
            o->getFileAndStatusRet(list, list ? list->mAuth : -1, a.code, a.cData);
        return true;
    }
    case kGetCountAboutFile:
        if (o)
            o->getCountAboutFileRet(FileCount::createFileCountFromDictionary(answer), a.code, a.cData);
        return true;
    case kAddLike:
    case kDelLike: {
        qint32 code = a.code;
        qint32 userLikes = 0;
        qint32 fileLikes = 0;
        // On an outer failure the counts stay 0 and were not read, so the listener should look at
        // the code first. On an outer 0 the code is overwritten by "_ret_code", and the counts are
        // passed on even if that one is not 0.
        if (code == 0) {
            userLikes = AnswerValue::int32(data, QStringLiteral("userLikeCount"));
            fileLikes = AnswerValue::int32(data, QStringLiteral("fileLikeCount"));
            code = AnswerValue::int32(data, QStringLiteral("_ret_code"));
        }
        if (!o)
            return true;
        if (a.taskId == kAddLike)
            o->addLikeRet(code, userLikes, fileLikes, a.cData);
        else
            o->delLikeRet(code, userLikes, fileLikes, a.cData);
        return true;
    }
    case kGetFileDetailContent:
        if (o)
            o->getFileDetailContentRet(FileDetail::createFileDetailFromDictionary(answer), a.code, a.cData);
        return true;
    case kModifyFileProperty: {
        // As with the likes, an outer 0 gives way to the code inside the data; another outer code
        // is reported as it is.
        const qint32 code = a.code == 0 ? AnswerValue::int32(data, QStringLiteral("resultCode")) : a.code;
        if (o)
            o->modifyFilePropertyRet(code, a.cData);
        return true;
    }
    case kGetRecommendApp: {
        QString name;
        QString url;
        // On failure both strings stay null, so data that came with an error never reaches the
        // listener.
        if (a.code == 0) {
            name = AnswerValue::string(data, QStringLiteral("name"));
            url = AnswerValue::url(data, QStringLiteral("url")); // only a web address counts
        }
        if (o)
            o->getRecommendAppRet(a.code, name, url, a.cData);
        return true;
    }
    case kGetFileAdapterInfo: {
        // Stays null unless the outer code is 0, so a listener has to check the code or the
        // pointer before using it.
        std::shared_ptr<FileAdapterInfo> info;
        if (a.code == 0)
            info = FileAdapterInfo::createFileAdapterInfoFromDictionary(answer);
        if (o)
            o->getFileAdapterInfoRet(a.code, info, a.cData);
        return true;
    }
    default:
        return false;
    }
}
