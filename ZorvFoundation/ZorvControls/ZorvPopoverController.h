#pragma once

#include "ZorvFocusKeeper.h"
#include "ZorvImage.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <QRect>

class ZorvButton;
class ZorvImageView;
class ZorvPopoverController;

class ZorvPopoverControllerDelegate
{
public:
    virtual ~ZorvPopoverControllerDelegate() = default;
    virtual void ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *popover) = 0;
};

// Shows a content view just below an anchor rectangle, framed by a top, a middle and a bottom image,
// over a transparent full-screen layer; a tap on that layer closes it and tells the delegate.
class ZorvPopoverController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit ZorvPopoverController(QWidget *contentView, QObject *parent = nullptr);
    ZorvPopoverController(QWidget *contentView, const ZorvImage &headerBackImage, const ZorvImage &midBackImage,
                          const ZorvImage &footerBackImage, QObject *parent = nullptr);
    ~ZorvPopoverController() override;

    void viewDidLoad() override;
    void presentZorvPopoverFromRect(const QRect &rect, QWidget *inView, bool animated);
    void dismissZorvPopoverAnimated(bool animated);
    void backgroundTap();
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return true; }

    // The delegate is a QObject implementing ZorvPopoverControllerDelegate; it is not owned.
    QObject *mDelegate() const { return mDelegatePtr; }
    void setMDelegate(QObject *delegate) { mDelegatePtr = delegate; }
    QWidget *mMenuView() const { return mMenuViewPtr; }
    void setMMenuView(QWidget *view);

    bool isPresented() const;
    // The three frame pieces as last placed (for tests and layout checks).
    ZorvImageView *headerView() const { return mHeaderView; }
    ZorvImageView *midView() const { return mMidView; }
    ZorvImageView *footerView() const { return mFooterView; }
    ZorvButton *tapLayer() const { return mTap; }

private:
    // The popover takes the keys while it shows; Escape closes it as a tap on the layer does.
    void holdKeys();

    QPointer<QWidget> mMenuViewPtr;
    ZorvButton *mTap = nullptr;
    ZorvImage mHeaderBackImage;
    ZorvImage mMidBackImage;
    ZorvImage mFooterBackImage;
    QPointer<QObject> mDelegatePtr;
    ZorvImageView *mHeaderView = nullptr;
    ZorvImageView *mMidView = nullptr;
    ZorvImageView *mFooterView = nullptr;
    ZorvFocusKeeper mKeys;
};
