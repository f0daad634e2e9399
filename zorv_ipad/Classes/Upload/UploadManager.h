#pragma once

#include "PopoverDialogHost.h"
#include "TakePhotoController.h"
#include "TakedPhotoListViewController.h"
#include "UploadLocalPhotoViewController.h"
#include "UploadPopover.h"
#include "UploadTakePhotoViewController.h"
#include "UploadViewController.h"
#include "ZorvBarNavigationController.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVariantList>


// The upload dialogue a host starts from its upload menu: the library route (the photo grid in a
// popover) and the camera route (the camera, then the taken items in the popover). It keeps each
// route's screen while the route is open, so a popover closed by a tap outside comes back as it was.
class UploadManager : public QObject,
                      public UploadViewControllerDelegate,
                      public TakePhotoControllerDelegate,
                      public TakedPhotoListViewControllerDelegate,
                      public PopoverDialogHost
{
    Q_OBJECT
public:
    // Null without a host view. An empty destination lets the screens use the remembered one.
    static UploadManager *create(QWidget *superView, const QVariantList &pathInfoArray, QObject *parent = nullptr);
    ~UploadManager() override;

    void beginUploadLocalPhoto();
    void beginTakePhotoAndUpload();
    void presentUploadPopover();

    // TakePhotoControllerDelegate
    void didFinishPickingMediaWithInfo(const ZorvMediaInfoRef &info) override;
    void didCancelTakePhoto() override;
    // TakedPhotoListViewControllerDelegate
    void continueTakePhoto() override;
    // UploadViewControllerDelegate
    void cancelUpload(UploadViewController *screen) override;
    void haveBegenUpload(UploadViewController *screen) override;
    void createTopic(UploadViewController *screen) override;
    void createDir(const DirPathChain &chain, UploadViewController *screen) override;
    void onCreateDirResult(CreateOrModifyDirController *dialog, bool success, const QVariant &msg) override;

    const QVariantList &uploadPathInfoArray() const { return mUploadPathInfoArray; }
    QRect popoverRect{884, 10, 66, 33};
    QSize uploadViewSize{320, 600};
    unsigned popoverArrowDirection = 1;
    QPointer<QWidget> superView;

    UploadPopover *uploadPopover() const { return mUploadPopover; }
    ZorvBarNavigationController *uploadNav() const { return mUploadNav; }
    UploadLocalPhotoViewController *localUpload() const { return mLocalUpload; }
    UploadTakePhotoViewController *takeAndUploadPhoto() const { return mTakeAndUploadPhoto; }
    TakePhotoController *takePhotoController() const { return mTakePhotoController; }

protected:
    UploadPopover *dialogsPopover() const override { return mUploadPopover; }
    void presentDialogsPopover() override { presentUploadPopover(); }

private:
    UploadManager(QWidget *superView, const QVariantList &pathInfoArray, QObject *parent);
    // A new navigation rooted at `root` and a new popover for it (the old ones go), then presented.
    void showInNewPopover(UploadViewController *root);
    // A new popover for the navigation there is, then presented.
    void showInNewPopoverForNav();
    void dropPopoverAndNav(bool animated);
    bool navShows(UploadViewController *screen) const;
    // The taken items' screen: presented again where the navigation shows it, else in a new popover.
    void showTakenPhotos();

    QVariantList mUploadPathInfoArray;
    QPointer<UploadPopover> mUploadPopover;
    QPointer<ZorvBarNavigationController> mUploadNav;
    QPointer<UploadLocalPhotoViewController> mLocalUpload;
    QPointer<UploadTakePhotoViewController> mTakeAndUploadPhoto;
    QPointer<TakePhotoController> mTakePhotoController;
};
