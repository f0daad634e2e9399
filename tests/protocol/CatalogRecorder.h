#pragma once

// Shared by the request catalogue tests: an observer of every area that writes each callback down as
// its name, code and a short text of what it carried, and a table row type for wire checks.

#include "FeedZorv.h"
#include "ServiceFixture.h"
#include "ZorvFormat.h"

#include "BasicInfo.h"
#include "CheckUpgrade.h"
#include "Comment.h"
#include "CommentList.h"
#include "FansFollowerList.h"
#include "File.h"
#include "FileAdapterInfo.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileList.h"
#include "FileNodeList.h"
#include "FileProxy.h"
#include "Message.h"
#include "MessageList.h"
#include "NewFeedList.h"
#include "SimilarUsersList.h"
#include "SzFolderList.h"
#include "UserFeed.h"
#include "UserInfo.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"

#include <QMap>
#include <QtTest>
#include <QStringList>
#include <QVariantMap>
#include <functional>

struct Delivery {
    QString callback;
    qint32 code = 0;
    QString summary; // "nil" for an absent record
    void *cData = nullptr;
};

namespace summary {
inline QString msg(const QVariant &m) { return m.isValid() ? QStringLiteral("msg=") + zdescription(m) : QStringLiteral("msg=nil"); }
inline QString proxy(const std::shared_ptr<FileProxy> &p) { return p ? QStringLiteral("proxy:") + p->mNodeId : QStringLiteral("nil"); }
template <class T>
QString names(const QList<std::shared_ptr<T>> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i->mName;
    return out.join(QLatin1Char(','));
}
} // namespace summary

class CatalogRecorder : public FileListener,
                        public UserListener,
                        public CommentListener,
                        public MessageListListener,
                        public FansListener,
                        public NewFeedListener,
                        public StyleZorvListener,
                        public WaterfallListener
{
public:
    QList<Delivery> calls;

    void add(const char *name, qint32 code, const QString &text, void *cData)
    {
        calls.append({QString::fromLatin1(name), code, text, cData});
    }

    // FileListener
    void addFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { add("addFileRet", c, summary::proxy(p), d); }
    void uploadFileRet(qint32 c, void *d) override { add("uploadFileRet", c, QString(), d); }
    void deleteFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { add("deleteFileRet", c, summary::proxy(p), d); }
    void copyFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { add("copyFileRet", c, summary::proxy(p), d); }
    void moveFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { add("moveFileRet", c, summary::proxy(p), d); }
    void renameFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, const QVariant &m, void *d) override
    {
        add("renameFileRet", c, summary::proxy(p) + QLatin1Char(' ') + summary::msg(m), d);
    }
    void getUserFileListRet(const std::shared_ptr<FileList> &l, qint32 c, void *d) override
    {
        add("getUserFileListRet", c, l ? QStringLiteral("files:") + summary::names(l->mList) : QStringLiteral("nil"), d);
    }
    void getFileRet(const std::shared_ptr<File> &f, qint32 c, void *d) override
    {
        add("getFileRet", c, f ? QStringLiteral("file:") + f->mName : QStringLiteral("nil"), d);
    }
    void mkDirRet(qint32 c, const QVariant &m, void *d) override { add("mkDirRet", c, summary::msg(m), d); }
    void saveFileRet(qint32 c, void *d) override { add("saveFileRet", c, QString(), d); }
    void getFileAndStatusRet(const std::shared_ptr<FileNodeList> &l, qint32 status, qint32 c, void *d) override
    {
        const QString node = l ? (l->mFileNode ? QStringLiteral("node:") + l->mFileNode->mName : QStringLiteral("node:-"))
                               : QStringLiteral("nil");
        add("getFileAndStatusRet", c, node + zformat(QStringLiteral(" status=%d"), {status}), d);
    }
    void getCountAboutFileRet(const std::shared_ptr<FileCount> &n, qint32 c, void *d) override
    {
        add("getCountAboutFileRet", c,
            n ? zformat(QStringLiteral("count:%d/%d/%d/%d"), {n->mLikeCount, n->mSaveCount, n->mViewCount, n->mDownloadCount})
              : QStringLiteral("nil"),
            d);
    }
    void addLikeRet(qint32 c, qint32 u, qint32 f, void *d) override { add("addLikeRet", c, zformat(QStringLiteral("user=%d file=%d"), {u, f}), d); }
    void delLikeRet(qint32 c, qint32 u, qint32 f, void *d) override { add("delLikeRet", c, zformat(QStringLiteral("user=%d file=%d"), {u, f}), d); }
    void getFileDetailContentRet(const std::shared_ptr<FileDetail> &f, qint32 c, void *d) override
    {
        add("getFileDetailContentRet", c,
            f ? zformat(QStringLiteral("detail:%@ likes=%d"), {f->mName, f->mLikeCount}) : QStringLiteral("nil"), d);
    }
    void modifyFilePropertyRet(qint32 c, void *d) override { add("modifyFilePropertyRet", c, QString(), d); }
    void getRecommendAppRet(qint32 c, const QString &name, const QString &url, void *d) override
    {
        add("getRecommendAppRet", c,
            QStringLiteral("name=") + (name.isNull() ? QStringLiteral("nil") : name) + QStringLiteral(" url=")
                + (url.isNull() ? QStringLiteral("nil") : url),
            d);
    }
    void getFileAdapterInfoRet(qint32 c, const std::shared_ptr<FileAdapterInfo> &i, void *d) override
    {
        add("getFileAdapterInfoRet", c, i ? QStringLiteral("adapt:") + i->mAppName : QStringLiteral("nil"), d);
    }

    // UserListener
    void checkIPRet(qint32 c, void *d) override { add("checkIPRet", c, QString(), d); }
    void checkUpgradeRet(qint32 c, const std::shared_ptr<CheckUpgrade> &i, void *d) override
    {
        add("checkUpgradeRet", c, i ? QStringLiteral("upgrade:") + i->mNewVersion : QStringLiteral("nil"), d);
    }
    void getUserInfoRet(const std::shared_ptr<UserInfo> &i, qint32 c, void *d) override
    {
        add("getUserInfoRet", c, i ? QStringLiteral("user:") + i->mUserId + QLatin1Char('/') + i->mUserNickName : QStringLiteral("nil"), d);
    }
    void getUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &l, qint32 c, void *d) override
    {
        QStringList ids;
        for (const auto &i : l)
            ids << i->mUserId;
        add("getUserInfoListRet", c, QStringLiteral("users:") + ids.join(QLatin1Char(',')), d);
    }
    void getUserSpaceInfoRet(quint64 all, quint64 used, qint32 c, void *d) override
    {
        add("getUserSpaceInfoRet", c, zformat(QStringLiteral("quota=%llu used=%llu"), {all, used}), d);
    }
    void getBasicInfoRet(const std::shared_ptr<BasicInfo> &i, qint32 c, void *d) override
    {
        add("getBasicInfoRet", c, i ? QStringLiteral("basic:") + i->mNickName : QStringLiteral("nil"), d);
    }
    void getSimilarityUserRet(const std::shared_ptr<SimilarUsersList> &l, qint32 c, void *d) override
    {
        add("getSimilarityUserRet", c,
            l ? zformat(QStringLiteral("similar:%d/%d"), {qint32(l->mSimilarUsers.size()), qint32(l->mHotUsers.size())})
              : QStringLiteral("nil"),
            d);
    }

    // CommentListener
    void addCommentRet(qint32 c, void *d) override { add("addCommentRet", c, QString(), d); }
    void getCommentListRet(const std::shared_ptr<CommentList> &l, qint32 c, void *d) override
    {
        QStringList texts;
        if (l) {
            for (const auto &i : l->mList)
                texts << i->mContent;
        }
        add("getCommentListRet", c, l ? QStringLiteral("comments:") + texts.join(QLatin1Char(',')) : QStringLiteral("nil"), d);
    }
    void getCommentCountRet(qint32 n, qint32 c, void *d) override { add("getCommentCountRet", c, zformat(QStringLiteral("count=%d"), {n}), d); }

    // MessageListListener
    void getMessageListRet(const std::shared_ptr<MessageList> &l, qint32 c, void *d) override
    {
        QStringList ids;
        if (l) {
            for (const auto &m : l->msgList)
                ids << m->msgID;
        }
        add("getMessageListRet", c, l ? QStringLiteral("messages:") + ids.join(QLatin1Char(',')) : QStringLiteral("nil"), d);
    }
    void deleteMessageListRet(qint32 c, void *d) override { add("deleteMessageListRet", c, QString(), d); }
    void agreeMessageRet(qint32 c, void *d) override { add("agreeMessageRet", c, QString(), d); }
    void applyPermissionToTopicRet(qint32 c, void *d) override { add("applyPermissionToTopicRet", c, QString(), d); }
    void getMessageCountRet(qint32 n, qint32 c, void *d) override { add("getMessageCountRet", c, zformat(QStringLiteral("count=%d"), {n}), d); }

    // FansListener
    void getUserFollowerListRet(const std::shared_ptr<FansFollowerList> &l, qint32 c, void *d) override
    {
        add("getUserFollowerListRet", c,
            l ? zformat(QStringLiteral("fans:%d"), {qint32(l->mFansFollower.size())}) : QStringLiteral("nil"), d);
    }
    void followOtherUserRet(qint32 c, void *d) override { add("followOtherUserRet", c, QString(), d); }
    void getFollowUserStateRet(qint32 c, qint32 s, void *d) override { add("getFollowUserStateRet", c, zformat(QStringLiteral("state=%d"), {s}), d); }
    void removeFollowUserRet(qint32 c, void *d) override { add("removeFollowUserRet", c, QString(), d); }

    // NewFeedListener
    void getFeedListRet(const std::shared_ptr<NewFeedList> &l, qint32 c, void *d) override
    {
        add("getFeedListRet", c,
            l ? zformat(QStringLiteral("feeds:%d max=%@"), {qint32(l->mList.size()), l->mMax}) : QStringLiteral("nil"), d);
    }
    void getUserFeedRet(const std::shared_ptr<UserFeed> &f, qint32 c, void *d) override
    {
        add("getUserFeedRet", c,
            f ? zformat(QStringLiteral("userfeed:%d max=%@"), {qint32(f->mUserFeedList.size()), f->mFeedIdMax}) : QStringLiteral("nil"), d);
    }
    void getFeedCountRet(qint32 n, qint32 c, void *d) override { add("getFeedCountRet", c, zformat(QStringLiteral("count=%d"), {n}), d); }

    // StyleZorvListener
    static QString tiles(const std::shared_ptr<SzFolderList> &l)
    {
        return l ? zformat(QStringLiteral("tiles:%d"), {qint32(l->mFolderList.size())}) : QStringLiteral("nil");
    }
    void getUserStyleZorvRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *d) override { add("getUserStyleZorvRet", c, tiles(l), d); }
    void getFollowingFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *d) override { add("getFollowingFolderStyleZorvRet", c, tiles(l), d); }
    void getRecommendFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *d) override { add("getRecommendFolderStyleZorvRet", c, tiles(l), d); }

    // WaterfallListener
    static QString wall(const std::shared_ptr<WfFileList> &l)
    {
        return l ? zformat(QStringLiteral("wall:%d"), {qint32(l->mFileList.size())}) : QStringLiteral("nil");
    }
    void getWaterfallByUserRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *d) override { add("getWaterfallByUserRet", c, wall(l), d); }
    void getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *d) override { add("getWaterfallByFolderRet", c, wall(l), d); }
    void getMyLikeWaterfallRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *d) override { add("getMyLikeWaterfallRet", c, wall(l), d); }
    void getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &l, qint32 c, void *d) override
    {
        add("getNewsfeedWaterfallRet", c,
            l ? zformat(QStringLiteral("wallupdate:%d max=%@"), {qint32(l->mFileList.size()), l->mFeedIdMax}) : QStringLiteral("nil"), d);
    }
};

// One request method on the wire and in its callback.
struct WireCase {
    std::function<qint32(CatalogRecorder *, void *)> issue;
    QString path;                 // decoded path
    QString fixed;                // the raw query begins with these fixed parts
    QMap<QString, QString> query; // the whole decoded query, fixed parts included
    QStringList raw;              // texts the raw query holds (encoding checks)
    QVariantMap answer;           // the stand-in's answer
    QString callback;
    qint32 code = 0;
    QString summary;              // what the callback carried
    QString failSummary;          // what it carries without an answer
};
Q_DECLARE_METATYPE(WireCase)

// The context pointer every case passes; it must come back unchanged.
inline void *caseContext()
{
    static int marker = 0;
    return &marker;
}

inline StandInServer::Handler answerWith(const QVariantMap &answer)
{
    return [answer](const RecordedRequest &) { return StandInReply::json(answer); };
}

// Issues the case against the stand-in and checks the request on the wire and the one delivery.
inline void checkWireCase(ServiceFixture &fx, const WireCase &c)
{
    fx.server.route(c.path, answerWith(c.answer));
    CatalogRecorder rec;
    QCOMPARE(c.issue(&rec, caseContext()), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    QCOMPARE(fx.server.requestCount(), 1);
    const RecordedRequest r = fx.server.lastRequest();
    QCOMPARE(r.method, QStringLiteral("GET"));
    QCOMPARE(r.path, c.path);
    QVERIFY2(c.fixed.isEmpty() || r.rawQuery.startsWith(c.fixed), qPrintable(r.rawQuery));
    QVERIFY2(r.rawQuery.size() == c.fixed.size() || r.rawQuery.at(c.fixed.size()) == QLatin1Char('&'),
             qPrintable(r.rawQuery));
    QCOMPARE(r.query, c.query);
    for (const QString &text : c.raw)
        QVERIFY2(r.rawQuery.contains(text), qPrintable(r.rawQuery + QStringLiteral(" lacks ") + text));
    QVERIFY(r.body.isEmpty());
    const Delivery &d = rec.calls.first();
    QCOMPARE(d.callback, c.callback);
    QCOMPARE(d.code, c.code);
    QCOMPARE(d.summary, c.summary);
    QCOMPARE(d.cData, caseContext());
}

// Without an answer (a fault on the case's path) the callback carries `code` and the case's defaults.
inline void checkFailedCase(ServiceFixture &fx, const WireCase &c, StandInFault fault, qint32 code)
{
    fx.server.route(c.path, answerWith(c.answer));
    fx.server.setFault(c.path, fault, 1);
    CatalogRecorder rec;
    QCOMPARE(c.issue(&rec, caseContext()), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    const Delivery &d = rec.calls.first();
    QCOMPARE(d.callback, c.callback);
    QCOMPARE(d.code, code);
    QCOMPARE(d.summary, c.failSummary);
    QCOMPARE(d.cData, caseContext());
}

// A service code other than 0 reaches the callback unchanged.
inline void checkServiceCode(ServiceFixture &fx, const WireCase &c, qint32 code)
{
    fx.server.route(c.path, answerWith({{QStringLiteral("rtn"), code}}));
    CatalogRecorder rec;
    QCOMPARE(c.issue(&rec, caseContext()), 0);
    QTRY_COMPARE(rec.calls.size(), 1);
    QCOMPARE(rec.calls.first().callback, c.callback);
    QCOMPARE(rec.calls.first().code, code);
}
