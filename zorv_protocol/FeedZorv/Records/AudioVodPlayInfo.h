#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The streaming information of an audio file (XML: Pellivo / Command / Response / node).
struct AudioVodPlayInfo {
    QString mCloudPath;
    qint32 mStatus = 0;
    QString mVodURL;

    static std::shared_ptr<AudioVodPlayInfo> createPlayInfoFromDictionary(const QVariantMap &answer);
};
