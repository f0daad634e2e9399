#pragma once

#include <QRect>

class QWidget;

class QFUIViewUtility
{
public:
    // The view's frame moved by the origin of every ancestor below parentView (parentView's own
    // origin is not added), or up to the top of the tree. A null view gives an empty rectangle.
    static QRect getSubViewFrameWithSubview(const QWidget *subview, const QWidget *parentView);
};
