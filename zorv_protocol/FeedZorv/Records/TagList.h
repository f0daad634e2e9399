#pragma once

#include "Tag.h"

#include <QList>

// One page of the discovery labels.
struct TagList {
    QList<std::shared_ptr<Tag>> mList;
    qint32 mPageNum = 0;

    // The whole static answer (no "data" wrapper); a missing "labels" gives an empty list.
    static std::shared_ptr<TagList> createListFromDictionary(const QVariantMap &answer);
};
