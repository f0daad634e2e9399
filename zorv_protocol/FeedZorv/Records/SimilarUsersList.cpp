/*
 * Splits a recommendation answer into two user lists, both read from its "data" object by the same
 * helper.
 */
#include "SimilarUsersList.h"

#include "AnswerValue.h"

namespace {

// Collects the users under one key in answer order. Elements whose factory returns null are
// skipped, so the result holds no null pointers. The 10 only reserves capacity; longer lists are
// kept whole.
QList<std::shared_ptr<RecommandUser>> users(const QVariantMap &data, const QString &key)
{
    QList<std::shared_ptr<RecommandUser>> out;
    out.reserve(10);
    for (const QVariant &element : AnswerValue::list(data, key)) {
        if (auto user = RecommandUser::createRecommandUserFromDictionary(element))
            out.append(std::move(user));
    }
    return out;
}

} // namespace

std::shared_ptr<SimilarUsersList> SimilarUsersList::createSimilarUsersListFromDictionary(const QVariantMap &answer)
{
    const QVariant dataValue = AnswerValue::get(answer, QStringLiteral("data"));
    if (!AnswerValue::isMap(dataValue))
        return nullptr;
    const QVariantMap data = dataValue.toMap();
    auto list = std::make_shared<SimilarUsersList>();
    list->mSimilarUsers = users(data, QStringLiteral("similarUsers"));
    list->mHotUsers = users(data, QStringLiteral("hotUsers"));
    return list;
}
