#include "ModelTopicRoutes.h"

#include "ModelRouteSupport.h"
#include "ServiceModel.h"
#include "ZorvServiceCodes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

using S = ModelRouteSupport;

// Both paged lists pass this to pageOf and to pageCount; the two calls must get the same number,
// or the reported page count would not fit the slices handed out.
constexpr int kPageSize = 20;
constexpr int kFollower = ZorvFollowStatus::Follower;
constexpr int kViewer = ZorvFollowStatus::Viewer;
constexpr int kCollaborator = ZorvFollowStatus::Collaborator;
constexpr int kLeave = 99; // a collaborator or viewer leaves the topic
constexpr int kCurated = ZorvTopicAccess::Curated;

// Topic answers carry their message, the forbidden words of a 502 included, in "msg".
StandInReply withMessage(int rtn, const QString &message)
{
    return ServiceModel::answer(rtn, QVariantMap{{"msg", message}});
}

// Makes the code of an invitation from two 64-bit numbers of the system generator, written in hex.
// The numbers are not padded, so the text has up to 32 digits but no fixed length.
QString token()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16)
           + QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Resolves a reference to a topic, which is a folder without a parent. A file, a subfolder or an
// unknown reference gives null, so callers answer kNotFound for all three.
const ModelNode *topicByRef(const ServiceModel &m, const QString &ref)
{
    const ModelNode *n = m.nodeByRef(ref);
    return n && n->isDir && n->parentId == 0 ? n : nullptr;
}

// Matches one exact row: a user who follows a topic and is also its viewer has two rows, and each
// status has to be asked for separately.
bool isMember(const ModelMember &mm, const QString &user, qint64 topicId, int status)
{
    return mm.userId == user && mm.topicId == topicId && mm.status == status;
}

// Removes the viewer and collaborator rows of a user but leaves a follower row alone, so losing a
// role does not end a follow. Called before a new role is added, it keeps a user to one role per
// topic.
void dropRole(ModelState &s, const QString &user, qint64 topicId)
{
    s.members.removeIf([&](const ModelMember &mm) {
        return isMember(mm, user, topicId, kViewer) || isMember(mm, user, topicId, kCollaborator);
    });
}

// Counts follower rows only; viewers and collaborators without a follow of their own do not add to
// the number.
int followerCount(const ServiceModel &m, qint64 topicId)
{
    int n = 0;
    // The cast is needed because the model is const here while state() is called on a non-const
    // one; the loop just reads, and must stay that way.
    for (const ModelMember &mm : const_cast<ServiceModel &>(m).state().members)
        if (mm.topicId == topicId && mm.status == kFollower)
            ++n;
    return n;
}

// Describes a folder or topic as the list answers show it. Access status, follower count and
// follow status come from the topic the folder lies in, while name, size, owner and time are the
// folder's own.
QVariantMap folderJson(const ServiceModel &m, const ModelNode &n, const QString &viewer)
{
    int files = 0;
    // Counts direct children that are files: a folder with 3 files and 2 subfolders reports 3,
    // whatever the subfolders hold.
    for (const ModelNode *c : m.children(n.id))
        if (!c->isDir)
            ++files;
    const ModelNode *topic = m.node(n.topicId);
    // A subfolder reports the access status of its topic; its own value serves only when the topic
    // is not found, and the follow status is then 0.
    return {{"dirStatus", topic ? topic->dirStatus : n.dirStatus},
            {"nodeId", QString::number(n.id)},
            {"nodeName", n.name},
            {"size", QString::number(m.sizeOf(n))},
            {"subFileNum", files},
            {"userId", n.ownerId.toLongLong()},
            {"followerCount", followerCount(m, n.topicId)},
            {"viewerFollowStatus", topic ? m.followStatus(viewer, *topic) : 0},
            {"lastModified", QString::number(n.modified)}};
}

QVariantMap followerJson(const ServiceModel &m, const ModelMember &mm)
{
    return {{"status", mm.status},
            {"follower", mm.userId.toLongLong()},
            {"ts", ServiceModel::timeText(mm.at)},
            {"followerNickname", m.nickName(mm.userId)}};
}

// 0 when the access status may be set, with the question and answer it needs; else the code and a message.
int checkStatus(const ModelNode &topic, int status, const QString &question, const QString &answer, QString *message)
{
    // Curated works as a lock in both directions: an ordinary topic cannot become curated and a
    // curated one cannot become ordinary. Asking a curated topic for the status it already has
    // passes, so an edit that sends the unchanged status back still succeeds.
    if (status == kCurated || topic.dirStatus == kCurated) {
        if (status == topic.dirStatus)
            return 0;
        *message = QStringLiteral("精选主题的权限由服务设置");
        return ServiceModel::kNoRight;
    }
    // Reached only when neither the old nor the wanted status is curated, so the plain range of 1
    // to 5 is enough here.
    if (status < 1 || status > 5) {
        *message = QStringLiteral("主题权限不正确");
        return ServiceModel::kBadRequest;
    }
    // Both texts are trimmed for the test, so a question or answer of blanks counts as missing.
    if (status == ZorvTopicAccess::OnQuestion && (question.trimmed().isEmpty() || answer.trimmed().isEmpty())) {
        *message = QStringLiteral("请设置问题和答案");
        return ServiceModel::kBadRequest;
    }
    return 0;
}

// Topic names are compared without regard to case: "Travel" and "travel" are the same name for
// clashes and for the name check of a rename.
bool sameTopicName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Looks for a topic of this owner with the same name, leaving out the one with the id in except. A
// rename passes its own topic, so that changing "travel" to "Travel" does not clash with itself; a
// new topic passes 0, the value that stands for no parent, to leave out none.
const ModelNode *topicNamed(const ServiceModel &m, const QString &owner, const QString &name, qint64 except)
{
    for (const ModelNode *t : m.topicsOf(owner))
        if (t->id != except && sameTopicName(t->name, name))
            return t;
    return nullptr;
}

// The addresses of "mails", trimmed and without repeats; empty when any is not an address.
QStringList mailsOf(const RecordedRequest &r)
{
    static const QRegularExpression address(QStringLiteral("^[^@\\s,;]+@[^@\\s,;]+\\.[A-Za-z]{2,}$"));
    QStringList out;
    for (const QString &part : r.query.value(QStringLiteral("mails")).split(u',', Qt::SkipEmptyParts)) {
        const QString mail = part.trimmed();
        if (mail.isEmpty())
            continue;
        // One bad address voids the whole list. Callers treat the empty result as a bad request,
        // so nobody is invited or shared with when a single entry is wrong.
        if (!address.match(mail).hasMatch())
            return {};
        bool seen = false;
        for (const QString &o : std::as_const(out))
            seen = seen || o.compare(mail, Qt::CaseInsensitive) == 0;
        if (!seen)
            out << mail;
    }
    return out;
}

// Properties and lists.

StandInReply getProp(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // Takes any folder, not just a topic. Whether the viewer may read it is decided on its topic,
    // which also supplies status, tags, category and question, while path, description and owner
    // are those of the folder asked for.
    const ModelNode *n = m.nodeByRef(r.query.value(QStringLiteral("node")));
    if (!n || !n->isDir)
        return ServiceModel::answer(ServiceModel::kNotFound);
    const ModelNode *topic = m.node(n->topicId);
    if (!m.listed(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    // Without the test for an empty viewer, a request without a user would count as the owner of a
    // topic whose owner id is empty, and would be given the answer.
    const bool owner = !viewer.isEmpty() && topic->ownerId == viewer;
    // The question is sent only while the topic is in question status. A topic switched to another
    // status keeps its stored question, which must not show up here.
    const bool asks = topic->dirStatus == ZorvTopicAccess::OnQuestion;
    return ServiceModel::answer(
        0, QVariantList{QVariantMap{{"userId", n->ownerId.toLongLong()},
                                    {"nodeId", QString::number(n->id)},
                                    {"path", m.pathOf(*n)},
                                    {"status", topic->dirStatus},
                                    {"tags", topic->tags},
                                    {"desc", n->desc},
                                    {"nickname", m.nickName(n->ownerId)},
                                    {"question", asks ? topic->question : QString()},
                                    // The answer opens the topic: only its owner reads it.
                                    {"answer", asks && owner ? topic->answer : QString()},
                                    {"category", topic->category.toInt()},
                                    {"level", 0},
                                    {"audit", 1}}});
}

StandInReply getUserFolderList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    if (!m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    QVariantList nodes;
    // Topics the viewer may not see are left out without a word, so the list can be shorter for
    // one viewer than for another and the answer is still 0.
    for (const ModelNode *t : m.topicsOf(user))
        if (m.listed(viewer, *t))
            nodes << folderJson(m, *t, viewer);
    // Counts the shares this user has made, whoever is asking. A share sent to three addresses is
    // one record and counts as 1.
    int shares = 0;
    for (const ModelShare &s : m.state().shares)
        if (s.sharerId == user)
            ++shares;
    return ServiceModel::answer(0, QVariantMap{{"shareCount", shares}, {"nodes", nodes}});
}

StandInReply getFolderList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    QVariantList out;
    // Takes several references separated by commas. Unknown ones, files and folders of unlisted
    // topics are skipped rather than refused, so callers have to match results by nodeId and not
    // by position; with no match the answer is an empty list.
    for (const QString &ref : r.query.value(QStringLiteral("node")).split(u',', Qt::SkipEmptyParts)) {
        const ModelNode *n = m.nodeByRef(ref.trimmed());
        if (n && n->isDir && m.listed(viewer, *m.node(n->topicId)))
            out << folderJson(m, *n, viewer);
    }
    return ServiceModel::answer(0, out);
}

// The request and the viewer are unused but keep the signature that install needs.
StandInReply categories(ServiceModel &m, const RecordedRequest &, const QString &)
{
    QVariantList list;
    for (const QVariantMap &c : std::as_const(m.state().topicCategories))
        list << c;
    // Sent raw, as a "data" object under a script content type, and not in the envelope that
    // ServiceModel::answer gives the other routes.
    const QJsonObject root{{QStringLiteral("data"), QJsonArray::fromVariantList(list)}};
    return StandInReply::raw(QJsonDocument(root).toJson(QJsonDocument::Compact), "application/javascript; charset=utf-8");
}

// Editing.

StandInReply editProp(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // Runs in two halves: all checks on name, status and question first, then the changes. Keep
    // new checks above the first write, or a refused request could leave the topic renamed but its
    // status unchanged.
    const ModelNode *found = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!found)
        return withMessage(ServiceModel::kNotFound, QStringLiteral("主题不存在"));
    if (!m.isOwner(viewer, *found))
        return withMessage(ServiceModel::kNoRight, QStringLiteral("只有主题的主人可以修改主题"));
    const auto &q = r.query;
    QString newName;
    // A rename needs both the old and the new name; with just one of them the request goes on
    // without renaming. The old name must still fit the topic, which catches a request built from
    // an outdated list.
    if (q.contains(QStringLiteral("name")) && q.contains(QStringLiteral("newname"))) {
        if (!sameTopicName(q.value(QStringLiteral("name")), found->name))
            return withMessage(ServiceModel::kNotFound, QStringLiteral("主题不存在"));
        newName = q.value(QStringLiteral("newname")).trimmed();
        // Sending the current name again skips the name check and the clash search, so editing
        // other fields of a topic works with its name included.
        if (newName != found->name) {
            QString message;
            if (const int bad = m.checkName(newName, &message))
                return withMessage(bad, message);
            // A clash comes back as return code 0 with the reason in "_result_code", so callers
            // must look at both values.
            if (topicNamed(m, viewer, newName, found->id))
                return ServiceModel::answer(0, QVariantMap{{"_result_code", ServiceModel::kNameClash}});
        }
    }
    const bool setsStatus = q.contains(QStringLiteral("status"));
    // A missing or unreadable number becomes 0, below the range that checkStatus accepts. It is
    // looked at only when the request holds a status at all.
    const int status = q.value(QStringLiteral("status")).toInt();
    const QString question = q.value(QStringLiteral("question")).trimmed();
    const QString answer = q.value(QStringLiteral("answer")).trimmed();
    if (setsStatus) {
        QString message;
        if (const int bad = checkStatus(*found, status, question, answer, &message))
            return withMessage(bad, message);
    }
    // Everything checked: the changes go in together.
    ModelNode *t = m.node(found->id);
    // newName stays empty when no rename was asked for. The modified time moves with a rename
    // alone, not with a new category, description or status.
    if (!newName.isEmpty() && newName != t->name) {
        t->name = newName;
        t->modified = ServiceModel::now();
    }
    // Presence of the key decides, not its value: an empty category or description clears the old
    // one, a missing key keeps it.
    if (q.contains(QStringLiteral("category")))
        t->category = q.value(QStringLiteral("category"));
    if (q.contains(QStringLiteral("desc")))
        t->desc = q.value(QStringLiteral("desc"));
    if (setsStatus) {
        t->dirStatus = status;
        // Question and answer are replaced only together with question status. Under another
        // status the stored pair stays, so changeStatus can later return the topic to question
        // status without asking for them again.
        if (status == ZorvTopicAccess::OnQuestion) {
            t->question = question;
            t->answer = answer;
        }
    }
    return ServiceModel::answer(0, QVariantMap{{"_result_code", 0}});
}

StandInReply changeStatus(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *found = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!found)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.isOwner(viewer, *found))
        return ServiceModel::answer(ServiceModel::kNoRight);
    bool ok = false;
    // Here an unreadable number is caught through ok and refused as a bad request with an empty
    // message, before checkStatus is asked.
    const int status = r.query.value(QStringLiteral("status")).toInt(&ok);
    QString message;
    // A question topic keeps the question it has.
    const int bad = ok ? checkStatus(*found, status, found->question, found->answer, &message) : ServiceModel::kBadRequest;
    if (bad)
        return withMessage(bad, message);
    // Reached only after checkStatus passed with the stored pair: a topic that never had a
    // question and answer cannot be put in question status by this route, only by editProp.
    m.node(found->id)->dirStatus = status;
    return ServiceModel::answer(0);
}

StandInReply changeCollaborator(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = topicByRef(m, r.query.value(QStringLiteral("node")));
    const QString user = r.query.value(QStringLiteral("collaborator"));
    if (!topic || !m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    bool ok = false;
    const int status = r.query.value(QStringLiteral("status")).toInt(&ok);
    ModelState &s = m.state();
    const qint64 topicId = topic->id;
    // Read before any row is dropped; afterwards it would no longer tell what the user was to the
    // topic.
    const int current = m.followStatus(user, *topic);
    // The owner's standing comes from the topic itself, so it can be neither changed nor left
    // here, whoever asks.
    if (user == topic->ownerId)
        return ServiceModel::answer(ServiceModel::kBadRequest);
    // Members who are not the owner may act on themselves alone, and only to leave. Someone who
    // merely follows has no role to leave and gets kNotFound; ending a follow is the work of
    // unfollow.
    if (user == viewer && !m.isOwner(viewer, *topic)) {
        // One's own role: only leaving it.
        if (!ok || status != kLeave)
            return ServiceModel::answer(ServiceModel::kNoRight);
        if (current != kViewer && current != kCollaborator)
            return ServiceModel::answer(ServiceModel::kNotFound);
        dropRole(s, user, topicId);
        return ServiceModel::answer(0);
    }
    if (!m.isOwner(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    // From the owner, kLeave and 0 mean the same: the role is taken away and nothing is put in its
    // place.
    if (!ok || (status != kViewer && status != kCollaborator && status != kLeave && status != 0))
        return ServiceModel::answer(ServiceModel::kBadRequest);
    if (current == 0) // roles go to members only; others are invited
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Dropping first makes a change of role a replacement: a viewer made collaborator ends with
    // one collaborator row carrying the current time. A follower given a role keeps the follower
    // row beside the new one.
    dropRole(s, user, topicId);
    if (status == kViewer || status == kCollaborator)
        s.members << ModelMember{user, topicId, status, ServiceModel::now()};
    return ServiceModel::answer(0);
}

// Following.

QList<const ModelMember *> followedBy(const ServiceModel &m, const QString &user, const QString &viewer)
{
    // The result points into the members list of the state, so it must be used up before rows are
    // added to or removed from that list.
    QList<const ModelMember *> out;
    for (const ModelMember &mm : const_cast<ServiceModel &>(m).state().members) {
        const ModelNode *t = m.node(mm.topicId);
        // Users see all their own follows, even of topics no longer listed for them; others see
        // only those whose topic is listed for the viewer. Rows whose topic is gone are passed
        // over, so callers can use the node without a test.
        if (mm.userId == user && mm.status == kFollower && t && (user == viewer || m.listed(viewer, *t)))
            out << &mm;
    }
    // Newest follow first; the stable sort leaves rows of the same time in stored order, so pages
    // do not shift between requests.
    std::stable_sort(out.begin(), out.end(), [](const ModelMember *a, const ModelMember *b) { return a->at > b->at; });
    return out;
}

StandInReply getUserFollowingList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    if (!m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    const QList<const ModelMember *> all = followedBy(m, user, viewer);
    const int page = S::pageArg(r);
    QVariantList list;
    for (const ModelMember *mm : S::pageOf(all, page, kPageSize)) {
        const ModelNode *t = m.node(mm->topicId);
        // The follow status in each entry is that of the viewer, not of the user whose list this
        // is.
        QVariantMap f = folderJson(m, *t, viewer);
        f.insert(QStringLiteral("nodeNickname"), m.nickName(t->ownerId));
        list << f;
    }
    // totalNum counts the follows on all pages, after those hidden from the viewer are taken out.
    return ServiceModel::answer(0, QVariantMap{{"totalNum", qsizetype(all.size())},
                                               {"pageNo", page},
                                               {"pageNum", S::pageCount(all.size(), kPageSize)},
                                               {"page", list}});
}

StandInReply getUserFollowingCount(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString user = r.query.value(QStringLiteral("userId"));
    if (!m.isUser(user))
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Uses the same filter as the list, so the count equals its totalNum for the same user and
    // viewer.
    return ServiceModel::answer(0, QVariantMap{{"_count", qsizetype(followedBy(m, user, viewer).size())}});
}

StandInReply getFollowersAndCollaborators(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!topic)
        return ServiceModel::answer(ServiceModel::kNotFound);
    // The invited addresses are the owner's to see.
    if (!m.isOwner(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    QVariantList inviting, collaborators, followers;
    for (const ModelInvite &i : m.state().invites) {
        if (i.topicId != topic->id)
            continue;
        // Stays 0 when no account has the invited address; the address itself then identifies the
        // invitee, as it fills the nickname field in either case.
        qint64 invitee = 0;
        for (const AccountModel::Account &a : m.accounts().accounts())
            if (a.account.compare(i.email, Qt::CaseInsensitive) == 0)
                invitee = a.userId.toLongLong();
        inviting << QVariantMap{{"status", i.status}, {"follower", invitee}, {"ts", ServiceModel::timeText(i.at)},
                                {"followerNickname", i.email}};
    }
    // Whatever is not a collaborator goes to the follower list, viewers included, and the status
    // in each entry tells them apart. A collaborator who also follows appears in both lists, once
    // per row.
    for (const ModelMember &mm : m.state().members) {
        if (mm.topicId != topic->id)
            continue;
        (mm.status == kCollaborator ? collaborators : followers) << followerJson(m, mm);
    }
    return ServiceModel::answer(0, QVariantMap{{"invitingList", inviting},
                                               {"collaboratorList", collaborators},
                                               {"followerList", followers},
                                               {"nodeUserId", topic->ownerId},
                                               {"nodeNickName", m.nickName(topic->ownerId)}});
}

StandInReply getFolderFollowerList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!topic)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.listed(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    QList<const ModelMember *> all;
    // Unlike the owner's list above, this one holds follower rows alone, so its total agrees with
    // the followerCount given for the topic.
    for (const ModelMember &mm : m.state().members)
        if (mm.topicId == topic->id && mm.status == kFollower)
            all << &mm;
    std::stable_sort(all.begin(), all.end(), [](const ModelMember *a, const ModelMember *b) { return a->at > b->at; });
    const int page = S::pageArg(r);
    QVariantList list;
    for (const ModelMember *mm : S::pageOf(all, page, kPageSize))
        list << followerJson(m, *mm);
    return ServiceModel::answer(0, QVariantMap{{"page", list},
                                               {"totalNum", qsizetype(all.size())},
                                               {"pageNo", page},
                                               {"pageNum", S::pageCount(all.size(), kPageSize)}});
}

StandInReply getMyStatus(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!topic)
        return ServiceModel::answer(ServiceModel::kNotFound);
    const int status = m.followStatus(viewer, *topic);
    // A viewer with some standing gets an answer even when the topic is not listed for them; only
    // strangers to an unlisted topic are refused.
    if (status == 0 && !m.listed(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    // Fallback for a status without a member row, such as that of the owner, for whom the handlers
    // here store none. With status 0 no time is sent at all.
    qint64 since = topic->modified;
    for (const ModelMember &mm : m.state().members)
        if (mm.userId == viewer && mm.topicId == topic->id && mm.status == status)
            since = mm.at;
    return ServiceModel::answer(0, QVariantMap{{"userId", topic->ownerId.toLongLong()},
                                               {"nodeId", QString::number(topic->id)},
                                               {"follower", viewer},
                                               {"ts", status ? ServiceModel::timeText(since) : QString()},
                                               {"status", status}});
}

StandInReply follow(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // One reference or several; all are checked before any is followed.
    QList<const ModelNode *> topics;
    // The first bad reference ends the request before anything is stored: with "A,B" and an
    // unknown B, A is not followed either. Owned topics count as bad, and a repeated reference is
    // taken once.
    for (const QString &ref : r.query.value(QStringLiteral("node")).split(u',', Qt::SkipEmptyParts)) {
        const ModelNode *t = topicByRef(m, ref.trimmed());
        if (!t)
            return ServiceModel::answer(ServiceModel::kNotFound);
        if (m.isOwner(viewer, *t))
            return ServiceModel::answer(ServiceModel::kBadRequest);
        if (!m.listed(viewer, *t))
            return ServiceModel::answer(ServiceModel::kNoRight);
        if (!topics.contains(t))
            topics << t;
    }
    if (topics.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    ModelState &s = m.state();
    for (const ModelNode *t : std::as_const(topics)) {
        bool following = false;
        for (const ModelMember &mm : std::as_const(s.members))
            following = following || isMember(mm, viewer, t->id, kFollower);
        // Following again is not an error; it is skipped so that neither a second row, which would
        // raise the follower count, nor a second activity is made.
        if (following)
            continue;
        s.members << ModelMember{viewer, t->id, kFollower, ServiceModel::now()};
        // unfollow looks for this same type number to take the activity back, so the two must be
        // changed together.
        m.addActivity(301, viewer, t->id, t->ownerId);
    }
    return ServiceModel::answer(0);
}

StandInReply unfollow(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *t = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!t)
        return ServiceModel::answer(ServiceModel::kNotFound);
    const qint64 id = t->id;
    ModelState &s = m.state();
    // Asks neither whether the topic is still listed nor whether the viewer follows it: a follow
    // can be ended after access was lost, and doing it twice also answers 0. Viewer and
    // collaborator rows stay.
    s.members.removeIf([&](const ModelMember &mm) { return isMember(mm, viewer, id, kFollower); });
    s.activities.removeIf([&](const ModelActivity &a) { return a.type == 301 && a.actorId == viewer && a.nodeId == id; });
    return ServiceModel::answer(0);
}

// Invitations and shares: recorded, never sent.

StandInReply invite(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!topic)
        return ServiceModel::answer(ServiceModel::kNotFound);
    bool ok = false;
    const int status = r.query.value(QStringLiteral("status")).toInt(&ok);
    if (!ok || (status != kViewer && status != kCollaborator))
        return ServiceModel::answer(ServiceModel::kBadRequest);
    // The owner invites viewers and collaborators, a collaborator viewers; curated topics take none.
    const int role = m.followStatus(viewer, *topic);
    const bool allowed = topic->dirStatus != kCurated && (role == ZorvFollowStatus::Owner || (role == kCollaborator && status == kViewer));
    if (!allowed)
        return ServiceModel::answer(ServiceModel::kNoRight);
    const QStringList mails = mailsOf(r);
    if (mails.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    ModelState &s = m.state();
    const qint64 topicId = topic->id;
    for (const QString &mail : mails) {
        // A new invitation replaces an earlier one to the same address and topic, so the former
        // code stops working and the latest status holds.
        s.invites.removeIf([&](const ModelInvite &i) {
            return i.topicId == topicId && i.email.compare(mail, Qt::CaseInsensitive) == 0;
        });
        // Each address gets its own code, which acceptInvite looks for; two addresses make two
        // invitations that are accepted and cancelled separately.
        s.invites << ModelInvite{token(), topicId, viewer, mail, status, ServiceModel::now()};
        qInfo("invitation to topic %lld recorded for %s (not sent)", topicId, qPrintable(mail));
    }
    return ServiceModel::answer(0);
}

StandInReply acceptInvite(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // The user id is optional, but when given it must be the viewer: nobody accepts for someone
    // else.
    const QString asked = r.query.value(QStringLiteral("userId"));
    if (!asked.isEmpty() && asked != viewer)
        return ServiceModel::answer(ServiceModel::kNoRight);
    const QString code = r.query.value(QStringLiteral("code"));
    ModelState &s = m.state();
    qsizetype at = -1;
    // An empty code skips the search and ends as kNotFound.
    for (qsizetype i = 0; i < s.invites.size() && !code.isEmpty(); ++i)
        if (s.invites.at(i).code == code)
            at = i;
    if (at < 0)
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Taken as a copy, since the entry is removed from the list before its topic and status are
    // last used.
    const ModelInvite inv = s.invites.at(at);
    const ModelNode *topic = m.node(inv.topicId);
    if (!topic)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (m.isOwner(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kBadRequest);
    // An invitation serves once; a refusal above leaves it in place. The role it names replaces
    // the one held, so a collaborator who accepts a viewer invitation becomes a viewer, and a
    // follow is left as it was.
    s.invites.removeAt(at);
    dropRole(s, viewer, inv.topicId);
    s.members << ModelMember{viewer, inv.topicId, inv.status, ServiceModel::now()};
    // Membership settles a pending application of the same user for this topic, so it is taken out
    // too.
    s.applications.remove({viewer, inv.topicId});
    return ServiceModel::answer(0);
}

StandInReply cancelInvite(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *topic = topicByRef(m, r.query.value(QStringLiteral("node")));
    if (!topic)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.isOwner(viewer, *topic))
        return ServiceModel::answer(ServiceModel::kNoRight);
    // The invitee: the address invited, or the user id of the account with that address.
    const QString invitee = r.query.value(QStringLiteral("invitee")).trimmed();
    QString mail = invitee;
    // Invitations are stored by address, so a user id is first turned into the address of its
    // account; text that finds no account is used as it is.
    if (const auto a = m.accounts().account(invitee))
        mail = a->account;
    const qint64 topicId = topic->id;
    const qsizetype removed = m.state().invites.removeIf([&](const ModelInvite &i) {
        return i.topicId == topicId && !mail.isEmpty() && i.email.compare(mail, Qt::CaseInsensitive) == 0;
    });
    // The number of removed invitations decides the answer: none removed means there was nothing
    // to cancel.
    return ServiceModel::answer(removed ? 0 : ServiceModel::kNotFound);
}

StandInReply share(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const auto &q = r.query;
    bool ok = false;
    // Accepts files as well as folders. The owner id in the request must agree with the node, so a
    // mismatched pair is answered like a missing node.
    const ModelNode *n = m.node(q.value(QStringLiteral("nodeId")).toLongLong(&ok));
    if (!ok || !n || n->ownerId != q.value(QStringLiteral("nodeUserId")))
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Private topics are never shared.
    if (!m.canSee(viewer, *n) || m.node(n->topicId)->dirStatus == ZorvTopicAccess::Private)
        return ServiceModel::answer(ServiceModel::kNoRight);
    const QStringList mails = mailsOf(r);
    if (mails.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    // One record holds all addresses of the request, where invite makes one per address. Name,
    // folder mark and content are stored as the request gave them.
    m.state().shares << ModelShare{viewer, n->ownerId, n->id, q.value(QStringLiteral("nodeName")),
                                   q.value(QStringLiteral("isDir")).toInt(), q.value(QStringLiteral("content")),
                                   mails, ServiceModel::now()};
    qInfo("share of node %lld recorded for %s (not sent)", n->id, qPrintable(mails.join(u',')));
    return ServiceModel::answer(0);
}

} // namespace

// Reads the topic categories from a JSON file. A file that cannot be opened or parsed adds none,
// without an error. Entries are appended, so a second call with the same file would list them
// twice.
void ModelTopicRoutes::seed(ServiceModel &model, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QVariantMap root = QJsonDocument::fromJson(f.readAll()).object().toVariantMap();
    for (const QVariant &v : root.value(QStringLiteral("categories")).toList()) {
        const QVariantMap c = v.toMap();
        // Keeps id and name alone and fixes their types, so that the id goes out as a number even
        // if the file has it as text.
        model.state().topicCategories << QVariantMap{{"id", c.value(QStringLiteral("id")).toInt()},
                                                     {"name", c.value(QStringLiteral("name")).toString()}};
    }
}

// Creates a topic in the viewer's own space; the node is added only once name, clash and status
// have passed. The answer carries the new id as text.
StandInReply ModelTopicRoutes::makeTopic(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const auto &q = r.query;
    const QString owner = q.value(QStringLiteral("userId"));
    if (!owner.isEmpty() && owner != viewer)
        return withMessage(ServiceModel::kNoRight, QStringLiteral("只能在自己的空间创建主题"));
    QString name = q.value(QStringLiteral("path"));
    // The name arrives as a path: "/Travel/" becomes "Travel". Slashes inside it remain and are
    // left for checkName to judge.
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    while (name.endsWith(u'/'))
        name.chop(1);
    name = name.trimmed();
    QString message;
    if (const int bad = m.checkName(name, &message))
        return withMessage(bad, message);
    // As with a rename, a clash is return code 0 with the reason in "_result_code", here with an
    // empty nodeId.
    if (topicNamed(m, viewer, name, 0))
        return ServiceModel::answer(0, QVariantMap{{"_result_code", ServiceModel::kDirClash}, {"nodeId", QString()},
                                                   {"userId", viewer.toLongLong()}});
    ModelNode t;
    t.ownerId = viewer;
    t.name = name;
    t.isDir = true;
    t.dirStatus = 1;
    if (q.contains(QStringLiteral("status"))) {
        bool ok = false;
        t.dirStatus = q.value(QStringLiteral("status")).toInt(&ok);
        if (!ok)
            return withMessage(ServiceModel::kBadRequest, QStringLiteral("主题权限不正确"));
    }
    const QString question = q.value(QStringLiteral("question")).trimmed();
    const QString answer = q.value(QStringLiteral("answer")).trimmed();
    // checkStatus lets a topic keep the status it has. If t itself were passed, its status would
    // equal the wanted one and a request for a curated topic would go through; against this blank
    // it is refused.
    ModelNode blank; // a new topic starts from no status of its own
    blank.dirStatus = 1;
    if (const int bad = checkStatus(blank, t.dirStatus, question, answer, &message))
        return withMessage(bad, message);
    if (t.dirStatus == ZorvTopicAccess::OnQuestion) {
        t.question = question;
        t.answer = answer;
    }
    t.tags = q.value(QStringLiteral("tags"));
    t.category = q.value(QStringLiteral("category"));
    t.desc = q.value(QStringLiteral("desc"));
    t.modified = ServiceModel::now();
    t.operatorId = viewer;
    const ModelNode &added = m.addNode(t);
    return ServiceModel::answer(0, QVariantMap{{"_result_code", 0},
                                               {"nodeId", QString::number(added.id)},
                                               {"userId", viewer.toLongLong()}});
}

// Deletes a topic and what hangs on it. Its replies go through proxyAnswer, unlike those of the
// other handlers.
StandInReply ModelTopicRoutes::deleteTopic(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const auto &q = r.query;
    bool ok = false;
    const ModelNode *topic = m.node(q.value(QStringLiteral("nodeId")).toLongLong(&ok));
    if (!ok || !topic || !topic->isDir || topic->parentId != 0)
        return S::proxyAnswer(ServiceModel::kNotFound);
    const QString owner = q.value(QStringLiteral("userId"));
    if (!m.isOwner(viewer, *topic) || (!owner.isEmpty() && owner != viewer))
        return S::proxyAnswer(ServiceModel::kNoRight);
    // The names must name this topic, so that a stale list never deletes another one.
    const QJsonDocument names = QJsonDocument::fromJson(q.value(QStringLiteral("names")).toUtf8());
    if (names.isArray()) {
        // Each entry must carry the exact name, case included, and, if it has a nodeId, this
        // topic's id as text: for topic 12 named "Travel", {"name": "Travel", "nodeId": "12"}
        // passes, while a nodeId written as the number 12 does not. An empty array passes.
        for (const QJsonValue v : names.array()) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("name")).toString() != topic->name
                || (o.contains(QStringLiteral("nodeId"))
                    && o.value(QStringLiteral("nodeId")).toString() != QString::number(topic->id)))
                return S::proxyAnswer(ServiceModel::kNotFound);
        }
    } else if (q.contains(QStringLiteral("names"))) {
        // Leaving "names" out is allowed, but when present it has to be a JSON array.
        return S::proxyAnswer(ServiceModel::kBadRequest);
    }
    // Id, size and curated state are read now because the topic pointer must not be used after
    // removeNode.
    const qint64 id = topic->id;
    const qint64 size = qint64(m.sizeOf(*topic));
    const bool free = topic->dirStatus == kCurated;
    m.removeNode(id);
    // A negative charge gives the space back: deleting a topic of 5000 bytes charges -5000. For a
    // curated topic nothing is given back.
    if (!free)
        m.chargeStorage(viewer, -size);
    ModelState &s = m.state();
    // Members, messages, invitations and applications refer to the topic by id, so they are
    // cleared one by one; otherwise an old invitation code, for example, would still be on record
    // for a topic that is gone.
    s.members.removeIf([id](const ModelMember &mm) { return mm.topicId == id; });
    s.messages.removeIf([id](const ModelMessage &msg) { return msg.topicId == id; });
    s.invites.removeIf([id](const ModelInvite &i) { return i.topicId == id; });
    // Entries pair a user with a topic id. erase already returns the next position, so the loop
    // steps on by itself only when it keeps an entry.
    for (auto it = s.applications.begin(); it != s.applications.end();)
        it = it->second == id ? s.applications.erase(it) : std::next(it);
    return S::proxyAnswer(0);
}

// Binds the paths to their handlers. The last argument is true for the handlers that change the
// model and for the list showing invited addresses, and false for the other reading ones; a new
// route has to choose accordingly. makeTopic and deleteTopic get no path here and are called from
// elsewhere.
void ModelTopicRoutes::install(ServiceModel &model, StandInServer &server)
{
    S::route(model, server, QStringLiteral("/folder/getProp"), getProp, false);
    S::route(model, server, QStringLiteral("/folder/getUserFolderList"), getUserFolderList, false);
    S::route(model, server, QStringLiteral("/folder/getFolderList"), getFolderList, false);
    S::route(model, server, QStringLiteral("/folder/editProp"), editProp, true);
    S::route(model, server, QStringLiteral("/folder/changeStatus"), changeStatus, true);
    S::route(model, server, QStringLiteral("/folder/changeCollaboratorStatus"), changeCollaborator, true);
    S::route(model, server, QStringLiteral("/static/js/theme_category.js"), categories, false);
    S::route(model, server, QStringLiteral("/following/getUserFollowingList"), getUserFollowingList, false);
    S::route(model, server, QStringLiteral("/following/getUserFollowingCount"), getUserFollowingCount, false);
    S::route(model, server, QStringLiteral("/following/getFolderFollowerAndCollaboratorList"), getFollowersAndCollaborators,
        true);
    S::route(model, server, QStringLiteral("/following/getFolderFollowerList"), getFolderFollowerList, false);
    S::route(model, server, QStringLiteral("/following/getMyStatus"), getMyStatus, false);
    S::route(model, server, QStringLiteral("/following/newFolderFollower"), follow, true);
    S::route(model, server, QStringLiteral("/following/removeFolderFollower"), unfollow, true);
    S::route(model, server, QStringLiteral("/invite/inviteByEmail"), invite, true);
    S::route(model, server, QStringLiteral("/invite/acceptInvite"), acceptInvite, true);
    S::route(model, server, QStringLiteral("/invite/cancelInvite"), cancelInvite, true);
    S::route(model, server, QStringLiteral("/share/shareByEmail"), share, true);
}
