#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The tip row of the upload and save screens: the grey tip icon at the top-left of the frame and the
// text beside it, grey, centred, wrapped within the rest of the frame.
namespace UploadTipView {
QWidget *create(QWidget *parent, const QRect &frame, const QString &text);
// The label of a tip row made by create (for tests).
QString textOf(const QWidget *tip);
}
