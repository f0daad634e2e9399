#pragma once

#include "MenuItem.h"

#include <QList>
#include <QStringList>
#include <memory>

struct FolderMenu;

using FolderMenuList = QList<std::shared_ptr<FolderMenu>>;

// The title menus of the curated and search screens, and the screen each entry opens.
namespace CuratedMenus {
// "主题分类", "最热主题", "上升最快" and "搜索", each with its icons.
MenuItemList items(const QStringList &names);
// Pushes the screen of the entry: the curated page, the search entry page or the hot list of that name.
void open(const QString &name, const FolderMenuList &folderMenuList);
// Whether a user is signed in, for the statistics reports.
bool reports();
} // namespace CuratedMenus
