#pragma once

#include "FeedZorv.h"
#include "ModelFixture.h"
#include "PagedRoomScreen.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "User.h"
#include "ZorvPaginationView.h"

#include <QMutexLocker>
#include <functional>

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

} // namespace PagedScreens
