#pragma once

#include "Folder.h"

#include <QList>
#include <optional>

// The folders of a user.
struct FolderList {
    QList<std::shared_ptr<Folder>> mFolderList;
    qint32 mShareCount = 0;

    static std::shared_ptr<FolderList> createFolderListFromDictionary(const QVariantMap &answer);
    // The array "data" of folders; nothing unless "data" is an array.
    static std::optional<QList<std::shared_ptr<Folder>>> createListFromDictionary(const QVariantMap &answer);
};
