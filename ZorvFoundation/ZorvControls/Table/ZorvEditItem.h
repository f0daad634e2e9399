#pragma once

// An item of a ZorvTableView that takes part in the multi-select edit mode: it remembers whether
// it is ticked. Items of other classes take part in no editing.
class ZorvEditItem
{
public:
    virtual ~ZorvEditItem() = default;

    bool zorvEditSelected() const { return mZorvEditSelected; }
    void setZorvEditSelected(bool selected) { mZorvEditSelected = selected; }

private:
    bool mZorvEditSelected = false;
};
