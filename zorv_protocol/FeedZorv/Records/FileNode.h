#pragma once

#include "File.h"

// A file node in the underscore form ("_name" holds the full path).
struct FileNode : File {
    static std::shared_ptr<FileNode> createFileNodeFromDictionary(const QVariantMap &node);
};
