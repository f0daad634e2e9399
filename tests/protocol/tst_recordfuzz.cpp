// Feeds generated and mutated answers to every record factory: no crash (run under ASan and UBSan
// in CI), nothing given gives nothing, and no record keeps a URL that is not a web URL.
#include "AllLikeMenu.h"
#include "AnswerGenerator.h"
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
#include "FixtureAnswers.h"
#include "FolderCategory.h"
#include "JSONLoader.h"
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
#include "RecordSupport.h"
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

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {

QStringList faults;

void fault(const QString &factory, const QString &what)
{
    if (faults.size() < 20)
        faults << factory + QStringLiteral(": ") + what;
}

bool webOrNull(const QString &url) { return url.isNull() || AnswerValue::isWebUrl(url); }

void checkUrls(const QString &factory, std::initializer_list<QString> urls)
{
    for (const QString &u : urls)
        if (!webOrNull(u))
            fault(factory, QStringLiteral("kept a URL that is not a web URL: ") + u.left(80));
}

template <class T>
bool noNullIn(const QList<std::shared_ptr<T>> &list)
{
    for (const auto &e : list)
        if (!e)
            return false;
    return true;
}

void checkFile(const QString &name, const File &f)
{
    checkUrls(name, {f.mDownloadURL, f.mIconURL, f.mThumb, f.mPageUrl});
    for (qint32 code : {100, 101, 103, 104, 105})
        checkUrls(name, {f.getThumbURL(code)});
    File::isSameDownloadURL(f.mDownloadURL, f.mThumb);
}

template <class T>
void checkList(const QString &name, const QList<std::shared_ptr<T>> &list)
{
    if (!noNullIn(list))
        fault(name, QStringLiteral("a list holds nothing"));
}

// One factory: builds from the input, looks over the record, and says whether it gave one.
struct Factory {
    QString name;
    std::function<bool(const QVariantMap &)> build;
    bool givesRecordForNothing = false;
};

template <class R>
bool given(const std::shared_ptr<R> &r) { return bool(r); }
template <class R>
bool given(const std::optional<R> &r) { return r.has_value(); }

QList<Factory> factories()
{
    QList<Factory> f;
#define SIMPLE(Class, fn) f.append({QStringLiteral(#Class "::" #fn), [](const QVariantMap &m) { return given(Class::fn(m)); }})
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
    WITH(FileNodeList, createFileNodeListFromDictionary, if (r->mFileNode) checkFile(name, *r->mFileNode));
    SIMPLE(FileCount, createFileCountFromDictionary);
    WITH(FileProxy, createProxyFromDictionary, checkUrls(name, {r->mUploadURL}));
    WITH(FileAdapterInfo, createFileAdapterInfoFromDictionary, checkUrls(name, {r->mRefererUrl}));
    WITH(AllLikeMenu, createAllLikeMenuFromDictionary, checkList(name, r->mCategoryMenuList));
    SIMPLE(AllLikeCategoryMenu, createAllLikeCategoryMenuFromDictionary);
    WITH(UploadFileInfo, createInfoFromDictionary, checkUrls(name, {r->mURL, r->mThumb}));
    WITH(UploadFileInfo, createListFromDictionary, checkList(name, *r); for (auto &x : *r) checkUrls(name, {x->mURL, x->mThumb}));
    // Media and previews.
    WITH(VideoVodPlayInfo, createPlayInfoFromDictionary, checkUrls(name, {r->mVodURL}));
    WITH(AudioVodPlayInfo, createPlayInfoFromDictionary, checkUrls(name, {r->mVodURL}));
    WITH(DocPreviewInfo, createInfoFromDictionary,
         checkUrls(name, {r->mUrl, r->getPreViewUrlForPageNo(1), r->getPreViewUrlForPageNo(std::numeric_limits<qint32>::min())}));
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
    f.append({QStringLiteral("Message::getMessageCountFromDictionary"),
              [](const QVariantMap &m) { return Message::getMessageCountFromDictionary(m) != -1; }});
    // Feeds.
    WITH(NewFeed, createNewFeedFromDictionary, checkList(name, r->mContent));
    WITH(NewFeedList, createNewFeedListFromDictionary, checkList(name, r->mList));
    f.append({QStringLiteral("NewFeed::createFeedContentFromDictionary"), [](const QVariantMap &m) {
                  bool any = false;
                  for (qint32 kind : {101, 201, 301, 401, 0, -1}) {
                      NewFeed feed;
                      auto c = NewFeed::createFeedContentFromDictionary(m, kind, &feed);
                      if (auto file = std::dynamic_pointer_cast<NewFileFeedContent>(c))
                          checkUrls(QStringLiteral("NewFeed::createFeedContentFromDictionary"), {file->mThumb});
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
    WITH(SearchResult, createListFromDictionary, checkList(name, r->mList);
         for (auto &c : r->mList) if (c->dir_type != 1 && c->dir_type != 2) fault(name, QStringLiteral("kept a hit of another kind")));
    // A search hit given nothing is a blank hit.
    f.append({QStringLiteral("SearchResultCell::createSearchResultCellFromDictionary"),
              [](const QVariantMap &m) { return given(SearchResultCell::createSearchResultCellFromDictionary(m)); }, true});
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

void collectKeys(const QVariant &v, QSet<QString> &keys)
{
    if (AnswerValue::isMap(v)) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            keys.insert(it.key());
            collectKeys(it.value(), keys);
        }
    } else if (AnswerValue::isList(v)) {
        for (const QVariant &e : v.toList())
            collectKeys(e, keys);
    }
}

// The dictionaries inside an answer, root first, breadth first, at most `limit`.
QList<QVariantMap> innerMaps(const QVariantMap &root, int limit)
{
    QList<QVariantMap> out{root};
    QVariantList queue{root};
    while (!queue.isEmpty() && out.size() < limit) {
        const QVariant v = queue.takeFirst();
        const QVariantList children = AnswerValue::isMap(v) ? v.toMap().values() : AnswerValue::isList(v) ? v.toList() : QVariantList();
        for (const QVariant &c : children) {
            if (AnswerValue::isMap(c) && out.size() < limit)
                out.append(c.toMap());
            if (AnswerValue::isMap(c) || AnswerValue::isList(c))
                queue.append(c);
        }
    }
    return out;
}

} // namespace

class TestRecordFuzz : public QObject
{
    Q_OBJECT

    QList<Factory> mFactories;
    QList<QVariantMap> mFixtures;
    QStringList mKeys;
    int mBuilt = 0;

    void feed(const QVariantMap &answer, int innerLimit = 6)
    {
        for (const QVariantMap &m : innerMaps(answer, innerLimit))
            for (const Factory &f : std::as_const(mFactories))
                mBuilt += f.build(m) ? 1 : 0;
    }

    void expectNoFaults()
    {
        const QString text = faults.join(QLatin1Char('\n'));
        faults.clear();
        QVERIFY2(text.isEmpty(), qPrintable(text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        File::setViewerUserIdSource([] { return QStringLiteral("42"); });
        QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
        mFactories = factories();
        QSet<QString> keys;
        for (const QString &family : FixtureAnswers::families()) {
            const QVariantMap entries = FixtureAnswers::entries(family);
            for (const QVariant &entry : entries) {
                const QVariantMap answer = entry.toMap().value(QStringLiteral("answer")).toMap();
                mFixtures << answer;
                collectKeys(answer, keys);
            }
        }
        QVERIFY2(mFixtures.size() >= 40, "the fixture answers of every record family are needed");
        mKeys = keys.values();
        mKeys.sort();
    }
    void cleanupTestCase() { File::setViewerUserIdSource(nullptr); }

    void nothingGivesNothing()
    {
        for (const Factory &f : std::as_const(mFactories))
            if (f.build({}) != f.givesRecordForNothing)
                fault(f.name, f.givesRecordForNothing ? QStringLiteral("gave nothing") : QStringLiteral("gave a record for nothing"));
        // A key whose value is null counts as absent: an answer holding only nulls is not nothing, but
        // every factory must cope with it.
        QVariantMap nulls;
        for (const QString &k : std::as_const(mKeys))
            nulls.insert(k, QVariant::fromValue(nullptr));
        feed(nulls, 1);
        expectNoFaults();
    }

    void fixtureAnswers()
    {
        mBuilt = 0;
        for (const QVariantMap &answer : std::as_const(mFixtures))
            feed(answer, 64);
        QVERIFY(mBuilt > 100); // the fixtures do build records
        expectNoFaults();
    }

    void mutatedFixtures()
    {
        AnswerGenerator g(20240611, mKeys);
        for (int round = 0; round < 40; ++round) {
            for (const QVariantMap &answer : std::as_const(mFixtures)) {
                QVariant v = answer;
                const quint32 edits = 1 + g.below(3);
                for (quint32 i = 0; i < edits; ++i)
                    g.mutate(v);
                if (AnswerValue::isMap(v))
                    feed(v.toMap());
            }
        }
        expectNoFaults();
    }

    void mangledFixtureText()
    {
        AnswerGenerator g(77, mKeys);
        int parsed = 0;
        for (int round = 0; round < 10; ++round) {
            for (const QVariantMap &answer : std::as_const(mFixtures)) {
                const QVariantMap m = JSONLoader::create()->parse(g.mangledText(answer), nullptr).value_or(QVariantMap());
                if (!m.isEmpty()) {
                    ++parsed;
                    feed(m);
                }
            }
        }
        QVERIFY(parsed > 0);
        expectNoFaults();
    }

    void randomAnswers()
    {
        AnswerGenerator g(1234567, mKeys);
        for (int i = 0; i < 800; ++i) {
            QVariantMap m;
            const quint32 n = 1 + g.below(6);
            for (quint32 k = 0; k < n; ++k)
                m.insert(g.key(), g.value(5));
            if (g.chance(40))
                m.insert(QStringLiteral("data"), g.value(5));
            feed(m);
        }
        expectNoFaults();
    }

    // The single-pass lookup of the file nodes gives what one lookup per key gives.
    void keyedValuesMatchLookup()
    {
        static const RecordSupport::KeySet keys{"a", "ab", "abc", "B", "b", "name", "nodeId", "nodeid", "z", "\xe9", ""};
        const QStringList names{"a", "ab", "abc", "abd", "B", "b", "ba", "name", "nodeId", "nodeid", "nodeIds", "z", "zz",
                                QStringLiteral("é"), QStringLiteral("测"), "", "A", "0"};
        AnswerGenerator g(99, names);
        for (int round = 0; round < 2000; ++round) {
            QVariantMap m;
            const quint32 n = g.below(12);
            for (quint32 i = 0; i < n; ++i)
                m.insert(g.key(), g.chance(20) ? QVariant::fromValue(nullptr) : g.scalar());
            const RecordSupport::KeyedValues values(m, keys);
            const QStringList order{"a", "ab", "abc", "B", "b", "name", "nodeId", "nodeid", "z", QStringLiteral("é"), ""};
            for (qsizetype i = 0; i < order.size(); ++i) {
                const QVariant expected = AnswerValue::get(m, order.at(i));
                if (values[i].isValid() != expected.isValid()
                    || (expected.isValid() && (values[i].typeId() != expected.typeId()
                                            || AnswerValue::string(values[i]) != AnswerValue::string(expected)))) {
                    fault(QStringLiteral("KeyedValues"), QStringLiteral("differs for key ") + order.at(i));
                    break;
                }
            }
        }
        expectNoFaults();
    }

    void extremeShapes_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        AnswerGenerator g(5, mKeys);
        QVariant deepMap = QVariantMap{{QStringLiteral("name"), QStringLiteral("x")}};
        QVariant deepList = QVariantMap{{QStringLiteral("nodeId"), QStringLiteral("x")}};
        for (int i = 0; i < 2000; ++i) {
            deepMap = QVariantMap{{QStringLiteral("data"), deepMap}};
            deepList = QVariantList{deepList};
        }
        QTest::newRow("maps 2000 deep") << deepMap.toMap();
        QVariantMap listUnderKeys;
        for (const QString &k : std::as_const(mKeys))
            listUnderKeys.insert(k, deepList);
        QTest::newRow("arrays 2000 deep under every key") << QVariantMap{{QStringLiteral("data"), listUnderKeys}};
        QVariantList many;
        for (int i = 0; i < 20000; ++i)
            many.append(i % 3 ? QVariant(i) : QVariant(QVariantMap{{QStringLiteral("dir_type"), 1}, {QStringLiteral("name"), i}}));
        QVariantMap wide;
        for (const char *k : {"nodes", "page", "msg", "commentList", "json", "value", "menu", "menu1", "menu2", "themes",
                              "themeitems", "labels", "labeldirs", "keywords", "taskList", "thumbs", "followerList"})
            wide.insert(QString::fromLatin1(k), many);
        wide.insert(QStringLiteral("totalNum"), std::numeric_limits<qint64>::max());
        wide.insert(QStringLiteral("listcount"), -1);
        wide.insert(QStringLiteral("nodesNum"), std::numeric_limits<double>::infinity());
        QTest::newRow("20000-element arrays") << QVariantMap{{QStringLiteral("data"), wide}, {QStringLiteral("menu2"), many}};
        QVariantMap numbers;
        for (const QString &k : std::as_const(mKeys))
            numbers.insert(k, k.size() % 2 ? QVariant(std::numeric_limits<quint64>::max()) : QVariant(std::nan("")));
        QTest::newRow("extreme numbers under every key") << QVariantMap{{QStringLiteral("data"), numbers}, {QStringLiteral("x"), numbers}};
        QVariantMap lists;
        for (const QString &k : std::as_const(mKeys))
            lists.insert(k, QVariantList());
        QTest::newRow("empty arrays under every key") << QVariantMap{{QStringLiteral("data"), lists}, {QStringLiteral("data2"), lists}};
        QVariantMap objects;
        for (const QString &k : std::as_const(mKeys))
            objects.insert(k, QVariantMap{{k, QVariantList{QVariantMap()}}});
        QTest::newRow("objects under every key") << objects;
    }
    void extremeShapes()
    {
        QFETCH(QVariantMap, answer);
        feed(answer, 8);
        expectNoFaults();
    }
};

QTEST_GUILESS_MAIN(TestRecordFuzz)
#include "tst_recordfuzz.moc"
