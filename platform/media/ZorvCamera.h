#pragma once

// Whether the device has a camera to take photos with: Qt Multimedia's video inputs, unless a test
// has set the answer.
namespace ZorvCamera {

bool isAvailable();
// 1 a camera, 0 none, -1 ask the system again.
void setSimulatedAvailability(int available);

} // namespace ZorvCamera
