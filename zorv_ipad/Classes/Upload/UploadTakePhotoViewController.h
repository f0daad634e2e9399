/*
 * Declares the camera route's screen, which keeps the taken items from one visit to the camera to
 * the next and hands them to the base class for upload.
 */
#pragma once

#include "TakedPhotoListViewController.h"
#include "UploadViewController.h"

// The camera upload screen: the taken items (shared with its list) and the destination.
class UploadTakePhotoViewController : public UploadViewController
{
    Q_OBJECT
public:
    UploadTakePhotoViewController(const QSize &viewSize, const QVariantList &uploadPathInfo, QObject *parent = nullptr);

    void loadContentView() override;
    QList<UploadItem> getUploadItemArray() override;
    // Appends without looking for duplicates, so pass only items not yet added.
    void addPhotoInfo(const QList<ZorvMediaInfoRef> &infos);

    MediaInfoList mTakePhotoInfoArray;
    void setTakedPhotoDelegate(TakedPhotoListViewControllerDelegate *d) { mTakedPhotoDelegate.reset(d); }
    TakedPhotoListViewController *takedPhotoList() const { return mTakedPhotoList; }

private:
    // Null until loadContentView has run; items added earlier wait in mTakePhotoInfoArray.
    TakedPhotoListViewController *mTakedPhotoList = nullptr;
    ObserverRef<TakedPhotoListViewControllerDelegate> mTakedPhotoDelegate;
};
