/*
 * Builds one recommended user from a loosely typed list element. It takes a variant and not a
 * dictionary, so the type check happens here.
 */
#include "RecommandUser.h"

#include "AnswerValue.h"

std::shared_ptr<RecommandUser> RecommandUser::createRecommandUserFromDictionary(const QVariant &element)
{
    if (!AnswerValue::isMap(element))
        return nullptr;
    const QVariantMap e = element.toMap();
    auto user = std::make_shared<RecommandUser>();
    user->mUserId = AnswerValue::string(e, QStringLiteral("userid"));
    user->mUserName = AnswerValue::string(e, QStringLiteral("username"));
    // The similarity is read as a real number and narrowed to float, so some precision can be
    // lost.
    user->mSimilarity = float(AnswerValue::real(e, QStringLiteral("similarity")));
    user->mNickName = AnswerValue::string(e, QStringLiteral("nickname"));
    return user;
}
