#include "UploadPopover.h"

#include "ZorvAppLog.h"
#include "ZorvBarNavigationController.h"
#include "ZorvPopoverController.h"

namespace {
// Tells the flow of a tap outside the popover.
class OutsideTap : public QObject, public ZorvPopoverControllerDelegate
{
public:
    OutsideTap(UploadPopover *owner) : QObject(owner), mOwner(owner) {}
    void ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *) override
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
    , mPopover(new ZorvPopoverController(nav->view(), this))
{
    mPopover->setMDelegate(new OutsideTap(this));
    connect(nav, &ZorvBarNavigationController::preferredSizeChanged, this, [this] {
        if (isVisible() && mInView)
            mPopover->presentZorvPopoverFromRect(mRect, mInView, false);
    });
}

UploadPopover::~UploadPopover()
{
    takeBack();
}

void UploadPopover::takeBack()
{
    // The popover would delete a content view it finds without a parent.
    mPopover->setMMenuView(nullptr);
    if (mNav && mNav->isViewLoaded() && mNav->view()->parentWidget()) {
        mNav->view()->hide();
        mNav->view()->setParent(nullptr);
    }
}

void UploadPopover::present(const QRect &rect, QWidget *inView, unsigned)
{
    if (!inView || !mNav)
        return;
    mRect = rect;
    mInView = inView;
    mPopover->presentZorvPopoverFromRect(rect, inView, true);
}

void UploadPopover::dismiss(bool animated)
{
    if (!mPopover->isPresented())
        return;
    // The screen on top hears it goes, as it would from a popover.
    mPopover->dismissZorvPopoverAnimated(animated);
}

bool UploadPopover::isVisible() const
{
    return mPopover->isPresented();
}

QWidget *UploadPopover::layer() const
{
    return isVisible() ? mPopover->view() : nullptr;
}
