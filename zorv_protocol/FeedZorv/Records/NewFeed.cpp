/*
 * Turns one feed dictionary into an entry with typed content objects. The entry's own fields are
 * read first, because its type selects the class built for each content element and an invitation
 * may rewrite the entry's operator. Content of an unknown type is dropped, but the entry itself is
 * kept.
 */
#include "NewFeed.h"
#include "ZorvServiceCodes.h"

#include "ChangeFollowStatusFeedContent.h"
#include "NewFileFeedContent.h"
#include "NewFollowerFeedContent.h"
#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<NewFeed> NewFeed::createNewFeedFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<NewFeed>();
    r->mFeedId = RecordSupport::llu(d, QStringLiteral("id"));
    r->mFeedOperator = string(d, QStringLiteral("operator"));
    r->mFeedUserId = string(d, QStringLiteral("userid"));
    r->mFeedNodeId = string(d, QStringLiteral("nodeid"));
    r->mTime = RecordSupport::date(d, QStringLiteral("timestamp"));
    r->mFeedType = int32(d, QStringLiteral("type"));
    const QVariant content = get(d, QStringLiteral("content"));
    // Content may be a list or a single object; a single value is wrapped so that one loop serves
    // both. A missing value becomes one element that the dictionary check skips.
    const QVariantList items = isList(content) ? content.toList() : QVariantList{content};
    for (const QVariant &item : items) {
        if (!isMap(item))
            continue;
        // The type and user id must be set by now, since the call reads both. The raw pointer is
        // used only during the call.
        if (auto c = createFeedContentFromDictionary(item.toMap(), r->mFeedType, r.get()))
            r->mContent.append(c);
    }
    return r;
}

// Builds the content object for the given type, or null for an empty dictionary or another type. A
// null feed is allowed: the content is still built, and only the operator update is left out.
std::shared_ptr<FeedContent> NewFeed::createFeedContentFromDictionary(const QVariantMap &d, qint32 contentType, NewFeed *feed)
{
    if (d.isEmpty())
        return nullptr;
    switch (contentType) {
    case ZorvFeedKind::FollowStatusChanged: {
        auto c = std::make_shared<ChangeFollowStatusFeedContent>();
        c->mName = string(d, QStringLiteral("name"));
        c->mFollowStatus = int32(d, QStringLiteral("follow_status"));
        c->mOldStatus = int32(d, QStringLiteral("old_status"));
        return c;
    }
    case ZorvFeedKind::NewFile: {
        auto c = std::make_shared<NewFileFeedContent>();
        c->mNodeId = string(d, QStringLiteral("nodeid"));
        c->mName = string(d, QStringLiteral("name"));
        c->mDesc = string(d, QStringLiteral("desc"));
        c->mSize = uint64(d, QStringLiteral("size"));
        c->mFollowStatus = int32(d, QStringLiteral("follow_status"));
        c->mDirName = string(d, QStringLiteral("dir_name"));
        c->mThumb = url(d, QStringLiteral("thumb"));
        return c;
    }
    case ZorvFeedKind::Invitation:
        if (feed) {
            const QString invitor = string(d, QStringLiteral("invitor"));
            // The inviting user replaces the operator read earlier; without one, the entry's user
            // id is used. With several content elements the last one decides.
            feed->mFeedOperator = invitor.isNull() ? feed->mFeedUserId : invitor;
        }
        // An invitation carries the same content fields as a new follower, so it shares the code
        // below.
        [[fallthrough]];
    case ZorvFeedKind::NewFollower: {
        auto c = std::make_shared<NewFollowerFeedContent>();
        c->mName = string(d, QStringLiteral("name"));
        c->mFollowStatus = int32(d, QStringLiteral("follow_status"));
        c->mFollower = string(d, QStringLiteral("follower"));
        return c;
    }
    default:
        return nullptr;
    }
}
