/*
 * Runs both upload routes in one popover. The library route shows its photo grid at once, while
 * the camera route opens the camera first and shows the taken items when the camera reports one.
 * Either way the route's screen becomes the root of a navigation, and that navigation is what the
 * popover shows. A screen is kept between showings, so its contents survive until haveBegenUpload
 * drops it along with the popover and navigation. The members are QPointers, so an object deleted
 * elsewhere reads as null and is made again.
 */
#include "UploadManager.h"

#include "UploadLocalPhotoViewController.h"
#include "UploadPopover.h"
#include "UploadTakePhotoViewController.h"
#include "ZorvAppLog.h"
#include "ZorvBarNavigationController.h"
#include "ZorvUIManager.h"

UploadManager *UploadManager::create(QWidget *superView, const QVariantList &pathInfoArray, QObject *parent)
{
    return superView ? new UploadManager(superView, pathInfoArray, parent) : nullptr;
}

UploadManager::UploadManager(QWidget *view, const QVariantList &pathInfoArray, QObject *parent)
    : QObject(parent)
    , superView(view)
    , mUploadPathInfoArray(pathInfoArray)
{
}

UploadManager::~UploadManager()
{
    // The popover goes first, because its destructor gives the navigation's view back and needs
    // the navigation alive for that.
    delete mUploadPopover.data();
    delete mUploadNav.data();
}

bool UploadManager::navShows(UploadViewController *screen) const
{
    // A kept screen need not be the one on show: the other route may have put its own navigation
    // in place since.
    return screen && mUploadNav && mUploadNav->navigation()->rootViewController() == screen;
}

void UploadManager::presentUploadPopover()
{
    if (!mUploadPopover || !superView)
        return;
    mUploadPopover->present(popoverRect, superView, popoverArrowDirection);
}

void UploadManager::dropPopoverAndNav(bool animated)
{
    if (mUploadPopover) {
        mUploadPopover->dismiss(animated);
        delete mUploadPopover.data();
    }
    // Deferred, since the call can come from a screen inside this navigation, as when onLeftBtn
    // leads to cancelUpload.
    if (mUploadNav)
        mUploadNav->deleteLater();
    // Cleared by hand: a QPointer turns null only once its object is destroyed, and until then
    // navShows would still find the old navigation.
    mUploadPopover = nullptr;
    mUploadNav = nullptr;
}

void UploadManager::showInNewPopoverForNav()
{
    delete mUploadPopover.data();
    mUploadPopover = new UploadPopover(mUploadNav, this);
    presentUploadPopover();
}

void UploadManager::showInNewPopover(UploadViewController *root)
{
    delete mUploadPopover.data();
    if (mUploadNav) {
        // The screen that was shown stays with its route; only its navigation goes.
        mUploadNav->deleteLater();
    }
    mUploadNav = new ZorvBarNavigationController(root, this);
    showInNewPopoverForNav();
}

void UploadManager::beginUploadLocalPhoto()
{
    // The grid is still the root, so the same screen comes back; only a missing popover has to be
    // made again.
    if (mLocalUpload && navShows(mLocalUpload)) {
        if (mUploadPopover) {
            presentUploadPopover();
            return;
        }
        showInNewPopoverForNav();
        return;
    }
    if (!mLocalUpload) {
        mLocalUpload = new UploadLocalPhotoViewController(uploadViewSize, mUploadPathInfoArray, this);
        mLocalUpload->setDelegate(this);
    }
    showInNewPopover(mLocalUpload);
}

void UploadManager::beginTakePhotoAndUpload()
{
    if (!mTakePhotoController) {
        mTakePhotoController = TakePhotoController::create(this, this);
        if (!mTakePhotoController)
            return;
    }
    // The camera comes up full screen with no popover over it.
    if (mUploadPopover)
        mUploadPopover->dismiss(false);
    mTakePhotoController->show();
}

void UploadManager::didFinishPickingMediaWithInfo(const ZorvMediaInfoRef &info)
{
    // The first item opens the screen with the camera's whole list. Later calls add just the new
    // item, because adding the list again would repeat the earlier ones.
    if (!mTakeAndUploadPhoto) {
        mTakeAndUploadPhoto = new UploadTakePhotoViewController(uploadViewSize, mUploadPathInfoArray, this);
        // Set before the screen loads its view, since loadContentView hands this delegate on to
        // the list.
        mTakeAndUploadPhoto->setTakedPhotoDelegate(this);
        mTakeAndUploadPhoto->setDelegate(this);
        mTakeAndUploadPhoto->addPhotoInfo(mTakePhotoController ? mTakePhotoController->mTakePhotoInfoArray
                                                               : QList<ZorvMediaInfoRef>{info});
        showInNewPopover(mTakeAndUploadPhoto);
        return;
    }
    mTakeAndUploadPhoto->addPhotoInfo({info});
    showTakenPhotos();
}

void UploadManager::didCancelTakePhoto()
{
    // With nothing taken there is nothing to show, so cancelling the camera leaves the popover as
    // it is.
    if (!mTakePhotoController || mTakePhotoController->mTakePhotoInfoArray.isEmpty() || !mTakeAndUploadPhoto)
        return;
    showTakenPhotos();
}

void UploadManager::showTakenPhotos()
{
    if (!navShows(mTakeAndUploadPhoto)) {
        showInNewPopover(mTakeAndUploadPhoto);
        return;
    }
    if (mUploadPopover)
        presentUploadPopover();
    else
        showInNewPopoverForNav();
}

void UploadManager::continueTakePhoto()
{
    // Only hidden, not deleted, so showTakenPhotos can present the same popover after the next
    // picture.
    if (mUploadPopover)
        mUploadPopover->dismiss(false);
    if (!mTakePhotoController) {
        mTakePhotoController = TakePhotoController::create(this, this);
        if (!mTakePhotoController)
            return;
    }
    mTakePhotoController->show();
}

void UploadManager::haveBegenUpload(UploadViewController *screen)
{
    qCDebug(lcUploadScreens) << "haveBegenUpload";
    const bool library = screen == mLocalUpload;
    const bool camera = screen == mTakeAndUploadPhoto;
    // A screen of neither route just closes the popover; the screens kept for both routes stay.
    if (!library && !camera) {
        if (mUploadPopover)
            mUploadPopover->dismiss(true);
        return;
    }
    dropPopoverAndNav(true);
    if (library) {
        // The screen is usually the caller, so it must live until its own method has returned.
        mLocalUpload->deleteLater();
        mLocalUpload = nullptr;
    } else {
        if (mTakePhotoController)
            mTakePhotoController->deleteLater();
        // Camera and screen are dropped together, so the next camera upload starts with new ones.
        mTakePhotoController = nullptr;
        mTakeAndUploadPhoto->deleteLater();
        mTakeAndUploadPhoto = nullptr;
    }
}

void UploadManager::cancelUpload(UploadViewController *screen)
{
    qCDebug(lcUploadScreens) << "canelUpload";
    // Cancelling cleans up exactly as a started upload does.
    haveBegenUpload(screen);
}

void UploadManager::createTopic(UploadViewController *)
{
    openNewTopicDialog();
}

void UploadManager::createDir(const DirPathChain &chain, UploadViewController *)
{
    openNewFolderDialog(chain);
}

void UploadManager::onCreateDirResult(CreateOrModifyDirController *, bool success, const QVariant &msg)
{
    qCDebug(lcUploadScreens) << "onCreateDirResult success=" << success << "msg=" << msg;
}
