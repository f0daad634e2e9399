/*
 * Builds a followed topic by letting the inherited initialiser read the common topic fields, then
 * adding the one nickname field of its own.
 */
#include "FollowingFolder.h"

#include "AnswerValue.h"

std::shared_ptr<FollowingFolder> FollowingFolder::createFolderFromDictionary(const QVariantMap &folder)
{
    if (folder.isEmpty())
        return nullptr;
    auto r = std::make_shared<FollowingFolder>();
    r->initFromDictionary(folder);
    r->mNodeNickName = AnswerValue::string(folder, QStringLiteral("nodeNickname"));
    return r;
}
