#pragma once

#include <QDateTime>

// The client's one clock. Everything that reads "now" (ages, cache expiry, date texts) asks it,
// so that tests can set or advance the time without waiting.
namespace ZorvClock {
QDateTime now();           // the real current time unless a test has set one
qint64 nowMSecsSinceEpoch();
void setNow(const QDateTime &now); // fixes the clock at this instant
void advance(qint64 msecs);        // moves a set clock forward (sets it first when real)
void reset();                      // back to the real time
}
