#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// One topic category.
struct FolderCategory {
    qint32 mId = 0;
    QString mName;

    // One category per element of "data"; a missing "data" gives an empty list.
    static std::optional<QList<std::shared_ptr<FolderCategory>>> createCategoryListFromDictionary(const QVariantMap &answer);
};
