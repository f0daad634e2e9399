#include "FullScreenViewController.h"

FullScreenViewController::FullScreenViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

FullScreenViewController::~FullScreenViewController()
{
    // The view is lent: it is never the container's to delete.
    takeView();
}

bool FullScreenViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == ZorvOrientationLandscapeRight || orientation == ZorvOrientationLandscapeLeft;
}

QWidget *FullScreenViewController::takeView()
{
    if (!isViewLoaded())
        return nullptr;
    QWidget *lent = view();
    QWidget *keeper = nullptr;
    if (!lent->parentWidget()) {
        // setView deletes a view without a parent: give it one for the moment.
        keeper = new QWidget;
        lent->setParent(keeper);
    }
    setView(nullptr);
    if (keeper) {
        lent->setParent(nullptr);
        delete keeper;
    }
    return lent;
}
