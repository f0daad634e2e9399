#pragma once

#include "ZorvTapTracker.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

// A text field takes the focus on a tap, as a button acts on one (ZorvTapTracker): a press on a
// field that has not the focus starts nothing there (no focus, no caret, no selection), so a drag
// that starts on it leaves the focus where it was; when the finger lifts from a tap the field takes
// the focus, its caret where the tap was. A field that has the focus takes its touches as before (the
// caret, a selection). A field that takes no focus at all (Qt::NoFocus) is left alone.
class ZorvTapFocus : public QObject
{
public:
    // For `field`, whose touches arrive at `touched` (the field itself, or its viewport);
    // `placeCaret` puts the caret at a point of `touched`. The field keeps the focus by the keyboard
    // (Tab), no longer by a press.
    static void install(QWidget *field, QWidget *touched, std::function<void(QPoint)> placeCaret);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZorvTapFocus(QWidget *field, std::function<void(QPoint)> placeCaret);

    QPointer<QWidget> mField;
    std::function<void(QPoint)> mPlaceCaret;
    ZorvTapTracker mTap;
    // The touch under way began on the field without the focus: it is the tracker's.
    bool mHeld = false;
};
