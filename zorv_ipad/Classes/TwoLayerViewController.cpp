/*
 * Lays out a fixed 1024 by 748 screen with a head bar, a body and an optional busy cover.
 * viewDidLoad() builds the head and body inside the view made by loadView(); appearView() and
 * disappearView() move the screen on and off the shared navigation controller.
 */
#include "TwoLayerViewController.h"

#include "ZorvActivityIndicatorView.h"
#include "ZorvAppLog.h"
#include "ZorvImageView.h"
#include "ZorvNavigationController.h"
#include "ZorvUIManager.h"

TwoLayerViewController::TwoLayerViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

void TwoLayerViewController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("mainScreenView"));
    setView(v);
}

void TwoLayerViewController::viewDidLoad()
{
    QWidget *v = view();
    v->setGeometry(0, 20, 1024, 748);
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")), v);
    bg->setObjectName(QStringLiteral("screenBackground"));
    bg->setGeometry(0, 0, 1024, 748);

    mHead = new QWidget;
    mHead->setObjectName(QStringLiteral("headView"));
    mHead->setGeometry(0, 0, v->width(), 53);
    auto *nav = new ZorvImageView(ZorvImage::named(QStringLiteral("nav")), mHead);
    nav->setGeometry(0, 0, 786, 53);
    auto *footer = new ZorvImageView(ZorvImage::named(QStringLiteral("nav_footer")), mHead);
    // Continues where the bar artwork ends: 786 + 238 fills the full 1024.
    footer->setGeometry(786, 0, 238, 53);

    mBody = new QWidget;
    mBody->setObjectName(QStringLiteral("bodyView"));
    mBody->setGeometry(0, 53, v->width(), v->height() - 53);

    // Parented after the background image, so both areas stack above it. setParent() leaves a
    // widget hidden, hence the show() calls.
    mHead->setParent(v);
    mBody->setParent(v);
    mHead->show();
    mBody->show();
}

void TwoLayerViewController::appearView()
{
    ZorvUIManager::showViewControllerWithNavigationController(this, true);
}

void TwoLayerViewController::disappearView()
{
    // The dismissal acts on whichever controller is on top, so it runs only when that is this one;
    // otherwise another screen would be closed.
    if (ZorvUIManager::getNavigationControllerTopViewController() == this)
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true);
    else
        qCInfo(lcZorvApp) << "disappear view failed, nav controller error.";
}

void TwoLayerViewController::showActivity()
{
    // Repeated calls keep the one cover. They aren't counted, so a single hideActivity() ends them
    // all.
    if (!mIndicator)
        mIndicator = ZorvActivityIndicatorView::addBusyCover(view(), QStringLiteral("screenBusyCover"));
}

void TwoLayerViewController::hideActivity()
{
    // Deleting null does nothing, so an unmatched call is harmless. The QPointer is null
    // afterwards and a new cover can be made.
    delete mIndicator.data();
}
