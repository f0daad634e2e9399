/*
 * Opens the camera page over a full-screen controller and passes its result on. create() refuses
 * when there is no camera; show() puts the controller on the navigation first and then builds the
 * page inside its view. The page's two signals lead to finished() or cancelled(), and both close
 * the route through dismiss() before they call the delegate.
 */
#include "TakePhotoController.h"

#include "ZorvAppLog.h"
#include "ZorvCameraPage.h"
#include "ZorvCamera.h"
#include "ZorvCaptureSource.h"
#include "ZorvNavigationController.h"
#include "ZorvUIManager.h"

namespace {
constexpr double kHintSeconds = 1.5;
const QString kNoCamera = QStringLiteral("你的设备不支持拍照");
} // namespace

TakePhotoController *TakePhotoController::create(TakePhotoControllerDelegate *delegate, QObject *parent)
{
    if (!ZorvCamera::isAvailable()) {
        ZorvUIManager::showHintAtCenter(kNoCamera, kHintSeconds);
        return nullptr;
    }
    return new TakePhotoController(delegate, parent);
}

TakePhotoController::TakePhotoController(TakePhotoControllerDelegate *delegate, QObject *parent)
    : ZorvViewController(parent)
    , mDelegate(delegate)
{
    mTakePhotoInfoArray.reserve(10);
}

TakePhotoController::~TakePhotoController()
{
    delete mPicker.data();
}

void TakePhotoController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("takePhotoView"));
    v->setGeometry(0, 0, 1024, 768);
    setView(v);
}

void TakePhotoController::show()
{
    qCDebug(lcUploadScreens) << "TakePhotoController show";
    ZorvUIManager::showViewControllerWithNavigationController(this, false);
    // A second show() replaces the page of the first, so one page at most is connected.
    delete mPicker.data();
    mPicker = new ZorvCameraPage(ZorvCaptureSource::current(), view());
    connect(mPicker, &ZorvCameraPage::finishedPicking, this, &TakePhotoController::finished);
    connect(mPicker, &ZorvCameraPage::cancelled, this, &TakePhotoController::cancelled);
    mPicker->show();
    mPicker->raise();
}

void TakePhotoController::dismiss()
{
    // Hidden now but deleted later, because dismiss() also runs inside the page's own signals and
    // the sender must live until they return.
    if (mPicker) {
        mPicker->hide();
        mPicker->deleteLater();
    }
    mPicker = nullptr;
    // The window is always landscape here, so the pop is animated.
    if (ZorvUIManager::getNavigationControllerTopViewController() == this)
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true);
}

void TakePhotoController::finished(const ZorvMediaInfoRef &info)
{
    // Closing first means the delegate finds the route already gone and can open the next screen
    // from its callback.
    dismiss();
    if (TakePhotoControllerDelegate *d = mDelegate.get()) {
        mTakePhotoInfoArray.append(info);
        d->didFinishPickingMediaWithInfo(info);
    }
}

void TakePhotoController::cancelled(bool byError)
{
    dismiss();
    // An error adds the hint; the delegate gets the same cancel either way.
    if (byError)
        ZorvUIManager::showHintAtCenter(kNoCamera, kHintSeconds);
    if (TakePhotoControllerDelegate *d = mDelegate.get())
        d->didCancelTakePhoto();
}
