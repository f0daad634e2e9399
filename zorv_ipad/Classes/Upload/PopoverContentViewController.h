#pragma once

#include "ZorvButton.h"
#include "ZorvNavigationItem.h"
#include "ZorvViewController.h"

#include <QMetaObject>
#include <QPointer>
#include <QSize>


// Base of the screens inside the upload and save popovers: "取消" on the left of the navigation bar,
// an action button on the right, and the one footer button of the navigation's toolbar, which acts
// for whichever of these screens is on top.
class PopoverContentViewController : public ZorvViewController
{
    Q_OBJECT
public:
    static constexpr int kFooterBtnX = 8, kFooterBtnY = 2, kFooterBtnW = 304, kFooterBtnH = 39;

    explicit PopoverContentViewController(const QSize &viewSize, QObject *parent = nullptr);
    ~PopoverContentViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int) const override { return true; }

    void addFooterBtn();
    virtual void loadContentView() {}

    void setLeftBtnTitle(const QString &title);
    void setRightBtnTitle(const QString &title);
    void setRightBtnEnable(bool enable);
    void setFooterBtnTitle(const QString &title);
    void setTitle(const QString &title);

    virtual void onLeftBtn() {}
    virtual void onRightBtn() {}
    virtual void onFooterBtn() {}

    QSize contentSize() const { return mViewSize; }
    ZorvButton *footerBtn() const { return mFooterBtn; }
    ZorvBarButtonItem *leftBtn() const { return mLeftBtn; }
    ZorvBarButtonItem *rightBtn() const { return mRightBtn; }

protected:
    // Shows or hides the navigation's toolbar (no navigation: nothing).
    void setToolbarHidden(bool hidden);

    QPointer<ZorvButton> mFooterBtn;

private:
    QSize mViewSize;
    QPointer<ZorvBarButtonItem> mLeftBtn;
    QPointer<ZorvBarButtonItem> mRightBtn;
    QMetaObject::Connection mFooterAction;
};
