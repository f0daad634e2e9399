/*
 * Holds the steps the e-mail dialogs have in common: on load it sizes the panel and has the
 * subclass fill it, and on an answer it turns the return code into a hint. A subclass must fill
 * mLogLabel and pass its address as userData for the answer to be logged.
 */
#include "EmailModalViewController.h"

#include "HintView.h"
#include "ZorvAppLog.h"
#include "ZorvScrollView.h"
#include "ZorvUIManager.h"

EmailModalViewController::EmailModalViewController(const QRect &frame, const QString &nodeName,
                                                   const QString &nodeId, const QString &nodeUserId, QObject *parent)
    : ModalViewController(frame, parent), mViewFrame(frame), mNodeName(nodeName), mNodeUserId(nodeUserId),
      mNodeId(nodeId)
{
}

void EmailModalViewController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    // None when the panel went with an earlier view.
    ZorvScrollView *panel = contentView();
    if (!panel)
        return;
    panel->setGeometry(mViewFrame);
    // Content as large as the frame leaves nothing to scroll.
    panel->setContentSize(mViewFrame.size());
    addContentViewBackgroundWithImage(ZorvImage::named(QStringLiteral("modal_bg")));
    // Called here and not in the constructor, where the subclass's override could not yet run.
    buildPanel(panel->contentView(), mViewFrame.width(), mViewFrame.height());
}

void EmailModalViewController::cancelEmailSend()
{
    ZorvUIManager::hideModelViewController(this, true);
}

void EmailModalViewController::answered(const char *what, qint32 retCode, void *userData, const QString &succeeded,
                                        const QString &failed)
{
    // Compares addresses, not text; other answers still show their hint below.
    if (userData == &mLogLabel)
        qCInfo(lcZorvApp).noquote() << what << mLogLabel << retCode;
    if (retCode == 0) {
        ZorvUIManager::showHintAtCenter(succeeded, 1.5, HintView::Success);
        ZorvUIManager::hideModelViewController(this, true);
    } else {
        // The dialog stays open, so the user can try again.
        ZorvUIManager::showHintAtCenter(failed, 1.5, HintView::Failure);
    }
}
