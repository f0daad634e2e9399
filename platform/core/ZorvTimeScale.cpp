/*
 * Holds one atomic factor, read from the environment on first use, and turns seconds into scaled
 * timer milliseconds.
 */
#include "ZorvTimeScale.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cmath>

namespace ZorvTimeScale {
namespace {
double initialFactor()
{
    bool ok = false;
    const double f = qEnvironmentVariable("ZORV_TIME_SCALE").toDouble(&ok);
    return ok && f > 0 && std::isfinite(f) ? f : 1.0;
}
std::atomic<double> &current()
{
    static std::atomic<double> f(initialFactor());
    return f;
}
} // namespace

double factor() { return current().load(); }

void setFactor(double f)
{
    if (f > 0 && std::isfinite(f))
        current().store(f);
}

int scaledMs(double seconds)
{
    const double ms = seconds * 1000.0 * factor();
    // The negated test sends NaN to 0 as well; 0.5 s at factor 0.1 gives 50.
    if (!(ms > 0))
        return 0;
    // 2e9 stays below the int maximum.
    return ms > 2e9 ? 2000000000 : int(std::llround(ms));
}

} // namespace ZorvTimeScale
