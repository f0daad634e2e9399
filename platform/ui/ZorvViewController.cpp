/*
 * Builds a screen's view on demand and gives it up with the controller. The first view() runs
 * loadView(), which hands its widget to setView(), and then viewDidLoad(). Because the view is
 * held in a QPointer, a view deleted by its parent reads as null and the next view() builds a new
 * one.
 */
#include "ZorvViewController.h"

#include "ZorvNavigationController.h"
#include "ZorvWindow.h"

ZorvViewController::ZorvViewController(QObject *parent)
    : QObject(parent)
{
}

ZorvViewController::~ZorvViewController()
{
    if (mView && !mView->parentWidget())
        delete mView.data();
}

QWidget *ZorvViewController::view()
{
    if (!mView) {
        loadView();
        // A loadView() override that sets no view still yields a plain widget here, so
        // viewDidLoad() has one to work on.
        if (!mView)
            setView(new QWidget);
        viewDidLoad();
    }
    return mView;
}

void ZorvViewController::setView(QWidget *v)
{
    if (mView == v)
        return;
    if (mView && !mView->parentWidget())
        delete mView.data();
    mView = v;
}

void ZorvViewController::loadView()
{
    auto *v = new QWidget;
    v->setGeometry(ZorvScreen::mainScreenBounds());
    setView(v);
}

bool ZorvViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == ZorvOrientationLandscapeRight || orientation == ZorvOrientationLandscapeLeft;
}

ZorvNavigationController *ZorvViewController::navigationController() const
{
    return mNavigationController;
}
