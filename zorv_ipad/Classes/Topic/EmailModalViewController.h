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
    // The panel at the dialog's frame on its background, then the dialog's own views in it.
    void viewDidLoad() override;
    void cancelEmailSend() override;

    EmailSendView *mEamilSendView = nullptr;
    QRect mViewFrame;
    QString mNodeName;
    QString mNodeUserId;
    QString mNodeId;

protected:
    EmailModalViewController(const QRect &frame, const QString &nodeName, const QString &nodeId,
                             const QString &nodeUserId, QObject *parent);
    // Builds the dialog's views in `box`, the panel's content of w x h points.
    virtual void buildPanel(QWidget *box, int w, int h) = 0;
    // Logs the answer to the request sent with mLogLabel, shows `succeeded` and closes, or shows `failed`.
    void answered(const char *what, qint32 retCode, void *userData, const QString &succeeded, const QString &failed);

    QString mLogLabel;
};
