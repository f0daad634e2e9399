#pragma once

#include "ServiceModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// What the model's route files share: one way to register a route (the model's lock held, the acting
// user decided from the session cookies), the reading of paging arguments, and the answer shapes that
// several requests give.
class ModelRouteSupport
{
public:
    using Handler = std::function<StandInReply(ServiceModel &, const RecordedRequest &, const QString &viewer)>;

    // Registers `handler` for `path`. With `needsSession`, a request that names no session is
    // answered with the session error before the handler runs.
    static void route(ServiceModel &model, StandInServer &server, const QString &path, Handler handler,
                      bool needsSession = false);

    // "pageNo", 1 or more.
    static int pageArg(const RecordedRequest &request);
    // A page size argument, 20 when absent, kept within 1..100.
    static int pageSizeArg(const RecordedRequest &request, const QString &key = QStringLiteral("pagesize"));
    static int pageCount(qsizetype total, int size) { return int((total + size - 1) / size); }
    // The entries of page `page` (from 1) of `size` entries each.
    template <class T>
    static QList<T> pageOf(const QList<T> &all, int page, int size)
    {
        const qsizetype from = qsizetype(page - 1) * size;
        return from < all.size() ? all.mid(from, size) : QList<T>();
    }

    // The node that the "node" argument names ("owner:id"), when the viewer may see it; else null,
    // with the refusal in `refusal` (not found, also for a folder when `fileOnly`; no right).
    static const ModelNode *seenNode(const ServiceModel &m, const RecordedRequest &request, const QString &viewer,
                                     bool fileOnly, StandInReply *refusal);

    // The answer of the storage commands: one "_status" entry with the fields the client reads.
    static StandInReply proxyAnswer(int status, const QVariantMap &extra = {});
    // A name that ServiceModel::checkName refused: the forbidden word or the message.
    static StandInReply nameRefused(int code, const QString &message);
    // One page of topic tiles.
    static StandInReply tiles(const ServiceModel &m, const QString &viewer, const QList<const ModelNode *> &topics,
                              int page, int size);
    // One page of a picture wall.
    static StandInReply wall(const ServiceModel &m, const QString &viewer, const QList<const ModelNode *> &files,
                             int page);
};
