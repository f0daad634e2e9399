/*
 * Gives a widget's frame in an ancestor's coordinates by adding the positions of the parents in
 * between.
 */
#include "QFUIViewUtility.h"

#include <QWidget>

QRect QFUIViewUtility::getSubViewFrameWithSubview(const QWidget *subview, const QWidget *parentView)
{
    if (!subview)
        return QRect();
    QRect frame = subview->geometry();
    for (const QWidget *up = subview->parentWidget(); up && up != parentView; up = up->parentWidget())
        frame.translate(up->pos());
    return frame;
}
