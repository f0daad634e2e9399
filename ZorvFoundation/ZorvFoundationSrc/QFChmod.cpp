#include "QFChmod.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>

namespace {
// Access statuses under which a topic's files are open to everyone who may see it.
bool isOpenStatus(qint32 s)
{
    return s == 1 || s == 3 || s == 4 || s == 5 || s == 100;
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
    if (isMine)
        followStatus = 1;
    const bool open = isOpenStatus(dirStatus);
    switch (followStatus) {
    case 0:
        if (open) {
            mViewFileEnable = true;
            setShare();
        }
        break;
    case 1:
        setManage();
        if (isTopic) {
            mEditeTopicInfoEnable = true;
            if (dirStatus != 100)
                mEmailInviteViewerEnable = mEmailInviteEditorEnable = true;
        }
        if (open)
            setShare();
        else if (dirStatus != 2)
            logInvalidDirStatus(dirStatus);
        break;
    case 11:
        if (open) {
            mViewFileEnable = true;
            setShare();
        } else if (dirStatus != 2) {
            qCWarning(lcRights, "warning::the value of DirStatus is  invalid. DirStatus value = %d", dirStatus);
        }
        break;
    case 21:
        mViewFileEnable = true;
        if (open)
            setShare();
        else if (dirStatus != 2)
            logInvalidDirStatus(dirStatus);
        break;
    case 22:
        setManage();
        if (isTopic)
            mEmailInviteViewerEnable = true;
        if (open)
            setShare();
        else if (dirStatus != 2)
            logInvalidDirStatus(dirStatus);
        break;
    default:
        qCWarning(lcRights, "warning::the value of FollowStatus is invalid. FollowStatus value = %d", followStatus);
        break;
    }
}
