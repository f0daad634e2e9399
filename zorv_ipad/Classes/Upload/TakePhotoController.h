#pragma once

#include "ZorvCameraPage.h"
#include "ZorvMediaInfo.h"
#include "ZorvObserver.h"
#include "ZorvViewController.h"

#include <QList>
#include <QPointer>


class TakePhotoControllerDelegate : public virtual ZorvObserver
{
public:
    virtual void didFinishPickingMediaWithInfo(const ZorvMediaInfoRef &info) = 0;
    virtual void didCancelTakePhoto() = 0;
};

// The camera of the upload route: shows the camera page full screen, keeps every item taken while
// the route is open and reports each one, or a cancel, to its delegate.
class TakePhotoController : public ZorvViewController
{
    Q_OBJECT
public:
    // Null, after the toast "你的设备不支持拍照", when the device has no camera.
    static TakePhotoController *create(TakePhotoControllerDelegate *delegate, QObject *parent = nullptr);
    ~TakePhotoController() override;

    void show();
    void dismiss();
    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int) const override { return true; }

    QList<ZorvMediaInfoRef> mTakePhotoInfoArray;
    ZorvCameraPage *cameraPage() const { return mPicker; }

private:
    explicit TakePhotoController(TakePhotoControllerDelegate *delegate, QObject *parent);
    void finished(const ZorvMediaInfoRef &info);
    void cancelled(bool byError);

    ObserverRef<TakePhotoControllerDelegate> mDelegate;
    QPointer<ZorvCameraPage> mPicker;
};
