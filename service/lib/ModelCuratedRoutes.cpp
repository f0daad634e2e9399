/*
 * Answers the client's curated content (menus, topic tiles, picture walls, discovery lists), topic
 * search, the newcomer guide with its tasks, and feedback. The curated handlers load a JSON
 * description, turn its topic references into the nodes that the viewer may see, and send one page
 * of them. Paged files follow one rule: the first page exists even when it is empty, and a page
 * past the last is not found. Only task completion and feedback write to the model's state here.
 */
#include "ModelCuratedRoutes.h"

#include "ZorvServiceCodes.h"

#include "ModelRouteSupport.h"
#include "ModelSamples.h"
#include "ServiceModel.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

using S = ModelRouteSupport;

StandInReply notFound() { return StandInReply::raw("not found", "text/plain", 404); }

// The description of the curated files, read at each request so that edits show at once.
QVariantMap description(const ServiceModel &m)
{
    // The description lies in a "static" folder beside the model file. When it can't be opened or
    // holds no JSON object, the map is empty, so the lists built from it are empty and a request
    // for a named entry is not found.
    const QString path = QFileInfo(m.modelPath()).dir().filePath(QStringLiteral("static/curated.json"));
    QFile f(path);
    if (m.modelPath().isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().toVariantMap();
}

// A missing key gives an empty list, so callers loop over the result without checking.
QVariantList entries(const QVariantMap &d, const char *key) { return d.value(QLatin1String(key)).toList(); }

// The entry of a list whose "code" is `code`; empty when none.
QVariantMap entryWithCode(const QVariantMap &d, const char *key, const QString &code)
{
    // The first entry wins when two share a code.
    for (const QVariant &v : entries(d, key))
        if (v.toMap().value(QStringLiteral("code")).toString() == code)
            return v.toMap();
    return {};
}

// "owner:/topic" references of an entry -> the topics shown to the viewer, in order, once each.
QList<const ModelNode *> topicsOf(const ServiceModel &m, const QVariantMap &entry, const QString &viewer)
{
    QList<const ModelNode *> out;
    for (const QVariant &v : entry.value(QStringLiteral("topics")).toList()) {
        // A reference that names no node, a node below the top level or a topic not listed for
        // this viewer is dropped without an error. One stale reference therefore costs only its
        // own tile.
        const auto [owner, path] = ServiceModel::splitRef(v.toString());
        const ModelNode *t = m.nodeByPath(owner, path);
        if (t && t->parentId == 0 && m.listed(viewer, *t) && !out.contains(t))
            out << t;
    }
    return out;
}

QString imageUrl(const ServiceModel &m, const QString &code)
{
    // Percent encoding covers the slash as well, so a code stays a single path component and
    // image() finds it after the last slash.
    return m.base() + QStringLiteral("/static/ipad/img/") + QString::fromLatin1(QUrl::toPercentEncoding(code))
           + QStringLiteral(".png");
}

// "<n>.js" -> n (1 or more); 0 when it is no page file.
int pageOf(const QString &fileName)
{
    // "3.js" gives 3, while "0.js", "-2.js" and "menu.js" give 0. Callers use 0 as false, so it
    // must never stand for a real page.
    if (!fileName.endsWith(QLatin1String(".js")))
        return 0;
    bool ok = false;
    const int page = fileName.chopped(3).toInt(&ok);
    return ok && page >= 1 ? page : 0;
}

// "<name>-<n>.js" -> (name, n); n 0 when the name is no such file.
QPair<QString, int> namedPage(const QString &fileName)
{
    // The split is at the last dash, so a code may hold dashes itself: "city-walks-2.js" gives
    // ("city-walks", 2). A name with no dash, or with nothing before it, is refused.
    const QString stem = fileName.endsWith(QLatin1String(".js")) ? fileName.chopped(3) : QString();
    const qsizetype dash = stem.lastIndexOf(u'-');
    if (dash <= 0)
        return {QString(), 0};
    // The suffix is put back so that pageOf() does the number check; "theme-x.js" comes out as
    // ("theme", 0).
    return {stem.left(dash), pageOf(stem.mid(dash + 1) + QStringLiteral(".js"))};
}

// A page past the last is a file that does not exist; the first page always does.
bool pageExists(int page, qsizetype total, int size) { return page >= 1 && (page == 1 || page <= S::pageCount(total, size)); }

// The pictures of the topics that the viewer may see, the most liked first, then the newest.
QList<const ModelNode *> wallFiles(const ServiceModel &m, const QList<const ModelNode *> &topics, const QString &viewer)
{
    // Access is tested once for each topic, and then the pictures found under it are taken without
    // a test of their own.
    QList<const ModelNode *> files;
    for (const ModelNode *t : topics)
        if (m.canSee(viewer, *t))
            for (const ModelNode *f : m.filesUnder(t->id))
                if (f->kind == QLatin1String("picture"))
                    files << f;
    // The cast is there to call state() on a const model; the state is only read here.
    const ModelState &s = const_cast<ServiceModel &>(m).state();
    std::stable_sort(files.begin(), files.end(), [&s](const ModelNode *a, const ModelNode *b) {
        const qsizetype la = s.likeOrder.value(a->id).size(), lb = s.likeOrder.value(b->id).size();
        if (la != lb)
            return la > lb;
        // The id settles equal times, which makes the order complete: the same picture can't move
        // between pages from one request to the next while likes and files stay as they are.
        return a->modified > b->modified || (a->modified == b->modified && a->id > b->id);
    });
    return files;
}

StandInReply wall(const ServiceModel &m, const QString &viewer, const QList<const ModelNode *> &files, int page)
{
    // The total is the number of pictures this viewer may see, so the last page can differ between
    // viewers.
    if (!pageExists(page, files.size(), ServiceModel::kWallPageSize))
        return notFound();
    return S::wall(m, viewer, files, page);
}

QList<const ModelNode *> allTopics(const ServiceModel &m, const QVariantMap &d, const char *key, const QString &viewer)
{
    // topicsOf() removes repeats within one entry, and this loop removes them across entries. A
    // topic named by two entries keeps its first place.
    QList<const ModelNode *> out;
    for (const QVariant &v : entries(d, key))
        for (const ModelNode *t : topicsOf(m, v.toMap(), viewer))
            if (!out.contains(t))
                out << t;
    return out;
}

// ---- the static client content: "/static/ipad/best/..."

StandInReply bestMenu(const ServiceModel &m, const QVariantMap &d)
{
    QVariantList menu1, menu2;
    for (const QVariant &v : entries(d, "menu1")) {
        const QVariantMap e = v.toMap();
        const QString code = e.value(QStringLiteral("code")).toString();
        menu1 << QVariantMap{{"code", code}, {"name", e.value("name")}, {"img", imageUrl(m, code)}};
    }
    for (const QVariant &v : entries(d, "menu2")) {
        const QVariantMap e = v.toMap();
        const QString code = e.value(QStringLiteral("code")).toString();
        // An entry without placement values gets page 1 and zeros for its position and size.
        menu2 << QVariantMap{{"code", code},       {"name", e.value("name")}, {"img", imageUrl(m, code)},
                             {"pageNo", e.value("pageNo", 1)}, {"x", e.value("x", 0)},  {"y", e.value("y", 0)},
                             {"w", e.value("w", 0)},           {"h", e.value("h", 0)}};
    }
    return StandInReply::json({{"menu1", menu1}, {"menu2", menu2}});
}

StandInReply best(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // sizeof counts the closing zero of the literal, hence the minus one.
    // "/static/ipad/best/popular/2.js" leaves "popular/2.js", which splits into two parts.
    const QString rest = r.path.mid(qsizetype(sizeof("/static/ipad/best/")) - 1);
    const QStringList parts = rest.split(u'/');
    const QVariantMap d = description(m);
    if (rest == QLatin1String("menu.js"))
        return bestMenu(m, d);
    if (rest == QLatin1String("hotsearch.js"))
        return StandInReply::json({{"keywords", entries(d, "hotWords")}});
    if (rest == QLatin1String("noviceGuide.js")) {
        QVariantList data;
        for (const QVariant &v : entries(d, "guide")) {
            const QString code = v.toMap().value(QStringLiteral("code")).toString();
            data << QVariantMap{{"code", code}, {"name", v.toMap().value("name")}, {"img", imageUrl(m, code)}};
        }
        return ServiceModel::answer(0, data);
    }
    if (parts.size() == 3 && parts.at(0) == QLatin1String("category")) {
        // Both menus share the category address. A code present in both is taken from "menu2".
        QVariantMap entry = entryWithCode(d, "menu2", parts.at(1));
        if (entry.isEmpty())
            entry = entryWithCode(d, "menu1", parts.at(1));
        const int page = pageOf(parts.at(2));
        const QList<const ModelNode *> topics = topicsOf(m, entry, viewer);
        // The two cases differ for the client: an unknown code is not found, but a known category
        // with no visible topics answers with an empty first page.
        if (entry.isEmpty() || !pageExists(page, topics.size(), ModelCuratedRoutes::kTilePageSize))
            return notFound();
        return S::tiles(m, viewer, topics, page, ModelCuratedRoutes::kTilePageSize);
    }
    // Two parts mean the wall of all popular entries together, three parts the wall of one entry.
    // A page number of 0 falls through to the not found answer at the end.
    if (parts.size() == 2 && parts.at(0) == QLatin1String("popular")) {
        if (parts.at(1) == QLatin1String("menu.js")) {
            QVariantList menu;
            for (const QVariant &v : entries(d, "popular"))
                menu << QVariantMap{{"code", v.toMap().value("code")}, {"name", v.toMap().value("name")}};
            return ServiceModel::answer(0, QVariantMap{{"menu", menu}});
        }
        if (const int page = pageOf(parts.at(1)))
            return wall(m, viewer, wallFiles(m, allTopics(m, d, "popular", viewer), viewer), page);
    }
    if (parts.size() == 3 && parts.at(0) == QLatin1String("popular")) {
        const QVariantMap entry = entryWithCode(d, "popular", parts.at(1));
        if (const int page = pageOf(parts.at(2)); page && !entry.isEmpty())
            return wall(m, viewer, wallFiles(m, topicsOf(m, entry, viewer), viewer), page);
    }
    return notFound();
}

StandInReply image(ServiceModel &, const RecordedRequest &r, const QString &)
{
    const QString name = r.path.section(u'/', -1);
    if (!name.endsWith(QLatin1String(".png")))
        return notFound();
    // The picture is made from its name, so every code has one without a file on disk, and the
    // same name gives the same seed. The remainder at each step keeps the sum small: at most 996 *
    // 31 + 65535, far inside int.
    int seed = 0;
    for (const QChar c : name)
        seed = (seed * 31 + c.unicode()) % 997;
    return StandInReply::raw(ModelSamples::picture(240, 160, seed, "PNG"), "image/png");
}

// ---- discovery files: "/discovery/js/theme/...", "/discovery/js/label/..."

QVariantList topicItems(const ServiceModel &m, const QList<const ModelNode *> &topics, int page)
{
    QVariantList out;
    const int size = ModelCuratedRoutes::kDiscoveryPageSize;
    for (const ModelNode *t : S::pageOf(topics, page, size))
        out << QVariantMap{{"nodeid", QString::number(t->id)}, {"userid", t->ownerId}, {"path", m.pathOf(*t)}};
    return out;
}

// One page of a discovery list: the entries, or the topics of the entry that the file names.
StandInReply discovery(ServiceModel &m, const RecordedRequest &r, const QString &viewer, bool themes)
{
    // The name decides what is listed: "theme-1.js" is the first page of the themes themselves,
    // while "travel-2.js" is the second page of the topics under the entry with code "travel".
    // Labels work the same way with "label".
    const auto [name, page] = namedPage(r.path.section(u'/', -1));
    const QVariantMap d = description(m);
    const char *key = themes ? "themes" : "labels";
    const QVariantList all = entries(d, key);
    const int size = ModelCuratedRoutes::kDiscoveryPageSize;
    if (page == 0)
        return notFound();
    if (name == QLatin1String(themes ? "theme" : "label")) {
        if (!pageExists(page, all.size(), size))
            return notFound();
        QVariantList out;
        // The label files' own address, without the scheme, as the lists give it.
        const QString host = QUrl(m.base()).authority();
        for (const QVariant &v : S::pageOf(all, page, size)) {
            const QVariantMap e = v.toMap();
            const QString code = e.value(QStringLiteral("code")).toString();
            // A theme is sent with its code, a label with a ready address instead. That address
            // ends in "-1.js" and leads back to this handler with the label's code as the name.
            if (themes)
                out << QVariantMap{{"type", e.value("type")}, {"code", code}, {"title", e.value("title")}};
            else
                out << QVariantMap{{"labelname", e.value("labelname")},
                                   {"hotlevel", e.value("hotlevel", 0)},
                                   {"url", host + QStringLiteral("/discovery/js/label/")
                                               + QString::fromLatin1(QUrl::toPercentEncoding(code))
                                               + QStringLiteral("-1.js")}};
        }
        return StandInReply::json({{themes ? "themes" : "labels", out}, {"pageNum", S::pageCount(all.size(), size)}});
    }
    const QVariantMap entry = entryWithCode(d, key, name);
    const QList<const ModelNode *> topics = topicsOf(m, entry, viewer);
    // As with categories, an unknown code is not found, and an entry without visible topics still
    // has an empty first page.
    if (entry.isEmpty() || !pageExists(page, topics.size(), size))
        return notFound();
    return StandInReply::json({{themes ? "themeitems" : "labeldirs", topicItems(m, topics, page)},
                               {"pageNum", S::pageCount(topics.size(), size)}});
}

// ---- topic search: "/search/s"

// The code of a search whose results are withheld.
constexpr int kWithheldCode = 403;

// Both searches go to the same address: the answer carries the hit list ("page") and the topic
// tiles ("nodes") of the same page.
StandInReply search(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // An empty key matches nothing instead of everything. Empty withheld words are passed over
    // below, because every text contains the empty string and one such entry would refuse all
    // searches.
    const QString key = r.query.value(QStringLiteral("key")).trimmed();
    // A keyword holding a withheld word is refused.
    for (const QVariant &w : entries(description(m), "withheldWords"))
        if (!w.toString().isEmpty() && key.contains(w.toString(), Qt::CaseInsensitive))
            return ServiceModel::answer(kWithheldCode);
    const int page = S::pageArg(r);
    const int size = S::pageSizeArg(r);
    // Hits in the name come before hits in the description, the tags or the owner's nickname. A
    // topic enters just one of the lists, so none appears twice. The pointers lead into the
    // state's nodes, which must not change until the answer is built.
    QList<const ModelNode *> byName, byOther;
    if (!key.isEmpty()) {
        for (const ModelNode &n : m.state().nodes) {
            if (n.parentId != 0 || !m.listed(viewer, n))
                continue;
            if (n.name.contains(key, Qt::CaseInsensitive))
                byName << &n;
            else if (n.desc.contains(key, Qt::CaseInsensitive) || n.tags.contains(key, Qt::CaseInsensitive)
                     || m.nickName(n.ownerId).contains(key, Qt::CaseInsensitive))
                byOther << &n;
        }
    }
    const QList<const ModelNode *> hits = byName + byOther;
    QVariantList cells, nodes;
    // Only the asked page is turned into JSON. Both lists are filled in the same pass, so an entry
    // of "page" and the tile at the same place in "nodes" are the same topic.
    for (const ModelNode *hit : S::pageOf(hits, page, size)) {
        const ModelNode &t = *hit;
        cells << QVariantMap{
            {"name", t.name},
            {"userId", t.ownerId.toLongLong()},
            {"nodeId", QString::number(t.id)},
            {"nickname", m.nickName(t.ownerId)},
            {"descr", t.desc},
            {"inherit_tags", t.tags},
            {"lastUpdateTime", ServiceModel::timeText(t.modified)},
            {"dir_type", 1},
            {"theme_nodeid", QString::number(t.id)},
        };
        nodes << m.topicTileJson(t, viewer);
    }
    // The totals count all hits, not just those on this page.
    return ServiceModel::answer(0, QVariantMap{{"totalNum", qsizetype(hits.size())},
                                               {"page", cells},
                                               {"nodes", nodes},
                                               {"pageNo", page},
                                               {"pageNum", S::pageCount(hits.size(), size)},
                                               {"visitorUserId", viewer}});
}

// ---- the newcomer guide and its task

QStringList listArg(const RecordedRequest &r, const QString &key)
{
    // A missing or empty argument gives an empty list, which the callers take as no filter.
    return r.query.value(key).split(u',', Qt::SkipEmptyParts);
}

StandInReply guideTopics(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QVariantMap d = description(m);
    const QStringList codes = listArg(r, QStringLiteral("code"));
    QList<const ModelNode *> topics;
    // Without codes the whole guide is used. Topics the viewer owns are left out, since they are
    // offered here to be followed, and a topic under several categories is shown once.
    for (const QVariant &v : entries(d, "guide")) {
        if (!codes.isEmpty() && !codes.contains(v.toMap().value(QStringLiteral("code")).toString()))
            continue;
        for (const ModelNode *t : topicsOf(m, v.toMap(), viewer))
            if (!topics.contains(t) && t->ownerId != viewer)
                topics << t;
    }
    return S::tiles(m, viewer, topics, S::pageArg(r), ModelCuratedRoutes::kTilePageSize);
}

StandInReply taskQuery(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QVariantMap d = description(m);
    const QStringList asked = listArg(r, QStringLiteral("taskType"));
    // value() returns an empty set for a viewer who has finished nothing and, unlike the index
    // operator, adds no entry.
    const QSet<QString> done = m.state().newbieDone.value(viewer);
    qint64 complete = 0, total = 0;
    QVariantList list;
    for (const QVariant &v : entries(d, "tasks")) {
        const QVariantMap t = v.toMap();
        const QString type = t.value(QStringLiteral("taskType")).toString();
        const qint64 reward = t.value(QStringLiteral("reward")).toLongLong();
        // The sums run over all tasks, while the list holds only those asked for. With rewards of
        // 100 (done) and 50, asking for the second alone gives completeReward 100, totalReward 150
        // and one list entry.
        total += reward;
        if (done.contains(type))
            complete += reward;
        if (asked.isEmpty() || asked.contains(type))
            list << QVariantMap{{"taskType", type},
                                {"taskStatus", done.contains(type) ? 1 : 0},
                                {"rewardSpace", t.value("rewardSpace").toString()}};
    }
    return ServiceModel::answer(0, QVariantMap{{"completeReward", complete}, {"totalReward", total}, {"taskList", list}});
}

// "c1,c2:u1:k1,u2:k2": the guide's categories (each followed by "," and the last by ":"), then the
// chosen topics. Without categories the text starts with the first topic, so the part before the
// first ":" counts as categories only when every code in it is one of the guide's.
void splitInfo(const QString &info, const QVariantMap &d, QStringList *categories, QStringList *refs)
{
    // With c1 and c2 in the guide, "c1,c2:u1:k1,u2:k2" gives those two categories and the
    // references "u1:k1" and "u2:k2". In "u1:k1,u2:k2" the part before the first colon is "u1",
    // which is no guide code, so the whole text is read as references.
    QSet<QString> known;
    for (const QVariant &v : entries(d, "guide"))
        known.insert(v.toMap().value(QStringLiteral("code")).toString());
    QString rest = info;
    const qsizetype colon = info.indexOf(u':');
    if (colon >= 0) {
        const QStringList codes = info.left(colon).split(u',');
        bool all = !codes.isEmpty();
        for (const QString &c : codes)
            all = all && known.contains(c);
        if (all) {
            *categories = codes;
            rest = info.mid(colon + 1);
        }
    }
    *refs = rest.split(u',', Qt::SkipEmptyParts);
}

StandInReply taskComplete(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    const QVariantMap d = description(m);
    const QString type = r.query.value(QStringLiteral("taskType"));
    QVariantMap task;
    // The loop runs to the end, so the last task wins if a type is listed twice. An unknown type
    // is refused before anything is changed.
    for (const QVariant &v : entries(d, "tasks"))
        if (v.toMap().value(QStringLiteral("taskType")).toString() == type)
            task = v.toMap();
    if (task.isEmpty())
        return ServiceModel::answer(ServiceModel::kBadRequest);
    QStringList categories, refs;
    splitInfo(r.query.value(QStringLiteral("info")), d, &categories, &refs);
    // Every chosen topic first, so that a bad one changes nothing.
    QList<qint64> follow;
    for (const QString &ref : refs) {
        const ModelNode *t = m.nodeByRef(ref);
        if (!t || t->parentId != 0)
            return ServiceModel::answer(ServiceModel::kNotFound);
        if (!m.listed(viewer, *t))
            return ServiceModel::answer(ServiceModel::kNoRight);
        // The viewer's own topics and those with a follow status already are skipped, not refused.
        // Sending the same request again therefore adds no second membership, and a topic chosen
        // twice is followed once.
        if (t->ownerId != viewer && m.followStatus(viewer, *t) == 0 && !follow.contains(t->id))
            follow << t->id;
    }
    ModelState &s = m.state();
    for (const qint64 id : follow) {
        // The checks above collected ids, so each topic is looked up again here, now for the
        // membership and for the activity entry that names its owner.
        const ModelNode *t = m.node(id);
        s.members << ModelMember{viewer, id, 11, ServiceModel::now()};
        m.addActivity(ZorvFeedKind::NewFollower, viewer, id, t->ownerId);
    }
    const QString rewardText = task.value(QStringLiteral("rewardSpace")).toString();
    // The set of finished types guards the reward: the first completion adds the space, a later
    // one changes nothing here and still gets the same answer. The index operator creates the
    // viewer's set when there is none yet.
    if (!s.newbieDone[viewer].contains(type)) {
        s.newbieDone[viewer].insert(type);
        // The reward is storage space, given once.
        if (auto a = m.accounts().account(viewer)) {
            // account() returns a copy, so the larger quota counts only once addAccount() has
            // stored it. The lower bound of 0 matters because a negative reward would turn into a
            // huge number when cast to unsigned.
            a->maxStorage += quint64(qMax<qint64>(0, task.value(QStringLiteral("reward")).toLongLong()));
            m.accounts().addAccount(*a);
        }
    }
    return ServiceModel::answer(0, QVariantMap{{"taskStatus", 1}, {"rewardSpace", rewardText}});
}

// ---- feedback, recorded

StandInReply feedback(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    // A subject is required, the other texts may be empty. Texts over a limit are refused as a
    // whole and not cut, and the sizes count UTF-16 units, so one emoji takes two or more.
    const QString subject = r.query.value(QStringLiteral("subject"));
    const QString t1 = r.query.value(QStringLiteral("t1"));
    const QString t2 = r.query.value(QStringLiteral("t2"));
    const QString f3 = r.query.value(QStringLiteral("f3"));
    if (subject.isEmpty() || t1.size() > ModelCuratedRoutes::kSuggestionLimit
        || t2.size() > ModelCuratedRoutes::kContentLimit || f3.size() > ModelCuratedRoutes::kContactLimit)
        return ServiceModel::answer(ServiceModel::kBadRequest);
    m.state().feedback << QVariantMap{{"user", viewer},
                                      {"subject", subject},
                                      {"version", r.query.value(QStringLiteral("f1"))},
                                      {"suggestion", t1},
                                      {"content", t2},
                                      {"contact", f3},
                                      {"at", ServiceModel::now()}};
    return ServiceModel::answer(0);
}

} // namespace

// Themes and labels share discovery(); the small lambdas only fix its last argument. The two task
// routes pass true as the final argument of route(), the others false.
void ModelCuratedRoutes::install(ServiceModel &model, StandInServer &server)
{
    S::route(model, server, QStringLiteral("/static/ipad/best/"), best, false);
    S::route(model, server, QStringLiteral("/static/ipad/img/"), image, false);
    S::route(model, server, QStringLiteral("/discovery/js/theme/"),
        [](ServiceModel &m, const RecordedRequest &r, const QString &v) { return discovery(m, r, v, true); }, false);
    S::route(model, server, QStringLiteral("/discovery/js/label/"),
        [](ServiceModel &m, const RecordedRequest &r, const QString &v) { return discovery(m, r, v, false); }, false);
    S::route(model, server, QStringLiteral("/search/s"), search, false);
    S::route(model, server, QStringLiteral("/styleZorv/getIntroduceFolderStyleZorvs"), guideTopics, false);
    S::route(model, server, QStringLiteral("/newbieTask/query"), taskQuery, true);
    S::route(model, server, QStringLiteral("/newbieTask/complete"), taskComplete, true);
    S::route(model, server, QStringLiteral("/feedback/add"), feedback, false);
}
