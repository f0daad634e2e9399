/*
 * Offers the upload choices in a sheet and runs the chosen route on an UploadManager that is kept
 * and reused between choices.
 */
#include "UploadMenu.h"

#include "ZorvActionSheet.h"
#include "ZorvCamera.h"

namespace UploadMenu {

ZorvActionSheet *show(QObject *delegate, const QRect &rect, QWidget *view)
{
    QStringList choices;
    // Without a camera the sheet offers the album alone.
    if (ZorvCamera::isAvailable())
        choices << kTakePhoto;
    choices << kPhotoAlbum;
    auto *sheet = new ZorvActionSheet(QString(), delegate, QStringLiteral("取消"), QString(), choices);
    sheet->showFromRect(rect, view, true);
    return sheet;
}

void choose(QPointer<UploadManager> &manager, const QString &choice, QWidget *view, const QVariantList &destination,
            const QRect &popoverRect, QObject *owner)
{
    // Other buttons, such as "取消", leave the manager untouched.
    if (choice != kTakePhoto && choice != kPhotoAlbum)
        return;
    // A manager takes its destination only at creation, so a changed one needs a new manager with
    // new screens.
    if (manager && manager->uploadPathInfoArray() != destination) {
        manager->deleteLater();
        manager = nullptr;
    }
    if (!manager) {
        manager = UploadManager::create(view, destination, owner);
        if (!manager)
            return;
        manager->popoverRect = popoverRect;
    }
    if (choice == kTakePhoto)
        manager->beginTakePhotoAndUpload();
    else
        manager->beginUploadLocalPhoto();
}

} // namespace UploadMenu
