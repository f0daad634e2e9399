#pragma once

#include "EmailSendView.h"
#include "ModalViewController.h"

#include <QRect>
#include <QString>

class QWidget;

// What the e-mail dialogs of a topic or folder (invite, share) share: the node they are about, the
// panel at the dialog's frame on "modal_bg", closing on cancel, and the hint of the service's answer.
class EmailModalViewController : public ModalViewController, public EmailSendViewDelegate
{
    Q_OBJECT
public:
    void cancelEmailSend() override;

    EmailSendView *mEamilSendView = nullptr;
    QRect mViewFrame;
    QString mNodeName;
    QString mNodeUserId;
    QString mNodeId;

protected:
    EmailModalViewController(const QRect &frame, const QString &nodeName, const QString &nodeId,
                             const QString &nodeUserId, QObject *parent);
    // The panel placed at the dialog's frame with its background; the box to build in, null when the
    // panel went with an earlier view.
    QWidget *loadPanel();
    // Logs the answer to the request sent with mLogLabel, shows `succeeded` and closes, or shows `failed`.
    void answered(const char *what, qint32 retCode, void *userData, const QString &succeeded, const QString &failed);

    QString mLogLabel;
};
