/*
 * Flattens a feed item into one record. The base fields are filled first, then the operator,
 * folder and source come from the item itself, and the file's details from the first element of
 * its "list".
 */
#include "UpSaveFile.h"

#include "RecordSupport.h"

using namespace AnswerValue;
using RecordSupport::llu;

std::shared_ptr<UpSaveFile> UpSaveFile::createUpSaveFileFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<UpSaveFile>();
    r->fillNodeFields(d);
    // Later list elements are ignored. Without a usable first element this is an empty map, and
    // the record is still built from the item's own fields.
    const QVariantMap file = firstOfList(d);
    r->mOperatorUserId = llu(d, QStringLiteral("userId"));
    r->mOperatorNickName = string(d, QStringLiteral("nickname"));
    // "nodeUserId" is the folder's user, while "userId" above is the user who acted.
    r->mFolderUserId = llu(d, QStringLiteral("nodeUserId"));
    r->mFolderNickName = string(d, QStringLiteral("nodeUserNickname"));
    r->mFolderNodeId = string(d, QStringLiteral("nodeId"));
    r->mFolderName = string(d, QStringLiteral("nodeName"));
    r->mShortFolderName = string(d, QStringLiteral("shortNodeName"));
    r->mFileNodeId = string(file, QStringLiteral("fileNodeId"));
    r->mFileName = string(file, QStringLiteral("fileName"));
    r->mFileDesc = string(file, QStringLiteral("desc"));
    r->mFileSize = string(file, QStringLiteral("size"));
    r->mFileCommentCount = int32(file, QStringLiteral("count"));
    r->mFileThumbIcon = url(file, QStringLiteral("image"));
    r->mFrom = int32(file, QStringLiteral("from"));
    // From here the reads switch between the two maps: the operation and source come from d, the
    // thumbnail size from file.
    r->mOperateType = int32(d, QStringLiteral("operationType"));
    r->mFromSourceUserId = llu(d, QStringLiteral("fromThemeUserId"));
    r->mFromSourceFolderNodeId = string(d, QStringLiteral("fromThemeNodeId"));
    r->mFromSourceFolderName = string(d, QStringLiteral("fromThemeNodeName"));
    r->mThumbWidth = int32(file, QStringLiteral("thumbW"));
    r->mThumbHeight = int32(file, QStringLiteral("thumbH"));
    return r;
}
