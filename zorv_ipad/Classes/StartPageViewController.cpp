#include "StartPageViewController.h"

#include "ZorvImageView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

StartPageViewController::StartPageViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

int StartPageViewController::currentNetworkStatus()
{
    zorv_ipadAppDelegate *d = zorv_ipadAppDelegate::shared();
    return d ? d->currentNetworkStatus() : 0;
}

void StartPageViewController::loadView()
{
    auto *v = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")));
    v->setObjectName(QStringLiteral("startPageView"));
    v->setBackgroundColor(Qt::white);
    v->setGeometry(ZorvScreen::mainScreenBounds());
    setView(v);
}

void StartPageViewController::viewWillAppear(bool)
{
    ++mAppearCount;
}
