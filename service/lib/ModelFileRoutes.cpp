/*
 * Answers the file requests of the model: browsing and details, likes, uploads, folder changes,
 * saving into another space, and the bytes themselves. A handler typically turns a path or node
 * reference into a node, answers if it is missing, then checks the viewer's right, and only then
 * changes anything. An upload takes two steps tied by a transaction id: addFile records a
 * ModelUpload, and storeUpload makes the node once the body has arrived. Storage is charged to the
 * owner except in curated topics, so the code that adds, removes or moves files also settles the
 * quota; copyTree leaves that to its callers.
 */
#include "ModelFileRoutes.h"

#include "ZorvServiceCodes.h"

#include "ModelRouteSupport.h"
#include "ModelSamples.h"
#include "ModelTopicRoutes.h"
#include "ServiceModel.h"
#include "UploadRoutes.h"
#include "ZorvScaledPicture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using S = ModelRouteSupport;

// The folder a path names in the owner's space; nullptr for "/" and unknown paths.
const ModelNode *folderAt(const ServiceModel &m, const QString &owner, const QString &path)
{
    const ModelNode *n = m.nodeByPath(owner, path);
    // A file at that path gives nullptr as well, so callers report it as not found.
    return n && n->isDir ? n : nullptr;
}

// The names of a deletion, copy or move: the JSON array the client writes, or one plain name.
QStringList namesOf(const QString &names)
{
    // The text ["a.txt", {"name": "b"}] gives a.txt and b. Text that is not a JSON array, such as
    // a.txt, is taken whole as one name.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(names.toUtf8(), &err);
    QStringList out;
    if (err.error == QJsonParseError::NoError && doc.isArray()) {
        // An element that is neither a string nor an object with a "name" becomes an empty string,
        // which the callers then look up like any other name.
        for (const QJsonValue v : doc.array())
            out << (v.isObject() ? v.toObject().value(QStringLiteral("name")).toString() : v.toString());
        // An empty array returns an empty list here instead of falling through and being read as a
        // file called "[]".
        return out;
    }
    if (!names.isEmpty())
        out << names;
    return out;
}

// Builds the reply for a user's top level or for one folder. With root set, dir is not touched and
// may be nullptr; auth and status then keep their value 1, and each topic is filtered on its own.
StandInReply listing(ServiceModel &m, const QString &viewer, const QString &owner, const ModelNode *dir, bool root)
{
    QVariantList nodes;
    int auth = 1;
    int status = 1;
    QString question;
    if (root) {
        for (const ModelNode *t : m.topicsOf(owner))
            if (m.listed(viewer, *t))
                nodes << m.fileJson(*t, viewer);
    } else {
        // Access belongs to the topic, not to the folder, so a folder deep inside has the same
        // answer as its topic.
        const ModelNode *topic = m.node(dir->topicId);
        auth = m.access(viewer, *topic);
        status = topic->dirStatus;
        question = status == 4 ? topic->question : QString();
        // Without access the reply still has result code 0 but an empty node list; auth, status
        // and question tell the client why and how to get in.
        if (auth == 1)
            for (const ModelNode *c : m.children(dir->id))
                nodes << m.fileJson(*c, viewer);
    }
    // Both counts are equal because the listing is not split into pages.
    return ServiceModel::answer(0, QVariantMap{{"nodes", nodes},
                                               {"nodesNum", qsizetype(nodes.size())},
                                               {"nodesTotalNum", qsizetype(nodes.size())},
                                               {"auth", auth},
                                               {"question", question},
                                               {"status", status},
                                               {"isNodesFilted", 0}});
}

// A copy of a file (or a folder with everything in it) under `parent`, owned by `owner`.
qint64 copyTree(ServiceModel &m, const ModelNode &source, const ModelNode &parent, const QString &name,
                const QString &actor)
{
    // Starting from a full copy carries over the bytes, description and picture size; the lines
    // below replace what must not be shared with the source.
    ModelNode copy = source;
    copy.id = 0;
    copy.ownerId = parent.ownerId;
    copy.parentId = parent.id;
    // The topic comes from the new parent, since access and the curated test go by topicId.
    copy.topicId = parent.topicId;
    copy.name = name;
    copy.modified = ServiceModel::now();
    copy.operatorId = actor;
    // The copy starts with no views, downloads or saves of its own.
    copy.viewCount = copy.downloadCount = copy.saveCount = 0;
    // A folder is added before its contents because the children need its new id as their parent.
    const qint64 id = m.addNode(copy).id;
    for (const ModelNode *c : m.children(source.id)) {
        // The child is copied by value before the recursion, which adds nodes to the model.
        const ModelNode child = *c;
        copyTree(m, child, *m.node(id), child.name, actor);
    }
    return id;
}

// Tells whether storage is free for this node: files in a curated topic are neither checked
// against a quota nor charged. A node whose topic is missing counts as charged.
bool curated(const ServiceModel &m, const ModelNode &n)
{
    const ModelNode *t = m.node(n.topicId);
    return t && t->dirStatus == ZorvTopicAccess::Curated;
}

// Listing, nodes, details, counts.

StandInReply getUserFileList(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // A "node" parameter wins over userId and path, which are then ignored; the owner comes from
    // the node itself.
    if (r.query.contains(QStringLiteral("node"))) {
        const ModelNode *n = m.nodeByRef(r.query.value(QStringLiteral("node")));
        if (!n || !n->isDir)
            return ServiceModel::answer(ServiceModel::kNotFound);
        return listing(m, viewer, n->ownerId, n, false);
    }
    const QString owner = r.query.value(QStringLiteral("userId"));
    const QString path = r.query.value(QStringLiteral("path"));
    // Tested before the path, so that an unknown user is reported as not found and not as a user
    // without topics.
    if (!m.isUser(owner))
        return ServiceModel::answer(ServiceModel::kNotFound);
    // A path without segments, such as "", "/" or "//", means the top level, where the topics are.
    // It has to be caught before folderAt, which gives nullptr for it.
    if (path.split(u'/', Qt::SkipEmptyParts).isEmpty())
        return listing(m, viewer, owner, nullptr, true);
    const ModelNode *dir = folderAt(m, owner, path);
    if (!dir)
        return ServiceModel::answer(ServiceModel::kNotFound);
    return listing(m, viewer, owner, dir, false);
}

StandInReply getNode(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // One handler serves both getNode and getNodeByPath; the end of the request path decides how
    // the node is looked up.
    const ModelNode *n = r.path.endsWith(QLatin1String("ByPath"))
        ? m.nodeByPath(r.query.value(QStringLiteral("userId")), r.query.value(QStringLiteral("path")))
        : m.nodeByRef(r.query.value(QStringLiteral("node")));
    if (!n)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.canSee(viewer, *n))
        return ServiceModel::answer(ServiceModel::kNoRight);
    return ServiceModel::answer(0, m.fileJson(*n, viewer));
}

StandInReply getNodeAndStatus(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *n = m.nodeByRef(r.query.value(QStringLiteral("node")));
    if (!n)
        return ServiceModel::answer(ServiceModel::kNotFound);
    const ModelNode *topic = m.node(n->topicId);
    const int auth = m.access(viewer, *topic);
    QVariantMap data{{"auth", auth}, {"followingStatus", m.followStatus(viewer, *topic)}, {"viewStatus", topic->dirStatus}};
    // A viewer without access is not refused: he gets the three status fields, and only nodeInfo
    // is left out.
    if (auth == 1)
        data.insert(QStringLiteral("nodeInfo"), m.underscoreJson(*n));
    return ServiceModel::answer(0, data);
}

StandInReply getFileDetail(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *found = m.nodeByRef(r.query.value(QStringLiteral("node")));
    // nodeByRef gives a const node, so it is looked up again by id to get one whose view counter
    // can be raised.
    ModelNode *n = found ? m.node(found->id) : nullptr;
    if (!n || n->isDir)
        return ServiceModel::answer(ServiceModel::kNotFound);
    const ModelNode *topic = m.node(n->topicId);
    const int auth = m.access(viewer, *topic);
    // The topic's question is sent only when the topic is opened by a question; otherwise the
    // field is empty.
    const QVariantMap theme{{"auth", auth},
                            {"question", topic->dirStatus == ZorvTopicAccess::OnQuestion ? topic->question : QString()},
                            {"viewStatus", topic->dirStatus},
                            {"followingStatus", m.followStatus(viewer, *topic)}};
    // Only what the tile already showed: no address of the bytes or of a thumbnail.
    const QVariantMap bare{{"name", n->name}, {"nodeId", QString::number(n->id)}, {"userId", n->ownerId},
                           {"themeNodeId", QString::number(topic->id)}, {"themeNodeName", topic->name},
                           {"nickname", m.nickName(n->ownerId)}};
    const bool admits = topic->dirStatus == ZorvTopicAccess::OnApplication || topic->dirStatus == ZorvTopicAccess::OnQuestion || topic->dirStatus == ZorvTopicAccess::OnApplicationGrant;
    // A topic that admits nobody refuses; one open on an application or an answer says how to get in.
    if (auth != 1 && !admits)
        return ServiceModel::answer(ServiceModel::kNoRight, QVariantMap{{"theme", theme}, {"file", bare}});
    // Comes before the plain access test, so a file with a non-zero homeStatus answers with that
    // code and the bare fields to viewers with access too. Changing the order would report result
    // 0 to those who still have to apply.
    if (n->homeStatus != 0)
        return ServiceModel::answer(n->homeStatus, QVariantMap{{"theme", theme}, {"file", bare}});
    // Here the topic can be entered by application or answer: the result is 0, and the auth value
    // inside "theme" says that the viewer is not in yet.
    if (auth != 1)
        return ServiceModel::answer(0, QVariantMap{{"theme", theme}, {"file", bare}});
    // Only the full answer counts as a view; the refusals and bare answers above leave the counter
    // alone.
    ++n->viewCount;
    QVariantMap file = m.wallFileJson(*n, viewer);
    file.remove(QStringLiteral("icon"));
    file.insert(QStringLiteral("nickname"), m.nickName(n->ownerId));
    return ServiceModel::answer(0, QVariantMap{{"theme", theme}, {"file", file}});
}

StandInReply getCount(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    StandInReply refusal;
    // On failure seenNode returns nullptr and has put the reply to send into refusal.
    const ModelNode *n = S::seenNode(m, r, viewer, true, &refusal);
    if (!n)
        return refusal;
    return ServiceModel::answer(0, QVariantMap{{"likeCount", qsizetype(m.state().likeOrder.value(n->id).size())},
                                               {"saveCount", n->saveCount},
                                               {"viewCount", n->viewCount},
                                               {"downloadCount", n->downloadCount}});
}

// Likes and description.

StandInReply like(ServiceModel &m, const RecordedRequest &r, const QString &viewer, bool on)
{
    StandInReply refusal;
    const ModelNode *n = S::seenNode(m, r, viewer, true, &refusal);
    if (!n)
        return refusal;
    ModelState &s = m.state();
    const QPair<QString, qint64> key{viewer, n->id};
    int ret = 0;
    // A like is kept in three places that must change together: the likes set answers whether it
    // exists, likeOrder gives the file's count and order, and the activity feeds the user feed and
    // the wall of likes. The branch below undoes all three.
    if (on && !s.likes.contains(key)) {
        s.likes.insert(key);
        s.likeOrder[n->id] << viewer;
        m.addActivity(ZorvFeedKind::FileLiked, viewer, n->id, n->ownerId);
    } else if (!on && s.likes.contains(key)) {
        s.likes.remove(key);
        s.likeOrder[n->id].removeAll(viewer);
        const qint64 id = n->id;
        // Takes back the feed entry as well; otherwise the user feed would go on showing a like
        // that no longer exists.
        s.activities.removeIf([&](const ModelActivity &a) { return a.type == ZorvFeedKind::FileLiked && a.actorId == viewer && a.nodeId == id; });
    } else {
        ret = 1; // already in that state: counts unchanged
    }
    // The viewer's total is counted afresh from the set. A second addLike on the same file
    // therefore returns _ret_code 1 with the same two counts as before.
    int userLikes = 0;
    for (const auto &l : std::as_const(s.likes))
        if (l.first == viewer)
            ++userLikes;
    return ServiceModel::answer(0, QVariantMap{{"_ret_code", ret},
                                               {"userLikeCount", userLikes},
                                               {"fileLikeCount", qsizetype(s.likeOrder.value(n->id).size())}});
}

StandInReply editFileProp(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *found = m.nodeByRef(r.query.value(QStringLiteral("node")));
    if (!found)
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Editing the description is for the owner alone, which is stricter than the canWrite test
    // used for renaming and deleting.
    if (!m.isOwner(viewer, *found))
        return ServiceModel::answer(ServiceModel::kNoRight);
    // A missing "desc" reads as an empty string and so clears the description.
    m.node(found->id)->desc = r.query.value(QStringLiteral("desc"));
    return ServiceModel::answer(0, QVariantMap{{"resultCode", 0}});
}

// Upload registration and the stored upload. The body goes to the upload host (UploadRoutes), which
// also answers the status queries.

StandInReply addFile(ServiceModel &m, UploadRoutes &uploads, const RecordedRequest &r, const QString &viewer)
{
    const QString owner = r.query.value(QStringLiteral("userId"));
    const QString remote = r.query.value(QStringLiteral("path"));
    bool sizeOk = false;
    // sizeOk turns false when the size is absent, negative or not a number, and the request is
    // then refused instead of being registered as 0 bytes.
    const quint64 size = r.query.value(QStringLiteral("size")).toULongLong(&sizeOk);
    // The last slash splits folder and name: in "/Topic/a.txt" it is at 6, so the name is a.txt
    // and the folder /Topic. A path ending in a slash has an empty name and is refused.
    const qsizetype slash = remote.lastIndexOf(u'/');
    const QString name = remote.mid(slash + 1);
    const ModelNode *parent = folderAt(m, owner, remote.left(slash));
    if (!sizeOk || name.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    if (!parent)
        return S::proxyAnswer(ServiceModel::kNotFound);
    if (!m.canWrite(viewer, *parent))
        return S::proxyAnswer(ServiceModel::kNoRight);
    QString message;
    if (const int bad = m.checkName(name, &message))
        return S::proxyAnswer(bad);
    // An early refusal that spares the client a useless transfer. Nothing is reserved or charged
    // yet, so storeUpload checks the space again.
    if (!curated(m, *parent) && !m.fits(owner, size))
        return S::proxyAnswer(ServiceModel::kNoSpace);
    // The new file's node id is given now; the file appears once its body is stored.
    const qint64 fileId = m.newId();
    const UploadRoutes::Transaction t =
        uploads.registerUpload(owner, QString::number(parent->id), remote, size, QString::number(fileId), viewer);
    ModelUpload u;
    u.transactionId = t.transactionId;
    u.uploaderId = viewer;
    u.ownerId = owner;
    u.parentId = parent->id;
    // A name that is free at this moment. Another file may take it while the body is on its way,
    // so storeUpload asks once more.
    u.name = m.freeName(parent->id, owner, name);
    u.size = size;
    // storeUpload finds the upload by this transaction id and ignores a body whose id is not
    // recorded.
    m.state().uploads.insert(u.transactionId, u);
    QVariantMap data = uploads.registrationData(t);
    // Tells the client the name actually chosen, which can differ from the one it asked for.
    data.insert(QStringLiteral("_path"), m.pathOf(*parent) + QStringLiteral("/") + u.name);
    return S::proxyAnswer(0, data);
}

// A body the upload host has stored: the file joins its folder's listing and the owner's quota.
bool storeUpload(ServiceModel &m, const UploadRoutes::Transaction &t)
{
    // This runs as the upload host's callback and not through a model route, so it takes the
    // model's mutex itself.
    QMutexLocker lock(&m.mutex());
    auto it = m.state().uploads.find(t.transactionId);
    // The done flag makes a second report of the same transaction return false instead of adding
    // the file twice.
    if (it == m.state().uploads.end() || it->done)
        return false;
    const ModelNode *parent = m.node(it->parentId);
    // Time has passed since registration: the folder may be gone or the uploader may have lost his
    // right, so both are checked again, and the space after them.
    if (!parent || !parent->isDir || !m.canWrite(it->uploaderId, *parent))
        return false;
    const bool free = curated(m, *parent);
    if (!free && !m.fits(it->ownerId, it->size))
        return false;
    QFile file(t.storedFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ModelNode n;
    n.bytes = file.readAll();
    file.close();
    // The body must be exactly as long as registered, because the quota test above used the
    // registered size.
    if (quint64(n.bytes.size()) != it->size)
        return false;
    // The model serves files from memory: the copy on disk is no longer needed.
    QFile::remove(t.storedFile);
    // The id promised at registration is kept if it is a positive number and still unused;
    // otherwise it is set to 0 and the id addNode returns is used.
    n.id = t.nodeId.toLongLong();
    if (n.id <= 0 || m.node(n.id))
        n.id = 0;
    n.ownerId = it->ownerId;
    n.parentId = parent->id;
    n.topicId = parent->topicId;
    n.name = m.freeName(parent->id, it->ownerId, it->name);
    // Written back so that the upload record carries the name the file really got.
    it->name = n.name;
    n.kind = ModelSamples::kindOf(n.name);
    n.modified = ServiceModel::now();
    n.operatorId = it->uploaderId;
    n.uploadFrom = 1; // iPad client
    if (n.kind == QLatin1String("picture")) {
        // By the header: no pixel is decoded.
        const QSize size = ZorvScaledPicture::size(n.bytes);
        // A picture whose header gives no usable size is still stored, only without width and
        // height.
        if (size.isValid()) {
            n.width = size.width();
            n.height = size.height();
        }
    }
    const ModelNode &added = m.addNode(n);
    m.addActivity(ZorvFeedKind::NewFile, it->uploaderId, added.id, added.ownerId);
    if (!free)
        m.chargeStorage(added.ownerId, qint64(added.bytes.size()));
    // Set last, so a body turned down by one of the tests above leaves the transaction open. Past
    // the removal of the disk copy there is no failing return.
    it->done = true;
    return true;
}

// Folders and the commit commands.

StandInReply mkdir(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // New topics go through the same request but follow their own rules, so they are handed over
    // before the path is looked at.
    if (r.query.value(QStringLiteral("topic")) == QLatin1String("true"))
        return ModelTopicRoutes::makeTopic(m, r, viewer);
    const QString owner = r.query.value(QStringLiteral("userId"));
    const QString path = r.query.value(QStringLiteral("path"));
    QString trimmed = path;
    // Without this a path such as "/Topic/new/" would give an empty name. Trimmed to "/Topic/new"
    // it splits into the folder /Topic and the name new.
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const QString name = trimmed.mid(slash + 1);
    const ModelNode *parent = folderAt(m, owner, trimmed.left(slash));
    if (!parent)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.canWrite(viewer, *parent))
        return ServiceModel::answer(ServiceModel::kNoRight);
    QString message;
    if (const int bad = m.checkName(name, &message))
        return S::nameRefused(bad, message);
    // A taken name is reported inside a successful reply: the outer code is 0 and _result_code
    // holds the clash.
    if (m.child(parent->id, name))
        return ServiceModel::answer(0, QVariantMap{{"_result_code", ServiceModel::kDirClash}});
    ModelNode n;
    n.ownerId = owner;
    n.parentId = parent->id;
    n.topicId = parent->topicId;
    n.name = name;
    n.isDir = true;
    n.modified = ServiceModel::now();
    n.operatorId = viewer;
    const ModelNode &added = m.addNode(n);
    return ServiceModel::answer(0, QVariantMap{{"_result_code", 0}, {"nodeId", QString::number(added.id)}});
}

StandInReply remove(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // Deleting a topic has its own handler; the code below only removes entries inside a folder.
    if (r.query.value(QStringLiteral("topic_rm")) == QLatin1String("true"))
        return ModelTopicRoutes::deleteTopic(m, r, viewer);
    const QString owner = r.query.value(QStringLiteral("userId"));
    const ModelNode *parent = folderAt(m, owner, r.query.value(QStringLiteral("path")));
    if (!parent)
        return S::proxyAnswer(ServiceModel::kNotFound);
    QList<qint64> targets; // a name given twice counts once
    // All names are resolved and checked before anything is removed, so one unknown or forbidden
    // name leaves the whole selection in place.
    for (const QString &name : namesOf(r.query.value(QStringLiteral("names")))) {
        const ModelNode *found = m.child(parent->id, name);
        if (!found)
            return S::proxyAnswer(ServiceModel::kNotFound);
        // The owner and the topic's collaborators may delete in it.
        if (!m.canWrite(viewer, *found))
            return S::proxyAnswer(ServiceModel::kNoRight);
        if (!targets.contains(found->id))
            targets << found->id;
    }
    // No names at all, for instance an empty JSON array, is a bad request and not a successful
    // deletion of nothing.
    if (targets.isEmpty())
        return S::proxyAnswer(ServiceModel::kBadRequest);
    for (const qint64 id : targets) {
        const ModelNode *t = m.node(id);
        // Size, curated state and owner are read first, because the node must not be used after
        // removeNode.
        const qint64 size = qint64(m.sizeOf(*t));
        const bool free = curated(m, *t);
        const QString ownerId = t->ownerId;
        m.removeNode(id);
        // A negative charge gives the space back to the owner of the removed node.
        if (!free)
            m.chargeStorage(ownerId, -size);
    }
    return S::proxyAnswer(0);
}

StandInReply copyOrMove(ServiceModel &m, const RecordedRequest &r, const QString &viewer, bool move)
{
    // Both ends lie in the acting user's own space, whatever "userId" says.
    const ModelNode *from = folderAt(m, viewer, r.query.value(QStringLiteral("path")));
    const ModelNode *to = folderAt(m, viewer, r.query.value(QStringLiteral("pathDest")));
    if (!from || !to)
        return S::proxyAnswer(ServiceModel::kNotFound);
    QList<qint64> ids;
    quint64 bytes = 0;
    // As in remove, the whole selection is checked before the first change, so a refusal leaves
    // both folders as they were.
    for (const QString &name : namesOf(r.query.value(QStringLiteral("names")))) {
        const ModelNode *found = m.child(from->id, name);
        if (!found)
            return S::proxyAnswer(ServiceModel::kNotFound);
        // The entry itself is not counted as a clash, so a move into the folder where it already
        // lies passes this test.
        for (const ModelNode *c : m.children(to->id))
            if (c->name == name && c->id != found->id)
                return S::proxyAnswer(ServiceModel::kNameClash);
        // A folder never goes into itself.
        for (const ModelNode *p = to; p; p = m.node(p->parentId))
            if (p->id == found->id)
                return S::proxyAnswer(ServiceModel::kBadRequest);
        // A name given twice is handled once, and its bytes are counted once.
        if (ids.contains(found->id))
            continue;
        ids << found->id;
        bytes += m.sizeOf(*found);
    }
    if (ids.isEmpty())
        return S::proxyAnswer(ServiceModel::kBadRequest);
    const bool toFree = curated(m, *to), fromFree = curated(m, *from);
    // A copy is charged unless it lands in a curated topic; a move is charged only when it leaves
    // one for a charged folder. Moving 500 bytes out of a curated topic charges 500, moving them
    // between two ordinary folders charges 0.
    const quint64 charge = (move ? (fromFree && !toFree) : !toFree) ? bytes : 0;
    if (charge && !m.fits(viewer, charge))
        return S::proxyAnswer(ServiceModel::kNoSpace);
    const qint64 toId = to->id, toTopic = to->topicId;
    for (const qint64 id : ids) {
        if (move) {
            // Every node stores its topic's id, so moving a folder has to update everything below
            // it. A node left with the old topicId would still be judged by the old topic's access
            // and quota rules.
            std::function<void(qint64)> retopic = [&](qint64 nid) {
                m.node(nid)->topicId = toTopic;
                for (const ModelNode *c : m.children(nid))
                    retopic(c->id);
            };
            // Children point to their parent by id, so this one change takes the whole subtree
            // along.
            m.node(id)->parentId = toId;
            retopic(id);
        } else {
            // Works from a value copy because copyTree adds nodes while it reads the source.
            const ModelNode source = *m.node(id);
            copyTree(m, source, *m.node(toId), source.name, viewer);
        }
    }
    if (charge)
        m.chargeStorage(viewer, qint64(charge));
    // The reverse case: files moved from a charged folder into a curated topic stop counting, so
    // their bytes are given back.
    if (move && !fromFree && toFree)
        m.chargeStorage(viewer, -qint64(bytes));
    return S::proxyAnswer(0);
}

StandInReply rename(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QString owner = r.query.value(QStringLiteral("userId"));
    const ModelNode *parent = folderAt(m, owner, r.query.value(QStringLiteral("path")));
    const QString name = r.query.value(QStringLiteral("name"));
    const QString newName = r.query.value(QStringLiteral("newname"));
    // Only opFile "false" means a folder; an absent or different value means a file. The search
    // below matches name and kind together, so a file is not renamed in place of a folder with the
    // same name.
    const bool dir = r.query.value(QStringLiteral("opFile")) == QLatin1String("false");
    const ModelNode *found = nullptr;
    if (parent)
        for (const ModelNode *c : m.children(parent->id))
            if (c->name == name && c->isDir == dir)
                found = c;
    if (!found)
        return S::proxyAnswer(ServiceModel::kNotFound);
    // The owner and the topic's collaborators may rename in it.
    if (!m.canWrite(viewer, *found))
        return S::proxyAnswer(ServiceModel::kNoRight);
    QString message;
    if (const int bad = m.checkName(newName, &message))
        return S::nameRefused(bad, message);
    // Here the kind does not matter: a file may not take a folder's name or the reverse. The entry
    // itself is left out, so giving it the name it already has succeeds.
    for (const ModelNode *c : m.children(parent->id))
        if (c->name == newName && c->id != found->id)
            return S::proxyAnswer(ServiceModel::kNameClash);
    ModelNode *n = m.node(found->id);
    n->name = newName;
    n->modified = ServiceModel::now();
    // pathOf is called after the name has changed, so the reply holds the new path.
    return S::proxyAnswer(0, {{"_nodeid", QString::number(n->id)}, {"_path", m.pathOf(*n)}});
}

StandInReply commit(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // One request path carries four commands, told apart by actionType; an unknown or missing one
    // ends in the bad request at the bottom.
    const QString action = r.query.value(QStringLiteral("actionType"));
    if (action == QLatin1String("rm"))
        return remove(m, r, viewer);
    if (action == QLatin1String("cp"))
        return copyOrMove(m, r, viewer, false);
    if (action == QLatin1String("mv"))
        return copyOrMove(m, r, viewer, true);
    if (action == QLatin1String("rename"))
        return rename(m, r, viewer);
    return ServiceModel::answer(ServiceModel::kBadRequest);
}

StandInReply save(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const ModelNode *source = m.nodeByRef(r.query.value(QStringLiteral("node")));
    const QString toUser = r.query.value(QStringLiteral("toUserId"));
    // Only single files can be saved; a folder is answered as not found.
    if (!source || source->isDir)
        return ServiceModel::answer(ServiceModel::kNotFound);
    // Two rights are needed: to see the source, and, further down, to write in the destination
    // folder.
    if (!m.canSee(viewer, *source))
        return ServiceModel::answer(ServiceModel::kNoRight);
    const ModelNode *to = folderAt(m, toUser, r.query.value(QStringLiteral("toPath")));
    if (!to)
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.canWrite(viewer, *to))
        return ServiceModel::answer(ServiceModel::kNoRight);
    const bool free = curated(m, *to);
    const quint64 size = quint64(source->bytes.size());
    // The space is that of the destination's owner, who need not be the viewer. The outer code
    // says that the save was refused, and "status" gives the reason.
    if (!free && !m.fits(to->ownerId, size))
        return ServiceModel::answer(ServiceModel::kSaveRefused, QVariantMap{{"status", ServiceModel::kNoSpace}});
    // Kept by value because the source's fields are still needed after copyTree has added the new
    // node.
    const ModelNode src = *source;
    const ModelNode *srcTopic = m.node(src.topicId);
    // freeName lets the same file be saved twice into one folder: the second copy gets another
    // name instead of a clash.
    const qint64 id = copyTree(m, src, *to, m.freeName(to->id, to->ownerId, src.name), viewer);
    ModelNode *copy = m.node(id);
    // Records the file it was directly saved from. These lines also replace the source's own
    // origin, which copyTree carried over, so a save of a saved file names the nearest topic and
    // not the first one.
    copy->fromUserId = src.ownerId;
    copy->fromTopicId = src.topicId;
    copy->fromTopicName = srcTopic ? srcTopic->name : QString();
    copy->uploadFrom = src.uploadFrom;
    // The save counts for the source; the copy's own counters were set to 0 in copyTree.
    m.node(src.id)->saveCount++;
    m.addActivity(ZorvFeedKind::NewFile, viewer, id, copy->ownerId, 2);
    if (!free)
        m.chargeStorage(copy->ownerId, qint64(size));
    return ServiceModel::answer(0, QVariantMap{{"status", 0}});
}

// Apps that open a file type.

QVariantMap appFor(const ServiceModel &m, const QString &fileName)
{
    // The part after the last dot, in lower case: "Photo.JPG" gives jpg and "a.tar.gz" gives gz. A
    // name without a dot is used whole. The "ext" values in the state must be lower case to match.
    const QString ext = fileName.section(u'.', -1).toLower();
    for (const QVariantMap &a : std::as_const(const_cast<ServiceModel &>(m).state().apps))
        if (a.value(QStringLiteral("ext")).toString() == ext)
            return a;
    // An empty map means that no app is known, and the callers turn it into not found.
    return {};
}

StandInReply recommendApp(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    const QVariantMap app = appFor(m, r.query.value(QStringLiteral("fileName")));
    if (app.isEmpty())
        return ServiceModel::answer(ServiceModel::kNotFound);
    return ServiceModel::answer(0, QVariantMap{{"name", app.value("name")}, {"url", app.value("url")}});
}

StandInReply adaptApp(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    const QString gcid = r.query.value(QStringLiteral("gcid"));
    // A gcid is read as "gc" followed by a node id, so "gc42" means node 42. Without that prefix
    // no node is looked up and the reply is not found.
    const ModelNode *n = gcid.startsWith(QLatin1String("gc")) ? m.node(gcid.mid(2).toLongLong()) : nullptr;
    const QVariantMap app = n ? appFor(m, n->name) : QVariantMap();
    if (app.isEmpty())
        return ServiceModel::answer(ServiceModel::kNotFound);
    return ServiceModel::answer(
        0, QVariantMap{{"adapt", QVariantMap{{"refererUrl", app.value("url")}, {"name", app.value("name")}}}});
}

// The bytes behind the listings.

StandInReply content(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    ModelNode *n = nullptr;
    if (const ModelNode *found = m.nodeByRef(r.query.value(QStringLiteral("node"))))
        n = m.node(found->id);
    // The client loads these addresses as plain data, so errors are HTTP statuses with a short
    // text and not the result codes used elsewhere.
    if (!n || n->isDir)
        return StandInReply::raw("not found", "text/plain", 404);
    // Applies to thumbnails as well as to the bytes, so a file that is held back or closed to the
    // viewer does not show itself through its preview.
    if (!m.canSee(viewer, *n) || n->homeStatus != 0)
        return StandInReply::raw("forbidden", "text/plain", 403);
    // /content/file and /content/thumb share this handler. A thumbnail is made from the poster if
    // the node has one, otherwise from its own bytes; an empty result gives 404.
    if (r.path.endsWith(QLatin1String("/thumb"))) {
        const QByteArray thumb =
            ModelSamples::thumbnail(n->poster.isEmpty() ? n->bytes : n->poster, r.query.value(QStringLiteral("s")));
        if (thumb.isEmpty())
            return StandInReply::raw("no thumbnail", "text/plain", 404);
        return StandInReply::raw(thumb, "image/jpeg");
    }
    // Counts a download only when the bytes are sent; thumbnails have returned above.
    ++n->downloadCount;
    return StandInReply::raw(n->bytes, "application/octet-stream");
}

StandInReply icon(ServiceModel &, const RecordedRequest &r, const QString &)
{
    const QString kind = r.query.value(QStringLiteral("kind"));
    // The hash is reduced to 0..96, so one kind passes the same number each time. There is no list
    // of valid kinds: unknown or empty ones get an icon too.
    return StandInReply::raw(ModelSamples::picture(72, 72, int(qHash(kind) % 97), "PNG"), "image/png");
}

} // namespace

// Binds the paths that need only the model. Handlers shared by two paths tell them apart by the
// request path, and the two like routes by the fixed flag in their lambdas.
void ModelFileRoutes::install(ServiceModel &model, StandInServer &server)
{
    S::route(model, server, QStringLiteral("/file/getUserFileList"), getUserFileList);
    S::route(model, server, QStringLiteral("/file/getNode"), getNode);
    S::route(model, server, QStringLiteral("/file/getNodeByPath"), getNode);
    S::route(model, server, QStringLiteral("/file/getNodeAndStatus"), getNodeAndStatus);
    S::route(model, server, QStringLiteral("/fileContent/getFile"), getFileDetail);
    S::route(model, server, QStringLiteral("/aboutFile/getCount"), getCount);
    S::route(model, server, QStringLiteral("/visit/addLike"),
        [](ServiceModel &m, const RecordedRequest &r, const QString &v) { return like(m, r, v, true); }, true);
    S::route(model, server, QStringLiteral("/visit/delLike"),
        [](ServiceModel &m, const RecordedRequest &r, const QString &v) { return like(m, r, v, false); }, true);
    S::route(model, server, QStringLiteral("/file/editFileProp"), editFileProp, true);
    S::route(model, server, QStringLiteral("/folder/mkdir"), mkdir, true);
    S::route(model, server, QStringLiteral("/file/commit"), commit, true);
    S::route(model, server, QStringLiteral("/file/save"), save, true);
    S::route(model, server, QStringLiteral("/adapt/recmdApp"), recommendApp);
    S::route(model, server, QStringLiteral("/adapt/adaptApp"), adaptApp);
    S::route(model, server, QStringLiteral("/content/file"), content);
    S::route(model, server, QStringLiteral("/content/thumb"), content);
    S::route(model, server, QStringLiteral("/content/icon"), icon);
}

// Connects the model with the upload host: who is acting, what happens to a stored body, and the
// registration request. The lambdas hold model and uploads by reference, so both must outlive the
// server's use of these routes.
void ModelFileRoutes::installUploads(ServiceModel &model, StandInServer &server, UploadRoutes &uploads)
{
    uploads.setActingUser([&model](const RecordedRequest &r) { return model.actingUser(r); });
    // The result of storeUpload goes back to the upload host: true only if the file was added to
    // the model.
    uploads.setStoredHandler([&model](const UploadRoutes::Transaction &t) { return storeUpload(model, t); });
    S::route(model, server, QStringLiteral("/file/addFile"),
        [&uploads](ServiceModel &m, const RecordedRequest &r, const QString &viewer) {
            return addFile(m, uploads, r, viewer);
        },
        true);
}
