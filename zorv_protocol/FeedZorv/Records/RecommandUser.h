#pragma once

#include <QString>
#include <QVariant>
#include <memory>

// One user recommended to the viewer.
struct RecommandUser {
    QString mUserId; // the value's own text
    QString mUserName;
    float mSimilarity = 0; // a fraction
    QString mNickName;

    // One element of either list; nothing unless it is a dictionary.
    static std::shared_ptr<RecommandUser> createRecommandUserFromDictionary(const QVariant &element);
};
