/*
 * Holds the row's delegate without owning it and leaves the waiting display to subclasses.
 */
#include "ZorvMoreInfoCell.h"

ZorvMoreInfoCell::ZorvMoreInfoCell(QWidget *parent)
    : ZorvListCell(parent)
{
}

ZorvMoreInfoCell::~ZorvMoreInfoCell() = default;

MoreInfoCellDelegate *ZorvMoreInfoCell::delegate() const
{
    if (mDelegate && dynamic_cast<QObject *>(mDelegate) && mDelegateGuard.isNull())
        return nullptr;
    return mDelegate;
}

void ZorvMoreInfoCell::setDelegate(MoreInfoCellDelegate *delegate)
{
    mDelegate = delegate;
    // Stays null for a delegate that is no QObject, which must outlive the row.
    mDelegateGuard = dynamic_cast<QObject *>(delegate);
}

void ZorvMoreInfoCell::beginWait() {}

void ZorvMoreInfoCell::endWait() {}
