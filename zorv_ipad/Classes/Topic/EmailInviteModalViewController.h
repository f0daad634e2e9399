#pragma once

#include "EmailModalViewController.h"
#include "FeedZorvListeners.h"

class ZorvButton;
class ZorvLabel;

// Invites friends to a topic by e-mail, as viewers (21) or, where allowed, as editors (22).
class EmailInviteModalViewController : public EmailModalViewController, public InviteListener
{
    Q_OBJECT
public:
    static constexpr int kViewer = 21;
    static constexpr int kEditor = 22;

    // Null when the name, the node id or the owner id is missing.
    static EmailInviteModalViewController *create(const QRect &frame, const QString &nodeName, const QString &nodeId,
                                                  const QString &nodeUserId, bool enableInviteEditer,
                                                  QObject *parent = nullptr);

    void onInviteTypeBtn(ZorvButton *sender);
    void sendEmail(const std::optional<QStringList> &addresses) override;
    void inviteRet(qint32 retCode, void *userData) override;

    // Whether the editor role is the one chosen.
    bool editorChosen() const;

    ZorvButton *mInviteEditerBtn = nullptr;
    ZorvButton *mInviteFollowerBtn = nullptr;
    ZorvLabel *mInviteTypeDescription = nullptr;
    bool mInviteEditerEnable = false;

protected:
    void buildPanel(QWidget *box, int w, int h) override;

private:
    EmailInviteModalViewController(const QRect &frame, const QString &nodeName, const QString &nodeId,
                                   const QString &nodeUserId, QObject *parent);
    void chooseRole(bool editor);
};
