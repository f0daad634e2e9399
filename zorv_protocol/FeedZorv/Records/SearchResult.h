#pragma once

#include "SearchResultCell.h"

#include <QList>

// One page of topic search hits; only hits of kind 1 or 2 are kept.
struct SearchResult {
    QList<std::shared_ptr<SearchResultCell>> mList;
    qint32 mTotalNum = 0;

    // The "data" object of the search answer. A total of 0 gives no hits, whatever "page" holds.
    static std::shared_ptr<SearchResult> createListFromDictionary(const QVariantMap &data);
};
