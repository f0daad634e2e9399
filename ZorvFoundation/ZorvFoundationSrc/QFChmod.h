#pragma once

#include <QtGlobal>

// What the signed-in user may do in a topic or folder, from its access status, the user's follow
// status on it, whether it is a topic and whether it is the user's own. It decides only what the
// screens show and offer; the service enforces every right itself.
class QFChmod
{
public:
    QFChmod() = default;
    QFChmod(qint32 dirStatus, qint32 followStatus, bool isTopic, bool isMine);

    // Refills the ten flags.
    void analysisChom(qint32 dirStatus, qint32 followStatus, bool isTopic, bool isMine);

    bool ViewFileEnable() const { return mViewFileEnable; }
    bool DeleteFileEnable() const { return mDeleteFileEnable; }
    bool UploadFileEnable() const { return mUploadFileEnable; }
    bool DeleteDirEnable() const { return mDeleteDirEnable; }
    bool NewDirEnable() const { return mNewDirEnable; }
    bool EditeTopicInfoEnable() const { return mEditeTopicInfoEnable; }
    bool EmailInviteViewerEnable() const { return mEmailInviteViewerEnable; }
    bool EmailInviteEditorEnable() const { return mEmailInviteEditorEnable; }
    bool EmailShareEnable() const { return mEmailShareEnable; }
    bool TwitterShareEnable() const { return mTwitterShareEnable; }

private:
    void setManage();
    void setShare();

    bool mViewFileEnable = false;
    bool mDeleteFileEnable = false;
    bool mUploadFileEnable = false;
    bool mDeleteDirEnable = false;
    bool mNewDirEnable = false;
    bool mEditeTopicInfoEnable = false;
    bool mEmailInviteViewerEnable = false;
    bool mEmailInviteEditorEnable = false;
    bool mEmailShareEnable = false;
    bool mTwitterShareEnable = false;
};
