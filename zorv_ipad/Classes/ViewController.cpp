#include "ViewController.h"

#include "StartPageViewController.h"
#include "ZorvWindow.h"

ViewController::ViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

void ViewController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("rootView"));
    v->setGeometry(ZorvScreen::mainScreenBounds());
    setView(v);
}

void ViewController::viewDidLoad()
{
    mStartPage = new StartPageViewController(this);
    mStartPage->setNeedAutoLogin(true);
    QWidget *page = mStartPage->view();
    page->setParent(view());
    page->show();
}

void ViewController::viewWillAppear(bool animated)
{
    ZorvViewController::viewWillAppear(animated);
    if (mStartPage)
        mStartPage->viewWillAppear(animated);
}
