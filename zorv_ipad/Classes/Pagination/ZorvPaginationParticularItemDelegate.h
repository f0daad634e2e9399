/*
 * Lets an item report its selection by tap without knowing its owner.
 */
#pragma once

class ZorvPaginationParticularItem;

class ZorvPaginationParticularItemDelegate
{
public:
    virtual ~ZorvPaginationParticularItemDelegate() = default;
    virtual void onZorvPaginationParticularItemSelected(ZorvPaginationParticularItem *item) = 0;
};
