/*
 * Declares the library route's screen, which gives the base upload screen its content and one
 * LibraryPhoto item for each selected photo.
 */
#pragma once

#include "LocalPhotoListViewController.h"
#include "UploadViewController.h"

// The library upload screen: the photo grid, 76 x 76 tiles.
class UploadLocalPhotoViewController : public UploadViewController
{
    Q_OBJECT
public:
    static constexpr int kPhotoItemSide = 76;

    using UploadViewController::UploadViewController;

    void loadContentView() override;
    QList<UploadItem> getUploadItemArray() override;
    LocalPhotoListViewController *photoList() const { return mLocalPhotoList; }

private:
    // Null until loadContentView has run, so getUploadItemArray checks it.
    LocalPhotoListViewController *mLocalPhotoList = nullptr;
};
