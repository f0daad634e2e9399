#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The progress of one upload as a list answer gives it.
struct UploadFileInfo {
    QString mPath;
    qint32 mUploadStatus = 0;
    qint32 mProgress = 0;
    qint32 mSpeed = 0;
    QString mGCId;
    QString mCId;
    QString mURL;
    QString mThumb;

    static std::shared_ptr<UploadFileInfo> createInfoFromDictionary(const QVariantMap &info);
    // The array "data"; nothing when the answer or "data" is missing.
    static std::optional<QList<std::shared_ptr<UploadFileInfo>>> createListFromDictionary(const QVariantMap &answer);
};
