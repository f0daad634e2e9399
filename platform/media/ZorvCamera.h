#pragma once

// Whether the device has a camera to take photos with: the current capture source's answer (Qt
// Multimedia's video inputs for the device's camera), unless a test has set the answer.
namespace ZorvCamera {

bool isAvailable();
// 1 a camera, 0 none, -1 ask the system again.
void setSimulatedAvailability(int available);

} // namespace ZorvCamera
