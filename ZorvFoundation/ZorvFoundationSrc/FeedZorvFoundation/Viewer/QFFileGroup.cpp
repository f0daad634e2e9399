/*
 * Lists one folder's plain files and hands the delegate those of one kind. The get...FileList
 * calls go through fetchOrGroup, which groups a list already held at once, or asks the service and
 * groups in getUserFileListRet. The group number travels with the request as its userData, so user
 * id, path, topic values and delegate have to be set before the call.
 */
#include "QFFileGroup.h"

#include "FeedZorv.h"
#include "File.h"
#include "FileList.h"
#include "QFZorvFileNameUtility.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
constexpr qsizetype kListRoom = 64;
} // namespace

QFFileGroup::QFFileGroup(const QFFileItems &fileList)
    : mFileList(fileList)
{
}

// The first match wins, so a name that passes both the audio and the video check counts as audio.
QFFileGroup::NameKind QFFileGroup::getFileGroupTypeWithName(const QString &name)
{
    if (QFZorvFileNameUtility::isAudioFile(name))
        return KindAudio;
    if (QFZorvFileNameUtility::isVedioFile(name))
        return KindVideo;
    if (QFZorvFileNameUtility::isImageFile(name))
        return KindImage;
    if (QFZorvFileNameUtility::isArchiveFile(name))
        return KindArchive;
    if (QFZorvFileNameUtility::isDocumentFile(name))
        return KindDocument;
    return KindOther;
}

// Uses the isSupported checks, not the plain ones of getFileGroupTypeWithName, so the two answers
// need not agree for a name.
bool QFFileGroup::isInGroup(const QString &name, qint32 number)
{
    switch (number) {
    case GroupAll: return true;
    case GroupImage: return QFZorvFileNameUtility::isSupportedImageFile(name);
    case GroupAudio: return QFZorvFileNameUtility::isSupportedAudioFile(name);
    case GroupDocument: return QFZorvFileNameUtility::isSupportedDocumentFile(name);
    case GroupVideo: return QFZorvFileNameUtility::isSupportedVedioFile(name);
    default: return false;
    }
}

void QFFileGroup::groupFileList(qint32 number)
{
    // The delegate may let this group go from inside its callback.
    const std::shared_ptr<QFFileGroup> keep = weak_from_this().lock();
    // Stays unset for a number outside the range, such as GroupFailed; an empty list instead means
    // that the listing worked and nothing matched.
    std::optional<QFFileItems> picked;
    if (number >= GroupAll && number <= GroupVideo) {
        picked = QFFileItems();
        for (const auto &file : mFileList.value_or(QFFileItems()))
            if (file && isInGroup(file->mName, number))
                picked->append(file);
    }
    if (QFFileGroupDelegate *d = mDelegate.get())
        d->getFileGroupRet(picked);
}

void QFFileGroup::fetchOrGroup(qint32 number)
{
    if (mFileList) {
        groupFileList(number);
        return;
    }
    // The number itself is stored in the pointer, which is never dereferenced; getUserFileListRet
    // casts it back.
    void *context = reinterpret_cast<void *>(static_cast<quintptr>(number));
    if (FeedZorv::instance()->getUserFileList(mUserID, mPath, context, this) != 0) {
        qCWarning(lcViewerGroup, "Folder listing refused");
        groupFileList(GroupFailed);
    }
}

void QFFileGroup::getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData)
{
    if (retCode != 0) {
        groupFileList(GroupFailed);
        return;
    }
    QFFileItems kept;
    kept.reserve(kListRoom);
    if (list) {
        for (const auto &file : list->mList) {
            if (!file)
                continue;
            // The topic values come from this group, not from the listing, and are written into
            // the shared records before folders and entries with a non-zero status are dropped.
            file->mUserId = mUserID;
            file->mTopicNodeId = mTopicNodeId;
            file->mTopicStatus = mTopicStatus;
            file->mTopicFollowerStatus = mTopicFollowerStatus;
            if (!file->mIsDir && file->mStatus == 0)
                kept.append(file);
        }
    }
    // Even an empty result is kept, so later calls group it without asking the service again.
    mFileList = kept;
    groupFileList(static_cast<qint32>(reinterpret_cast<quintptr>(userData)));
}
