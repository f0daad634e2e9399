#pragma once

#include "ZorvDismissal.h"

#include <QtTest>

// Waits until no closing popover, sheet, alert or dialog holds the touches (ZorvDismissal), as a
// person's next tap comes after the one that closed it has faded out. Whether it ended.
inline bool dismissalsDone()
{
    return QTest::qWaitFor([] { return !ZorvDismissal::isHoldingInput(); });
}
