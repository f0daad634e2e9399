#pragma once

class ZorvPaginationSlider;

class ZorvPaginationSliderDelegate
{
public:
    virtual ~ZorvPaginationSliderDelegate() = default;
    // type 0 while the finger is down or moving, 1 when it is lifted.
    virtual void onZorvPaginationSliderValueChanged(float value, int valueChangeType) = 0;
};
