/*
 * Answers from a simulated value of 0 or 1 when one is set, and otherwise, at -1, asks Qt for
 * video inputs on each call.
 */
#include "ZorvCamera.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <atomic>

namespace {
std::atomic<int> sSimulated{-1};
}

bool ZorvCamera::isAvailable()
{
    const int simulated = sSimulated.load();
    if (simulated >= 0)
        return simulated > 0;
    return !QMediaDevices::videoInputs().isEmpty();
}

void ZorvCamera::setSimulatedAvailability(int available)
{
    sSimulated.store(available < 0 ? -1 : (available > 0 ? 1 : 0));
}
