/*
 * Puts a title bar over the two-layer frame and keeps one waiting indicator for overlapping
 * requests. Title and menu may be set before or after the view loads: earlier values are held in
 * members and handed over by viewDidLoad, later ones go straight to the bar. The indicator is
 * governed by a count under a mutex, so it stays up until the last show has been matched by a
 * dismissal.
 */
#include "BasedMainViewController.h"

#include "ZorvActivityIndicatorView.h"
#include "ZorvAppLog.h"
#include "ZorvFormat.h"
#include "ZorvUIManager.h"

BasedMainViewController::BasedMainViewController(QObject *parent)
    : TwoLayerViewController(parent)
{
}

BasedMainViewController::~BasedMainViewController()
{
    qCDebug(lcZorvApp) << "BasedMainViewController dealloc begin";
    qCDebug(lcZorvApp) << "BasedMainViewController dealloc end";
}

void BasedMainViewController::viewDidLoad()
{
    TwoLayerViewController::viewDidLoad();
    QWidget *head = mHeadView();
    auto *bar = new MainTitleView(QRect(0, 0, head->width(), head->height()), this, head);
    bar->setMMenuArray(mTitleMenuArray);
    mTitleViewPtr = bar;
    bar->show();
    // Null means no title was set before loading; an empty but non-null title is still passed on.
    if (!mTitle.isNull())
        bar->setTitile(mTitle);
}

void BasedMainViewController::setTitleMenuArray(const MenuItemList &items)
{
    // Kept even when a bar exists, because titleMenuArray reads this copy and viewDidLoad needs it
    // for a bar not yet built.
    mTitleMenuArray = items;
    if (mTitleViewPtr) {
        mTitleViewPtr->setMMenuArray(items);
        mTitleViewPtr->updateTitle();
    }
}

void BasedMainViewController::setTitle(const QString &title)
{
    if (mTitleViewPtr)
        mTitleViewPtr->setTitile(title);
    else
        mTitle = title;
}

void BasedMainViewController::showWaitingBar()
{
    QMutexLocker locker(&mWaitingLock);
    // Only the step from 0 to 1 builds the indicator; a second show just raises the count to 2, so
    // two dismissals are then needed to remove it.
    if (mWaitingBarShowCount == 0) {
        delete mWaitingBar.data();
        auto *bar = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, view());
        bar->setObjectName(QStringLiteral("waitingBar"));
        // Centres the 60 by 60 indicator on the point (512, 384).
        bar->setGeometry(482, 354, 60, 60);
        bar->startAnimating();
        bar->raise();
        mWaitingBar = bar;
    }
    ++mWaitingBarShowCount;
}

void BasedMainViewController::dismissWaitingBar()
{
    QMutexLocker locker(&mWaitingLock);
    // A dismissal without a show leaves the count at zero.
    if (mWaitingBarShowCount <= 0)
        return;
    --mWaitingBarShowCount;
    // The pointer can be null here although the count was positive, since a QPointer clears itself
    // when its object is destroyed elsewhere.
    if (mWaitingBarShowCount == 0 && mWaitingBar) {
        mWaitingBar->stopAnimating();
        delete mWaitingBar.data();
        mWaitingBar = nullptr;
    }
}

void BasedMainViewController::backHomeView()
{
    ZorvUIManager::gotoRootViewWithAnimated(true);
}

void BasedMainViewController::backPrevView()
{
    disappearView();
}

void BasedMainViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    qCInfo(lcZorvApp).noquote() << zformat(QStringLiteral("didSelectMenuIndex:%d menuName:%@"),
                                           {index, menuItem ? menuItem->mMenuName : QString()});
}
