#pragma once

#include "File.h"
#include "Folder.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <variant>

// One level of the folder picker's path: a topic, or a folder inside it.
using DirRecord = std::variant<std::shared_ptr<Folder>, std::shared_ptr<File>>;
// The picker's path chain, top down: the topic, then the folders chosen; one list shared by every
// level of one picker.
using DirPathChain = std::shared_ptr<QList<DirRecord>>;

namespace DirPath {
inline std::shared_ptr<Folder> topicOf(const DirPathChain &chain)
{
    if (!chain || chain->isEmpty())
        return nullptr;
    const auto *topic = std::get_if<std::shared_ptr<Folder>>(&chain->first());
    return topic ? *topic : nullptr;
}
inline std::shared_ptr<File> lastDirOf(const DirPathChain &chain)
{
    if (!chain || chain->isEmpty())
        return nullptr;
    const auto *dir = std::get_if<std::shared_ptr<File>>(&chain->last());
    return dir ? *dir : nullptr;
}
// The remote path of the chain's last level: "/" + topic name, or the last folder's path + name.
inline QString pathOf(const DirPathChain &chain)
{
    if (!chain || chain->isEmpty())
        return QString();
    if (const auto dir = lastDirOf(chain))
        return dir->mPath + dir->mName;
    const auto topic = topicOf(chain);
    return topic ? QStringLiteral("/") + topic->mName : QString();
}
// The destination array of the chain: path, topic node id, folder node id, owner id, topic status;
// empty for an empty chain or one without a topic.
inline QVariantList destinationOf(const DirPathChain &chain)
{
    const auto topic = topicOf(chain);
    if (!topic)
        return {};
    const auto dir = lastDirOf(chain);
    return QVariantList{pathOf(chain), topic->mNodeId, dir ? dir->mNodeId : topic->mNodeId,
                        dir ? dir->mUserId : topic->mUserId, topic->mDirStatus};
}
} // namespace DirPath

// The destination array's elements, read by position.
namespace Destination {
inline bool hasPath(const QVariantList &d)
{
    return !d.isEmpty() && d.first().typeId() == QMetaType::QString;
}
inline QString at(const QVariantList &d, int i)
{
    return i < d.size() && d.at(i).typeId() == QMetaType::QString ? d.at(i).toString() : QString();
}
} // namespace Destination
