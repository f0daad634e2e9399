#pragma once

// Told when the load-more row's own button is tapped.
class MoreInfoCellDelegate
{
public:
    virtual ~MoreInfoCellDelegate() = default;
    virtual void onMoInfoClicked() = 0;
};
