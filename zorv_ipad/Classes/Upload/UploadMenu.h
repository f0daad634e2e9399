#pragma once

#include "UploadManager.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>

class QWidget;
class ZorvActionSheet;

// A room's upload menu: the choice sheet and the upload starter it drives.
namespace UploadMenu {

inline const QString kTakePhoto = QStringLiteral("相机拍摄");
inline const QString kPhotoAlbum = QStringLiteral("系统相册");

// The sheet without title, "取消", then "相机拍摄" when there is a camera and "系统相册", shown from
// the rectangle of the view.
ZorvActionSheet *show(QObject *delegate, const QRect &rect, QWidget *view);

// Runs the chosen button on the room's starter, made first (and made again when the room's
// destination has changed since), held by `owner`.
void choose(QPointer<UploadManager> &manager, const QString &choice, QWidget *view, const QVariantList &destination,
            const QRect &popoverRect, QObject *owner);

} // namespace UploadMenu
