#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One topic of a discovery label.
struct TagDetail {
    QString mNodeId;
    QString mUserId;
    QString mPath;

    static std::shared_ptr<TagDetail> createDetailFromDictionary(const QVariantMap &item);
};
