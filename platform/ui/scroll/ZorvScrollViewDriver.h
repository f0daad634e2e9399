#pragma once

#include <QPoint>

class ZorvScrollView;

// Performs gestures on a scroll view by code, as the window system would deliver them: a press on
// the widget under the start point, moves and a release, with timestamps that set the speed.
namespace ZorvScrollViewDriver {
// Moves the finger from `from` to `to` (view coordinates) in `steps` moves of `msPerStep` each,
// then holds still before lifting it: no speed remains at the release.
void drag(ZorvScrollView *view, QPoint from, QPoint to, int steps = 10, int msPerStep = 40);
// A quick flick from `from` to `to`, released while moving.
void swipe(ZorvScrollView *view, QPoint from, QPoint to, int steps = 4, int msPerStep = 8);
// Press, moves and release at the given points without the final hold (speed as the timestamps
// give it); the low-level form of the two above.
void gesture(ZorvScrollView *view, QPoint from, QPoint to, int steps, int msPerStep, int holdMs);
}
