#pragma once

#include "NewbieTaskCategoryMenu.h"

#include <QList>

// The category menu of the newcomer guide; a record also without "data".
struct NewbieTaskMenu {
    QList<std::shared_ptr<NewbieTaskCategoryMenu>> mCategoryMenuList;

    static std::shared_ptr<NewbieTaskMenu> createNewbieTaskMenuFromDictionary(const QVariantMap &answer);
};
