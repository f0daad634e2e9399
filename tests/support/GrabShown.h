#pragma once

#include "ZorvImageDecoder.h"

#include <QPixmap>
#include <QWidget>

// A widget's picture with its local pictures shown: they decode off the main thread when first painted,
// so the picture is taken again once they have come.
inline QPixmap grabShown(QWidget *w)
{
    QPixmap shot = w->grab();
    if (ZorvImageDecoder::pendingDecodes() > 0 && ZorvImageDecoder::waitForPendingDecodes())
        shot = w->grab();
    return shot;
}
