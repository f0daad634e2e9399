#pragma once

#include <QPoint>
#include <QList>
#include <QPointF>
#include <QPointer>

class QWidget;
class ZorvScrollView;

// Performs gestures on a scroll view by code, as the window system would deliver them: a press on
// the widget under the start point, moves and a release, with timestamps that set the speed.
// Points are in view coordinates and may move along either axis.
namespace ZorvScrollViewDriver {
// Moves the finger from `from` to `to` in `steps` moves of `msPerStep` each, then holds still
// before lifting it: no speed remains at the release.
void drag(ZorvScrollView *view, QPoint from, QPoint to, int steps = 10, int msPerStep = 40);
// A quick flick from `from` to `to`, released while moving.
void swipe(ZorvScrollView *view, QPoint from, QPoint to, int steps = 4, int msPerStep = 8);
// Press, moves and release at the given points without the final hold (speed as the timestamps
// give it); the low-level form of the two above.
void gesture(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep, int holdMs);

// A vertical drag of `dy` points (negative: upwards) from the point, held still before the release.
void dragVertically(ZorvScrollView *view, QPoint from, int dy, int steps = 10, int msPerStep = 40);
// A pinch about the centre through the total scale factors given, then lifted.
void pinch(ZorvScrollView *view, QPointF centre, const QList<double> &factors);
// Ctrl+wheel notches at the point (positive: zoom in).
void zoomWheel(ZorvScrollView *view, QPoint at, int notches);

// A finger put down on the view that stays down until release(), so that a test can look at the
// view while it is held (pulled past an end, say). Released when it goes, if not before.
class Touch
{
public:
    Touch(ZorvScrollView *view, QPoint at);
    ~Touch();
    Touch(const Touch &) = delete;
    Touch &operator=(const Touch &) = delete;

    void moveTo(QPoint to, int steps = 5, int msPerStep = 40);
    // Stays still for the time: the speed at a release right after is 0.
    void hold(int ms = 200);
    void release();
    QPoint position() const { return mAt; }

private:
    QWidget *receiver() const;

    QPointer<ZorvScrollView> mView;
    QPointer<QWidget> mReceiver;
    QPoint mAt;
    unsigned long mTime = 0;
    bool mDown = false;
};
}
