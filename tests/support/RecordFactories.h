/*
 * Runs a QVariantMap through the record factories and judges what comes out. factories() builds a
 * table of named callables; each calls its factory, passes what it got to the check helpers where
 * there is something to check, and returns whether a record was given. A broken rule does not show
 * in that return value: it lands in the shared list faults, so a caller runs the callables first
 * and reads faults afterwards. innerMaps() serves the input side, turning one nested answer into
 * many dictionaries to feed to the same table.
 */
#pragma once

// Every record factory of the service client, each with the checks that hold for any input: nothing
// given gives nothing (unless noted), and no record keeps a URL that is not a web URL. Used by the
// record fuzz test and the fuzz target of the answer records.

#include "AllLikeMenu.h"
#include "AnswerValue.h"
#include "AudioVodPlayInfo.h"
#include "BestKeyword.h"
#include "BestMenu.h"
#include "CoFoIvList.h"
#include "CommentList.h"
#include "CompressFile.h"
#include "DocPreviewInfo.h"
#include "FansFollowerList.h"
#include "FileAdapterInfo.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileList.h"
#include "FileNodeList.h"
#include "FileProxy.h"
#include "FolderCategory.h"
#include "FolderList.h"
#include "FolderProp.h"
#include "FollowFolder.h"
#include "FollowUser.h"
#include "FollowerList.h"
#include "FollowingFolderList.h"
#include "LikeFile.h"
#include "MessageList.h"
#include "MkFolderRet.h"
#include "MyStatus.h"
#include "NewFeedList.h"
#include "NewFileFeedContent.h"
#include "NewbieTaskComplete.h"
#include "NewbieTaskMenu.h"
#include "NewbieTaskQuery.h"
#include "ResearchResult.h"
#include "SearchResult.h"
#include "SzFolderList.h"
#include "TagDetailList.h"
#include "TagList.h"
#include "ThemeDetailList.h"
#include "ThemeList.h"
#include "UpSaveFile.h"
#include "UploadFileInfo.h"
#include "UserFeed.h"
#include "VideoVodPlayInfo.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <limits>

namespace RecordFactories {


// An inline variable is one object for the whole program, so every file that includes this header
// adds to the same list. The code here only appends and takes no lock: a caller that wants the
// faults of one input clears the list before it, and calls from several threads need their own
// guard.
inline QStringList faults;

inline void fault(const QString &factory, const QString &what)
{
    // Faults after the twentieth are dropped, which keeps the report short when one broken rule
    // fails for thousands of inputs. A size of 20 therefore means twenty or more.
    if (faults.size() < 20)
        faults << factory + QStringLiteral(": ") + what;
}

// Null stands for "no URL kept" and passes. The test is isNull, not isEmpty, so an empty string
// that is not null still has to satisfy isWebUrl.
inline bool webOrNull(const QString &url) { return url.isNull() || AnswerValue::isWebUrl(url); }

inline void checkUrls(const QString &factory, std::initializer_list<QString> urls)
{
    // Each bad URL is a fault of its own, cut to 80 characters because the text comes from the
    // input and can be of any length.
    for (const QString &u : urls)
        if (!webOrNull(u))
            fault(factory, QStringLiteral("kept a URL that is not a web URL: ") + u.left(80));
}

// An empty list passes; the search ends at the first null entry.
template <class T>
inline bool noNullIn(const QList<std::shared_ptr<T>> &list)
{
    for (const auto &e : list)
        if (!e)
            return false;
    return true;
}

inline void checkFile(const QString &name, const File &f)
{
    checkUrls(name, {f.mDownloadURL, f.mIconURL, f.mThumb, f.mPageUrl});
    // These URLs come from a call per code rather than from a field, so they are checked apart
    // from the stored ones.
    for (qint32 code : {100, 101, 103, 104, 105})
        checkUrls(name, {f.getThumbURL(code)});
    // The result is ignored: the call just runs the comparison on whatever two strings the input
    // produced, null ones included.
    File::isSameDownloadURL(f.mDownloadURL, f.mThumb);
}

// Gives one fault per list, however many of its entries are null.
template <class T>
inline void checkList(const QString &name, const QList<std::shared_ptr<T>> &list)
{
    if (!noNullIn(list))
        fault(name, QStringLiteral("a list holds nothing"));
}

// One factory: builds from the input, looks over the record, and says whether it gave one.
struct Factory {
    QString name;
    // True means a record was given, not that it passed its checks; those report through faults.
    std::function<bool(const QVariantMap &)> build;
    // Set for the entries whose factory gives a record even from an empty map. The callable does
    // not read it; it is there for whoever tests the rule that nothing gives nothing.
    bool givesRecordForNothing = false;
};

// The two overloads let the macros below treat a shared_ptr and an optional alike. Only presence
// counts: an optional that holds an empty list is still given.
template <class R>
inline bool given(const std::shared_ptr<R> &r) { return bool(r); }
template <class R>
inline bool given(const std::optional<R> &r) { return r.has_value(); }

inline QList<Factory> factories()
{
    QList<Factory> f;
// For factories where presence is all that is looked at. The entry's name is joined from the
// arguments, so SIMPLE(FileCount, createFileCountFromDictionary) is listed as
// "FileCount::createFileCountFromDictionary".
#define SIMPLE(Class, fn) f.append({QStringLiteral(#Class "::" #fn), [](const QVariantMap &m) { return given(Class::fn(m)); }})
// The body is pasted in after the presence test, so it may dereference r, and it can use name and
// m as well. It may hold several statements, but a comma outside parentheses would split it into a
// further macro argument; braces alone do not protect one.
#define WITH(Class, fn, body)                                                                                            \
    f.append({QStringLiteral(#Class "::" #fn), [](const QVariantMap &m) {                                                \
                  const QString name = QStringLiteral(#Class "::" #fn);                                                  \
                  auto r = Class::fn(m);                                                                                 \
                  if (!given(r))                                                                                         \
                      return false;                                                                                      \
                  body;                                                                                                  \
                  return true;                                                                                           \
              }})

    // Files.
    WITH(File, createFileFromDictionary, checkFile(name, *r));
    WITH(File, createEntireFileFromDictionary, checkFile(name, *r));
    WITH(FileList, createFileListFromDictionary, checkList(name, r->mList); for (auto &x : r->mList) checkFile(name, *x));
    WITH(WfFile, createWfFileFromDictionary, checkFile(name, *r); checkList(name, r->mCommentList));
    WITH(WfFileList, createWfFileListFromDictionary, checkList(name, r->mFileList); for (auto &x : r->mFileList) checkFile(name, *x));
    WITH(WfFileListFileUpdate, createWfFileListFileUpdateFromDictionary, checkList(name, r->mFileList));
    WITH(FileDetail, createFileDetailFromDictionary, checkFile(name, *r); checkList(name, r->mCommentList));
    WITH(FileNode, createFileNodeFromDictionary, checkFile(name, *r));
    // A node list without a node is accepted, hence the test before the dereference.
    WITH(FileNodeList, createFileNodeListFromDictionary, if (r->mFileNode) checkFile(name, *r->mFileNode));
    SIMPLE(FileCount, createFileCountFromDictionary);
    WITH(FileProxy, createProxyFromDictionary, checkUrls(name, {r->mUploadURL}));
    WITH(FileAdapterInfo, createFileAdapterInfoFromDictionary, checkUrls(name, {r->mRefererUrl}));
    WITH(AllLikeMenu, createAllLikeMenuFromDictionary, checkList(name, r->mCategoryMenuList));
    SIMPLE(AllLikeCategoryMenu, createAllLikeCategoryMenuFromDictionary);
    WITH(UploadFileInfo, createInfoFromDictionary, checkUrls(name, {r->mURL, r->mThumb}));
    // Here the factory's result is the list itself, not a record holding one, so *r goes straight
    // to checkList.
    WITH(UploadFileInfo, createListFromDictionary, checkList(name, *r); for (auto &x : *r) checkUrls(name, {x->mURL, x->mThumb}));
    // Media and previews.
    WITH(VideoVodPlayInfo, createPlayInfoFromDictionary, checkUrls(name, {r->mVodURL}));
    WITH(AudioVodPlayInfo, createPlayInfoFromDictionary, checkUrls(name, {r->mVodURL}));
    // The page URL is built for an ordinary page and for the lowest qint32, -2147483648; both
    // results must be null or a web URL.
    WITH(DocPreviewInfo, createInfoFromDictionary,
         checkUrls(name, {r->mUrl, r->getPreViewUrlForPageNo(1), r->getPreViewUrlForPageNo(std::numeric_limits<qint32>::min())}));
    // The sorted list is checked too, so that sorting must not bring in a null entry.
    WITH(CompressFile, createCompressFileListFromDictionary, checkList(name, *r); checkList(name, CompressFile::sortCompressFile(*r)));
    // Topics and folders.
    SIMPLE(Folder, createFolderFromDictionary);
    WITH(FolderList, createFolderListFromDictionary, checkList(name, r->mFolderList));
    WITH(FolderList, createListFromDictionary, checkList(name, *r));
    WITH(SzFolder, createSzFolderFromDictionary, checkList(name, r->mThumbList); for (auto &t : r->mThumbList) checkUrls(name, {t->mIconUrl}));
    WITH(SzFolderList, createFolderListFromDictionary, checkList(name, r->mFolderList));
    WITH(ThumbInfo, createThumbInfoFromDictionary, checkUrls(name, {r->mIconUrl}));
    SIMPLE(FolderProp, createFolderPropFromDictionary);
    WITH(FolderProp, createPropListFromDictionary, checkList(name, *r));
    WITH(FolderCategory, createCategoryListFromDictionary, checkList(name, *r));
    // Topic creation always gives a record, also for nothing.
    f.append({QStringLiteral("MkFolderRet::createMkFolderRetFromDictionary"),
              [](const QVariantMap &m) { return given(MkFolderRet::createMkFolderRetFromDictionary(m)); }, true});
    // Follows and fans.
    SIMPLE(FollowingFolder, createFolderFromDictionary);
    WITH(FollowingFolderList, createFolderListFromDictionary, checkList(name, r->mList));
    SIMPLE(Follower, createFollowerFromDictionary);
    WITH(FollowerList, createFollowerListFromDictionary, checkList(name, r->mList));
    SIMPLE(MyStatus, createStatusFromDictionary);
    // The three lists are checked one by one, but a fault names only the factory, not which list
    // it was.
    WITH(CoFoIvList, createListFromDictionary, checkList(name, r->mFollList); checkList(name, r->mInviteList); checkList(name, r->mCollList));
    WITH(FansFollower, createFansFollowerFromDictionary, checkList(name, r->mFansFollowingFolder));
    SIMPLE(FansFollowingFolder, createFansFollowingFolderFromDictionary);
    WITH(FansFollowerList, createFansFollowerListFromDictionary, checkList(name, r->mFansFollower));
    // Comments and messages.
    SIMPLE(Comment, createCommentFromDictionary);
    WITH(Comment, createCommentListFromDictionary, checkList(name, *r));
    WITH(CommentList, createListFromDictionary, checkList(name, r->mList));
    SIMPLE(Message, createMessageFromDictionary);
    WITH(MessageList, createListFromDictionary, checkList(name, r->msgList));
    // This one gives a number, not a record: -1 is taken as nothing given, so a count of 0 is
    // reported as given.
    f.append({QStringLiteral("Message::getMessageCountFromDictionary"),
              [](const QVariantMap &m) { return Message::getMessageCountFromDictionary(m) != -1; }});
    // Feeds.
    WITH(NewFeed, createNewFeedFromDictionary, checkList(name, r->mContent));
    WITH(NewFeedList, createNewFeedListFromDictionary, checkList(name, r->mList));
    f.append({QStringLiteral("NewFeed::createFeedContentFromDictionary"), [](const QVariantMap &m) {
                  bool any = false;
                  // The kind is an argument beside the map, so the same map is tried under each of
                  // these, with 0 and -1 as values outside the positive codes.
                  for (qint32 kind : {101, 201, 301, 401, 0, -1}) {
                      // A fresh feed for each kind, so nothing written to it in one round reaches
                      // the next.
                      NewFeed feed;
                      auto c = NewFeed::createFeedContentFromDictionary(m, kind, &feed);
                      // The cast gives null both for no content and for content of another type,
                      // so only file content has its thumbnail checked.
                      if (auto file = std::dynamic_pointer_cast<NewFileFeedContent>(c))
                          checkUrls(QStringLiteral("NewFeed::createFeedContentFromDictionary"), {file->mThumb});
                      // One kind that gives content is enough for the entry to count as given.
                      any = any || c;
                  }
                  return any;
              }});
    WITH(UserFeed, createUserFeedFromDictionary, checkList(name, r->mUserFeedList));
    WITH(UpSaveFile, createUpSaveFileFromDictionary, checkUrls(name, {r->mFileThumbIcon}));
    SIMPLE(FollowFolder, createFollowFolderFromDictionary);
    SIMPLE(FollowUser, createFollowUserFromDictionary);
    WITH(LikeFile, createLikeFileFromDictionary, checkUrls(name, {r->mFileThumbIcon}));
    // Curated content, discovery and search.
    WITH(BestMenu, createMenuFromDictionary, checkList(name, r->mCategoryMenuList); checkList(name, r->mFolderMenuList);
         r->sortCategoryMenuListByPageNo(); checkList(name, r->mCategoryMenuList);
         for (auto &t : r->mCategoryMenuList) checkUrls(name, {t->mImgUrl});
         for (auto &e : r->mFolderMenuList) checkUrls(name, {e->mImgUrl}));
    WITH(FolderMenu, createFolderMenuFromDictionary, checkUrls(name, {r->mImgUrl}));
    WITH(CategoryMenu, createCategoryMenuFromDictionary, checkUrls(name, {r->mImgUrl}));
    SIMPLE(BestKeyword, createBestKeywordFromDictionary);
    SIMPLE(Theme, createThemeFromDictionary);
    WITH(ThemeList, createListFromDictionary, checkList(name, r->mList));
    SIMPLE(ThemeDetail, createDetailFromDictionary);
    WITH(ThemeDetailList, createListFromDictionary, checkList(name, r->mList));
    WITH(Tag, createTagFromDictionary,
         checkUrls(name, {r->mURL, r->getURLWithPageNo(2), r->getURLWithPageNo(std::numeric_limits<qint32>::min())}));
    WITH(TagList, createListFromDictionary, checkList(name, r->mList); for (auto &t : r->mList) checkUrls(name, {t->mURL, t->getURLWithPageNo(3)}));
    SIMPLE(TagDetail, createDetailFromDictionary);
    WITH(TagDetailList, createListFromDictionary, checkList(name, r->mList));
    // Each hit left in the list with a dir_type other than 1 or 2 is a fault; a hit of type 3, for
    // example, must have been dropped by the factory.
    WITH(SearchResult, createListFromDictionary, checkList(name, r->mList);
         for (auto &c : r->mList) if (c->dir_type != 1 && c->dir_type != 2) fault(name, QStringLiteral("kept a hit of another kind")));
    // A search hit given nothing is a blank hit.
    f.append({QStringLiteral("SearchResultCell::createSearchResultCellFromDictionary"),
              [](const QVariantMap &m) { return given(SearchResultCell::createSearchResultCellFromDictionary(m)); }, true});
    // The rule is reversed here: this factory must give nothing for any input, so a record is
    // itself the fault and the entry returns false either way.
    f.append({QStringLiteral("ResearchResult::createResearchResultFromDictionary"), [](const QVariantMap &m) {
                  if (ResearchResult::createResearchResultFromDictionary(m))
                      fault(QStringLiteral("ResearchResult"), QStringLiteral("gave a record"));
                  return false;
              }});
    // Onboarding.
    WITH(NewbieTaskQuery, createNewbieTaskQueryFromDictionary, checkList(name, r->mNewbieTaskList));
    SIMPLE(NewbieTask, createNewbieTaskFromDictionary);
    SIMPLE(NewbieTaskComplete, createNewbieTaskCompleteFromDictionary);
    WITH(NewbieTaskMenu, createNewbieTaskMenuFromDictionary, checkList(name, r->mCategoryMenuList);
         for (auto &e : r->mCategoryMenuList) checkUrls(name, {e->mImgUrl}));
    SIMPLE(NewbieTaskCategoryMenu, createNewbieTaskCategoryMenuFromDictionary);
#undef SIMPLE
#undef WITH
    return f;
}

// The dictionaries inside an answer, root first, breadth first, at most `limit`.
inline QList<QVariantMap> innerMaps(const QVariantMap &root, int limit)
{
    // The root goes in before the limit is looked at, so a limit of 0 still returns one map.
    QList<QVariantMap> out{root};
    QVariantList queue{root};
    while (!queue.isEmpty() && out.size() < limit) {
        // Taking from the front while children join at the back is what makes the walk breadth
        // first. With root {a: [X, Y], b: Z}, where X, Y and Z are maps, the result is root, Z, X,
        // Y; a limit of 3 leaves out Y.
        const QVariant v = queue.takeFirst();
        // A map's children are its values in key order; a plain value has none and ends its
        // branch.
        const QVariantList children = AnswerValue::isMap(v) ? v.toMap().values() : AnswerValue::isList(v) ? v.toList() : QVariantList();
        for (const QVariant &c : children) {
            // The limit is tested again here because a single wide map or list can hold more
            // children than there is room for.
            if (AnswerValue::isMap(c) && out.size() < limit)
                out.append(c.toMap());
            // Lists are queued though they are not returned themselves; otherwise the maps inside
            // them would not be reached.
            if (AnswerValue::isMap(c) || AnswerValue::isList(c))
                queue.append(c);
        }
    }
    return out;
}

} // namespace RecordFactories
