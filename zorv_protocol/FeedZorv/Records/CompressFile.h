#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// One top-level entry of an archive listing.
struct CompressFile {
    bool mIsDir = false;
    quint64 mSize = 0;
    QString mName;
    qint32 mSubFileNum = 0;

    // Nothing for an empty answer or a "listcount" of 0.
    static std::optional<QList<std::shared_ptr<CompressFile>>> createCompressFileListFromDictionary(const QVariantMap &answer);
    // Folders first, then by name (plain, case-sensitive comparison).
    static QList<std::shared_ptr<CompressFile>> sortCompressFile(const QList<std::shared_ptr<CompressFile>> &files);
};
