#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The acknowledgement of a file operation (registration before an upload, delete, copy, move,
// rename, topic deletion), read from the first element of "data".
struct FileProxy {
    QString mUploadURL;
    QString mPath;
    QString mNodeId;
    QString mTransactionId;
    qint32 mStatus = 0;
    bool mIsNeedUpload = false;

    // Nothing when "data" is missing, not an array, empty, or its first element is not an object.
    static std::shared_ptr<FileProxy> createProxyFromDictionary(const QVariantMap &answer);
};
