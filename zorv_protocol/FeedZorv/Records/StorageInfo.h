#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// The storage quota inside a user's profile counters.
struct StorageInfo {
    quint64 mMaxStorage = 0;  // bytes
    quint64 mUsedStorage = 0; // bytes
    QString mCookie;
    qint32 mAuthentication = 0;

    // The "storageInfo" object itself; nothing unless it is a dictionary.
    static std::shared_ptr<StorageInfo> createStorageInfoFromDictionary(const QVariant &object);
};
