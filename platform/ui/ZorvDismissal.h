#pragma once

class QAbstractAnimation;
class QWidget;

// How popovers, sheets, alerts and modal views go away when animated, as on the tablet: the view
// leaves at once (its state, its keys, its delegate's calls), its picture fades out where it was, and
// while it fades no touch or wheel reaches any widget of the client (ZorvInputHold); keys go on to
// the widget that has the focus. A touch down when the dismissal begins is cancelled (ZorvTouchCancel).
// Every surface that goes away on a tap (a first-use guide, a full-screen view, a menu) leaves this
// way, so that the second tap of a double tap reaches nothing under it.
class ZorvDismissal
{
public:
    ZorvDismissal() = delete;

    // How long a dismissed popover, sheet or alert takes to fade out; scaled by ZorvTimeScale.
    static constexpr double kFadeSeconds = 0.25;

    // Leaves a picture of `view` where it lies, over the window, fading out over kFadeSeconds, with the
    // input held meanwhile. Call it before the view goes; nothing happens for a view not shown.
    static void fadeOut(QWidget *view);
    // fadeOut, then `view` leaves the screen at once and is deleted after the event under way.
    static void remove(QWidget *view);
    // Holds the input while `animation` runs: until it is deleted (also with its context).
    static void holdInputDuring(QAbstractAnimation *animation);
    // Whether a dismissal holds the input now.
    static bool isHoldingInput();
};
