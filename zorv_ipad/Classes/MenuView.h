#pragma once

#include "MenuItem.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class ZorvButton;

// A vertical menu: one button per item, a separator line between entries. A touch-up on an entry
// tells the delegate (a QObject implementing MenuDelegate, not owned) its index and item.
class MenuView : public QWidget
{
    Q_OBJECT
public:
    MenuView(const QSize &menuItemSize, const MenuItemList &menuItems, QWidget *parent = nullptr);
    ~MenuView() override;

    QObject *mMenuDelegate() const { return mDelegate; }
    void setMMenuDelegate(QObject *delegate) { mDelegate = delegate; }

    void onButton(ZorvButton *button);

    QSize mMenuItemSize() const { return mItemSize; }
    MenuItemList mMenuArray() const { return mItems; }
    QList<ZorvButton *> mMenuViewArray() const { return mButtons; }

private:
    QSize mItemSize;
    MenuItemList mItems;
    QList<ZorvButton *> mButtons;
    QPointer<QObject> mDelegate;
};
