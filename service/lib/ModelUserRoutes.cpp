/*
 * Answers requests about people and what they do with each other's content: profiles, similarity,
 * comments, messages, topic applications and fans. install binds paths to handlers through
 * S::route; a handler works on the ModelState that state() hands out and returns an answer, or raw
 * bytes for a portrait. The handlers meet in that state: apply stores an application and a
 * message, the message requests show or delete it, and agree turns the application into a
 * membership. Handlers bound with true use the viewer's id without testing it for emptiness. Paged
 * lists are gathered in full before they are cut, so their totals cover every match.
 */
#include "ModelUserRoutes.h"

#include "ModelRouteSupport.h"
#include "ModelSamples.h"
#include "ServiceModel.h"

namespace {

using S = ModelRouteSupport;

// Users.

StandInReply getUserInfo(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    QVariantList list;
    for (const QString &id : r.query.value(QStringLiteral("userIds")).split(u',', Qt::SkipEmptyParts)) {
        if (!m.isUser(id))
            continue;
        list << QVariantMap{{"userId", id.toLongLong()}, {"username", m.userName(id)}, {"nickname", m.nickName(id)}};
    }
    return ServiceModel::answer(0, QVariantMap{{"infoList", list}});
}

// Counts the entries of userFollows whose key names the user second; the key is (follower,
// followee). The const_cast is there to reach state() from a const model, and only const iterators
// are used on it, so nothing changes. Each call walks the whole table.
int fansOf(const ServiceModel &m, const QString &user)
{
    int n = 0;
    for (auto it = const_cast<ServiceModel &>(m).state().userFollows.cbegin();
         it != const_cast<ServiceModel &>(m).state().userFollows.cend(); ++it)
        if (it.key().second == user)
            ++n;
    return n;
}

StandInReply getBasicInfo(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    if (!m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    const ModelState &s = m.state();
    int following = 0, likes = 0, themes = 0;
    // Only status 11 counts as following; the status 21 that agree and apply hand out does not.
    for (const ModelMember &mm : s.members)
        if (mm.userId == user && mm.status == 11)
            ++following;
    for (const auto &l : s.likes)
        if (l.first == user)
            ++likes;
    // The count depends on who asks: topics that listed hides from the viewer are left out.
    for (const ModelNode *t : m.topicsOf(user))
        if (m.listed(viewer, *t))
            ++themes;
    const QVariantMap extra = s.userExtras.value(user);
    QVariantMap data{{"nickname", m.nickName(user)},
                     {"username", m.userName(user)},
                     {"isVip", extra.value(QStringLiteral("vip"), 0).toInt()},
                     {"vipLevel", extra.value(QStringLiteral("vipLevel"), 0).toInt()},
                     {"followingCount", following},
                     {"followerCount", fansOf(m, user)},
                     {"likeCount", likes},
                     {"themeCount", themes}};
    // Storage figures go to the account's own user only. The account can be dereferenced without a
    // test, because isUser has already confirmed it above.
    if (!viewer.isNull() && viewer == user) {
        const auto a = m.accounts().account(user);
        data.insert(QStringLiteral("storageInfo"),
                    QVariantMap{{"maxStorage", qint64(a->maxStorage)},
                                {"usedStorage", qint64(a->usedStorage)},
                                {"authentication", 1}});
    }
    return ServiceModel::answer(0, data);
}

// Ranks the other accounts in two ways: by shared interests and by number of fans. A user with no
// likes and no memberships gets an empty similarUsers, but still the full hotUsers.
StandInReply getSimilarityUser(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    const ModelState &s = m.state();
    // Interests: the files liked and the topics followed.
    auto interests = [&s](const QString &u) {
        // File and topic ids can share one set because both are keys of the same node table.
        // Memberships count here whatever their status.
        QSet<qint64> out;
        for (const auto &l : s.likes)
            if (l.first == u)
                out.insert(l.second);
        for (const ModelMember &mm : s.members)
            if (mm.userId == u)
                out.insert(mm.topicId);
        return out;
    };
    const QSet<qint64> mine = interests(user);
    QList<QPair<double, QString>> similar;
    QList<QPair<int, QString>> hot;
    for (const AccountModel::Account &a : m.accounts().accounts()) {
        if (a.userId == user)
            continue;
        const QSet<qint64> theirs = interests(a.userId);
        // intersect and unite change the set they are called on, hence the copies of mine. The
        // score is the shared ids over all distinct ids: {1,2,3} against {2,3,4,5} shares 2 of 5,
        // which gives 0.4. Accounts sharing nothing are not added, which also rules out a division
        // by zero when both sets are empty.
        const qsizetype shared = QSet<qint64>(mine).intersect(theirs).size();
        const qsizetype all = QSet<qint64>(mine).unite(theirs).size();
        if (shared > 0)
            similar << qMakePair(double(shared) / double(all), a.userId);
        hot << qMakePair(fansOf(m, a.userId), a.userId);
    }
    std::sort(similar.begin(), similar.end(), [](auto &a, auto &b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    std::sort(hot.begin(), hot.end(), [](auto &a, auto &b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    auto entry = [&m](const QString &id, double similarity) {
        return QVariantMap{{"userid", id}, {"username", m.userName(id)}, {"nickname", m.nickName(id)},
                           {"similarity", similarity}};
    };
    QVariantList similarList, hotList;
    for (const auto &p : similar)
        similarList << entry(p.second, p.first);
    for (const auto &p : hot)
        hotList << entry(p.second, 0.0);
    return ServiceModel::answer(0, QVariantMap{{"similarUsers", similarList}, {"hotUsers", hotList}});
}

// The client's version comes from a cookie, not from the query. A missing version, no configured
// latest version, or a version equal to or above it is answered with plain 0; only an older client
// gets the download data.
StandInReply upgradeCheck(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    const ModelState &s = m.state();
    const QString version = r.cookies.value(QStringLiteral("clientversion"));
    if (s.latestVersion.isEmpty() || version.isEmpty() || AccountModel::compareVersions(version, s.latestVersion) >= 0)
        return ServiceModel::answer(0);
    return ServiceModel::answer(AccountModel::kNewerVersion,
                                QVariantMap{{"newVersion", s.latestVersion}, {"downloadUrl", s.upgradeUrl},
                                            {"info", s.upgradeInfo}});
}

// Comments.

StandInReply addComment(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    StandInReply refusal;
    const ModelNode *n = S::seenNode(m, r, viewer, false, &refusal);
    if (!n)
        return refusal;
    const QString text = r.query.value(QStringLiteral("comment")).trimmed();
    if (text.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    // A reply to an unknown user is kept as an ordinary comment: "0" is what commentJson takes as
    // no reply.
    QString replyTo = r.query.value(QStringLiteral("replyTo"));
    if (replyTo.isEmpty() || !m.isUser(replyTo))
        replyTo = QStringLiteral("0");
    ModelState &s = m.state();
    // The interval is kept per viewer and node: user 7 on node 42 has the key "7:42" and may
    // comment on another node straight away. The time is stored only for an accepted comment, so a
    // refused one does not lengthen the wait.
    const QString key = viewer + u':' + QString::number(n->id);
    const qint64 nowMs = ServiceModel::nowMs();
    if (s.lastComment.contains(key) && nowMs - s.lastComment.value(key) < ServiceModel::kCommentIntervalMs)
        return ServiceModel::answer(ServiceModel::kTooFast);
    s.lastComment.insert(key, nowMs);
    s.comments << ModelComment{m.newId(), n->id, viewer, replyTo, text, ServiceModel::now()};
    return ServiceModel::answer(0);
}

StandInReply getCommentList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    StandInReply refusal;
    const ModelNode *n = S::seenNode(m, r, viewer, false, &refusal);
    if (!n)
        return refusal;
    // Comments are appended as they come, so the reverse walk gives the newest first. The pointers
    // lead into s.comments and hold only as long as that list is not changed, which nothing in
    // this handler does.
    QList<const ModelComment *> all;
    const ModelState &s = m.state();
    for (auto it = s.comments.crbegin(); it != s.comments.crend(); ++it)
        if (it->nodeId == n->id)
            all << &*it;
    const int page = S::pageArg(r);
    QVariantList list;
    for (const ModelComment *c : S::pageOf(all, page, ServiceModel::kCommentPageSize))
        list << m.commentJson(*c);
    return ServiceModel::answer(0, QVariantMap{{"commentList", list},
                                               {"totalComment", qsizetype(all.size())},
                                               {"pageNo", page},
                                               {"pageNum", S::pageCount(all.size(), ServiceModel::kCommentPageSize)}});
}

// Gives one entry per reference in the order asked, with the reference repeated as sent. An
// unknown node and one the viewer may not see both count 0, the same as a node without comments.
StandInReply getCommentCounts(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    QVariantList out;
    for (const QString &ref : r.query.value(QStringLiteral("nodes")).split(u',', Qt::SkipEmptyParts)) {
        const ModelNode *n = m.nodeByRef(ref);
        int count = 0;
        if (n && m.canSee(viewer, *n))
            for (const ModelComment &c : m.state().comments)
                if (c.nodeId == n->id)
                    ++count;
        out << QVariantMap{{"node", ref}, {"count", count}};
    }
    return ServiceModel::answer(0, out);
}

// Messages and access applications.

QVariantMap messageJson(const ServiceModel &m, const ModelMessage &msg)
{
    // The topic may have been deleted since the message was written, as removeNode leaves messages
    // alone; the name is then empty.
    const ModelNode *t = m.node(msg.topicId);
    return {{"msgId", QString::number(msg.id)},
            {"msgType", msg.type},
            {"operator", msg.operatorId.toLongLong()},
            {"nickname", m.nickName(msg.operatorId)},
            {"nodeId", QString::number(msg.topicId)},
            {"nodeName", t ? t->name : QString()},
            {"reason", msg.reason},
            {"ts", ServiceModel::timeText(msg.at)}};
}

// Reading changes the state: the messages on the returned page are marked read and drop out of
// getMessageCount, while those on other pages keep their mark. That is why the list holds
// non-const pointers. A filter that is absent or no number becomes 0 and lets every type through.
StandInReply getMessageList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const int page = S::pageArg(r);
    const int size = S::pageSizeArg(r);
    const int filter = r.query.value(QStringLiteral("filter")).toInt();
    QList<ModelMessage *> mine;
    ModelState &s = m.state();
    for (auto it = s.messages.rbegin(); it != s.messages.rend(); ++it)
        if (it->toUserId == viewer && (filter == 0 || it->type == filter))
            mine << &*it;
    QVariantList list;
    for (ModelMessage *msg : S::pageOf(mine, page, size)) {
        msg->read = true;
        list << messageJson(m, *msg);
    }
    return ServiceModel::answer(0, QVariantMap{{"msg", list},
                                               {"totalNum", qsizetype(mine.size())},
                                               {"totalPage", S::pageCount(mine.size(), size)},
                                               {"pageNo", page},
                                               {"pagesize", size}});
}

// Counts unread messages of types 1, 2 and 4 only; an unread message of another type still appears
// in getMessageList without raising this number.
StandInReply getMessageCount(ServiceModel &m, const RecordedRequest &, const QString &viewer)
{
    int unread = 0;
    for (const ModelMessage &msg : m.state().messages)
        if (msg.toUserId == viewer && !msg.read && (msg.type == 1 || msg.type == 2 || msg.type == 4))
            ++unread;
    return ServiceModel::answer(0, QVariantMap{{"count", unread}});
}

StandInReply deleteMessages(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QStringList ids = r.query.value(QStringLiteral("msgIds")).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    // Only the viewer's own messages go; naming none of them is not found.
    const qsizetype removed = m.state().messages.removeIf([&](const ModelMessage &msg) {
        return msg.toUserId == viewer && ids.contains(QString::number(msg.id));
    });
    return ServiceModel::answer(removed > 0 ? 0 : ServiceModel::kNotFound);
}

// Lets the topic's owner accept an application. In one request it removes the pending pair, adds
// the membership, drops the owner's notice and tells the applicant.
StandInReply agree(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = m.nodeByRef(r.query.value(QStringLiteral("node")));
    const QString applicant = r.query.value(QStringLiteral("applyUserIds"));
    if (!topic || topic->parentId != 0)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.isOwner(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    ModelState &s = m.state();
    // remove doubles as the test that this user really applied. A second agree finds the pair gone
    // and is refused, so it adds no second membership or message.
    if (!s.applications.remove({applicant, topic->id}))
        return ServiceModel::answer(ServiceModel::kNotFound);
    s.members << ModelMember{applicant, topic->id, 21, ServiceModel::now()};
    const qint64 topicId = topic->id;
    s.messages.removeIf([&](const ModelMessage &msg) {
        return msg.toUserId == viewer && msg.type == 1 && msg.operatorId == applicant && msg.topicId == topicId;
    });
    s.messages << ModelMessage{m.newId(), applicant, 2, viewer, topicId, QString(), ServiceModel::now(), false};
    return ServiceModel::answer(0);
}

// What the request does depends on the topic's dirStatus: 4 checks an answer and admits at once, 3
// and 5 record an application that agree later settles, and other values are refused.
StandInReply apply(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = m.nodeByRef(r.query.value(QStringLiteral("node")));
    if (!topic || topic->parentId != 0)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (m.isOwner(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kApplyOwnTopic);
    // canSee is true only for an access value of 1. A pending application has the value 2, so a
    // repeated request gets past this line; the contains test further down then keeps the owner
    // from getting a second message.
    if (m.canSee(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kApplyNotNeeded);
    ModelState &s = m.state();
    switch (topic->dirStatus) {
    case 4: {
        const QString given = r.query.value(QStringLiteral("answer")).trimmed();
        // An empty answer is refused before the comparison, so a topic with no stored answer
        // cannot be entered by leaving it blank. Case and outer spaces do not matter: " Blue "
        // matches "blue".
        if (given.isEmpty() || given.compare(topic->answer.trimmed(), Qt::CaseInsensitive) != 0)
            return ServiceModel::answer(ServiceModel::kApplyWrongAnswer);
        s.members << ModelMember{viewer, topic->id, 21, ServiceModel::now()};
        return ServiceModel::answer(ServiceModel::kApplyAccepted);
    }
    case 3:
    case 5:
        if (!s.applications.contains({viewer, topic->id})) {
            s.applications.insert({viewer, topic->id});
            s.messages << ModelMessage{m.newId(), topic->ownerId, 1, viewer, topic->id, QString(), ServiceModel::now(),
                                       false};
        }
        return ServiceModel::answer(0);
    default:
        return ServiceModel::answer(ServiceModel::kNoRight);
    }
}

// Fans.

StandInReply getFans(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    const int page = S::pageArg(r);
    const int size = S::pageSizeArg(r, QStringLiteral("pageSize"));
    QList<QPair<qint64, QString>> fans;
    const ModelState &s = m.state();
    for (auto it = s.userFollows.cbegin(); it != s.userFollows.cend(); ++it)
        if (it.key().second == user)
            fans << qMakePair(it.value(), it.key().first);
    std::sort(fans.begin(), fans.end(), [](auto &a, auto &b) { return a.first > b.first; });
    QVariantList list;
    for (const auto &entry : S::pageOf(fans, page, size)) {
        const QString fan = entry.second;
        QVariantList following;
        // The topics this fan follows, limited to those the viewer may see listed. The null check
        // is needed because removeNode leaves memberships of a deleted topic in place.
        for (const ModelMember &mm : s.members) {
            const ModelNode *t = m.node(mm.topicId);
            if (mm.userId == fan && mm.status == 11 && t && m.listed(viewer, *t))
                following << QVariantMap{{"userId", t->ownerId}, {"nodeId", QString::number(t->id)}, {"nodeName", t->name}};
        }
        list << QVariantMap{{"userId", fan}, {"nickname", m.nickName(fan)}, {"username", m.userName(fan)},
                            {"followingList", following}};
    }
    return ServiceModel::answer(0, QVariantMap{{"page", list},
                                               {"pageNo", page},
                                               {"pageNum", S::pageCount(fans.size(), size)},
                                               {"totalNum", qsizetype(fans.size())}});
}

// Serves both follow and unfollow. Repeating either changes nothing: a second follow keeps the
// first time and adds no activity, and an unfollow without a follow just answers 0.
StandInReply followUser(ServiceModel &m, const RecordedRequest &r, const QString &viewer, bool on)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    if (!m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Following oneself is reported in the inner resultCode while rtn stays 0, unlike the unknown
    // user above, which is refused in rtn itself.
    if (user == viewer)
        return ServiceModel::answer(0, QVariantMap{{"resultCode", ServiceModel::kBadRequest}});
    ModelState &s = m.state();
    const QPair<QString, QString> key{viewer, user};
    if (on && !s.userFollows.contains(key)) {
        s.userFollows.insert(key, ServiceModel::now());
        m.addActivity(501, viewer, 0, user);
    } else if (!on) {
        s.userFollows.remove(key);
        s.activities.removeIf([&](const ModelActivity &a) { return a.type == 501 && a.actorId == viewer && a.targetUserId == user; });
    }
    return ServiceModel::answer(0, QVariantMap{{"resultCode", 0}});
}

StandInReply checkFollowing(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    if (!m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    // 2: oneself, which the room cannot follow.
    const int state = user == viewer ? 2 : (m.state().userFollows.contains({viewer, user}) ? 1 : 0);
    return ServiceModel::answer(0, QVariantMap{{"followState", state}});
}

// Portraits: "/avatar/imgus/<user name>.gif", drawn per user.
StandInReply portrait(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    // The last path segment without its four-character ending is the user name:
    // "/avatar/imgus/amy.gif" gives "amy". Another ending leaves the name empty, and the test in
    // the loop turns that into a 404.
    const QString file = r.path.section(u'/', -1);
    const QString name = file.endsWith(QLatin1String(".gif")) ? file.chopped(4) : QString();
    for (const AccountModel::Account &a : m.accounts().accounts()) {
        // The data is PNG and sent as such, although the path ends in .gif. The remainder by 97
        // gives an account the same drawing number each time; id 200, for example, becomes 6.
        if (!name.isEmpty() && a.userName == name)
            return StandInReply::raw(ModelSamples::picture(120, 120, int(a.userId.toLongLong() % 97), "PNG"), "image/png");
    }
    return StandInReply::raw("not found", "text/plain", 404);
}

} // namespace

void ModelUserRoutes::install(ServiceModel &model, StandInServer &server)
{
    S::route(model, server, QStringLiteral("/userInfo/getUserInfo"), getUserInfo, false);
    S::route(model, server, QStringLiteral("/aboutUser/getBasicInfo"), getBasicInfo, false);
    S::route(model, server, QStringLiteral("/recmd/getSimilarityUser"), getSimilarityUser, false);
    S::route(model, server, QStringLiteral("/userInfo/checkIp"),
        [](ServiceModel &, const RecordedRequest &, const QString &) { return ServiceModel::answer(0); }, false);
    S::route(model, server, QStringLiteral("/userInfo/upgradeCheck"), upgradeCheck, false);
    S::route(model, server, QStringLiteral("/comment/add"), addComment, true);
    S::route(model, server, QStringLiteral("/comment/getList"), getCommentList, false);
    S::route(model, server, QStringLiteral("/comment/getCounts"), getCommentCounts, false);
    S::route(model, server, QStringLiteral("/message/getList"), getMessageList, true);
    S::route(model, server, QStringLiteral("/message/getCount"), getMessageCount, true);
    S::route(model, server, QStringLiteral("/message/delete"), deleteMessages, true);
    S::route(model, server, QStringLiteral("/folder/agree"), agree, true);
    S::route(model, server, QStringLiteral("/folder/apply"), apply, true);
    S::route(model, server, QStringLiteral("/fans/getUserFollowerList"), getFans, false);
    S::route(model, server, QStringLiteral("/fans/newUserFollower"),
        [](ServiceModel &m, const RecordedRequest &r, const QString &v) { return followUser(m, r, v, true); }, true);
    S::route(model, server, QStringLiteral("/fans/removeUserFollower"),
        [](ServiceModel &m, const RecordedRequest &r, const QString &v) { return followUser(m, r, v, false); }, true);
    S::route(model, server, QStringLiteral("/fans/checkFollowing"), checkFollowing, true);
    S::route(model, server, QStringLiteral("/avatar/imgus/"), portrait, false);
}
