#pragma once

#include "CategoryMenu.h"

#include <QList>

// The curated-topics layout: the category tiles ("menu2") and the menu entries ("menu1").
struct BestMenu {
    QList<std::shared_ptr<CategoryMenu>> mCategoryMenuList;
    QList<std::shared_ptr<FolderMenu>> mFolderMenuList;

    // The whole static answer (no "data" wrapper).
    static std::shared_ptr<BestMenu> createMenuFromDictionary(const QVariantMap &answer);
    // Orders the tiles by ascending page number; tiles of one page keep their order.
    void sortCategoryMenuListByPageNo();
};
