#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One thumbnail of a topic tile.
struct ThumbInfo {
    qint32 mPlayable = 0;
    QString mIconUrl;

    static std::shared_ptr<ThumbInfo> createThumbInfoFromDictionary(const QVariantMap &thumb);
};
