#pragma once

#include "Theme.h"

#include <QList>

// One page of the discovery themes.
struct ThemeList {
    QList<std::shared_ptr<Theme>> mList;
    qint32 mPageNum = 0;

    // The whole static answer (no "data" wrapper); a missing "themes" gives an empty list.
    static std::shared_ptr<ThemeList> createListFromDictionary(const QVariantMap &answer);
};
