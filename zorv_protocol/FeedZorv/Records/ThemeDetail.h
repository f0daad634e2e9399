#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One topic of a discovery theme.
struct ThemeDetail {
    QString mNodeId;
    QString mUserId;
    QString mPath;

    static std::shared_ptr<ThemeDetail> createDetailFromDictionary(const QVariantMap &item);
};
