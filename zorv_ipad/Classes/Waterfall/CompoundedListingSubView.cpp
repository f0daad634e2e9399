/*
 * Keeps a tile's frame information and creates tap recognisers that report their touch count to
 * the tile.
 */
#include "CompoundedListingSubView.h"

#include "ZorvAppLog.h"
#include "ZorvTapGestureRecognizer.h"

CompoundedListingSubView::CompoundedListingSubView(QWidget *parent)
    : QWidget(parent)
{
}

CompoundedListingSubView::CompoundedListingSubView(const std::shared_ptr<ModelFrameInfo> &info, QWidget *parent)
    : QWidget(parent), mModelFrameInfo(info)
{
}

CompoundedListingSubView::~CompoundedListingSubView()
{
    qCDebug(lcTiles) << "compounded listing sub view dealloc";
}

ZorvTapGestureRecognizer *CompoundedListingSubView::addTap(QWidget *target, std::function<void()> action)
{
    auto *tap = new ZorvTapGestureRecognizer(target, [action = std::move(action)](ZorvTapGestureRecognizer *) {
        action();
    });
    // Writes to the tile even when target is one of its parts. The handler captures this, so the
    // recogniser must not be triggered after the tile is gone.
    tap->setBeganHandler([this](int touches) { mTouchCount = quint32(touches); });
    return tap;
}
