/*
 * Turns each callback into a plain CatalogCall value that a test can inspect after the callback
 * has returned. Overrides go one of two ways: some reduce what they received to a short text
 * through note(), the others keep the object or value itself, with the object's type erased until
 * recordOf() restores it. Every path appends to one list in order of arrival, and callOnce() polls
 * that list while it waits for a single request. The list has no lock, so callbacks must be
 * delivered on the thread that does the waiting.
 */
#pragma once

// The one observer of the request catalogue tests: it listens on every area and writes each callback
// down as its name, code and context, with the record or value it handed over and, for the callbacks
// the summary-checked tables read, a short text of what it carried ("nil" for an absent record).

#include "FeedZorv.h"
#include "FeedZorvListeners.h"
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

#include <QList>
#include <QTest>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// One recorded callback. The spy fills it by position with brace lists, so the order of the fields
// is part of the contract: a field added in the middle would shift the values after it, while one
// added at the end with a default leaves the existing lists valid.
struct CatalogCall {
    // Holds the callback's method name, or "returned" or "timeout" when callOnce() made the entry
    // itself. Read it before the code, since a number alone does not tell a failed callback from a
    // request that was never sent.
    QString name;
    qint32 code = 0;
    // The pointer the callback received as its context, kept only for comparison; the spy neither
    // reads through it nor owns it.
    void *ctx = nullptr;
    std::shared_ptr<void> record; // the record or list handed over, when any
    QVariant value;               // a message, a URL, a count, image bytes
    // Not the same as record being non-null: an empty list passed to addList() leaves a valid
    // record pointer but false here.
    bool hasRecord = false;
    // Stays empty for entries made by add() and addList(). It is also empty for a noted callback
    // that carried nothing but its code, such as uploadFileRet.
    QString summary;              // the short text of a summarised callback
};

namespace summary {
// An invalid variant means no message came and gives "msg=nil". The prefix is there in both cases,
// so the text can follow another part, as in renameFileRet.
inline QString msg(const QVariant &m) { return m.isValid() ? QStringLiteral("msg=") + zdescription(m) : QStringLiteral("msg=nil"); }
// Gives "proxy:" and the node id, so a proxy with an empty id reads "proxy:" and is still distinct
// from the "nil" of an absent one.
inline QString proxy(const std::shared_ptr<FileProxy> &p) { return p ? QStringLiteral("proxy:") + p->mNodeId : QStringLiteral("nil"); }
// Works for any record type with an mName member. The order of the list is kept, so a test also
// checks the order: records a.txt and b.txt give "a.txt,b.txt".
template <class T>
QString names(const QList<std::shared_ptr<T>> &items)
{
    QStringList out;
    // Each entry is dereferenced without a check, so the list must hold no null pointers.
    for (const auto &i : items)
        out << i->mName;
    // An empty list joins to an empty string. The caller's prefix then stands alone, which keeps
    // an empty list ("files:") apart from an absent one ("nil").
    return out.join(QLatin1Char(','));
}
} // namespace summary

// One object implements all these interfaces, so the same spy pointer can be passed to any request
// whatever listener it takes. The base subobjects lie at different addresses, so let the compiler
// convert the pointer to the wanted listener type; a detour through void* would lose that
// adjustment.
class CatalogSpy : public FileListener,
                   public UserListener,
                   public CommentListener,
                   public MessageListListener,
                   public FansListener,
                   public NewFeedListener,
                   public StyleZorvListener,
                   public WaterfallListener,
                   public FolderListener,
                   public FollowListener,
                   public InviteListener,
                   public SharedListener,
                   public BestListener,
                   public newbieTaskListener,
                   public FeedBackListener,
                   public RegisterListener,
                   public PreviewListener
{
public:
    // Entries are only ever appended, so the first one is the earliest callback. Nothing here
    // clears the list; a spy used for several requests collects the callbacks of all of them.
    QList<CatalogCall> calls;

    // Chosen when the argument after the context is a shared_ptr, from which T is deduced. The
    // name must be Latin-1 text, and it is copied, so the literal need not outlive the call.
    template <class T>
    void add(const char *name, qint32 code, void *ctx, const std::shared_ptr<T> &record, QVariant value = {})
    {
        // Converting to shared_ptr<void> shares ownership with the caller's pointer and keeps the
        // original deleter. The record therefore stays alive after the callback returns and is
        // destroyed correctly even though its type is no longer visible.
        calls.append({QString::fromLatin1(name), code, ctx, record, value, record != nullptr, {}});
    }
    // Taken for callbacks without a shared_ptr: a count, a string, bytes, a message variant or
    // nothing at all. T cannot be deduced from those, so the template above drops out and the
    // argument converts to QVariant.
    void add(const char *name, qint32 code, void *ctx, QVariant value = {})
    {
        // With no value passed, the variant stays invalid, which a test can tell from a count of 0
        // or an empty string.
        calls.append({QString::fromLatin1(name), code, ctx, nullptr, value, false, {}});
    }
    // For callbacks that hand over a bare list, which has no shared_ptr of its own to keep.
    template <class T>
    void addList(const char *name, qint32 code, void *ctx, const QList<std::shared_ptr<T>> &list)
    {
        // The list is copied into a new shared object because the reference is only good during
        // the callback; the elements themselves stay shared. Two folders give value 2 and
        // hasRecord true. An empty list gives value 0 and hasRecord false, though record still
        // points to the empty copy.
        calls.append({QString::fromLatin1(name), code, ctx, std::make_shared<QList<std::shared_ptr<T>>>(list),
                      QVariant(qint32(list.size())), !list.isEmpty(), {}});
    }
    // A summarised callback: only the text of what it carried is kept.
    void note(const char *name, qint32 code, const QString &text, void *ctx)
    {
        // The record stays null and hasRecord false even when the callback did carry an object, so
        // for these entries recordOf() returns null and a test has to look at the summary.
        calls.append({QString::fromLatin1(name), code, ctx, nullptr, {}, false, text});
    }

    // FileListener
    void addFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { note("addFileRet", c, summary::proxy(p), d); }
    void uploadFileRet(qint32 c, void *d) override { note("uploadFileRet", c, QString(), d); }
    void deleteFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { note("deleteFileRet", c, summary::proxy(p), d); }
    void copyFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { note("copyFileRet", c, summary::proxy(p), d); }
    void moveFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, void *d) override { note("moveFileRet", c, summary::proxy(p), d); }
    // Puts both parts in one text separated by a space, so a missing proxy and a missing message
    // read "nil msg=nil".
    void renameFileRet(const std::shared_ptr<FileProxy> &p, qint32 c, const QVariant &m, void *d) override
    {
        note("renameFileRet", c, summary::proxy(p) + QLatin1Char(' ') + summary::msg(m), d);
    }
    void getUserFileListRet(const std::shared_ptr<FileList> &l, qint32 c, void *d) override
    {
        note("getUserFileListRet", c, l ? QStringLiteral("files:") + summary::names(l->mList) : QStringLiteral("nil"), d);
    }
    void getFileRet(const std::shared_ptr<File> &f, qint32 c, void *d) override
    {
        note("getFileRet", c, f ? QStringLiteral("file:") + f->mName : QStringLiteral("nil"), d);
    }
    void mkDirRet(qint32 c, const QVariant &m, void *d) override { note("mkDirRet", c, summary::msg(m), d); }
    void saveFileRet(qint32 c, void *d) override { note("saveFileRet", c, QString(), d); }
    // The status comes before the code and both are qint32, so swapping them would still compile
    // and would record the status as the result code.
    void getFileAndStatusRet(const std::shared_ptr<FileNodeList> &l, qint32 status, qint32 c, void *d) override
    {
        // Three cases stay distinct: no list gives "nil", a list without a node gives "node:-",
        // and a node named a.txt gives "node:a.txt". The inner test must come after the outer one,
        // since it reads through the list pointer.
        const QString node = l ? (l->mFileNode ? QStringLiteral("node:") + l->mFileNode->mName : QStringLiteral("node:-"))
                               : QStringLiteral("nil");
        // The status is written even when the list is absent, so a failed answer with status 0
        // reads "nil status=0".
        note("getFileAndStatusRet", c, node + zformat(QStringLiteral(" status=%d"), {status}), d);
    }
    void getCountAboutFileRet(const std::shared_ptr<FileCount> &n, qint32 c, void *d) override
    {
        // The numbers are told apart by position only, in the order likes, saves, views,
        // downloads: 1, 2, 3 and 4 give "count:1/2/3/4". Changing the order breaks every expected
        // text written for this callback.
        note("getCountAboutFileRet", c,
            n ? zformat(QStringLiteral("count:%d/%d/%d/%d"), {n->mLikeCount, n->mSaveCount, n->mViewCount, n->mDownloadCount})
              : QStringLiteral("nil"),
            d);
    }
    // Three integers of one type follow each other, so only their order separates code, user and
    // file. With c 0, u 5 and f 9 the entry has code 0 and the text "user=5 file=9".
    void addLikeRet(qint32 c, qint32 u, qint32 f, void *d) override { note("addLikeRet", c, zformat(QStringLiteral("user=%d file=%d"), {u, f}), d); }
    void delLikeRet(qint32 c, qint32 u, qint32 f, void *d) override { note("delLikeRet", c, zformat(QStringLiteral("user=%d file=%d"), {u, f}), d); }
    void getFileDetailContentRet(const std::shared_ptr<FileDetail> &f, qint32 c, void *d) override
    {
        note("getFileDetailContentRet", c,
            f ? zformat(QStringLiteral("detail:%@ likes=%d"), {f->mName, f->mLikeCount}) : QStringLiteral("nil"), d);
    }
    void modifyFilePropertyRet(qint32 c, void *d) override { note("modifyFilePropertyRet", c, QString(), d); }
    void getRecommendAppRet(qint32 c, const QString &name, const QString &url, void *d) override
    {
        // Tests isNull() rather than isEmpty(), because a QString that was never set and an empty
        // one compare equal with ==. A null name with the URL "u" gives "name=nil url=u", while an
        // empty name gives "name= url=u".
        note("getRecommendAppRet", c,
            QStringLiteral("name=") + (name.isNull() ? QStringLiteral("nil") : name) + QStringLiteral(" url=")
                + (url.isNull() ? QStringLiteral("nil") : url),
            d);
    }
    void getFileAdapterInfoRet(qint32 c, const std::shared_ptr<FileAdapterInfo> &i, void *d) override
    {
        note("getFileAdapterInfoRet", c, i ? QStringLiteral("adapt:") + i->mAppName : QStringLiteral("nil"), d);
    }

    // UserListener
    void checkIPRet(qint32 c, void *d) override { note("checkIPRet", c, QString(), d); }
    void checkUpgradeRet(qint32 c, const std::shared_ptr<CheckUpgrade> &i, void *d) override
    {
        note("checkUpgradeRet", c, i ? QStringLiteral("upgrade:") + i->mNewVersion : QStringLiteral("nil"), d);
    }
    void getUserInfoRet(const std::shared_ptr<UserInfo> &i, qint32 c, void *d) override
    {
        // Joins id and nickname with a slash, so id 7 and nickname ann read "user:7/ann" and a
        // mix-up of the two fields shows in the text.
        note("getUserInfoRet", c, i ? QStringLiteral("user:") + i->mUserId + QLatin1Char('/') + i->mUserNickName : QStringLiteral("nil"), d);
    }
    void getUserInfoListRet(const QList<std::shared_ptr<UserInfo>> &l, qint32 c, void *d) override
    {
        QStringList ids;
        for (const auto &i : l)
            ids << i->mUserId;
        // The list arrives by reference and cannot be absent, so there is no "nil" case here; no
        // users gives "users:".
        note("getUserInfoListRet", c, QStringLiteral("users:") + ids.join(QLatin1Char(',')), d);
    }
    void getUserSpaceInfoRet(quint64 all, quint64 used, qint32 c, void *d) override
    {
        // The arguments are 64-bit, hence %llu: a quota of 5 GiB, 5368709120, would not fit the %d
        // used for the other numbers. There is no object to be absent, so the two numbers are
        // written whatever the code is.
        note("getUserSpaceInfoRet", c, zformat(QStringLiteral("quota=%llu used=%llu"), {all, used}), d);
    }
    void getBasicInfoRet(const std::shared_ptr<BasicInfo> &i, qint32 c, void *d) override
    {
        note("getBasicInfoRet", c, i ? QStringLiteral("basic:") + i->mNickName : QStringLiteral("nil"), d);
    }
    void getSimilarityUserRet(const std::shared_ptr<SimilarUsersList> &l, qint32 c, void *d) override
    {
        // Only the sizes are kept, similar users first: two similar and three hot users give
        // "similar:2/3". The casts bring the container's size type to the 32 bits that %d stands
        // for.
        note("getSimilarityUserRet", c,
            l ? zformat(QStringLiteral("similar:%d/%d"), {qint32(l->mSimilarUsers.size()), qint32(l->mHotUsers.size())})
              : QStringLiteral("nil"),
            d);
    }

    // CommentListener
    void addCommentRet(qint32 c, void *d) override { note("addCommentRet", c, QString(), d); }
    void getCommentListRet(const std::shared_ptr<CommentList> &l, qint32 c, void *d) override
    {
        QStringList texts;
        // The loop needs its own guard, since the choice between the joined text and "nil" is made
        // only afterwards.
        if (l) {
            for (const auto &i : l->mList)
                texts << i->mContent;
        }
        note("getCommentListRet", c, l ? QStringLiteral("comments:") + texts.join(QLatin1Char(',')) : QStringLiteral("nil"), d);
    }
    // The count comes before the code, the reverse of getFollowUserStateRet, and both are qint32,
    // so the compiler would not notice a swap. With n 3 and c 0 the entry has code 0 and the text
    // "count=3".
    void getCommentCountRet(qint32 n, qint32 c, void *d) override { note("getCommentCountRet", c, zformat(QStringLiteral("count=%d"), {n}), d); }

    // MessageListListener
    void getMessageListRet(const std::shared_ptr<MessageList> &l, qint32 c, void *d) override
    {
        QStringList ids;
        if (l) {
            for (const auto &m : l->msgList)
                ids << m->msgID;
        }
        // Ids appear in the order of the list, and an empty list gives "messages:" rather than
        // "nil".
        note("getMessageListRet", c, l ? QStringLiteral("messages:") + ids.join(QLatin1Char(',')) : QStringLiteral("nil"), d);
    }
    void deleteMessageListRet(qint32 c, void *d) override { note("deleteMessageListRet", c, QString(), d); }
    void agreeMessageRet(qint32 c, void *d) override { note("agreeMessageRet", c, QString(), d); }
    void applyPermissionToTopicRet(qint32 c, void *d) override { note("applyPermissionToTopicRet", c, QString(), d); }
    void getMessageCountRet(qint32 n, qint32 c, void *d) override { note("getMessageCountRet", c, zformat(QStringLiteral("count=%d"), {n}), d); }

    // FansListener
    void getUserFollowerListRet(const std::shared_ptr<FansFollowerList> &l, qint32 c, void *d) override
    {
        note("getUserFollowerListRet", c,
            l ? zformat(QStringLiteral("fans:%d"), {qint32(l->mFansFollower.size())}) : QStringLiteral("nil"), d);
    }
    void followOtherUserRet(qint32 c, void *d) override { note("followOtherUserRet", c, QString(), d); }
    // Here the code is the first argument and the state the second, unlike the count callbacks.
    void getFollowUserStateRet(qint32 c, qint32 s, void *d) override { note("getFollowUserStateRet", c, zformat(QStringLiteral("state=%d"), {s}), d); }
    void removeFollowUserRet(qint32 c, void *d) override { note("removeFollowUserRet", c, QString(), d); }

    // NewFeedListener
    void getFeedListRet(const std::shared_ptr<NewFeedList> &l, qint32 c, void *d) override
    {
        // Records the number of feeds and the list's mMax, not the feeds themselves: two feeds
        // with mMax "90" give "feeds:2 max=90".
        note("getFeedListRet", c,
            l ? zformat(QStringLiteral("feeds:%d max=%@"), {qint32(l->mList.size()), l->mMax}) : QStringLiteral("nil"), d);
    }
    void getUserFeedRet(const std::shared_ptr<UserFeed> &f, qint32 c, void *d) override
    {
        note("getUserFeedRet", c,
            f ? zformat(QStringLiteral("userfeed:%d max=%@"), {qint32(f->mUserFeedList.size()), f->mFeedIdMax}) : QStringLiteral("nil"), d);
    }
    void getFeedCountRet(qint32 n, qint32 c, void *d) override { note("getFeedCountRet", c, zformat(QStringLiteral("count=%d"), {n}), d); }

    // StyleZorvListener
    static QString tiles(const std::shared_ptr<SzFolderList> &l)
    {
        // Shared by the three style callbacks, whose entries then differ only in name. Other
        // callbacks that receive the same list type, such as getBestFolderListRet, keep the record
        // instead, so their tests can look inside it.
        return l ? zformat(QStringLiteral("tiles:%d"), {qint32(l->mFolderList.size())}) : QStringLiteral("nil");
    }
    void getUserStyleZorvRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *d) override { note("getUserStyleZorvRet", c, tiles(l), d); }
    void getFollowingFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *d) override { note("getFollowingFolderStyleZorvRet", c, tiles(l), d); }
    void getRecommendFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *d) override { note("getRecommendFolderStyleZorvRet", c, tiles(l), d); }

    // WaterfallListener
    static QString wall(const std::shared_ptr<WfFileList> &l)
    {
        // Counts the files only, so two walls of equal size give the same text.
        // getAllLikeWaterfallRet keeps the whole list where more than the size is wanted.
        return l ? zformat(QStringLiteral("wall:%d"), {qint32(l->mFileList.size())}) : QStringLiteral("nil");
    }
    void getWaterfallByUserRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *d) override { note("getWaterfallByUserRet", c, wall(l), d); }
    void getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *d) override { note("getWaterfallByFolderRet", c, wall(l), d); }
    void getMyLikeWaterfallRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *d) override { note("getMyLikeWaterfallRet", c, wall(l), d); }
    void getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &l, qint32 c, void *d) override
    {
        note("getNewsfeedWaterfallRet", c,
            l ? zformat(QStringLiteral("wallupdate:%d max=%@"), {qint32(l->mFileList.size()), l->mFeedIdMax}) : QStringLiteral("nil"), d);
    }

    // FolderListener
    void changeCollStatusRet(qint32 c, void *u) override { add("changeCollStatusRet", c, u); }
    void changeFolderStatusRet(qint32 c, void *u) override { add("changeFolderStatusRet", c, u); }
    void getFolderPropRet(const std::shared_ptr<FolderProp> &r, qint32 c, void *u) override { add("getFolderPropRet", c, u, r); }
    void getFolderListRet(const std::shared_ptr<FolderList> &r, qint32 c, void *u) override { add("getFolderListRet", c, u, r); }
    // An empty folder list is recorded as value 0 with hasRecord false, so check the value to
    // learn that a list came and was empty.
    void getFoldersRet(const QList<std::shared_ptr<Folder>> &l, qint32 c, void *u) override { addList("getFoldersRet", c, u, l); }
    // Keeps the record and the message side by side, so a refused request can be checked for its
    // message even when the record is null.
    void mkFolderRet(const std::shared_ptr<MkFolderRet> &r, qint32 c, const QVariant &m, void *u) override { add("mkFolderRet", c, u, r, m); }
    // The message is stored as the variant it came in, so its type and its absence can be tested
    // directly, unlike in mkDirRet, which turns it into text.
    void editFolderRet(qint32 c, const QVariant &m, void *u) override { add("editFolderRet", c, u, m); }
    void deleteFolderRet(qint32 c, void *u) override { add("deleteFolderRet", c, u); }
    void getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &l, qint32 c, void *u) override { addList("getFolderCategoryListRet", c, u, l); }
    // FollowListener
    qint32 getUserFollowingCountRet(qint32 n, qint32 c, void *u) override { add("getUserFollowingCountRet", c, u, n); return 0; }
    // The callbacks of this listener are declared with a qint32 result, so they must return
    // something; the spy answers 0 whatever code it was given.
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
    // The bytes are held in the variant as a QByteArray, so a test reads them back with
    // toByteArray() and zero bytes inside the image survive.
    void getImageVerificationRet(const QByteArray &image, qint32 c, void *u) override { add("getImageVerificationRet", c, u, image); }
    // PreviewListener
    void getDocPreviewInfoRet(const std::shared_ptr<DocPreviewInfo> &r, qint32 c, void *u) override { add("getDocPreviewInfoRet", c, u, r); }
    // Appends directly instead of using addList(), because the optional separates an absent list
    // from an empty one.
    void getCompressFilePreviewInfoRet(const std::optional<QList<std::shared_ptr<CompressFile>>> &l, qint32 c, void *u) override
    {
        // No list gives value -1, a null record and hasRecord false. An empty list gives value 0
        // and hasRecord true, where addList() would say false. The summary is left out of the
        // braces and takes its default.
        calls.append({QStringLiteral("getCompressFilePreviewInfoRet"), c, u,
                      l ? std::make_shared<QList<std::shared_ptr<CompressFile>>>(*l) : nullptr,
                      QVariant(qint32(l ? l->size() : -1)), l.has_value()});
    }
    // FileListener (media)
    void getVideoVodPlayURLRet(const std::shared_ptr<VideoVodPlayInfo> &r, qint32 c, void *u) override { add("getVideoVodPlayURLRet", c, u, r); }
    void getAudioVodPlayURLRet(const std::shared_ptr<AudioVodPlayInfo> &r, qint32 c, void *u) override { add("getAudioVodPlayURLRet", c, u, r); }
    void getAudioDetailRet(qint32 c, const QString &url, void *u) override { add("getAudioDetailRet", c, u, url); }
};

// Gives the record its type back and shares ownership with the entry, so the result may outlive
// it. Returns null when the entry has no record.
template <class T>
std::shared_ptr<T> recordOf(const CatalogCall &call)
{
    // The cast is unchecked, so T must be exactly the type that was stored. For list callbacks
    // that is the whole list: getFoldersRet needs QList<std::shared_ptr<Folder>>, not Folder.
    return std::static_pointer_cast<T>(call.record);
}

// Issues one request on a fresh spy and waits for its first callback: a call named "returned" with the
// method's value when it sent nothing, "timeout" (code -999) when nothing came in time.
inline CatalogCall callOnce(FeedZorv *fz, const std::function<qint32(FeedZorv *, CatalogSpy *)> &issue,
                            int timeoutMs = 10000)
{
    // A new spy for each request ensures that the first entry cannot stem from an earlier one.
    CatalogSpy spy;
    CatalogCall failed;
    // The issue function must pass on the method's own return value: 0 is taken to mean that a
    // callback will follow, so a 0 for a request that was not sent would cost the full timeout.
    failed.code = issue(fz, &spy);
    // A non-zero value ends the call at once, without waiting and without a look at the spy's
    // list.
    if (failed.code != 0) {
        failed.name = QStringLiteral("returned");
        return failed;
    }
    // Waiting runs the event loop, which lets queued callbacks reach the spy. The condition is
    // tested first, so a callback that came during issue() ends the wait immediately.
    if (!QTest::qWaitFor([&] { return !spy.calls.isEmpty(); }, timeoutMs)) {
        failed.name = QStringLiteral("timeout");
        // Replaces the 0 left by the successful send, which would otherwise read as a successful
        // answer.
        failed.code = -999;
        return failed;
    }
    // Returns a copy, since the spy ends with this function; the shared pointer in it keeps the
    // record alive. Any further callbacks that arrived by then are dropped, so a test that expects
    // several needs a spy of its own.
    return spy.calls.first();
}
