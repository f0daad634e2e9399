/*
 * Holds the steps that the route files would otherwise repeat. A registered handler runs under the
 * model's lock with the viewer already decided; it can then find its node, cut a list into pages
 * and shape the answer with the helpers. Refusals are ordinary answers with a code, not
 * exceptions.
 */
#include "ModelRouteSupport.h"

#include <QMutexLocker>

void ModelRouteSupport::route(ServiceModel &model, StandInServer &server, const QString &path, Handler handler,
                              bool needsSession)
{
    // The handler is copied into the lambda, while the model is held by reference and must outlive
    // the server's routes.
    server.route(path, [&model, handler, needsSession](const RecordedRequest &r) {
        QMutexLocker lock(&model.mutex());
        const QString viewer = model.actingUser(r);
        // Without needsSession the handler runs even for a null viewer and must cope with one.
        if (needsSession && viewer.isNull())
            return ServiceModel::answer(ServiceModel::kSessionError);
        return handler(model, r, viewer);
    });
}

int ModelRouteSupport::pageArg(const RecordedRequest &request)
{
    // A missing or non-numeric value reads as 0 and becomes page 1.
    return qMax(1, request.query.value(QStringLiteral("pageNo")).toInt());
}

int ModelRouteSupport::pageSizeArg(const RecordedRequest &request, const QString &key)
{
    // The default of 20 covers only an absent argument; text that is no number reads as 0 and
    // gives 1, and 500 gives 100.
    return qBound(1, request.query.value(key, QStringLiteral("20")).toInt(), 100);
}

const ModelNode *ModelRouteSupport::seenNode(const ServiceModel &m, const RecordedRequest &request,
                                            const QString &viewer, bool fileOnly, StandInReply *refusal)
{
    const ModelNode *n = m.nodeByRef(request.query.value(QStringLiteral("node")));
    // Existence is tested before the right to see. The refusal is written only when null is
    // returned, so callers must test the pointer first.
    if (!n || (fileOnly && n->isDir)) {
        *refusal = ServiceModel::answer(ServiceModel::kNotFound);
        return nullptr;
    }
    if (!m.canSee(viewer, *n)) {
        *refusal = ServiceModel::answer(ServiceModel::kNoRight);
        return nullptr;
    }
    return n;
}

StandInReply ModelRouteSupport::proxyAnswer(int status, const QVariantMap &extra)
{
    QVariantMap m{{"_status", status}, {"_upload_url", QString()}, {"_path", QString()}, {"_nodeid", QString()},
                  {"_transaction_id", QString()}, {"_need_upload", 0}};
    // The caller's fields replace the defaults of the same name, "_status" included.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        m.insert(it.key(), it.value());
    return ServiceModel::answer(0, QVariantList{m});
}

StandInReply ModelRouteSupport::nameRefused(int code, const QString &message)
{
    return ServiceModel::answer(code, code == ServiceModel::kSensitive ? QVariantMap{{"sensitiveWords", message}}
                                                                       : QVariantMap{{"msg", message}});
}

StandInReply ModelRouteSupport::tiles(const ServiceModel &m, const QString &viewer,
                                      const QList<const ModelNode *> &topics, int page, int size)
{
    QVariantList nodes;
    // A page past the end yields no nodes, but the totals below still describe the full list: 41
    // topics at 20 a page make 3 pages.
    for (const ModelNode *t : pageOf(topics, page, size))
        nodes << m.topicTileJson(*t, viewer);
    return ServiceModel::answer(0, QVariantMap{{"nodes", nodes},
                                               {"visitorUserId", viewer},
                                               {"pageNo", page},
                                               {"pageNum", pageCount(topics.size(), size)},
                                               {"totalNum", qsizetype(topics.size())}});
}

StandInReply ModelRouteSupport::wall(const ServiceModel &m, const QString &viewer,
                                     const QList<const ModelNode *> &files, int page)
{
    const int size = ServiceModel::kWallPageSize;
    QVariantList nodes;
    for (const ModelNode *f : pageOf(files, page, size))
        nodes << m.wallFileJson(*f, viewer);
    // The flag is 1 only while entries follow this page: with 40 files and a size of 20, page 1
    // gives 1 and page 2 gives 0. The product is widened first so that a huge page number cannot
    // overflow an int.
    return ServiceModel::answer(0, QVariantMap{{"nodes", nodes},
                                               {"pageNo", page},
                                               {"totalNum", qsizetype(files.size())},
                                               {"remainedFlag", qsizetype(page) * size < files.size() ? 1 : 0},
                                               {"isNodesFilted", 0}});
}
