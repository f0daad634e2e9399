#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The account sign-in answer, completed with the storage quota by the sign-in chain.
struct User {
    QString mSex;
    QString mNickName;
    QString mJumpKey;
    QString mUserId;
    QString mSessionId;
    QString mUserName;
    quint64 mAllSize = 0;
    quint64 mUsedSize = 0;
    QString mNewVersionCode;
    QString mNewVersionDownloadURL;
    qint32 mCurLoginStatus = 0; // 0: the account accepted the sign-in

    // The whole answer; nothing without "data". A refused sign-in carries only its status.
    static std::shared_ptr<User> createUserFromDictionary(const QVariantMap &answer);
};
