#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One topic search hit.
struct SearchResultCell {
    QString name;
    QString userId;
    QString nodeId;
    QString nickname;
    QString descr;
    QString inherit_tags;
    QString lastUpdateTime;
    qint32 dir_type = 0;
    QString themeNodeid;

    // Never nothing: given nothing, a hit with empty texts, user id "0" and kind 0.
    static std::shared_ptr<SearchResultCell> createSearchResultCellFromDictionary(const QVariantMap &hit);
};
