#pragma once

#include "Folder.h"

// A topic followed by a user.
struct FollowingFolder : Folder {
    QString mNodeNickName;

    static std::shared_ptr<FollowingFolder> createFolderFromDictionary(const QVariantMap &folder);
};
