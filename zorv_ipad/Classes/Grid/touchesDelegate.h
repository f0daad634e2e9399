#pragma once

class ItemView;

// Receives the one-finger taps of grid tiles.
class touchesDelegate
{
public:
    virtual ~touchesDelegate() = default;
    virtual void toucheView(ItemView *view) = 0;
};
