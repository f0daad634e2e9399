#pragma once

#include "FeedZorv.h"
#include "HintRecorder.h"
#include "ModelFixture.h"
#include "PagedRoomScreen.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "User.h"
#include "ZorvApplication.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>
#include <functional>
#include <initializer_list>
#include <memory>

// Helpers of the tests of the paged room screens over the in-process stand-in with the sample data.
namespace PagedScreens {

// Signs the sample account in at the stand-in and makes it the client's user, as a sign-in does.
inline void signInAs(ModelFixture &fx, const QString &account, const QString &password)
{
    const ModelFixture::Session s = fx.signIn(account, password);
    auto user = std::make_shared<User>();
    user->mUserId = s.userId;
    QFSystem::setUser(user);
    FeedZorv::instance()->mUser = user;
    QMUserCenterManager::setUserIDString(s.userId);
}

// Moves the screen's page bar to the page, as a drag of its slider ends there.
inline void jumpTo(PagedRoomScreen *screen, int page)
{
    screen->paginationView()->onZorvPaginationSliderValueChanged(float(page), 1);
}

// Answers `path` with wall pages of `perPage` copies of a real file, the last one at `pages`; a total
// of 0 when `pages` is 0.
inline void serveWallPages(ModelFixture &fx, const QString &path, int pages, int perPage)
{
    QVariantMap file;
    {
        QMutexLocker lock(&fx.model.mutex());
        file = fx.model.wallFileJson(*fx.model.nodeByPath("1001", "/旅行照片/海边日落.jpg"), "1002");
    }
    fx.server.route(path, [pages, perPage, file](const RecordedRequest &r) {
        const int page = r.query.value("pageNo").toInt();
        QVariantList nodes;
        for (int i = 0; i < perPage && page <= pages; ++i)
            nodes << file;
        return StandInReply::json({{"rtn", 0},
                                   {"data", QVariantMap{{"nodes", nodes},
                                                        {"pageNo", page},
                                                        {"totalNum", pages * perPage},
                                                        {"remainedFlag", page < pages ? 1 : 0}}}});
    });
}

// Answers `path` with pages of 20 copies of a real topic tile, named `name` and their number, out of
// `total`; `pageOf` reads the page asked for; page `failPage`, if any, fails with 500.
inline void serveTopicPages(ModelFixture &fx, const QString &path, int total, const QString &name,
                            const std::function<int(const RecordedRequest &)> &pageOf, int failPage = -1)
{
    QVariantMap tile;
    {
        QMutexLocker lock(&fx.model.mutex());
        tile = fx.model.topicTileJson(*fx.model.nodeByPath("1001", "/旅行照片"), "1002");
    }
    fx.server.route(path, [total, tile, name, pageOf, failPage](const RecordedRequest &r) {
        const int page = pageOf(r);
        if (page == failPage)
            return StandInReply::json({{"rtn", 500}});
        QVariantList nodes;
        for (int i = (page - 1) * 20; i < std::min(total, page * 20); ++i) {
            QVariantMap t = tile;
            t["nodeName"] = name + QString::number(i + 1);
            nodes << t;
        }
        return StandInReply::json({{"rtn", 0},
                                   {"data", QVariantMap{{"nodes", nodes},
                                                        {"pageNo", page},
                                                        {"pageNum", (total + 19) / 20},
                                                        {"totalNum", total}}}});
    });
}

// The page number of a request that names it in "pageNo".
inline int pageNoOf(const RecordedRequest &r) { return r.query.value("pageNo").toInt(); }

// The stand-in with the sample data and the client launched on it afresh for each case, an account
// signed in, with the hints shown in the case recorded. A test class derives from it beside QObject
// and calls startStandIn, beginCase and endCase from its initTestCase, init and cleanup.
class ScreenHost
{
protected:
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    HintRecorder mHints;

    // Once per executable: the stand-in (serving the curated static files too when `curated`), short
    // timers, but requests may take their time on a busy machine, and the network up.
    void startStandIn(bool curated = false)
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        if (curated) {
            QDir(fx->dir.path()).mkpath("static");
            fx->write("static/curated.json", ModelFixture::sample("static/curated.json"));
        }
        ZorvTimeScale::setFactor(0.1);
        ZorvReachability::setSimulatedStatus(1);
    }
    // A fresh launch of the client; false when it did not start.
    [[nodiscard]] bool launchClient()
    {
        app = std::make_unique<zorv_ipadAppDelegate>();
        return ZorvApplication::launch(app.get());
    }
    // Before each case: no hints, a fresh launch with `account` signed in, no requests or faults
    // held; false when the client did not start.
    [[nodiscard]] bool beginCase(const QString &account, const QString &password)
    {
        mHints.clear();
        if (!launchClient())
            return false;
        signInAs(account, password);
        fx->server.clearRequests();
        fx->server.clearFaults();
        return true;
    }
    // After each case: dialogs closed, the client gone and signed out, faults cleared, and the
    // `routes` the case served its own way answered by the model again.
    void endCase(std::initializer_list<const char *> routes = {})
    {
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        app.reset();
        QFSystem::setUser(nullptr);
        FeedZorv::instance()->mUser.reset();
        fx->server.clearFaults();
        for (const char *path : routes)
            fx->server.removeRoute(QString::fromLatin1(path));
        fx->model.install(fx->server);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void signInAs(const QString &account, const QString &password) { PagedScreens::signInAs(*fx, account, password); }
    static ZorvViewController *top() { return ZorvUIManager::getNavigationControllerTopViewController(); }
    int requests(const QString &path) const { return int(fx->server.requestsTo(path).size()); }
    // The values of `key` in the requests to `path`, in the order they came.
    QStringList pagesAsked(const QString &path, const QString &key = "pageNo") const
    {
        QStringList out;
        for (const RecordedRequest &r : fx->server.requestsTo(path))
            out << r.query.value(key);
        return out;
    }
    // The last hint shown in this case, faded or not.
    QString hint() const { return mHints.last().text; }
    // The text of the paging view's no-item tip; empty when none shows.
    static QString emptyText(ZorvPagingView *paging)
    {
        auto *v = qobject_cast<promotedView *>(paging->noItemTipView());
        return v ? v->promotedInfo()->text() : QString();
    }
    static void jumpTo(PagedRoomScreen *screen, int page) { PagedScreens::jumpTo(screen, page); }
};

} // namespace PagedScreens
