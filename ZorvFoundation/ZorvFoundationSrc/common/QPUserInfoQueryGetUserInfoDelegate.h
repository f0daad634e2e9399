#pragma once

#include "ZorvObserver.h"

#include <QString>
#include <memory>

struct UserInfo;

// A waiter for one user's record.
class QPUserInfoQueryGetUserInfoDelegate : public virtual ZorvObserver
{
public:
    // code 0 with the record, or -1 and null when none came; userIdString is the id asked for.
    virtual void userInfoQueryManagerGetUserInfoCallback(qint32 code, const QString &userIdString,
                                                         const std::shared_ptr<UserInfo> &userInfo) = 0;
};
