#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The application recommended for opening a file type (data.adapt).
struct FileAdapterInfo {
    QString mRefererUrl;
    QString mAppName;

    static std::shared_ptr<FileAdapterInfo> createFileAdapterInfoFromDictionary(const QVariantMap &answer);
};
