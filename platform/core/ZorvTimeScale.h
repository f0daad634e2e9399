#pragma once

#include <chrono>

// One process-wide factor applied to every timer of the client ($ZORV_TIME_SCALE, default 1).
// Tests shorten delays with it so the code under test runs its real timer paths.
namespace ZorvTimeScale {
double factor();
void setFactor(double factor);
// A delay of the given seconds, scaled, in whole milliseconds (at least 0).
int scaledMs(double seconds);
}
