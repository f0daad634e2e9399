/*
 * Works out the rights flags from two status codes in one pass. Construction and later refills
 * both go through analysisChom, which clears the flags, picks a branch by follow status and adds
 * rights in groups through setManage and setShare. The access status then decides about sharing
 * and, for a Follower or None, about viewing too; a status that is neither open nor Private is at
 * most logged.
 */
#include "QFChmod.h"
#include "ZorvServiceCodes.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
// Access statuses under which a topic's files are open to everyone who may see it.
bool isOpenStatus(qint32 s)
{
    return s == ZorvTopicAccess::Public || s == ZorvTopicAccess::OnApplication || s == ZorvTopicAccess::OnQuestion
        || s == ZorvTopicAccess::OnApplicationGrant || s == ZorvTopicAccess::Curated;
}

void logInvalidDirStatus(qint32 status)
{
    qCWarning(lcRights, "warning::the value of DirStatus is  invalid.DirStatus value = %d", status);
}
} // namespace

QFChmod::QFChmod(qint32 dirStatus, qint32 followStatus, bool isTopic, bool isMine)
{
    analysisChom(dirStatus, followStatus, isTopic, isMine);
}

void QFChmod::setManage()
{
    mViewFileEnable = mDeleteFileEnable = mUploadFileEnable = mDeleteDirEnable = mNewDirEnable = true;
}

void QFChmod::setShare()
{
    mEmailShareEnable = mTwitterShareEnable = true;
}

void QFChmod::analysisChom(qint32 dirStatus, qint32 followStatus, bool isTopic, bool isMine)
{
    *this = QFChmod();
    // Ownership outranks the status passed in: with isMine set, even None takes the Owner branch.
    if (isMine)
        followStatus = ZorvFollowStatus::Owner;
    const bool open = isOpenStatus(dirStatus);
    switch (followStatus) {
    case ZorvFollowStatus::None:
        if (open) {
            mViewFileEnable = true;
            setShare();
        }
        break;
    case ZorvFollowStatus::Owner:
        setManage();
        if (isTopic) {
            mEditeTopicInfoEnable = true;
            // The owner of a Curated topic can edit its details and share it, but gets no invite
            // flags.
            if (dirStatus != ZorvTopicAccess::Curated)
                mEmailInviteViewerEnable = mEmailInviteEditorEnable = true;
        }
        if (open)
            setShare();
        else if (dirStatus != ZorvTopicAccess::Private)
            logInvalidDirStatus(dirStatus);
        break;
    case ZorvFollowStatus::Follower:
        // Unlike a Viewer, a Follower of a Private topic ends with no flag set.
        if (open) {
            mViewFileEnable = true;
            setShare();
        } else if (dirStatus != ZorvTopicAccess::Private) {
            qCWarning(lcRights, "warning::the value of DirStatus is  invalid. DirStatus value = %d", dirStatus);
        }
        break;
    case ZorvFollowStatus::Viewer:
        mViewFileEnable = true;
        if (open)
            setShare();
        else if (dirStatus != ZorvTopicAccess::Private)
            logInvalidDirStatus(dirStatus);
        break;
    case ZorvFollowStatus::Collaborator:
        // Same file and folder rights as the Owner, but no editing of topic details and no
        // inviting of editors.
        setManage();
        if (isTopic)
            mEmailInviteViewerEnable = true;
        if (open)
            setShare();
        else if (dirStatus != ZorvTopicAccess::Private)
            logInvalidDirStatus(dirStatus);
        break;
    default:
        qCWarning(lcRights, "warning::the value of FollowStatus is invalid. FollowStatus value = %d", followStatus);
        break;
    }
}
