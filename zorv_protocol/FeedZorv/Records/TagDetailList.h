#pragma once

#include "TagDetail.h"

#include <QList>

// One page of a label's topics.
struct TagDetailList {
    QList<std::shared_ptr<TagDetail>> mList;
    qint32 mPageNum = 0;

    // The whole static answer (no "data" wrapper); a missing "labeldirs" gives an empty list.
    static std::shared_ptr<TagDetailList> createListFromDictionary(const QVariantMap &answer);
};
