/*
 * Turns a sign-in answer into a user record in two stages: the status first, then the account's
 * fields only if that status is 0. The two storage sizes are not read here and keep their default
 * 0.
 */
#include "User.h"

#include "AnswerValue.h"

std::shared_ptr<User> User::createUserFromDictionary(const QVariantMap &answer)
{
    const QVariant dataValue = AnswerValue::get(answer, QStringLiteral("data"));
    if (!AnswerValue::isMap(dataValue))
        return nullptr;
    const QVariantMap data = dataValue.toMap();

    auto user = std::make_shared<User>();
    user->mCurLoginStatus = AnswerValue::int32(data, QStringLiteral("blogresult"));
    // A refused sign-in still returns a record, so callers must test mCurLoginStatus as well as
    // the pointer.
    if (user->mCurLoginStatus != 0)
        return user;

    user->mSex = AnswerValue::string(data, QStringLiteral("sex"));
    user->mNickName = AnswerValue::string(data, QStringLiteral("usernick"));
    user->mJumpKey = AnswerValue::string(data, QStringLiteral("jumpkey"));
    user->mUserId = AnswerValue::string(data, QStringLiteral("userid"));
    user->mSessionId = AnswerValue::string(data, QStringLiteral("sessionid"));
    user->mUserName = AnswerValue::string(data, QStringLiteral("usrname"));
    // "usernewno" is only a fallback: with an empty "usrname" and a "usernewno" of "123", the user
    // name becomes "123".
    if (user->mUserName.isEmpty())
        user->mUserName = AnswerValue::string(data, QStringLiteral("usernewno"));
    user->mNewVersionCode = AnswerValue::string(data, QStringLiteral("newVersion"));
    user->mNewVersionDownloadURL = AnswerValue::url(data, QStringLiteral("downloadUrl"));
    return user;
}
