/*
 * Reads a user's folders from two answer shapes: "data" as an object with "nodes" and a share
 * count, or "data" as the array itself. Both convert elements with Folder's factory.
 */
#include "FolderList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FolderList> FolderList::createFolderListFromDictionary(const QVariantMap &answer)
{
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<FolderList>();
    r->mShareCount = int32(data, QStringLiteral("shareCount"));
    r->mFolderList = RecordSupport::listOf(data, QStringLiteral("nodes"), &Folder::createFolderFromDictionary, 10);
    return r;
}

std::optional<QList<std::shared_ptr<Folder>>> FolderList::createListFromDictionary(const QVariantMap &answer)
{
    // The explicit check separates a missing array from an empty one.
    if (!RecordSupport::hasArray(answer, QStringLiteral("data")))
        return std::nullopt;
    return RecordSupport::listOf(answer, QStringLiteral("data"), &Folder::createFolderFromDictionary, 10);
}
