#pragma once

#include "RecommandUser.h"

#include <QList>
#include <QVariantMap>
#include <memory>

// The users recommended to the viewer: both lists are always set (empty when the answer has none).
struct SimilarUsersList {
    QList<std::shared_ptr<RecommandUser>> mSimilarUsers;
    QList<std::shared_ptr<RecommandUser>> mHotUsers;

    // The whole answer; nothing without "data".
    static std::shared_ptr<SimilarUsersList> createSimilarUsersListFromDictionary(const QVariantMap &answer);
};
