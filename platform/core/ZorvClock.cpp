/*
 * Answers the current time from one process-wide atomic, which holds either a fixed instant in
 * milliseconds or a marker for reading the system clock.
 */
#include "ZorvClock.h"

#include <atomic>
#include <limits>

namespace ZorvClock {
namespace {
constexpr qint64 kReal = std::numeric_limits<qint64>::min();
std::atomic<qint64> &fixed()
{
    static std::atomic<qint64> ms(kReal);
    return ms;
}
} // namespace

qint64 nowMSecsSinceEpoch()
{
    const qint64 ms = fixed().load();
    return ms == kReal ? QDateTime::currentMSecsSinceEpoch() : ms;
}

QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMSecsSinceEpoch()); }

void setNow(const QDateTime &t)
{
    if (t.isValid())
        fixed().store(t.toMSecsSinceEpoch());
}

// On a real clock this also stops it, since the sum is stored as a fixed instant.
void advance(qint64 msecs) { fixed().store(nowMSecsSinceEpoch() + msecs); }

void reset() { fixed().store(kReal); }

} // namespace ZorvClock
