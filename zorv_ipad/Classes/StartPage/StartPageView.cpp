#include "StartPageView.h"

#include "QFSystem.h"
#include "QMMessageManager.h"
#include "StartPageViewController.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"

namespace {
constexpr QRect kDesktopFrame(28, 38, 750, 550);
}

StartPageView::StartPageView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startPageView"));
    setGeometry(frame);

    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")), this);
    bg->setGeometry(rect());

    auto *desktopFrame = new ZorvImageView(ZorvImage::named(QStringLiteral("itemViewBkg")).stretchable(3, 3), this);
    desktopFrame->setGeometry(kDesktopFrame);

    mPopularView = new QWidget(this);
    mPopularView->setObjectName(QStringLiteral("popularView"));
    mPopularView->setGeometry(38, 48, 730, 530);

    mDesktopBtn = makeButton(kDesktopFrame, QString(), &StartPageView::desktopAct);
    mDesktopBtn->setObjectName(QStringLiteral("desktopBtn"));
    mLoginBtn = makeButton(QRect(810, 50, 179, 57), QStringLiteral("login"), &StartPageView::login);
    mRegisterBtn = makeButton(QRect(810, 150, 179, 57), QStringLiteral("register"), &StartPageView::registerAct);
    mMyspaceBtn = makeButton(QRect(28, 598, 370, 99), QStringLiteral("myZorv"), &StartPageView::myspaceAct);
    mTopicBtn = makeButton(QRect(408, 598, 370, 99), QStringLiteral("topic"), &StartPageView::topicAct);
    mUploadBtn = makeButton(QRect(920, 490, 42, 42), QStringLiteral("upload"), &StartPageView::uploadAct);

    mUserInfoView = new QWidget(this);
    mUserInfoView->setObjectName(QStringLiteral("userInfoView"));
    mUserInfoView->setGeometry(792, 38, 210, 210);
    mUserInfoView->hide();

    mMessageBtn = makeButton(QRect(920, 550, 42, 42), QStringLiteral("messager"), &StartPageView::messageAct);
    mMoreBtn = makeButton(QRect(920, 610, 42, 42), QStringLiteral("more"), &StartPageView::moreAct);

    auto *footer = new ZorvImageView(ZorvImage::named(QStringLiteral("footer_long_logo")), this);
    footer->setGeometry(0, 705, 1024, 35);

    loginStatusChanged(false);
}

StartPageView::~StartPageView()
{
    if (QMMessageManager::instance())
        QMMessageManager::instance()->removeCountListener(this);
}

ZorvButton *StartPageView::makeButton(const QRect &frame, const QString &image, void (StartPageView::*action)())
{
    auto *b = new ZorvButton(this);
    b->setGeometry(frame);
    if (!image.isEmpty()) {
        b->setObjectName(image + QStringLiteral("Btn"));
        b->setImage(ZorvImage::named(image + QStringLiteral("_normal")), ZorvButton::Normal);
        b->setImage(ZorvImage::named(image + QStringLiteral("_hover")), ZorvButton::Highlighted);
    }
    connect(b, &ZorvButton::clicked, this, action);
    return b;
}

void StartPageView::loginStatusChanged(bool loggedIn)
{
    mLoginBtn->setVisible(!loggedIn);
    mRegisterBtn->setVisible(!loggedIn);
    mUserInfoView->setVisible(loggedIn);
    QMMessageManager *poller = QMMessageManager::instance();
    if (loggedIn) {
        poller->addCountListener(this);
        poller->startListening();
    } else {
        poller->removeCountListener(this);
        poller->stopListening();
        mNewMessageCount = 0;
    }
    qCInfo(lcStartPage) << "登录状态变化了";
}

void StartPageView::startAutoLogin()
{
    if (!mAutoLoginIndicator) {
        mAutoLoginIndicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::WhiteLarge, this);
        mAutoLoginIndicator->setObjectName(QStringLiteral("autoLoginIndicator"));
        mAutoLoginIndicator->setGeometry(mLoginBtn->x() + 15, mLoginBtn->y() + 12, 25, 25);
    }
    mAutoLoginIndicator->show();
    mAutoLoginIndicator->raise();
    mAutoLoginIndicator->startAnimating();
    mLoginBtn->setEnabled(false);
    QFSystem::setLoginStatus(2);
}

void StartPageView::endAutoLogin()
{
    if (mAutoLoginIndicator) {
        mAutoLoginIndicator->stopAnimating();
        delete mAutoLoginIndicator.data();
    }
    mLoginBtn->setEnabled(true);
}

void StartPageView::messageCountUpdate(qint32 count)
{
    mNewMessageCount = count;
}

void StartPageView::login()
{
    if (mController)
        mController->login();
}

void StartPageView::registerAct()
{
    if (mController)
        mController->registerAct();
}

void StartPageView::myspaceAct()
{
    if (mController)
        mController->gotoMyspace();
}

void StartPageView::topicAct()
{
    if (mController)
        mController->gotoTopic();
}

void StartPageView::desktopAct()
{
    if (!mController)
        return;
    if (mIsShowMyNewsfeed)
        mController->gotoMyNewsfeed();
    else
        mController->gotoEveryoneLike();
}

void StartPageView::moreAct()
{
    if (mController)
        mController->gotoMore();
}

void StartPageView::uploadAct()
{
    if (mController)
        mController->gotoUpload();
}

void StartPageView::messageAct()
{
    if (mController)
        mController->gotoMessage();
}
