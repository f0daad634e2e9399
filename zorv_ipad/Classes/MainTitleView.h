#pragma once

#include "MenuItem.h"
#include "MenuView.h"
#include "ZorvPopoverController.h"

#include <QPointer>
#include <QWidget>


class ZorvButton;

class MainTitleDelegate
{
public:
    virtual ~MainTitleDelegate() = default;
    virtual void backPrevView() = 0;
    virtual void backHomeView() = 0;
    virtual void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) = 0;
};

// The title bar of a main screen: back, home, and a title that opens the screen's title menu.
class MainTitleView : public QWidget, public ZorvPopoverControllerDelegate, public MenuDelegate
{
    Q_OBJECT
public:
    static constexpr int kMenuEntryWidth = 291;
    static constexpr int kMenuEntryHeight = 66;

    // The delegate is a QObject implementing MainTitleDelegate; it is not owned.
    MainTitleView(const QRect &frame, QObject *controllerDelegate, QWidget *parent = nullptr);
    ~MainTitleView() override;

    void onButton(QObject *sender);
    void ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *popover) override;
    void setTitile(const QString &title);
    void updateTitle();
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;

    // The title button's width and highlighted background for a measured title width.
    struct TitleSizing {
        int buttonWidth;
        ZorvImage hoverImage;
    };
    static TitleSizing titleSizingForTextWidth(qreal width);

    MenuItemList mMenuArray() const { return mMenuItems; }
    void setMMenuArray(const MenuItemList &items) { mMenuItems = items; }
    QObject *mDelegate() const { return mDelegatePtr; }
    void setMDelegate(QObject *delegate) { mDelegatePtr = delegate; }
    MenuView *mMenu() const { return mMenuPtr; }
    ZorvPopoverController *mMenuPopover() const { return mPopover; }
    ZorvButton *mHomeBtn() const { return mHome; }
    ZorvButton *mBackBtn() const { return mBack; }
    ZorvButton *mTitleBtn() const { return mTitle; }
    ZorvButton *mDownIcon() const { return mDown; }

private:
    MenuItemList mMenuItems;
    ZorvButton *mBack = nullptr;
    ZorvButton *mHome = nullptr;
    ZorvButton *mTitle = nullptr;
    ZorvButton *mDown = nullptr;
    QPointer<MenuView> mMenuPtr;
    QPointer<ZorvPopoverController> mPopover;
    QPointer<QObject> mDelegatePtr;
};
