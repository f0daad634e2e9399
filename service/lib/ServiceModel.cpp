/*
 * Holds the content in memory as nodes, memberships, likes, comments, messages and activities,
 * seeded from a JSON file, and decides who may see or change what. load or loadFile must come
 * before reset, which relies on the path and quotas they record; install sets the base URL and
 * hands the model to the route classes. Topics, folders and files are nodes in one table: parentId
 * 0 marks a topic, and topicId leads from a node to the topic that decides access. load, loadFile,
 * reset, install and setFileStatus take the mutex themselves; seeding, lookups, rights and changes
 * lock nothing.
 */
#include "ServiceModel.h"

#include "ZorvServiceCodes.h"

#include "ModelCuratedRoutes.h"
#include "ModelFeedRoutes.h"
#include "ModelFileRoutes.h"
#include "ModelRegistrationRoutes.h"
#include "ModelPreviewRoutes.h"
#include "ModelSamples.h"
#include "ModelTopicRoutes.h"
#include "ModelUserRoutes.h"
#include "StandInWebPages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Seeded times run forward from here, one step per item, so that the data is the same every run.
constexpr qint64 kSeedClock = 1700000000;

// Returns false whatever happens, so that a caller can report and leave in one statement. error
// may be null, as reset passes it.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

ServiceModel::ServiceModel(AccountModel &accounts)
    : mAccounts(accounts)
{
}

qint64 ServiceModel::now() { return QDateTime::currentSecsSinceEpoch(); }
qint64 ServiceModel::nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString ServiceModel::timeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

StandInReply ServiceModel::answer(int rtn, const QVariant &data)
{
    QVariantMap m{{"rtn", rtn}};
    if (data.isValid())
        m.insert(QStringLiteral("data"), data);
    return StandInReply::json(m);
}

// Splits at the first colon: "7:42" gives owner "7" and id "42". Without a colon the owner is
// empty and the whole text is the id.
QPair<QString, QString> ServiceModel::splitRef(const QString &ref)
{
    const qsizetype colon = ref.indexOf(u':');
    if (colon < 0)
        return {QString(), ref};
    return {ref.left(colon), ref.mid(colon + 1)};
}

// A missing accounts.json is no error and leaves the upgrade fields as they were; only the model
// file decides the result. The upgrade fields are set before loadFile, because seed carries them
// over into the fresh state.
bool ServiceModel::load(const QDir &folder, QString *error)
{
    const QString accountsPath = folder.filePath(QStringLiteral("accounts.json"));
    QFile accounts(accountsPath);
    if (accounts.open(QIODevice::ReadOnly)) {
        const QVariantMap client =
            QJsonDocument::fromJson(accounts.readAll()).object().toVariantMap().value("client").toMap();
        // The lock ends with this block, since loadFile takes the same mutex itself.
        QMutexLocker lock(&mMutex);
        mState.latestVersion = client.value(QStringLiteral("latestVersion")).toString();
        mState.upgradeUrl = client.value(QStringLiteral("downloadUrl")).toString();
        mState.upgradeInfo = client.value(QStringLiteral("info")).toString();
    }
    mFolder = folder;
    return loadFile(folder.filePath(QStringLiteral("model.json")), error);
}

bool ServiceModel::loadFile(const QString &modelPath, QString *error)
{
    QFile f(modelPath);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read ") + modelPath);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (!doc.isObject())
        return fail(error, modelPath + QStringLiteral(": ") + err.errorString());
    QMutexLocker lock(&mMutex);
    mModelPath = modelPath;
    // Records the quota of each account present at this moment, so the accounts have to be there
    // before the model is loaded. reset later treats an account missing from this table as
    // registered since, and removes it.
    mSeedQuota.clear();
    for (const AccountModel::Account &a : mAccounts.accounts())
        mSeedQuota.insert(a.userId, {a.maxStorage, a.usedStorage});
    if (!seed(doc.object().toVariantMap(), error))
        return false;
    return true;
}

// Restores the quotas and reads the model file again, so edits made to it meanwhile take effect.
// If the file cannot be opened, the content stays as it is.
void ServiceModel::reset()
{
    QMutexLocker lock(&mMutex);
    // Accounts registered since the load go.
    for (const AccountModel::Account &a : mAccounts.accounts())
        if (!mSeedQuota.contains(a.userId))
            mAccounts.removeAccount(a.userId);
    for (auto it = mSeedQuota.cbegin(); it != mSeedQuota.cend(); ++it) {
        if (auto a = mAccounts.account(it.key())) {
            a->maxStorage = it->first;
            a->usedStorage = it->second;
            mAccounts.addAccount(*a);
        }
    }
    QFile f(mModelPath);
    if (f.open(QIODevice::ReadOnly))
        seed(QJsonDocument::fromJson(f.readAll()).object().toVariantMap(), nullptr);
}

// Replaces the whole state. Topics with their contents come before memberships, likes, comments
// and messages, because those name their node by path. A faulty entry ends the run with false and
// leaves what was added up to then.
bool ServiceModel::seed(const QVariantMap &root, QString *error)
{
    const QString latest = mState.latestVersion;
    const QString upgradeUrl = mState.upgradeUrl;
    const QString upgradeInfo = mState.upgradeInfo;
    mState = ModelState();
    mState.latestVersion = latest;
    mState.upgradeUrl = upgradeUrl;
    mState.upgradeInfo = upgradeInfo;
    qint64 clock = kSeedClock;

    for (const QVariant &v : root.value(QStringLiteral("users")).toList()) {
        const QVariantMap m = v.toMap();
        mState.userExtras.insert(m.value(QStringLiteral("userid")).toString(), m);
    }
    for (const QVariant &v : root.value(QStringLiteral("sensitiveWords")).toList())
        mState.sensitiveWords << v.toString();
    for (const QVariant &v : root.value(QStringLiteral("apps")).toList())
        mState.apps << v.toMap();

    for (const QVariant &v : root.value(QStringLiteral("topics")).toList()) {
        const QVariantMap m = v.toMap();
        ModelNode t;
        t.ownerId = m.value(QStringLiteral("owner")).toString();
        t.name = m.value(QStringLiteral("name")).toString();
        if (!isUser(t.ownerId) || t.name.isEmpty())
            return fail(error, QStringLiteral("a topic needs a known owner and a name: ") + t.name);
        t.isDir = true;
        t.dirStatus = m.value(QStringLiteral("status"), 1).toInt();
        t.desc = m.value(QStringLiteral("desc")).toString();
        t.question = m.value(QStringLiteral("question")).toString();
        t.answer = m.value(QStringLiteral("answer")).toString();
        t.category = m.value(QStringLiteral("category")).toString();
        t.tags = m.value(QStringLiteral("tags")).toString();
        t.modified = clock++;
        ModelNode &topic = addNode(t);
        topic.topicId = topic.id;
        // clock goes in by reference, so times keep rising through nested items: the first topic
        // gets 1700000000, its first item 1700000001.
        if (!seedItems(m.value(QStringLiteral("items")).toList(), topic, clock, error))
            return false;
    }

    auto find = [this](const QVariantMap &m, const QString &ownerKey, const QString &pathKey) -> const ModelNode * {
        return nodeByPath(m.value(ownerKey).toString(), m.value(pathKey).toString());
    };
    auto missing = [error](const QString &what, const QVariantMap &m) {
        return fail(error, what + QStringLiteral(" names no node: ")
                               + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m)).toJson()));
    };

    for (const QVariant &v : root.value(QStringLiteral("members")).toList()) {
        const QVariantMap m = v.toMap();
        const ModelNode *t = find(m, "owner", "topic");
        if (!t || t->parentId != 0)
            return missing(QStringLiteral("member"), m);
        ModelMember member{m.value("user").toString(), t->id, m.value("status", 11).toInt(), clock++};
        mState.members << member;
        // addActivity stamps the current time, so the seeded time has to replace it; otherwise the
        // sort below would mix real and seeded times. Only status 11 is reported as a new
        // follower.
        if (member.status == 11)
            addActivity(ZorvFeedKind::NewFollower, member.userId, t->id, t->ownerId).at = member.at;
    }
    for (const QVariant &v : root.value(QStringLiteral("userFollows")).toList()) {
        const QVariantMap m = v.toMap();
        const QString a = m.value("follower").toString(), b = m.value("followee").toString();
        mState.userFollows.insert({a, b}, clock);
        addActivity(ZorvFeedKind::UserFollowed, a, 0, b).at = clock++;
    }
    for (const QVariant &v : root.value(QStringLiteral("likes")).toList()) {
        const QVariantMap m = v.toMap();
        const ModelNode *n = find(m, "owner", "path");
        if (!n || n->isDir)
            return missing(QStringLiteral("like"), m);
        const QString user = m.value("user").toString();
        // likes answers whether one user likes a file; likeOrder keeps a file's users in the order
        // they came and gives the count. Both must therefore be filled together.
        mState.likes.insert({user, n->id});
        mState.likeOrder[n->id] << user;
        addActivity(ZorvFeedKind::FileLiked, user, n->id, n->ownerId).at = clock++;
    }
    for (const QVariant &v : root.value(QStringLiteral("comments")).toList()) {
        const QVariantMap m = v.toMap();
        const ModelNode *n = find(m, "owner", "path");
        if (!n)
            return missing(QStringLiteral("comment"), m);
        mState.comments << ModelComment{newId(), n->id, m.value("user").toString(),
                                        m.value("replyTo", "0").toString(), m.value("content").toString(), clock++};
    }
    for (const QVariant &v : root.value(QStringLiteral("applications")).toList()) {
        const QVariantMap m = v.toMap();
        const ModelNode *t = find(m, "owner", "topic");
        if (!t || t->parentId != 0)
            return missing(QStringLiteral("application"), m);
        const QString user = m.value("user").toString();
        mState.applications.insert({user, t->id});
        mState.messages << ModelMessage{newId(), t->ownerId, 1, user, t->id, QString(), clock++, false};
    }
    for (const QVariant &v : root.value(QStringLiteral("messages")).toList()) {
        const QVariantMap m = v.toMap();
        const ModelNode *t = find(m, "owner", "topic");
        if (!t)
            return missing(QStringLiteral("message"), m);
        mState.messages << ModelMessage{newId(), m.value("to").toString(), m.value("type", 1).toInt(),
                                        m.value("operator", t->ownerId).toString(), t->topicId,
                                        m.value("reason").toString(), clock++, false};
    }
    ModelTopicRoutes::seed(*this, QFileInfo(mModelPath).dir().filePath(QStringLiteral("topics.json")));
    // Orders by time, with the ids given on adding as tie-break. After that those ids have done
    // their work, and new ones are handed out in the sorted order.
    std::sort(mState.activities.begin(), mState.activities.end(),
              [](const ModelActivity &a, const ModelActivity &b) { return a.at < b.at || (a.at == b.at && a.id < b.id); });
    // Feed cursors follow time.
    for (ModelActivity &a : mState.activities)
        a.id = newFeedId();
    return true;
}

bool ServiceModel::seedItems(const QVariantList &items, ModelNode &parent, qint64 &clock, QString *error)
{
    // Copied up front because addNode below inserts into the table that holds parent; the loop
    // then does not depend on that reference staying valid.
    const qint64 parentId = parent.id;
    const qint64 topicId = parent.topicId;
    const QString owner = parent.ownerId;
    for (const QVariant &v : items) {
        const QVariantMap m = v.toMap();
        ModelNode n;
        n.ownerId = owner;
        n.parentId = parentId;
        n.topicId = topicId;
        n.name = m.value(QStringLiteral("name")).toString();
        // A slash would make the item unreachable, since nodeByPath splits paths at it.
        if (n.name.isEmpty() || n.name.contains(u'/'))
            return fail(error, QStringLiteral("an item needs a plain name"));
        n.desc = m.value(QStringLiteral("desc")).toString();
        n.modified = clock++;
        n.operatorId = m.value(QStringLiteral("operator"), owner).toString();
        n.uploadFrom = m.value(QStringLiteral("from"), 1).toInt();
        n.pageUrl = m.value(QStringLiteral("page")).toString();
        n.transState = m.value(QStringLiteral("trans"), 4).toInt();
        n.viewCount = m.value(QStringLiteral("views")).toInt();
        n.downloadCount = m.value(QStringLiteral("downloads")).toInt();
        n.saveCount = m.value(QStringLiteral("saves")).toInt();
        n.homeStatus = m.value(QStringLiteral("status")).toInt();
        // The presence of the key decides, so an empty list makes an empty folder. Folders skip
        // the sample content and the new-file activity below.
        if (m.contains(QStringLiteral("items"))) {
            n.isDir = true;
            ModelNode &dir = addNode(n);
            if (!seedItems(m.value(QStringLiteral("items")).toList(), dir, clock, error))
                return false;
            continue;
        }
        const ModelSamples::Sample s = ModelSamples::make(m.value(QStringLiteral("content")).toMap(), n.name);
        n.bytes = s.bytes;
        n.kind = s.kind;
        n.conversion = m.value(QStringLiteral("content")).toMap().value(QStringLiteral("conversion")).toString();
        n.width = s.size.width();
        n.height = s.size.height();
        n.stream = s.stream;
        n.poster = s.poster;
        const ModelNode &file = addNode(n);
        addActivity(ZorvFeedKind::NewFile, file.operatorId, file.id, owner).at = file.modified;
    }
    return true;
}

// The lock covers only the base URL and is released before the routes are installed. An empty base
// falls back to the server's own; the content links in the answers are built on it.
void ServiceModel::install(StandInServer &server, const QString &base)
{
    {
        QMutexLocker lock(&mMutex);
        mBase = base.isEmpty() ? server.baseUrl() : base;
    }
    ModelFileRoutes::install(*this, server);
    ModelUserRoutes::install(*this, server);
    ModelFeedRoutes::install(*this, server);
    ModelTopicRoutes::install(*this, server);
    ModelRegistrationRoutes::install(*this, server);
    ModelCuratedRoutes::install(*this, server);
    ModelPreviewRoutes::install(*this, server);
    StandInWebPages::install(server);
}

QString ServiceModel::actingUser(const RecordedRequest &request) const
{
    return mAccounts.actingUserId(request);
}

// ---- lookups

const ModelNode *ServiceModel::node(qint64 id) const
{
    // Gives null for an unknown id. That includes 0, the parent of a topic, because addNode
    // replaces an id of 0 with a new one; pathOf ends its walk on this.
    auto it = mState.nodes.constFind(id);
    return it == mState.nodes.constEnd() ? nullptr : &*it;
}

ModelNode *ServiceModel::node(qint64 id)
{
    auto it = mState.nodes.find(id);
    return it == mState.nodes.end() ? nullptr : &*it;
}

// Takes a reference of the form owner:id and demands that both fit: "7:42" finds node 42 only if
// user 7 owns it. An id that is no number gives null.
const ModelNode *ServiceModel::nodeByRef(const QString &ref) const
{
    const auto [owner, id] = splitRef(ref);
    bool ok = false;
    const ModelNode *n = node(id.toLongLong(&ok));
    if (!ok || !n || n->ownerId != owner)
        return nullptr;
    return n;
}

// Follows the names one by one, the first among the owner's topics and the rest among the children
// of the node before: "Trip/Photos/a.jpg" is a topic, a folder and a file. Extra slashes are
// ignored, and an empty path gives null.
const ModelNode *ServiceModel::nodeByPath(const QString &ownerId, const QString &path) const
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return nullptr;
    const ModelNode *current = nullptr;
    for (const QString &part : parts) {
        const ModelNode *next = nullptr;
        for (const ModelNode *c : current ? children(current->id) : topicsOf(ownerId)) {
            if (c->name == part) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

// Scans all nodes for direct children. The pointers lead into mState.nodes, so they must not be
// used after their node is removed. Parent 0 gives nothing, as it would otherwise mix the topics
// of all users; topicsOf serves those.
QList<const ModelNode *> ServiceModel::children(qint64 parentId) const
{
    QList<const ModelNode *> out;
    if (parentId == 0)
        return out;
    for (const ModelNode &n : mState.nodes)
        if (n.parentId == parentId)
            out << &n;
    // Folders first, then by name.
    std::stable_sort(out.begin(), out.end(), [](const ModelNode *a, const ModelNode *b) {
        if (a->isDir != b->isDir)
            return a->isDir;
        return a->name < b->name;
    });
    return out;
}

// The loop does not stop at a match, so the last one wins: where a folder and a file share a name,
// that is the file, because folders sort first.
const ModelNode *ServiceModel::child(qint64 parentId, const QString &name) const
{
    const ModelNode *found = nullptr;
    for (const ModelNode *c : children(parentId))
        if (c->name == name)
            found = c;
    return found;
}

QList<const ModelNode *> ServiceModel::topicsOf(const QString &ownerId) const
{
    QList<const ModelNode *> out;
    for (const ModelNode &n : mState.nodes)
        if (n.parentId == 0 && n.ownerId == ownerId)
            out << &n;
    return out;
}

bool ServiceModel::setFileStatus(qint64 fileId, int homeStatus)
{
    QMutexLocker lock(&mMutex);
    ModelNode *n = node(fileId);
    if (!n || n->isDir)
        return false;
    n->homeStatus = homeStatus;
    return true;
}

// Finds files at any depth, since each carries the id of its topic. The newest come first, and
// among equal times the higher id.
QList<const ModelNode *> ServiceModel::filesUnder(qint64 topicId) const
{
    QList<const ModelNode *> out;
    for (const ModelNode &n : mState.nodes)
        if (!n.isDir && n.topicId == topicId)
            out << &n;
    std::stable_sort(out.begin(), out.end(), [](const ModelNode *a, const ModelNode *b) {
        return a->modified > b->modified || (a->modified == b->modified && a->id > b->id);
    });
    return out;
}

QString ServiceModel::pathOf(const ModelNode &n) const
{
    QStringList parts{n.name};
    const ModelNode *p = node(n.parentId);
    while (p) {
        parts.prepend(p->name);
        p = node(p->parentId);
    }
    return QStringLiteral("/") + parts.join(u'/');
}

quint64 ServiceModel::sizeOf(const ModelNode &n) const
{
    if (!n.isDir)
        return quint64(n.bytes.size());
    quint64 total = 0;
    for (const ModelNode *c : children(n.id))
        total += sizeOf(*c);
    return total;
}

bool ServiceModel::isUser(const QString &userId) const { return mAccounts.account(userId).has_value(); }

QString ServiceModel::nickName(const QString &userId) const
{
    const auto a = mAccounts.account(userId);
    return a ? a->nickName : QString();
}

QString ServiceModel::userName(const QString &userId) const
{
    const auto a = mAccounts.account(userId);
    return a ? a->userName : QString();
}

// ---- rights

int ServiceModel::followStatus(const QString &viewer, const ModelNode &topic) const
{
    // Several memberships of one topic are possible, for instance 11 from following and 21 from an
    // accepted application; the highest status counts, here 21.
    if (viewer.isEmpty())
        return ZorvFollowStatus::None;
    if (topic.ownerId == viewer)
        return ZorvFollowStatus::Owner;
    int status = ZorvFollowStatus::None;
    for (const ModelMember &m : mState.members)
        if (m.userId == viewer && m.topicId == topic.topicId)
            status = qMax(status, m.status);
    return status;
}

int ServiceModel::access(const QString &viewer, const ModelNode &topic) const
{
    // Works for any node, since the decision is made on its topic. 1 means the viewer may open it,
    // 2 that an application is pending, 0 neither. Membership is tested before the application, so
    // an admitted user is not reported as pending.
    const ModelNode *t = node(topic.topicId);
    if (!t)
        return 0;
    if (!viewer.isEmpty() && t->ownerId == viewer)
        return 1;
    if (t->dirStatus == ZorvTopicAccess::Public || t->dirStatus == ZorvTopicAccess::Curated)
        return 1;
    const int status = followStatus(viewer, *t);
    if (status == ZorvFollowStatus::Viewer || status == ZorvFollowStatus::Collaborator)
        return 1;
    if (mState.applications.contains({viewer, t->id}))
        return 2;
    return 0;
}

bool ServiceModel::canSee(const QString &viewer, const ModelNode &n) const { return access(viewer, n) == 1; }

// Reads dirStatus from the node it is given, so it wants the topic itself and not a file in it.
bool ServiceModel::listed(const QString &viewer, const ModelNode &topic) const
{
    // Beside the topics the viewer may open, those that take an application or an answer.
    const int s = topic.dirStatus;
    return canSee(viewer, topic) || s == ZorvTopicAccess::OnApplication || s == ZorvTopicAccess::OnQuestion
        || s == ZorvTopicAccess::OnApplicationGrant;
}

bool ServiceModel::canWrite(const QString &viewer, const ModelNode &n) const
{
    // Being able to see a node is not enough to write: a public topic stays read-only to all but
    // its owner and its collaborators.
    if (viewer.isEmpty())
        return false;
    if (n.ownerId == viewer)
        return true;
    const ModelNode *t = node(n.topicId);
    return t && followStatus(viewer, *t) == ZorvFollowStatus::Collaborator;
}

// ---- answer shapes

QString ServiceModel::downloadUrl(const ModelNode &n) const
{
    return QStringLiteral("%1/content/file?node=%2:%3").arg(mBase, n.ownerId).arg(n.id);
}

QString ServiceModel::thumbUrl(const ModelNode &n) const
{
    // Pictures, and videos by their poster.
    if (n.kind != QLatin1String("picture") && n.poster.isEmpty())
        return QString();
    return QStringLiteral("%1/content/thumb?node=%2:%3").arg(mBase, n.ownerId).arg(n.id);
}

QString ServiceModel::iconUrl(const ModelNode &n) const
{
    return QStringLiteral("%1/content/icon?kind=%2").arg(mBase, n.isDir ? QStringLiteral("folder") : n.kind);
}

QVariantMap ServiceModel::fileJson(const ModelNode &n, const QString &viewer) const
{
    const ModelNode *topic = node(n.topicId);
    int files = 0, dirs = 0;
    if (n.isDir)
        for (const ModelNode *c : children(n.id))
            (c->isDir ? dirs : files)++;
    // The size covers the whole subtree, while the two counters above take direct children only.
    // The readable form switches to MB at 1048576 bytes: 1536 gives "1.5KB" and 1572864 gives
    // "1.5MB".
    const quint64 size = sizeOf(n);
    QVariantMap m{
        {"name", n.name},
        {"type", n.isDir ? 2 : 1},
        {"nodeId", QString::number(n.id)},
        {"gcid", n.isDir ? QString() : QStringLiteral("gc%1").arg(n.id)},
        {"cid", n.isDir ? QString() : QStringLiteral("c%1").arg(n.id)},
        {"size", qint64(size)},
        {"status", n.homeStatus},
        {"readableSize", size >= 1048576 ? QStringLiteral("%1MB").arg(double(size) / 1048576, 0, 'f', 1)
                                         : QStringLiteral("%1KB").arg(double(size) / 1024, 0, 'f', 1)},
        {"lastModified", n.modified},
        {"url", n.isDir ? QString() : downloadUrl(n)},
        {"icon", iconUrl(n)},
        {"thumb", thumbUrl(n)},
        {"path", pathOf(n)},
        {"desc", n.desc},
        {"isOfficial", topic && topic->dirStatus == ZorvTopicAccess::Curated ? 1 : 0},
        {"userId", n.ownerId},
        {"themeNodeId", QString::number(n.topicId)},
        {"themeNodeName", topic ? topic->name : QString()},
        {"operator", n.operatorId.isEmpty() ? n.ownerId : n.operatorId},
        {"operatorNickname", nickName(n.operatorId.isEmpty() ? n.ownerId : n.operatorId)},
        {"operatorUsername", userName(n.operatorId.isEmpty() ? n.ownerId : n.operatorId)},
        {"fromThemeUserId", n.fromUserId.isEmpty() ? qint64(0) : n.fromUserId.toLongLong()},
        {"from", n.uploadFrom},
        {"pageUrl", n.pageUrl},
    };
    if (n.isDir) {
        m.insert("subFileNum", files);
        m.insert("subDirNum", dirs);
    }
    // The source topic is named only for nodes that have a source user; wallFileJson adds the keys
    // as empty texts for the others, so there they are always present.
    if (!n.fromUserId.isEmpty()) {
        m.insert("fromThemeNodeId", n.fromTopicId ? QString::number(n.fromTopicId) : QString());
        m.insert("fromThemeNodeName", n.fromTopicName);
    }
    Q_UNUSED(viewer);
    return m;
}

QVariantMap ServiceModel::commentJson(const ModelComment &c) const
{
    const bool reply = !c.replyTo.isEmpty() && c.replyTo != QLatin1String("0");
    return {
        {"id", c.id},
        {"userId", c.userId.toLongLong()},
        {"username", userName(c.userId)},
        {"nickname", nickName(c.userId)},
        {"replyTo", reply ? c.replyTo : QString()},
        {"replyToNickname", reply ? nickName(c.replyTo) : QString()},
        {"replyToUsername", reply ? userName(c.replyTo) : QString()},
        {"insertTime", timeText(c.at)},
        {"content", c.content},
    };
}

QVariantMap ServiceModel::wallFileJson(const ModelNode &n, const QString &viewer) const
{
    QVariantMap m = fileJson(n, viewer);
    m.remove("subFileNum");
    m.remove("subDirNum");
    m.insert("thumbW", n.width);
    m.insert("thumbH", n.height);
    m.insert("auditTips", QString());
    m.insert("fileStatus", 0);
    m.insert("likeStatus", mState.likes.contains({viewer, n.id}) ? 1 : 0);
    m.insert("likeCount", qsizetype(mState.likeOrder.value(n.id).size()));
    m.insert("saveCount", n.saveCount);
    QVariantList comments;
    int count = 0;
    for (auto it = mState.comments.crbegin(); it != mState.comments.crend(); ++it) {
        if (it->nodeId != n.id)
            continue;
        // Only the newest three comments are shown, but the walk goes on for the total: with 5
        // comments the list holds 3 and commentCount is 5.
        if (comments.size() < 3)
            comments << commentJson(*it);
        ++count;
    }
    m.insert("commentCount", count);
    m.insert("commentList", comments);
    if (n.fromUserId.isEmpty()) {
        m.insert("fromThemeNodeId", QString());
        m.insert("fromThemeNodeName", QString());
    }
    return m;
}

// Describes the same node as fileJson, but not with the same values: _name is the full path,
// _status is 0 whatever homeStatus says, and _from_userid falls back to the owner where fileJson
// gives 0.
QVariantMap ServiceModel::underscoreJson(const ModelNode &n) const
{
    return {
        {"_name", pathOf(n)},
        {"_type", n.isDir ? 2 : 1},
        {"_nodeid", QString::number(n.id)},
        {"_gcid", n.isDir ? QString() : QStringLiteral("gc%1").arg(n.id)},
        {"_cid", n.isDir ? QString() : QStringLiteral("c%1").arg(n.id)},
        {"_size", qint64(sizeOf(n))},
        {"_status", 0},
        {"_last_modified", n.modified},
        {"_url", n.isDir ? QString() : downloadUrl(n)},
        {"_icon", iconUrl(n)},
        {"_thumb", thumbUrl(n)},
        {"_from_userid", n.fromUserId.isEmpty() ? n.ownerId : n.fromUserId},
        {"_theme_nodeid", QString::number(n.topicId)},
        {"_from_theme_nodeid", n.fromTopicId ? QString::number(n.fromTopicId) : QString()},
        {"_from", n.uploadFrom},
    };
}

QVariantMap ServiceModel::topicTileJson(const ModelNode &topic, const QString &viewer) const
{
    int files = 0, dirs = 0;
    for (const ModelNode *c : children(topic.id))
        (c->isDir ? dirs : files)++;
    const int auth = access(viewer, topic);
    QVariantList thumbs;
    // Without access the thumbnails stay out, so contents of the topic do not show through its
    // tile.
    if (auth == 1) {
        for (const ModelNode *f : filesUnder(topic.id)) {
            // Other kinds are passed over without using up a place, so the four are the newest
            // pictures and videos. A video shows its kind's icon.
            if (thumbs.size() == 4)
                break;
            if (f->kind == QLatin1String("picture"))
                thumbs << QVariantMap{{"playable", 0}, {"icon", thumbUrl(*f)}};
            else if (f->kind == QLatin1String("video"))
                thumbs << QVariantMap{{"playable", 1}, {"icon", iconUrl(*f)}};
        }
    }
    return {
        {"auth", auth},
        {"ownerUserId", topic.ownerId},
        {"nodeId", QString::number(topic.id)},
        {"nodeName", topic.name},
        {"size", qint64(sizeOf(topic))},
        {"subFileNum", files},
        {"subDirNum", dirs},
        {"lastModified", QString::number(topic.modified)},
        {"dirStatus", topic.dirStatus},
        {"viewerFollowStatus", followStatus(viewer, topic)},
        {"level", 0},
        {"audit", 1},
        {"thumbs", thumbs},
        {"question", topic.dirStatus == ZorvTopicAccess::OnQuestion ? topic.question : QString()},
    };
}

// ---- changes

ModelNode &ServiceModel::addNode(ModelNode n)
{
    // An id of 0 asks for a new one; another is kept and replaces a node of the same id. A node
    // without parent becomes a topic and is its own topicId. The result refers to the stored copy,
    // so later changes must go through it and not the argument.
    if (n.id == 0)
        n.id = newId();
    if (n.parentId == 0)
        n.topicId = n.id;
    return mState.nodes.insert(n.id, n).value();
}

void ServiceModel::removeNode(qint64 id)
{
    // The children's ids are copied first, because each recursive call removes entries that the
    // pointers in kids lead to.
    const QList<const ModelNode *> kids = children(id);
    QList<qint64> ids;
    for (const ModelNode *c : kids)
        ids << c->id;
    for (const qint64 c : ids)
        removeNode(c);
    // Takes along what hangs on the node: likes in both forms, comments and activities.
    // Memberships and messages stay, so their readers have to allow for a missing topic.
    mState.nodes.remove(id);
    mState.likeOrder.remove(id);
    for (auto it = mState.likes.begin(); it != mState.likes.end();)
        it = it->second == id ? mState.likes.erase(it) : std::next(it);
    mState.comments.removeIf([id](const ModelComment &c) { return c.nodeId == id; });
    mState.activities.removeIf([id](const ModelActivity &a) { return a.nodeId == id; });
}

// Stamps the current time; seeding overwrites it through the returned reference, which should be
// used before the list is changed again.
ModelActivity &ServiceModel::addActivity(int type, const QString &actor, qint64 nodeId, const QString &target,
                                         int operationType)
{
    mState.activities << ModelActivity{newFeedId(), type, actor, nodeId, target, operationType, now()};
    return mState.activities.last();
}

bool ServiceModel::fits(const QString &userId, quint64 size) const
{
    const auto a = mAccounts.account(userId);
    // Testing for use above the maximum first keeps the subtraction below from going under zero.
    // With 100 allowed and 90 used, 10 fits and 11 does not; an unknown user gets false.
    if (!a || a->usedStorage > a->maxStorage)
        return false;
    return size <= a->maxStorage - a->usedStorage;
}

void ServiceModel::chargeStorage(const QString &userId, qint64 delta)
{
    auto a = mAccounts.account(userId);
    if (!a)
        return;
    // Giving back more than is used stops at 0. A smaller negative delta works through unsigned
    // wraparound: 100 used and a delta of -30 leaves 70. The maximum is not tested here; that is
    // what fits is for.
    if (delta < 0 && quint64(-delta) > a->usedStorage)
        a->usedStorage = 0;
    else
        a->usedStorage += quint64(delta);
    mAccounts.addAccount(*a);
}

// The number goes before the ending: with "a.txt" taken the result is "a(1).txt", then "a(2).txt".
// A parent of 0 compares with the owner's topics instead.
QString ServiceModel::freeName(qint64 parentId, const QString &ownerId, const QString &name) const
{
    QSet<QString> taken;
    for (const ModelNode *c : parentId ? children(parentId) : topicsOf(ownerId))
        taken.insert(c->name);
    if (!taken.contains(name))
        return name;
    // A dot in first place starts no ending, so ".profile" becomes ".profile(1)"; only the last
    // dot counts, so "a.tar.gz" becomes "a.tar(1).gz".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int i = 1;; ++i) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(stem).arg(i).arg(ext);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Returns 0 for a usable name, otherwise the code to answer with, and fills message if the caller
// gave one: a fixed text for a bad form, the word itself for a sensitive one.
int ServiceModel::checkName(const QString &name, QString *message) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")
        || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) || name.size() > 255) {
        if (message)
            *message = QStringLiteral("名称不能为空，也不能包含 / \\ 等字符");
        return kNameMessage;
    }
    for (const QString &w : mState.sensitiveWords) {
        // An empty word is skipped because every name contains it. The match is case-sensitive and
        // also hits inside longer words.
        if (!w.isEmpty() && name.contains(w)) {
            if (message)
                *message = w;
            return kSensitive;
        }
    }
    return 0;
}
