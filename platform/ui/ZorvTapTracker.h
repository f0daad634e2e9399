#pragma once

#include <QPointF>

class QMouseEvent;

// What counts as a tap everywhere in the client: a press and a release within a few points of it,
// the finger not having strayed further in between (a drag or a flick is never a tap). A view inside
// a scroll view gets no press at all when the press becomes a scroll, and a release far outside
// itself when a press it had already taken does. One tracker per surface that acts on a release.
//
// The same slop is the one stillness rule of the client: a finger within it is still (a tap, a long
// press), one past it moves (a drag).
class ZorvTapTracker
{
public:
    // How far (points) the finger may move between press and release, and still tap.
    static constexpr double kSlop = 10.0;

    // Whether a finger that has moved `distance` points from its press is still.
    static bool isStill(double distance) { return distance <= kSlop; }
    // Whether two points (global) lie within the slop of each other.
    static bool near(QPointF a, QPointF b);

    // Ends the touch down for every tracker at once: none of them is pressed afterwards, so the
    // release of that touch makes no tap anywhere. The next press starts afresh.
    static void cancelAll();

    void press(QPointF global);
    // A move while pressed: one past the slop ends the chance of a tap.
    void move(QPointF global);
    // The release: whether the press and the release make a tap. The tracker is then at rest.
    bool release(QPointF global);
    void cancel() { mPressed = false; }
    bool isPressed() const;
    // Still a tap if the finger lifted now.
    bool isTapSoFar() const { return isPressed() && !mStrayed; }

    // The same, fed with left-button mouse events (other buttons are not taps).
    void press(const QMouseEvent *event);
    void move(const QMouseEvent *event);
    bool release(const QMouseEvent *event);

private:
    QPointF mPress;
    // The touch this tracker's press belongs to (cancelAll starts a new one).
    unsigned mTouch = 0;
    bool mPressed = false;
    bool mStrayed = false;
};
