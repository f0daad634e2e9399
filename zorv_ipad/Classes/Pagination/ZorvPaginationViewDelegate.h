#pragma once

class ZorvPaginationParticularItem;

// The screen under a page bar. Both methods are optional.
class ZorvPaginationViewDelegate
{
public:
    virtual ~ZorvPaginationViewDelegate() = default;
    // The finger was lifted from the bar on `page` (from 1).
    virtual void zorvPaginationViewOnPageChanged(int page) {}
    // Declared for the screens; the bar itself does not send it.
    virtual void zorvPaginationViewOnParticularItemSelected(int page, ZorvPaginationParticularItem *item) {}
};
