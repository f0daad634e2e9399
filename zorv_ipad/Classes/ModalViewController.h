#pragma once

#include "ZorvImage.h"
#include "ZorvScrollView.h"
#include "ZorvTapTracker.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <QRect>

class QMouseEvent;

// The base of the dialogs laid over a screen: a full-screen dimmed view with a content panel, a
// scroll view whose content size is its own size (it scrolls only when a dialog enlarges it).
// A dialog made without a panel frame has no panel (contentView() is null): its whole view is the
// dialog, and the frame only fades it in and out.
class ModalViewController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit ModalViewController(QObject *parent = nullptr);
    explicit ModalViewController(const QRect &contentViewFrame, QObject *parent = nullptr);
    ~ModalViewController() override;

    ZorvScrollView *contentView() const { return mContentView; }

    void loadView() override;
    void viewDidLoad() override;
    void addContentViewBackgroundWithImage(const ZorvImage &image);
    // "modal_bg" stretched by its caps: its corners and its title band keep their size on every panel.
    static ZorvImage panelBackground();
    static constexpr int kPanelLeftCap = 12;
    static constexpr int kPanelTopCap = 51; // the 50-point title band and one stretched row
    virtual void backgroundTap();
    void showActivity();
    void hideActivity();
    QWidget *indicator() const { return mIndicator; }

    int backgroundTapCount() const { return mBackgroundTaps; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followTouch(const QMouseEvent *mouse);

    QPointer<ZorvScrollView> mContentView;
    QPointer<QWidget> mIndicator;
    int mBackgroundTaps = 0;
    // The touches inside the dialog: only a tap is a background tap.
    ZorvTapTracker mTap;
};
