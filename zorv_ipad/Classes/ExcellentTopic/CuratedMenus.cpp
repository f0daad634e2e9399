/*
 * Turns entry names into menu items with a normal and a hover icon, and opens the screen an entry
 * stands for. Both steps compare the displayed title itself, so that text serves as an identifier:
 * changing it in one place alters the icon or the screen chosen here.
 */
#include "CuratedMenus.h"

#include "ExcellentTopicViewController.h"
#include "HotandFastRisingTopicViewController.h"
#include "QFSystem.h"
#include "SearchTopicViewController.h"
#include "ZorvUIManager.h"

namespace {
QString iconBase(const QString &name)
{
    if (name == QStringLiteral("主题分类"))
        return QStringLiteral("topicClassify");
    if (name == QStringLiteral("上升最快"))
        return QStringLiteral("risingFast");
    if (name == QStringLiteral("搜索"))
        return QStringLiteral("search");
    // The fallback serves "最热主题" as well as a name not listed above.
    return QStringLiteral("hotTopic");
}
} // namespace

MenuItemList CuratedMenus::items(const QStringList &names)
{
    MenuItemList out;
    for (const QString &name : names) {
        const QString base = iconBase(name);
        auto item = std::make_shared<MenuItem>(name, ZorvImage::named(base + QStringLiteral("_normal.png")));
        item->mMenuIconHover = ZorvImage::named(base + QStringLiteral("_hover.png"));
        out << item;
    }
    return out;
}

void CuratedMenus::open(const QString &name, const FolderMenuList &folderMenuList)
{
    ZorvViewController *screen = nullptr;
    // A name that is neither of these two goes to the hot list screen, which looks up its own
    // entry by that name in folderMenuList.
    if (name == QStringLiteral("主题分类"))
        screen = new ExcellentTopicViewController(name);
    else if (name == QStringLiteral("搜索"))
        screen = new SearchTopicViewController(name, folderMenuList);
    else
        screen = new HotandFastRisingTopicViewController(name, folderMenuList);
    ZorvUIManager::showViewControllerWithNavigationController(screen, true);
}

bool CuratedMenus::reports()
{
    return QFSystem::isLoged();
}
