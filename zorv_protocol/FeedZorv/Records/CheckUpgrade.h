#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The upgrade answer.
struct CheckUpgrade {
    QString mNewVersion;
    QString mNewVersionDownloadUrl;
    QString mInfo; // the note shown with the new version

    // The whole answer; nothing without "data".
    static std::shared_ptr<CheckUpgrade> createCheckUpgradeFromDictionary(const QVariantMap &answer);
};
