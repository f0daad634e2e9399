#pragma once

#include <QObject>
#include <functional>

// Work that should not delay what is on its way to the screen: it runs once the next frame has been
// painted (the first paint event of a widget after the call, then the turns of the event loop that
// finish that frame), or after `fallbackMs` in a program that paints nothing by then. Nothing runs
// when `context` is gone first.
void zorvAfterNextFrame(QObject *context, std::function<void()> work, int fallbackMs = 1000);
