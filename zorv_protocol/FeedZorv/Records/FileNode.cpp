/*
 * Wraps File's underscore-form filler in a factory that gives null for an empty node.
 */
#include "FileNode.h"

std::shared_ptr<FileNode> FileNode::createFileNodeFromDictionary(const QVariantMap &node)
{
    if (node.isEmpty())
        return nullptr;
    auto f = std::make_shared<FileNode>();
    fillFromUnderscoreNode(*f, node);
    return f;
}
