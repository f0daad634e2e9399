/*
 * Lets the user tick categories in the paged grid and keeps the ticked ones for the next page. The
 * constructor builds the grid and then requests the menu; the answer fills the grid factory and
 * reloads the pages. The grid then asks back here for the tile widgets and their tick state and
 * reports ticks and unticks. Categories are compared by mCode, not by pointer.
 */
#include "NewComerViewSecondPage.h"

#include "FeedZorv.h"
#include "GridFactory.h"
#include "NewbieTaskCategoryItemView.h"
#include "NewbieTaskMenu.h"

namespace {
const NewComerGridPage::Layout kLayout{1, 40, 80, QMarginsF(11, 20, 11, 20), 3, 5};

std::shared_ptr<NewbieTaskCategoryMenu> categoryOf(const std::any &item)
{
    // The pointer form of any_cast gives null instead of throwing when the item holds another
    // type. The type must match exactly, so items have to be stored as this very shared_ptr type.
    if (const auto *p = std::any_cast<std::shared_ptr<NewbieTaskCategoryMenu>>(&item))
        return *p;
    return nullptr;
}
} // namespace

NewComerViewSecondPage::NewComerViewSecondPage(const QRect &frame, QWidget *parent)
    : NewComerGridPage(frame, kLayout, parent)
{
    setButtonImages(leftBtn(), QStringLiteral("guide_pre_normal"), QStringLiteral("guide_pre_hover"));
    setButtonImages(rightBtn(), QStringLiteral("guide_next_normal"), QStringLiteral("guide_next_hover"));
    mSelectedArray.reserve(15);
    loadBodyView(bodyView());
    // Comes after loadBodyView because the answer writes to the grid factory made there.
    getNewbieMenu();
}

void NewComerViewSecondPage::getNewbieMenu()
{
    FeedZorv::instance()->getNewbieMenuList(nullptr, this);
}

void NewComerViewSecondPage::getNewbieMenuListRet(const std::shared_ptr<NewbieTaskMenu> &menu, qint32 retCode, void *)
{
    if (retCode != 0 || !menu)
        return;
    QList<std::any> items;
    // Null entries are dropped, so they never become tiles.
    for (const std::shared_ptr<NewbieTaskCategoryMenu> &c : menu->mCategoryMenuList)
        if (c)
            items.append(c);
    gridFactory()->staticOnGetItems(0, items);
    reloadPages();
}

// Reads the entries without a null check; this holds because selectDeleteItemWithData appends only
// non-null categories.
bool NewComerViewSecondPage::isChosen(const std::shared_ptr<NewbieTaskCategoryMenu> &menu) const
{
    for (const auto &c : mSelectedArray)
        if (c->mCode == menu->mCode)
            return true;
    return false;
}

QWidget *NewComerViewSecondPage::viewForGridWithData(const std::any &item)
{
    const std::shared_ptr<NewbieTaskCategoryMenu> menu = categoryOf(item);
    if (!menu)
        return nullptr;
    return new NewbieTaskCategoryItemView(menu);
}

bool NewComerViewSecondPage::isSelectedItemWithData(const std::any &item)
{
    const std::shared_ptr<NewbieTaskCategoryMenu> menu = categoryOf(item);
    return menu && isChosen(menu);
}

void NewComerViewSecondPage::selectDeleteItemWithData(const std::any &item)
{
    const std::shared_ptr<NewbieTaskCategoryMenu> menu = categoryOf(item);
    // Ticking a category whose code is already in the list changes nothing, which keeps both its
    // place and the rule of one entry per code.
    if (menu && !isChosen(menu))
        mSelectedArray.append(menu);
}

void NewComerViewSecondPage::disselectDeleteItemWithData(const std::any &item)
{
    const std::shared_ptr<NewbieTaskCategoryMenu> menu = categoryOf(item);
    if (!menu)
        return;
    // Removes by code, so the item passed in need not be the same object that was ticked.
    mSelectedArray.removeIf([&](const auto &c) { return c->mCode == menu->mCode; });
}
