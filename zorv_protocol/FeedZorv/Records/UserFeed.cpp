/*
 * Builds one page of a user's feed. The "type" of an item picks the factory that parses it, and
 * the resulting records of different types share one list through their base UserFeedNode.
 */
#include "UserFeed.h"
#include "ZorvServiceCodes.h"

#include "FollowFolder.h"
#include "FollowUser.h"
#include "LikeFile.h"
#include "RecordSupport.h"
#include "UpSaveFile.h"

using namespace AnswerValue;

std::shared_ptr<UserFeed> UserFeed::createUserFeedFromDictionary(const QVariantMap &answer)
{
    // This check makes null mean that the answer has no "data" object, as opposed to a page
    // without items.
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap d = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<UserFeed>();
    r->mFeedIdMin = string(d, QStringLiteral("feedIdMin"));
    r->mFeedIdMax = string(d, QStringLiteral("feedIdMax"));
    r->mFeedCount = int32(d, QStringLiteral("count"));
    r->mRemainedFlag = int32(d, QStringLiteral("remainedFlag"));
    // The explicit return type is required, because the branches return pointers to different
    // types and could not be deduced to one.
    r->mUserFeedList = RecordSupport::listOf(d, QStringLiteral("json"), [](const QVariantMap &item) -> std::shared_ptr<UserFeedNode> {
        switch (int32(item, QStringLiteral("type"))) {
        case ZorvFeedKind::NewFile: return UpSaveFile::createUpSaveFileFromDictionary(item);
        case ZorvFeedKind::NewFollower: return FollowFolder::createFollowFolderFromDictionary(item);
        case ZorvFeedKind::UserFollowed: return FollowUser::createFollowUserFromDictionary(item);
        case ZorvFeedKind::FileLiked: return LikeFile::createLikeFileFromDictionary(item);
        // A kind without a case yields null, so a new record type needs its case here too.
        default: return nullptr;
        }
    }, 20);
    return r;
}
