#pragma once

#include "FileNode.h"

// One file with the viewer's rights on it.
struct FileNodeList {
    qint32 mFollowingStatus = 0;
    qint32 mAuth = 0;
    std::shared_ptr<FileNode> mFileNode;
    qint32 mViewStatus = 0;

    static std::shared_ptr<FileNodeList> createFileNodeListFromDictionary(const QVariantMap &answer);
};
