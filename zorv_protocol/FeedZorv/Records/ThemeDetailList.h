#pragma once

#include "ThemeDetail.h"

#include <QList>

// One page of a theme's topics.
struct ThemeDetailList {
    QList<std::shared_ptr<ThemeDetail>> mList;
    qint32 mPageNum = 0;

    // The whole static answer (no "data" wrapper); a missing "themeitems" gives an empty list.
    static std::shared_ptr<ThemeDetailList> createListFromDictionary(const QVariantMap &answer);
};
