#pragma once

// Table-driven wire-and-callback checks of the request catalogue: each case issues one request against
// the in-process stand-in, which answers with a canned reply; the case names the request the stand-in
// must see (method, path, decoded query) and the one callback the observer must get.

#include "FeedZorv.h"
#include "FeedZorvListeners.h"
#include "ServiceFixture.h"

#include <QtTest>
#include <functional>
#include <vector>

struct CatalogCall {
    QString name;
    qint32 code = 0;
    void *ctx = nullptr;
    std::shared_ptr<void> record; // the record or list handed over, when any
    QVariant value;               // a message, a URL, a count, image bytes
    bool hasRecord = false;
};

class CatalogSpy : public FolderListener,
                   public FollowListener,
                   public InviteListener,
                   public SharedListener,
                   public BestListener,
                   public WaterfallListener,
                   public newbieTaskListener,
                   public FeedBackListener,
                   public RegisterListener,
                   public PreviewListener,
                   public FileListener
{
public:
    QList<CatalogCall> calls;

    template <class T>
    void add(const char *name, qint32 code, void *ctx, const std::shared_ptr<T> &record, QVariant value = {})
    {
        calls.append({QString::fromLatin1(name), code, ctx, record, value, record != nullptr});
    }
    void add(const char *name, qint32 code, void *ctx, QVariant value = {})
    {
        calls.append({QString::fromLatin1(name), code, ctx, nullptr, value, false});
    }
    template <class T>
    void addList(const char *name, qint32 code, void *ctx, const QList<std::shared_ptr<T>> &list)
    {
        calls.append({QString::fromLatin1(name), code, ctx, std::make_shared<QList<std::shared_ptr<T>>>(list),
                      QVariant(qint32(list.size())), !list.isEmpty()});
    }

    // FolderListener
    void changeCollStatusRet(qint32 c, void *u) override { add("changeCollStatusRet", c, u); }
    void changeFolderStatusRet(qint32 c, void *u) override { add("changeFolderStatusRet", c, u); }
    void getFolderPropRet(const std::shared_ptr<FolderProp> &r, qint32 c, void *u) override { add("getFolderPropRet", c, u, r); }
    void getFolderListRet(const std::shared_ptr<FolderList> &r, qint32 c, void *u) override { add("getFolderListRet", c, u, r); }
    void getFoldersRet(const QList<std::shared_ptr<Folder>> &l, qint32 c, void *u) override { addList("getFoldersRet", c, u, l); }
    void mkFolderRet(const std::shared_ptr<MkFolderRet> &r, qint32 c, const QVariant &m, void *u) override { add("mkFolderRet", c, u, r, m); }
    void editFolderRet(qint32 c, const QVariant &m, void *u) override { add("editFolderRet", c, u, m); }
    void deleteFolderRet(qint32 c, void *u) override { add("deleteFolderRet", c, u); }
    void getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &l, qint32 c, void *u) override { addList("getFolderCategoryListRet", c, u, l); }
    // FollowListener
    qint32 getUserFollowingCountRet(qint32 n, qint32 c, void *u) override { add("getUserFollowingCountRet", c, u, n); return 0; }
    qint32 getUserFollowingListRet(const std::shared_ptr<FollowingFolderList> &r, qint32 c, void *u) override { add("getUserFollowingListRet", c, u, r); return 0; }
    qint32 getFolderFollAndCollListRet(const std::shared_ptr<CoFoIvList> &r, qint32 c, void *u) override { add("getFolderFollAndCollListRet", c, u, r); return 0; }
    qint32 getFolderFollListRet(const std::shared_ptr<FollowerList> &r, qint32 c, void *u) override { add("getFolderFollListRet", c, u, r); return 0; }
    qint32 getMyStatusRet(const std::shared_ptr<MyStatus> &r, qint32 c, void *u) override { add("getMyStatusRet", c, u, r); return 0; }
    qint32 newFolderFollowerRet(qint32 c, void *u) override { add("newFolderFollowerRet", c, u); return 0; }
    qint32 batchFollowFolderRet(qint32 c, void *u) override { add("batchFollowFolderRet", c, u); return 0; }
    qint32 removeFolderFollerRet(qint32 c, void *u) override { add("removeFolderFollerRet", c, u); return 0; }
    // InviteListener, SharedListener
    void inviteRet(qint32 c, void *u) override { add("inviteRet", c, u); }
    void acceptInviteRet(qint32 c, void *u) override { add("acceptInviteRet", c, u); }
    void cancelInviteRet(qint32 c, void *u) override { add("cancelInviteRet", c, u); }
    void shareRet(qint32 c, void *u) override { add("shareRet", c, u); }
    // BestListener
    void getMenuListRet(const std::shared_ptr<BestMenu> &r, qint32 c, void *u) override { add("getMenuListRet", c, u, r); }
    void getKeywordListRet(const std::shared_ptr<BestKeyword> &r, qint32 c, void *u) override { add("getKeywordListRet", c, u, r); }
    void getBestFolderListRet(const std::shared_ptr<SzFolderList> &r, qint32 c, void *u) override { add("getBestFolderListRet", c, u, r); }
    void searchRet(const std::shared_ptr<SearchResult> &r, qint32 c, void *u) override { add("searchRet", c, u, r); }
    void getThemeListRet(const std::shared_ptr<ThemeList> &r, qint32 c, void *u) override { add("getThemeListRet", c, u, r); }
    void getTagListRet(const std::shared_ptr<TagList> &r, qint32 c, void *u) override { add("getTagListRet", c, u, r); }
    void getThemeDetailListRet(const std::shared_ptr<ThemeDetailList> &r, qint32 c, void *u) override { add("getThemeDetailListRet", c, u, r); }
    void getTagDetailListRet(const std::shared_ptr<TagDetailList> &r, qint32 c, void *u) override { add("getTagDetailListRet", c, u, r); }
    // WaterfallListener
    void getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &r, qint32 c, void *u) override { add("getAllLikeWaterfallRet", c, u, r); }
    void getAllLikeMenuListRet(qint32 c, const std::shared_ptr<AllLikeMenu> &r, void *u) override { add("getAllLikeMenuListRet", c, u, r); }
    void getAllLikeWaterfallWithMenuRet(const std::shared_ptr<WfFileList> &r, qint32 c, void *u) override { add("getAllLikeWaterfallWithMenuRet", c, u, r); }
    // newbieTaskListener
    void newbieTaskQueryRet(qint32 c, const std::shared_ptr<NewbieTaskQuery> &r, void *u) override { add("newbieTaskQueryRet", c, u, r); }
    void newbieTaskCompleteRet(qint32 c, const std::shared_ptr<NewbieTaskComplete> &r, void *u) override { add("newbieTaskCompleteRet", c, u, r); }
    void getNewbieMenuListRet(const std::shared_ptr<NewbieTaskMenu> &r, qint32 c, void *u) override { add("getNewbieMenuListRet", c, u, r); }
    void getNewbieFolderListWithMenuRet(const std::shared_ptr<SzFolderList> &r, qint32 c, void *u) override { add("getNewbieFolderListWithMenuRet", c, u, r); }
    // FeedBackListener
    void feedBackSuggestionRet(qint32 c, void *u) override { add("feedBackSuggestionRet", c, u); }
    // RegisterListener
    void queryIsAvailableAccountRet(qint32 c, void *u) override { add("queryIsAvailableAccountRet", c, u); }
    void queryIsAvailablePasswordRet(qint32 c, void *u) override { add("queryIsAvailablePasswordRet", c, u); }
    void sendVerifyCodeToMoblieRet(qint32 c, void *u) override { add("sendVerifyCodeToMoblieRet", c, u); }
    void registerAccountRet(const QString &no, qint32 c, void *u) override { add("registerAccountRet", c, u, no); }
    void getImageVerificationRet(const QByteArray &image, qint32 c, void *u) override { add("getImageVerificationRet", c, u, image); }
    // PreviewListener
    void getDocPreviewInfoRet(const std::shared_ptr<DocPreviewInfo> &r, qint32 c, void *u) override { add("getDocPreviewInfoRet", c, u, r); }
    void getCompressFilePreviewInfoRet(const std::optional<QList<std::shared_ptr<CompressFile>>> &l, qint32 c, void *u) override
    {
        calls.append({QStringLiteral("getCompressFilePreviewInfoRet"), c, u,
                      l ? std::make_shared<QList<std::shared_ptr<CompressFile>>>(*l) : nullptr,
                      QVariant(qint32(l ? l->size() : -1)), l.has_value()});
    }
    // FileListener (media)
    void getVideoVodPlayURLRet(const std::shared_ptr<VideoVodPlayInfo> &r, qint32 c, void *u) override { add("getVideoVodPlayURLRet", c, u, r); }
    void getAudioVodPlayURLRet(const std::shared_ptr<AudioVodPlayInfo> &r, qint32 c, void *u) override { add("getAudioVodPlayURLRet", c, u, r); }
    void getAudioDetailRet(qint32 c, const QString &url, void *u) override { add("getAudioDetailRet", c, u, url); }
};

template <class T>
std::shared_ptr<T> recordOf(const CatalogCall &call)
{
    return std::static_pointer_cast<T>(call.record);
}

using QueryItems = QMap<QString, QString>;

struct WireCase {
    std::function<qint32(FeedZorv *, void *, CatalogSpy *)> issue;
    QString method;   // "GET" or "POST"
    QString path;     // as the stand-in sees it
    std::optional<QueryItems> query; // the whole decoded query, fixed parts included; nullopt: checked by `check`
    StandInReply reply;
    QString callback; // empty: nothing is delivered
    qint32 code = 0;
    std::function<void(const CatalogCall &, const RecordedRequest &)> check; // further checks, may be empty
    StandInFault fault{}; // for the case's one request (NoAnswer: the loader times out)
};

// Runs one case on a fresh spy. The session of `fz` is the caller's to set.
inline void runWireCase(ServiceFixture &fx, FeedZorv *fz, const WireCase &c)
{
    CatalogSpy spy;
    char context = 0;
    fx.server.clearRequests();
    const StandInReply reply = c.reply;
    fx.server.route(c.path, [reply](const RecordedRequest &) { return reply; });
    fx.server.clearFaults();
    if (c.fault.kind != StandInFault::None)
        fx.server.setFault(c.path, c.fault, 1);
    QCOMPARE(c.issue(fz, &context, &spy), 0);
    QTRY_COMPARE(fx.server.requestCount(), 1);
    const RecordedRequest req = fx.server.lastRequest();
    QCOMPARE(req.method, c.method);
    QCOMPARE(req.path, c.path);
    if (c.query)
        QCOMPARE(req.query, *c.query);
    if (c.callback.isEmpty()) {
        // Nothing may arrive: a second request on the same stand-in is answered after the first.
        fx.server.route(QStringLiteral("/userInfo/checkIp"),
                        [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
        struct IpSpy : UserListener {
            int n = 0;
            void checkIPRet(qint32, void *) override { ++n; }
        } ip;
        fz->checkIP(nullptr, &ip);
        QTRY_COMPARE(ip.n, 1);
        QCOMPARE(spy.calls.size(), 0);
        fx.server.removeRoute(c.path);
        return;
    }
    QTRY_COMPARE(spy.calls.size(), 1);
    const CatalogCall call = spy.calls.first();
    QCOMPARE(call.name, c.callback);
    QCOMPARE(call.code, c.code);
    QCOMPARE(call.ctx, static_cast<void *>(&context));
    if (c.check)
        c.check(call, req);
    fx.server.removeRoute(c.path);
}

// Registers one data row per case under its name; the test reads the index column "row".
inline void addWireRows(const std::vector<std::pair<const char *, WireCase>> &cases)
{
    QTest::addColumn<int>("row");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].first) << int(i);
}

inline QueryItems q(std::initializer_list<std::pair<QString, QString>> items)
{
    QueryItems m;
    for (const auto &[k, v] : items)
        m.insert(k, v);
    return m;
}
