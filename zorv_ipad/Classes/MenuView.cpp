/*
 * Stacks one button per menu item from top to bottom and reports a click as the item's index
 * together with the item. Everything is built in the constructor from a copy of the list, so
 * mButtons and mItems keep the same order and a button's position in one finds its item in the
 * other.
 */
#include "MenuView.h"

#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvView.h"

MenuView::MenuView(const QSize &menuItemSize, const MenuItemList &menuItems, QWidget *parent)
    : QWidget(parent), mItemSize(menuItemSize), mItems(menuItems)
{
    setObjectName(QStringLiteral("MenuView"));
    // An empty list gives a widget of zero size without buttons.
    if (menuItems.isEmpty()) {
        setGeometry(0, 0, 0, 0);
        return;
    }
    const int w = menuItemSize.width();
    const int h = menuItemSize.height();
    // The extra 15 leaves a margin of 7 to the left of the buttons and 8 to the right. Three items
    // of 291 x 66 give a menu of 306 x 198.
    setGeometry(0, 0, w + 15, int(menuItems.size()) * h);
    const ZorvImage line = ZorvImage::named(QStringLiteral("menu_line"));
    const ZorvImage normal = ZorvImage::named(QStringLiteral("menu_normal"));
    const ZorvImage hover = ZorvImage::named(QStringLiteral("menu_hover"));
    QList<ZorvImageView *> separators;
    for (int i = 0; i < menuItems.size(); ++i) {
        const std::shared_ptr<MenuItem> &item = menuItems.at(i);
        auto *button = new ZorvButton(this);
        button->setObjectName(QStringLiteral("menuEntry%1").arg(i));
        button->setGeometry(7, i * h, w, h);
        button->setBackgroundImage(normal, ZorvButton::Normal);
        button->setBackgroundImage(hover, ZorvButton::Highlighted);
        // A null item still gets a button, with an empty name, so that the indexes stay aligned.
        const QString name = item ? item->mMenuName : QString();
        button->setTitle(name, ZorvButton::Normal);
        button->setTitle(name, ZorvButton::Highlighted);
        button->setTitleColor(Qt::black, ZorvButton::Normal);
        button->setTitleColor(Qt::black, ZorvButton::Highlighted);
        button->setFont(ZorvView::systemFont(20));
        if (item && !item->mMenuIcon.isNull())
            button->setImage(item->mMenuIcon, ZorvButton::Normal);
        if (item && !item->mMenuIconHover.isNull())
            button->setImage(item->mMenuIconHover, ZorvButton::Highlighted);
        button->setContentLeftAligned(true, 20);
        connect(button, &ZorvButton::clicked, this, [this, button] { onButton(button); });
        mButtons.append(button);
        if (i > 0) {
            auto *sep = new ZorvImageView(line, this);
            sep->setObjectName(QStringLiteral("menuLine"));
            // The line lies over the top pixel row of an entry, and clicks there must still reach
            // the button.
            sep->setAttribute(Qt::WA_TransparentForMouseEvents);
            sep->setGeometry(0, i * h, w, 1);
            separators.append(sep);
        }
    }
    // Raised after the loop, when all the buttons exist, so that no button is stacked over a line.
    for (ZorvImageView *sep : separators)
        sep->raise();
}

MenuView::~MenuView()
{
    mDelegate = nullptr;
}

void MenuView::onButton(ZorvButton *button)
{
    const int index = int(mButtons.indexOf(button));
    if (index < 0)
        return;
    // A delegate that is gone or doesn't implement MenuDelegate makes the cast null, and the click
    // is ignored.
    if (auto *d = dynamic_cast<MenuDelegate *>(mDelegate.data()))
        d->didSelectMenuIndex(index, mItems.value(index));
}
