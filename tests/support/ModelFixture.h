#pragma once

#include "AccountModel.h"
#include "FeedZorv.h"
#include "JSONLoader.h"
#include "ModelFileRoutes.h"
#include "ServiceModel.h"
#include "StandInServer.h"
#include "TestEnv.h"
#include "UploadRoutes.h"
#include "URLLoader.h"
#include "ZorvTimeScale.h"

#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>

// A test's own stand-in service with the stateful model seeded from the given fixture texts, and
// the client's session values switched between signed-in users. Requests go over real HTTP
// through the client's JSON loader, with the client's default cookies.
struct ModelFixture {
    struct Session {
        QString userId;
        QString sessionId;
        QString jumpKey;
        QString cookie;
    };
    struct Raw {
        int status = 0;
        QByteArray body;
    };

    TestEnv env;
    QTemporaryDir dir;
    AccountModel accounts;
    ServiceModel model{accounts};
    StandInServer server;
    // The upload host beside it, registering through the model.
    UploadRoutes uploads{server, dir.filePath(QStringLiteral("uploads"))};

    ModelFixture(const QByteArray &accountsJson, const QByteArray &modelJson)
    {
        write(QStringLiteral("accounts.json"), accountsJson);
        write(QStringLiteral("model.json"), modelJson);
        QString error;
        if (!accounts.loadFixture(dir.filePath(QStringLiteral("accounts.json")), &error))
            qFatal("accounts fixture: %s", qPrintable(error));
        if (!model.load(QDir(dir.path()), &error))
            qFatal("model fixture: %s", qPrintable(error));
        server.start(0);
        env.pointServiceAt(server.port());
        accounts.install(server);
        model.install(server);
        if (!uploads.install())
            qFatal("cannot start the upload host");
        env.pointUploadsAt(uploads.uploadPort());
        ModelFileRoutes::installUploads(model, server, uploads);
    }

    // A file of the sample data that zorv-service serves; empty when it cannot be read.
    static QByteArray sample(const QString &name)
    {
        QFile f(QStringLiteral(ZORV_SERVICE_FIXTURES) + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The id of the model's node at `path` in the space of `owner`; empty when there is none.
    QString nodeId(const QString &owner, const QString &path)
    {
        QMutexLocker lock(&model.mutex());
        const ModelNode *n = model.nodeByPath(owner, path);
        return n ? QString::number(n->id) : QString();
    }

    void write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            qFatal("cannot write the fixture");
    }

    static void use(const Session &s)
    {
        FeedZorv *fz = FeedZorv::instance();
        fz->setUserId(s.userId, s.sessionId);
        fz->setJumpKey(s.jumpKey);
        fz->setCookie(s.cookie);
    }
    static void signOut() { use(Session()); }

    // Signs in through the stand-in's account sign-in and quota, as the client's chain does.
    Session signIn(const QString &account, const QString &password)
    {
        signOut();
        const QVariantMap login = get(QStringLiteral("/userInfo/sec2login?onlyjson=1&type=ipad"),
                                      {{"u", account}, {"p", AccountModel::passwordDigest(password)}});
        const QVariantMap data = login.value(QStringLiteral("data")).toMap();
        Session s{data.value("userid").toString(), data.value("sessionid").toString(),
                  data.value("jumpkey").toString(), QString()};
        use(s);
        const QVariantMap storage = get(QStringLiteral("/userInfo/getUserStorage?onlyjson=1"), {{"userid", s.userId}});
        s.cookie = storage.value(QStringLiteral("data")).toMap().value(QStringLiteral("_cookie")).toString();
        use(s);
        return s;
    }

    // GET of the main service; the parsed answer, empty when none came.
    QVariantMap get(const QString &pathAndFixedQuery, const QList<QPair<QString, QString>> &args = {},
                    const QMap<QString, QString> &cookies = {})
    {
        struct Observer : DataLoaderObserver {
            bool done = false;
            QVariantMap answer;
            void loadURLRet(qint32, const std::optional<ZorvHttpHeaders> &, const QByteArray &,
                            const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &) override
            {
                done = true;
                answer = dictionary.value_or(QVariantMap());
            }
        } observer;
        QString url = server.baseUrl() + pathAndFixedQuery;
        if (!url.contains(u'?'))
            url += QStringLiteral("?onlyjson=1");
        auto loader = JSONLoader::create();
        loader->setURL(url);
        loader->setObserver(&observer);
        for (const auto &[k, v] : args)
            loader->addArg(k, v);
        for (auto it = cookies.begin(); it != cookies.end(); ++it)
            loader->addCookie(it.key(), it.value());
        {
            // The fixture's request sets a case up: it waits its real time-out, not the one the case's
            // time scale shortens (the stand-in answers on this thread, late on a busy machine).
            const double caseScale = ZorvTimeScale::factor();
            ZorvTimeScale::setFactor(1);
            loader->load();
            ZorvTimeScale::setFactor(caseScale);
        }
        if (!QTest::qWaitFor([&] { return observer.done; }, 10000)) {
            loader->cancel(); // no report to the observer, which goes now
            return {};
        }
        return observer.answer;
    }

    // The body of a GET (file bytes, thumbnails, XML), or of a POST when a body is given; the
    // default cookies go with it.
    Raw fetch(const QString &url, const std::optional<QByteArray> &postBody = std::nullopt,
              const QMap<QString, QString> &cookies = {})
    {
        struct Observer : URLLoaderObserver {
            bool done = false;
            Raw raw;
            void onResponse(const URLResponse &r, URLLoader *) override { raw.status = r.status; }
            void onData(const QByteArray &data, URLLoader *) override { raw.body += data; }
            void onCompleted(URLLoader *) override { done = true; }
            void onError(int code, URLLoader *) override
            {
                raw.status = code;
                done = true;
            }
        } observer;
        auto loader = URLLoader::create();
        if (postBody)
            loader->loadURLByPost(url, *postBody, {}, cookies, &observer);
        else
            loader->loadURLByGet(url, {}, cookies, &observer);
        loader.reset();
        if (!QTest::qWaitFor([&] { return observer.done; }, 10000))
            return {};
        return observer.raw;
    }

    static QVariantMap data(const QVariantMap &answer) { return answer.value(QStringLiteral("data")).toMap(); }
    static int rtn(const QVariantMap &answer) { return answer.value(QStringLiteral("rtn"), -999).toInt(); }
    // The names of a listing's nodes.
    static QStringList names(const QVariantMap &answer)
    {
        QStringList out;
        for (const QVariant &v : data(answer).value(QStringLiteral("nodes")).toList())
            out << v.toMap().value(QStringLiteral("name")).toString();
        return out;
    }
};
