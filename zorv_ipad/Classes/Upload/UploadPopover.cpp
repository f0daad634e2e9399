#include "UploadPopover.h"

#include "ZorvAppLog.h"
#include "ZorvPopover.h"

namespace {
// Tells the flow of a tap outside the popover.
class OutsideTap : public QObject, public ZorvPopoverDelegate
{
public:
    explicit OutsideTap(UploadPopover *owner) : QObject(owner), mOwner(owner) {}
    void popoverControllerDidDismissPopover(ZorvPopover *) override
    {
        qCDebug(lcUploadScreens) << "popoverControllerDidDismissPopover";
        if (mOwner->onOutsideDismiss)
            mOwner->onOutsideDismiss();
    }

private:
    UploadPopover *mOwner;
};
} // namespace

UploadPopover::UploadPopover(ZorvBarNavigationController *nav, QObject *parent)
    : QObject(parent)
    , mNav(nav)
{
    // A navigation without an owner would become the popover's: the flows always give it one.
    if (!nav->parent())
        nav->setParent(this->parent());
    mPopover = new ZorvPopover(nav, this);
    mPopover->setPopoverContentSize(nav->preferredSize());
    mPopover->setDelegate(new OutsideTap(this));
    connect(nav, &ZorvBarNavigationController::preferredSizeChanged, mPopover,
            [this](const QSize &size) { mPopover->setPopoverContentSize(size); });
}

UploadPopover::~UploadPopover()
{
    // Gives the navigation's view back before the popover goes.
    mPopover->dismissPopoverAnimated(false);
}

void UploadPopover::present(const QRect &rect, QWidget *inView, unsigned arrowDirections)
{
    if (!inView || !mNav)
        return;
    mPopover->setPopoverContentSize(mNav->preferredSize());
    mPopover->presentPopoverFromRect(rect, inView, arrowDirections, true);
}

void UploadPopover::dismiss(bool animated)
{
    mPopover->dismissPopoverAnimated(animated);
}

bool UploadPopover::isVisible() const
{
    return mPopover->isPopoverVisible();
}

QWidget *UploadPopover::layer() const
{
    return mPopover->layer();
}
