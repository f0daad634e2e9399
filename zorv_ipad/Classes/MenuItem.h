/*
 * Holds the data of a menu entry, which is shared by pointer between the menu's users, and the
 * callback interface that reports a chosen entry.
 */
#pragma once

#include "ZorvImage.h"

#include <QList>
#include <QString>
#include <memory>

// One entry of a screen's title menu.
struct MenuItem {
    MenuItem() = default;
    // The hover icon stays null, and MenuView then sets no separate highlighted image.
    MenuItem(const QString &menuText, const ZorvImage &menuIcon) : mMenuName(menuText), mMenuIcon(menuIcon) {}

    QString mMenuName;
    ZorvImage mMenuIcon;
    ZorvImage mMenuIconHover;
};

using MenuItemList = QList<std::shared_ptr<MenuItem>>;

class MenuDelegate
{
public:
    virtual ~MenuDelegate() = default;
    virtual void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) = 0;
};
