/*
 * Fills the library upload screen with a photo grid and turns the grid's selection into upload
 * items, which the base class collects when its upload button is pressed and gives their paths
 * afterwards.
 */
#include "UploadLocalPhotoViewController.h"

void UploadLocalPhotoViewController::loadContentView()
{
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, Qt::yellow);
    view()->setPalette(pal);
    mLocalPhotoList = new LocalPhotoListViewController(view()->size(), QSize(kPhotoItemSide, kPhotoItemSide), this);
    mLocalPhotoList->view()->setParent(view());
    mLocalPhotoList->view()->show();
    setTitle(QStringLiteral("本地上传"));
}

QList<UploadItem> UploadLocalPhotoViewController::getUploadItemArray()
{
    QList<UploadItem> items;
    // Before the grid exists the list is empty, which the base class answers with a hint.
    if (!mLocalPhotoList)
        return items;
    for (const PhotoItemRef &photo : mLocalPhotoList->selectedItems()) {
        UploadItem item;
        item.kind = UploadItem::Kind::LibraryPhoto;
        item.photo = photo;
        items.append(item);
    }
    return items;
}
