/*
 * Shows the guide as a dialog over the window and runs its pages in a navigation stack of its own.
 * viewDidLoad wraps the welcome page in a page controller, makes that the root of the stack and
 * sets the dialog as its delegate. Cancelling and completing the guide both end in hiding the
 * dialog.
 */
#include "NewComerModalViewController.h"

#include "NewComerViewController.h"
#include "NewComerViewFirstPage.h"
#include "ZorvNavigationController.h"
#include "ZorvUIManager.h"

const QRect NewComerModalViewController::kContentFrame(11, 30, 1002, 728);

NewComerModalViewController::NewComerModalViewController(const QRect &contentViewFrame, QObject *parent)
    : ModalViewController(contentViewFrame, parent)
{
}

NewComerModalViewController *NewComerModalViewController::showGuide()
{
    auto *guide = new NewComerModalViewController(kContentFrame);
    ZorvUIManager::showModelViewControllerInWindow(guide, true);
    return guide;
}

void NewComerModalViewController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    view()->setAutoFillBackground(false);
    // Without a content view the dialog's own view hosts the pages; pageFrame follows the same
    // choice and starts at (0, 0) because it is relative to the host.
    QWidget *area = contentView() ? contentView()->contentView() : view();
    const QRect pageFrame(QPoint(0, 0), contentView() ? contentView()->size() : view()->size());
    auto *first = new NewComerViewFirstPage(pageFrame);
    auto *root = new NewComerViewController(first);
    root->setDelegate(this);
    auto *nav = new ZorvNavigationController(root, this);
    nav->setNavigationBarHidden(true);
    QWidget *navView = nav->view();
    navView->setParent(area);
    navView->setGeometry(pageFrame);
    navView->show();
    mNewComerNav = nav;
}

void NewComerModalViewController::cancelNewBieGuide()
{
    ZorvUIManager::hideModelViewController(this, true);
}

void NewComerModalViewController::doneNewBieGuide()
{
    ZorvUIManager::hideModelViewController(this, true);
}
