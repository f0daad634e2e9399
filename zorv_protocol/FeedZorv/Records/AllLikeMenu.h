#pragma once

#include "AllLikeCategoryMenu.h"

#include <QList>

// The category menu of the everybody-likes picture wall (data.menu).
struct AllLikeMenu {
    QList<std::shared_ptr<AllLikeCategoryMenu>> mCategoryMenuList;

    static std::shared_ptr<AllLikeMenu> createAllLikeMenuFromDictionary(const QVariantMap &answer);
};
