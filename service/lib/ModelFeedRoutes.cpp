/*
 * Answers the read requests behind the feeds, topic tiles and picture walls from the model's
 * in-memory state. The feed handlers walk the activity list from its end, drop what the viewer may
 * not see, and let feedPage cut one page by activity id; the tile and most wall handlers collect
 * nodes and leave paging by page number to ModelRouteSupport. The handlers share one signature
 * (model, request, viewer id), which lets install bind them to paths. One piece of state links two
 * requests: newsFeedXml raises the viewer's mark in newsFeedSeen, and newsFeedCount counts the
 * entries above that mark.
 */
#include "ModelFeedRoutes.h"

#include "ZorvServiceCodes.h"

#include "ModelRouteSupport.h"
#include "ServiceModel.h"

#include <QXmlStreamWriter>

namespace {

using S = ModelRouteSupport;

// Feed entries strictly older than the "feedIdMax" cursor, newest first; "" or absent: from the newest.
QList<const ModelActivity *> feedPage(const QList<const ModelActivity *> &newestFirst, const RecordedRequest &r,
                                      int size, bool *more)
{
    // An empty, absent or non-numeric cursor leaves hasCursor false, so such a request starts from
    // the newest entry instead of failing.
    bool hasCursor = false;
    const qint64 max = r.query.value(QStringLiteral("feedIdMax")).toLongLong(&hasCursor);
    QList<const ModelActivity *> out;
    *more = false;
    for (const ModelActivity *e : newestFirst) {
        // The cursor's own entry is left out, so the lowest id of one page is the cursor for the
        // next. With ids 9, 7, 5, 3 and size 2 the first page is 9, 7; feedIdMax=7 then gives 5,
        // 3.
        if (hasCursor && e->id >= max)
            continue;
        // The size is tested before the append, so "more" is set only when a further matching
        // entry really exists. A page that is exactly full at the end of the list leaves it false.
        if (out.size() == size) {
            *more = true;
            break;
        }
        out << e;
    }
    return out;
}

// News feed: new files in the topics the viewer follows or of the users he follows, and new
// followers of his topics.
QList<const ModelActivity *> newsFeed(const ServiceModel &m, const QString &viewer)
{
    // The cast is only there to reach state(), which is called on a non-const model; nothing is
    // changed here. The returned pointers lead into the activity list, so use them before anything
    // is added to or removed from it.
    const ModelState &s = const_cast<ServiceModel &>(m).state();
    QList<const ModelActivity *> out;
    // Walking backwards gives the newest-first order that feedPage expects, as long as activities
    // are appended in rising id order.
    for (auto it = s.activities.crbegin(); it != s.activities.crend(); ++it) {
        const ModelActivity &a = *it;
        // What the viewer did himself is no news to him.
        if (a.actorId == viewer)
            continue;
        // A node that no longer exists gives nullptr, and both branches below then drop the entry.
        // Callers rely on this when they dereference the node of an entry.
        const ModelNode *n = m.node(a.nodeId);
        // Visibility is judged at the time of the request, not of the upload: an entry disappears
        // when its topic is closed to the viewer and comes back when it opens.
        if (a.type == ZorvFeedKind::NewFile && n && m.canSee(viewer, *n)) {
            const ModelNode *topic = m.node(n->topicId);
            const int status = m.followStatus(viewer, *topic);
            // Two separate reasons to show a file. Following the topic counts only for files the
            // viewer does not own; following the uploader counts everywhere. A file another user
            // puts in the viewer's own topic therefore shows only if the viewer follows that user.
            if ((status >= 11 && n->ownerId != viewer) || s.userFollows.contains({viewer, a.actorId}))
                out << &a;
        } else if (a.type == ZorvFeedKind::NewFollower && n && n->ownerId == viewer) {
            out << &a;
        }
    }
    return out;
}

// Sorts by modification time, latest first, and by the larger id on equal times, which keeps page
// borders steady between requests. Files (time 100, id 4), (100, id 9) and (120, id 2) come out as
// 2, 9, 4.
void newestFirst(QList<const ModelNode *> &files)
{
    std::stable_sort(files.begin(), files.end(), [](const ModelNode *a, const ModelNode *b) {
        return a->modified > b->modified || (a->modified == b->modified && a->id > b->id);
    });
}

// Counts and the news feed.

StandInReply newsFeedCount(ServiceModel &m, const RecordedRequest &, const QString &viewer)
{
    // A viewer who has not fetched the feed yet has no mark and gets 0 here, without an entry
    // being created. With mark 7 and feed ids 9, 8, 7 the count is 2.
    const qint64 seen = m.state().newsFeedSeen.value(viewer, 0);
    int count = 0;
    for (const ModelActivity *a : newsFeed(m, viewer))
        if (a->id > seen)
            ++count;
    return ServiceModel::answer(0, QVariantMap{{"_count", count}});
}

// Replies in XML, with the result code in the root's retCode attribute, for refusals too.
// QXmlStreamWriter accepts attributes only straight after their start element, so all of an
// element's attributes must be written before its first child.
StandInReply newsFeedXml(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // An absent or empty userId stands for the viewer himself; another user's id is refused below
    // with the same code as a missing session.
    QString owner = r.query.value(QStringLiteral("userId"));
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("feedlist"));
    if (viewer.isNull() || (!owner.isEmpty() && owner != viewer)) {
        // Only one's own news feed.
        w.writeAttribute(QStringLiteral("retCode"), QString::number(ServiceModel::kSessionError));
        w.writeEndElement();
        w.writeEndDocument();
        return StandInReply::raw(out, "text/xml; charset=utf-8");
    }
    bool more = false;
    const QList<const ModelActivity *> entries =
        feedPage(newsFeed(m, viewer), r, ServiceModel::kFeedPageSize, &more);
    // The reference creates a mark of 0 on the first visit. One number stands for all ids up to
    // it, so a page with ids 12 and 10 moves a mark of 5 to 12; qMax keeps it from falling when
    // the client pages back to older entries.
    qint64 &seen = m.state().newsFeedSeen[viewer];
    for (const ModelActivity *a : entries)
        seen = qMax(seen, a->id);
    w.writeAttribute(QStringLiteral("retCode"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("count"), QString::number(entries.size()));
    // "min" is what the client sends back as feedIdMax to get the next page. An empty page has no
    // ids, so both limits are empty strings.
    w.writeAttribute(QStringLiteral("min"), entries.isEmpty() ? QString() : QString::number(entries.last()->id));
    w.writeAttribute(QStringLiteral("max"), entries.isEmpty() ? QString() : QString::number(entries.first()->id));
    w.writeAttribute(QStringLiteral("remaindFlag"), more ? QStringLiteral("1") : QStringLiteral("0"));
    for (const ModelActivity *a : entries) {
        const ModelNode *n = m.node(a->nodeId);
        const ModelNode *topic = n ? m.node(n->topicId) : nullptr;
        w.writeStartElement(QStringLiteral("feed"));
        w.writeAttribute(QStringLiteral("id"), QString::number(a->id));
        w.writeAttribute(QStringLiteral("operator"), a->actorId);
        // The operator is who acted and userid is who owns the node; they differ when somebody
        // uploads into another user's topic.
        w.writeAttribute(QStringLiteral("userid"), n ? n->ownerId : QString());
        // This nodeid is the topic's. The file's own id goes into the nodeid of the content
        // element below.
        w.writeAttribute(QStringLiteral("nodeid"), topic ? QString::number(topic->id) : QString());
        w.writeAttribute(QStringLiteral("timestamp"), QString::number(a->at));
        w.writeAttribute(QStringLiteral("type"), QString::number(a->type));
        w.writeStartElement(QStringLiteral("content"));
        if (a->type == ZorvFeedKind::NewFile && n) {
            const ModelNode *parent = m.node(n->parentId);
            w.writeAttribute(QStringLiteral("nodeid"), QString::number(n->id));
            w.writeAttribute(QStringLiteral("name"), n->name);
            w.writeAttribute(QStringLiteral("desc"), n->desc);
            w.writeAttribute(QStringLiteral("size"), QString::number(n->bytes.size()));
            w.writeAttribute(QStringLiteral("follow_status"), QString::number(m.followStatus(viewer, *topic)));
            w.writeAttribute(QStringLiteral("dir_name"), parent ? parent->name : QString());
            w.writeAttribute(QStringLiteral("thumb"), m.thumbUrl(*n));
        } else if (topic) {
            // A follower entry describes the topic and who followed it. The status is written as a
            // constant here, while a file entry looks up the viewer's own status.
            w.writeAttribute(QStringLiteral("name"), topic->name);
            w.writeAttribute(QStringLiteral("follower"), a->actorId);
            w.writeAttribute(QStringLiteral("follow_status"), QStringLiteral("11"));
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return StandInReply::raw(out, "text/xml; charset=utf-8");
}

// The user feed.

QVariantMap userFeedItem(const ServiceModel &m, const ModelActivity &a, const QString &viewer)
{
    // These fields are common to all types; the switch adds the rest, so a reader has to look at
    // "type" first. User ids go out as numbers and node ids as text.
    QVariantMap item{{"type", a.type}, {"feedId", a.id}, {"time", ServiceModel::timeText(a.at)}};
    const ModelNode *n = m.node(a.nodeId);
    const ModelNode *topic = n ? m.node(n->topicId) : nullptr;
    // Dereferences topic without a test, so it may be called only for types whose node userFeed
    // has already found. UserFollowed has no such check and must not use it.
    auto putTopic = [&] {
        item.insert("nodeUserId", topic->ownerId.toLongLong());
        item.insert("nodeUserNickname", m.nickName(topic->ownerId));
        item.insert("nodeId", QString::number(topic->id));
        item.insert("nodeName", topic->name);
        // The short name is the first ten UTF-16 units, or the whole name if it is shorter:
        // "abcdefghijkl" becomes "abcdefghij".
        item.insert("shortNodeName", topic->name.left(10));
    };
    switch (a.type) {
    case ZorvFeedKind::NewFile:
        putTopic();
        item.insert("userId", a.actorId.toLongLong());
        item.insert("nickname", m.nickName(a.actorId));
        item.insert("operationType", a.operationType);
        // For a file saved from another topic these three fields name its source. An empty user id
        // becomes 0 and a topic id of 0 becomes an empty string.
        item.insert("fromThemeUserId", n->fromUserId.toLongLong());
        item.insert("fromThemeNodeId", n->fromTopicId ? QString::number(n->fromTopicId) : QString());
        item.insert("fromThemeNodeName", n->fromTopicName);
        // The list holds a single file and the count is fixed at 1: uploads are not grouped, so
        // five uploads make five feed entries.
        item.insert("list", QVariantList{QVariantMap{{"fileNodeId", QString::number(n->id)},
                                                     {"fileName", n->name},
                                                     {"desc", n->desc},
                                                     {"size", QString::number(n->bytes.size())},
                                                     {"count", 1},
                                                     {"image", m.thumbUrl(*n)},
                                                     {"from", n->uploadFrom},
                                                     {"thumbW", n->width},
                                                     {"thumbH", n->height}}});
        break;
    case ZorvFeedKind::NewFollower:
        putTopic();
        // The follower stands only inside the list; unlike the other types, this one has no userId
        // at the top level.
        item.insert("list", QVariantList{QVariantMap{{"userId", a.actorId.toLongLong()},
                                                     {"nickname", m.nickName(a.actorId)},
                                                     {"username", m.userName(a.actorId)}}});
        break;
    case ZorvFeedKind::UserFollowed:
        item.insert("userId", a.actorId.toLongLong());
        item.insert("nickname", m.nickName(a.actorId));
        // There is no topic here: the nodeUser fields carry the user who was followed.
        item.insert("nodeUserId", a.targetUserId.toLongLong());
        item.insert("nodeUserNickname", m.nickName(a.targetUserId));
        break;
    case ZorvFeedKind::FileLiked:
        putTopic();
        item.insert("fileNodeId", QString::number(n->id));
        item.insert("fileName", n->name);
        item.insert("userId", a.actorId.toLongLong());
        item.insert("nickname", m.nickName(a.actorId));
        // Has to come after putTopic: it replaces the topic owner's id, set there under the same
        // key, with the file owner's.
        item.insert("nodeUserId", n->ownerId.toLongLong());
        item.insert("desc", n->desc);
        item.insert("thumb", m.thumbUrl(*n));
        item.insert("thumbW", n->width);
        item.insert("thumbH", n->height);
        break;
    }
    Q_UNUSED(viewer);
    return item;
}

// Lists what the user named in the request did, reduced to what the viewer may see. The two may be
// different people.
StandInReply userFeed(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    const bool onlyUploads = r.query.value(QStringLiteral("onlyUpFile")) == QLatin1String("1");
    QList<const ModelActivity *> mine;
    const ModelState &s = m.state();
    for (auto it = s.activities.crbegin(); it != s.activities.crend(); ++it) {
        const ModelActivity &a = *it;
        if (a.actorId != user || (onlyUploads && a.type != ZorvFeedKind::NewFile))
            continue;
        const ModelNode *n = m.node(a.nodeId);
        // Following a user involves no node, so there the followed user must still exist; all
        // other types need a node that exists and is visible. userFeedItem depends on this test,
        // since it dereferences the node unchecked.
        if (a.type == ZorvFeedKind::UserFollowed ? !m.isUser(a.targetUserId) : (!n || !m.canSee(viewer, *n)))
            continue;
        mine << &a;
    }
    bool more = false;
    const QList<const ModelActivity *> entries =
        feedPage(mine, r, ServiceModel::kFeedPageSize, &more);
    QVariantList items;
    for (const ModelActivity *a : entries)
        items << userFeedItem(m, *a, viewer);
    // The count is that of this page, not of the whole feed. feedIdMin is the value to send as
    // feedIdMax for the next page.
    return ServiceModel::answer(
        0, QVariantMap{{"json", items},
                       {"count", qsizetype(items.size())},
                       {"feedIdMin", entries.isEmpty() ? QString() : QString::number(entries.last()->id)},
                       {"feedIdMax", entries.isEmpty() ? QString() : QString::number(entries.first()->id)},
                       {"remainedFlag", more ? 1 : 0}});
}

// Topic tiles.

StandInReply userTiles(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    QList<const ModelNode *> topics;
    for (const ModelNode *t : m.topicsOf(r.query.value(QStringLiteral("ownerUserId"))))
        if (m.listed(viewer, *t))
            topics << t;
    // All topics go out as one page whose size is their number. qMax keeps the page size at 1 or
    // more when the user has no listed topics.
    return S::tiles(m, viewer, topics, 1, qMax<int>(1, int(topics.size())));
}

StandInReply followingTiles(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    QList<const ModelNode *> topics;
    for (const ModelMember &mm : m.state().members) {
        const ModelNode *t = m.node(mm.topicId);
        // Only members with status exactly 11 count here, so a user's memberships with another
        // status give no tile. A record whose topic is gone is skipped.
        if (mm.userId == user && mm.status == 11 && t && m.listed(viewer, *t))
            topics << t;
    }
    return S::tiles(m, viewer, topics, S::pageArg(r), S::pageSizeArg(r));
}

StandInReply recommendTiles(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    QList<const ModelNode *> topics;
    for (const ModelNode &n : m.state().nodes) {
        // A parentId of 0 marks a topic, so folders and files drop out here, as do the user's own
        // topics and those that are neither public nor curated.
        if (n.parentId != 0 || n.ownerId == user || (n.dirStatus != ZorvTopicAccess::Public && n.dirStatus != ZorvTopicAccess::Curated))
            continue;
        bool follows = false;
        // A membership record of whatever status rules the topic out, which is wider than the test
        // for status 11 in followingTiles.
        for (const ModelMember &mm : m.state().members)
            follows = follows || (mm.userId == user && mm.topicId == n.id);
        if (!follows)
            topics << &n;
    }
    return S::tiles(m, viewer, topics, S::pageArg(r), S::pageSizeArg(r));
}

// Picture walls.

StandInReply wallByUser(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    QList<const ModelNode *> files;
    for (const ModelNode *t : m.topicsOf(r.query.value(QStringLiteral("userId"))))
        if (m.canSee(viewer, *t))
            files << m.filesUnder(t->id);
    // The files were collected topic by topic, so one sort across all of them is needed before a
    // page is cut.
    newestFirst(files);
    return S::wall(m, viewer, files, S::pageArg(r));
}

StandInReply wallByTopic(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = m.nodeByRef(r.query.value(QStringLiteral("node")));
    // A reference to a folder or file inside a topic counts as not found: this wall is for whole
    // topics.
    if (!topic || topic->parentId != 0)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.canSee(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    return S::wall(m, viewer, m.filesUnder(topic->id), S::pageArg(r));
}

StandInReply wallLikes(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    QList<const ModelNode *> files;
    const ModelState &s = m.state();
    // Newest like first.
    for (auto it = s.activities.crbegin(); it != s.activities.crend(); ++it) {
        const ModelNode *n = m.node(it->nodeId);
        // The activity gives the order, while the likes set tells whether the like still stands. A
        // file with several matching activities keeps one place, that of the newest.
        if (it->type == 601 && it->actorId == user && n && s.likes.contains({user, n->id}) && m.canSee(viewer, *n)
            && !files.contains(n))
            files << n;
    }
    return S::wall(m, viewer, files, S::pageArg(r));
}

StandInReply wallNewsFeed(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    QList<const ModelActivity *> files;
    // Follower entries are taken out before paging, so they neither use up places on the page nor
    // set "more". Unlike newsFeedXml, this leaves the viewer's mark alone, so looking at the wall
    // does not lower the count.
    for (const ModelActivity *a : newsFeed(m, viewer))
        if (a->type == ZorvFeedKind::NewFile)
            files << a;
    bool more = false;
    const QList<const ModelActivity *> entries =
        feedPage(files, r, ServiceModel::kWallPageSize, &more);
    QVariantList nodes;
    // The node can be dereferenced because newsFeed has already dropped new-file entries without
    // one.
    for (const ModelActivity *a : entries)
        nodes << m.wallFileJson(*m.node(a->nodeId), viewer);
    return ServiceModel::answer(
        0, QVariantMap{{"nodes", nodes},
                       {"feedIdMin", entries.isEmpty() ? QString() : QString::number(entries.last()->id)},
                       {"feedIdMax", entries.isEmpty() ? QString() : QString::number(entries.first()->id)},
                       {"remainedFlag", more ? 1 : 0},
                       {"isNodesFilted", 0}});
}

} // namespace

// Binds the paths to the handlers above; what the paths call a theme is a topic in the code.
// getNewsFeed is registered with false and tests for a null viewer itself, which keeps that
// refusal in XML like its other replies.
void ModelFeedRoutes::install(ServiceModel &model, StandInServer &server)
{
    S::route(model, server, QStringLiteral("/feed/getNewsFeedCount"), newsFeedCount, true);
    S::route(model, server, QStringLiteral("/feed/getNewsFeed"), newsFeedXml, false);
    S::route(model, server, QStringLiteral("/feed/getUserFeed"), userFeed, false);
    S::route(model, server, QStringLiteral("/styleZorv/getUserFolderStyleZorvs"), userTiles, false);
    S::route(model, server, QStringLiteral("/styleZorv/getFollowingFolderStyleZorvs"), followingTiles, false);
    S::route(model, server, QStringLiteral("/styleZorv/getRecommendFolderStyleZorvs"), recommendTiles, false);
    S::route(model, server, QStringLiteral("/waterfall/listByUser"), wallByUser, false);
    S::route(model, server, QStringLiteral("/waterfall/listByTheme"), wallByTopic, false);
    S::route(model, server, QStringLiteral("/waterfall/like"), wallLikes, false);
    S::route(model, server, QStringLiteral("/waterfall/newsFeed"), wallNewsFeed, true);
}
