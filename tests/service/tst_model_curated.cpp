/*
 * Sends the client's requests to a service over HTTP and checks the records that come back against
 * the sample data. Each test passes a Spy as the listener, lets the event loop run until the
 * callback arrives, and then reads the result code before the typed record. The fixture, its
 * server and the two sessions are created once, while the model is reset before every test and
 * data row, with bob as the viewer. Where a page should not exist, the tests fetch its address
 * directly, to see the HTTP status.
 */
#include "ModelFixture.h"
#include "ServiceProcess.h"

#include "AllLikeCategoryMenu.h"
#include "AllLikeMenu.h"
#include "BestKeyword.h"
#include "BestMenu.h"
#include "CategoryMenu.h"
#include "Folder.h"
#include "FeedZorvListeners.h"
#include "NewbieTask.h"
#include "NewbieTaskCategoryMenu.h"
#include "NewbieTaskComplete.h"
#include "NewbieTaskMenu.h"
#include "NewbieTaskQuery.h"
#include "SearchResult.h"
#include "SearchResultCell.h"
#include "SzFolder.h"
#include "SzFolderList.h"
#include "Tag.h"
#include "TagDetail.h"
#include "TagDetailList.h"
#include "TagList.h"
#include "Theme.h"
#include "ThemeDetail.h"
#include "ThemeDetailList.h"
#include "ThemeList.h"
#include "WfFile.h"
#include "WfFileList.h"
#include "ZorvSettings.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QtTest>

namespace {

// The one callback a request brings.
struct Spy : BestListener, WaterfallListener, newbieTaskListener, FeedBackListener {
    // wait() returns as soon as this is above zero, so a Spy serves one request; used again, it
    // would report the earlier answer at once.
    int calls = 0;
    QString name;
    // Starts at a value other than 0, so that a request whose callback has not come cannot pass
    // for a success.
    qint32 code = -999;
    // Holds any type of record and shares its ownership, so the record stays alive after the
    // callback returns and even after the Spy is gone, once as() has handed it out.
    std::shared_ptr<void> record;

    // Every callback ends here. The listener methods do not agree on whether the code or the
    // record comes first, and this puts them into one order. Feedback brings no record, so the
    // pointer stays null.
    void got(const char *n, qint32 c, std::shared_ptr<void> r = nullptr)
    {
        ++calls;
        name = QString::fromLatin1(n);
        code = c;
        record = std::move(r);
    }
    // The cast is not checked: T has to be the type that the matching callback below stored, for
    // example WfFileList for the wall of liked pictures. Any other type is undefined behaviour.
    template <class T>
    std::shared_ptr<T> as() const { return std::static_pointer_cast<T>(record); }
    // Runs the event loop while waiting, which a plain sleep would not do, and gives up after 10
    // seconds. A callback that has already come makes it return at once.
    bool wait() { return QTest::qWaitFor([this] { return calls > 0; }, 10000); }

    void getBestFolderListRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *) override { got("best", c, l); }
    void getMenuListRet(const std::shared_ptr<BestMenu> &m, qint32 c, void *) override { got("menu", c, m); }
    void getKeywordListRet(const std::shared_ptr<BestKeyword> &k, qint32 c, void *) override { got("keywords", c, k); }
    void searchRet(const std::shared_ptr<SearchResult> &l, qint32 c, void *) override { got("search", c, l); }
    void getThemeListRet(const std::shared_ptr<ThemeList> &l, qint32 c, void *) override { got("themes", c, l); }
    void getTagListRet(const std::shared_ptr<TagList> &l, qint32 c, void *) override { got("labels", c, l); }
    void getThemeDetailListRet(const std::shared_ptr<ThemeDetailList> &l, qint32 c, void *) override
    {
        got("themeTopics", c, l);
    }
    void getTagDetailListRet(const std::shared_ptr<TagDetailList> &l, qint32 c, void *) override
    {
        got("labelTopics", c, l);
    }
    void getAllLikeMenuListRet(qint32 c, const std::shared_ptr<AllLikeMenu> &m, void *) override { got("likeMenu", c, m); }
    void getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *) override { got("likeWall", c, l); }
    void getAllLikeWaterfallWithMenuRet(const std::shared_ptr<WfFileList> &l, qint32 c, void *) override
    {
        got("likeWallMenu", c, l);
    }
    void newbieTaskQueryRet(qint32 c, const std::shared_ptr<NewbieTaskQuery> &q, void *) override { got("query", c, q); }
    void newbieTaskCompleteRet(qint32 c, const std::shared_ptr<NewbieTaskComplete> &r, void *) override
    {
        got("complete", c, r);
    }
    void getNewbieMenuListRet(const std::shared_ptr<NewbieTaskMenu> &m, qint32 c, void *) override { got("guideMenu", c, m); }
    void getNewbieFolderListWithMenuRet(const std::shared_ptr<SzFolderList> &l, qint32 c, void *) override
    {
        got("guideTopics", c, l);
    }
    void feedBackSuggestionRet(qint32 c, void *) override { got("feedback", c); }
};

// A null list gives no names, the same as an empty one. Where an empty result is expected, the
// code has to be checked as well, or a failed request would look right.
QStringList tileNames(const std::shared_ptr<SzFolderList> &list)
{
    QStringList out;
    if (list)
        for (const auto &t : list->mFolderList)
            out << t->mName;
    return out;
}

// The record of one request that must succeed; nothing otherwise.
template <class T>
std::shared_ptr<T> ask(const std::function<qint32(Spy *)> &issue)
{
    // The request is given the address of this local Spy, so it has to be waited for before the
    // function returns. Only the record outlives it, through its shared pointer.
    Spy spy;
    // The order matters: a request that was not issued brings no callback, so it is not waited
    // for, and the code means something only after the wait.
    if (issue(&spy) != 0 || !spy.wait() || spy.code != 0)
        return nullptr;
    return spy.as<T>();
}

// Only the code is filled in; the onboarding requests of these tests name a category by it.
std::shared_ptr<NewbieTaskCategoryMenu> category(const QString &code)
{
    auto c = std::make_shared<NewbieTaskCategoryMenu>();
    c->mCode = code;
    return c;
}

// A topic is named by its owner together with its node id, the same pair that the info texts in
// onboardingInfoForms write as user:node.
std::shared_ptr<Folder> folder(const QString &userId, const QString &nodeId)
{
    auto f = std::make_shared<Folder>();
    f->mUserId = userId;
    f->mNodeId = nodeId;
    return f;
}

} // namespace

// The curated pages, discovery lists, topic search, onboarding and feedback of the model, over
// real HTTP through the client's requests where it has them, else through its JSON loader.
class TestModelCurated : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Points to the client's single instance and does not own it.
    FeedZorv *fz = nullptr;
    // Signed in once and then switched between with ModelFixture::use, so changing the viewer
    // costs no new sign-in.
    ModelFixture::Session alice, bob;

    // Looks the id up by owner and path, so the tests hold no node ids of their own for topics of
    // the sample data.
    QString topicId(const QString &owner, const QString &path) { return fx->nodeId(owner, path); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        // The directory has to exist before the file of curated pages can be written into it.
        QVERIFY(QDir(fx->dir.path()).mkpath(QStringLiteral("static")));
        fx->write(QStringLiteral("static/curated.json"), ModelFixture::sample("static/curated.json"));
        fz = FeedZorv::instance();
        alice = fx->signIn("alice@zorv.test", "alice-1001");
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        // A failed check here makes Qt Test skip all the tests, which is clearer than having each
        // of them fail for want of a session.
        QVERIFY(!alice.userId.isEmpty() && !bob.userId.isEmpty());
    }

    // Runs before every test and every data row. Follows, finished tasks and feedback recorded by
    // one test are gone for the next, and a test may switch the viewer or sign out without
    // switching back.
    void init()
    {
        fx->model.reset();
        ModelFixture::use(bob);
    }

    void curatedMenuAndHotWords()
    {
        Spy spy;
        // Success has two stages: the return value 0 says that the request was issued, and the
        // code in the callback says how it ended.
        QCOMPARE(fz->getMenuList(nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        const auto menu = spy.as<BestMenu>();
        QVERIFY(menu);
        QStringList entries;
        for (const auto &e : menu->mFolderMenuList)
            entries << e->mName;
        QCOMPARE(entries, (QStringList{"最热主题", "上升最快"}));
        QCOMPARE(menu->mCategoryMenuList.size(), 4);
        // One tile is checked field by field, so that its number, text and position are each seen
        // to land in the right member.
        const auto tile = menu->mCategoryMenuList.at(2);
        QCOMPARE(tile->mCode, QStringLiteral("wallpaper"));
        QCOMPARE(tile->mPageNo, 2);
        QCOMPARE(tile->mWidth, 970);
        QCOMPARE(tile->mTop, 30);
        // The tile pictures are served.
        const ModelFixture::Raw img = fx->fetch(tile->mImgUrl);
        QCOMPARE(img.status, 200);
        // A status of 200 alone would also fit an error page. fromData gives a null image for
        // bytes that are no picture.
        QVERIFY(!QImage::fromData(img.body).isNull());

        // A new Spy, because the first has already counted its callback and its wait() would
        // return before this answer arrives.
        Spy words;
        QCOMPARE(fz->getKeywordList(nullptr, &words), 0);
        QVERIFY(words.wait());
        QCOMPARE(words.code, 0);
        QCOMPARE(words.as<BestKeyword>()->mKeywordList.first(), QStringLiteral("旅行"));
        QCOMPARE(fx->fetch(ZorvSettings::staticBase() + "/ipad/best/nothing.js?onlyjson=1").status, 404);
    }

    void categoryTopicLists_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("names");
        // A private topic is listed only to whom may see it.
        QTest::newRow("tile, other user") << "bob" << "travel" << QStringList{"旅行照片", "随手拍"};
        // The same page as in the row above, asked for by alice: her private topic joins the list
        // at the end, and the others keep their places.
        QTest::newRow("tile, owner") << "alice" << "travel" << QStringList{"旅行照片", "随手拍", "私人文档"};
        QTest::newRow("menu entry") << "bob" << "rising" << QStringList{"随手拍", "音乐", "猜谜"};
        QTest::newRow("guest") << "" << "food" << QStringList{"美食"};
    }
    void categoryTopicLists()
    {
        QFETCH(QString, who);
        QFETCH(QString, code);
        QFETCH(QStringList, names);
        // A Session made without arguments stands for the guest, who is not signed in.
        ModelFixture::use(who == "alice" ? alice : who == "bob" ? bob : ModelFixture::Session());
        Spy spy;
        QCOMPARE(fz->getFolderListWithMenu(code, 1, nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        const auto list = spy.as<SzFolderList>();
        QCOMPARE(tileNames(list), names);
        // The total counts what this viewer may see and not what the category holds: 2 for bob and
        // 3 for alice on the same page. Otherwise the number would give away that a hidden topic
        // exists.
        QCOMPARE(list->mTotalFolderNum, names.size());
        QCOMPARE(list->mTotalPageNum, 1);
        // Pictures are shown on the tiles of topics the viewer may see.
        QVERIFY(!list->mFolderList.first()->mThumbList.isEmpty() || names.first() != "旅行照片");
    }

    void categoryPagesPastTheEndAndUnknownCodesDoNotExist()
    {
        const QString base = ZorvSettings::staticBase() + QStringLiteral("/ipad/best/category/");
        // The page that does exist comes first. It shows that the base address is right, so the
        // 404 answers below are about the page number and the code.
        QCOMPARE(fx->fetch(base + "travel/1.js?onlyjson=1").status, 200);
        QCOMPARE(fx->fetch(base + "travel/2.js?onlyjson=1").status, 404);
        QCOMPARE(fx->fetch(base + "nope/1.js?onlyjson=1").status, 404);
        // Pages are numbered from 1, so page 0 does not exist either.
        QCOMPARE(fx->fetch(base + "travel/0.js?onlyjson=1").status, 404);
    }

    void everybodyLikes()
    {
        Spy menuSpy;
        QCOMPARE(fz->getAllLikeMenuList(nullptr, &menuSpy), 0);
        QVERIFY(menuSpy.wait());
        QCOMPARE(menuSpy.code, 0);
        const auto menu = menuSpy.as<AllLikeMenu>();
        QVERIFY(menu);
        QCOMPARE(menu->mCategoryMenuList.size(), 3);
        QCOMPARE(menu->mCategoryMenuList.at(1)->mCode, QStringLiteral("food"));
        QCOMPARE(menu->mCategoryMenuList.at(1)->mName, QStringLiteral("美食"));

        // The whole wall: the most liked pictures first.
        Spy wallSpy;
        QCOMPARE(fz->getAllLikeWaterfall(1, nullptr, &wallSpy), 0);
        QVERIFY(wallSpy.wait());
        const auto wall = wallSpy.as<WfFileList>();
        // More than five pictures are required, so that the order checked below is tested on a
        // real list. With one entry or none the loop would compare nothing.
        QVERIFY(wall && wall->mFileList.size() > 5);
        QCOMPARE(wall->mFileList.first()->mName, QStringLiteral("海边日落.jpg"));
        QCOMPARE(wall->mFileList.first()->mLikeCount, 2);
        // Starts at the second picture and compares it with the one before. Pictures with equal
        // counts may follow each other in any order.
        for (qsizetype i = 1; i < wall->mFileList.size(); ++i)
            QVERIFY(wall->mFileList.at(i - 1)->mLikeCount >= wall->mFileList.at(i)->mLikeCount);

        Spy foodSpy;
        QCOMPARE(fz->getAllLikeWaterfallWithMenu("food", 1, nullptr, &foodSpy), 0);
        QVERIFY(foodSpy.wait());
        const auto food = foodSpy.as<WfFileList>();
        // The code "food" is the one the menu above gave for its second category, so the menu and
        // the wall are shown to agree.
        QCOMPARE(food->mFileList.size(), 5); // the pictures only
        for (const auto &f : food->mFileList)
            QCOMPARE(f->mFolderNodeName, QStringLiteral("美食"));
        QCOMPARE(fx->fetch(ZorvSettings::staticBase() + "/ipad/best/popular/nope/1.js?onlyjson=1").status, 404);
    }

    void discoveryLists()
    {
        const auto themes = ask<ThemeList>([this](Spy *s) { return fz->getThemeList(1, nullptr, s); });
        QVERIFY(themes);
        QCOMPARE(themes->mPageNum, 1);
        QStringList names;
        for (const auto &t : themes->mList)
            names << t->mName;
        QCOMPARE(names, (QStringList{"旅行", "美食", "壁纸"}));
        const auto journey = themes->mList.first();
        // The theme record from the first answer is handed on as it came, which tests that it
        // carries everything needed to ask for its own list.
        const auto items = ask<ThemeDetailList>([&](Spy *s) { return fz->getThemeDetailList(journey, 1, nullptr, s); });
        QVERIFY(items);
        QCOMPARE(items->mList.size(), 2);
        QCOMPARE(items->mList.at(0)->mPath, QStringLiteral("/旅行照片"));
        // The page names its topics by path and owner, and the node id in the record must be the
        // one the model has for that path.
        QCOMPARE(items->mList.at(0)->mNodeId, topicId("1001", "/旅行照片"));
        QCOMPARE(items->mList.at(0)->mUserId, QStringLiteral("1001"));
        QCOMPARE(items->mList.at(1)->mPath, QStringLiteral("/随手拍"));
        QCOMPARE(fx->fetch(ZorvSettings::discoveryBase() + "/js/theme/theme-2.js").status, 404);

        // A label names its first list without the scheme, on the discovery host.
        const auto labels = ask<TagList>([this](Spy *s) { return fz->getTagList(1, nullptr, s); });
        QVERIFY(labels);
        QCOMPARE(labels->mList.size(), 4);
        // Comparing hosts through QUrl also proves that a scheme was added: without one, the host
        // would not be parsed as a host.
        QCOMPARE(QUrl(labels->mList.first()->mURL).host(), QUrl(ZorvSettings::discoveryBase()).host());
        const auto photo = labels->mList.first();
        const auto dirs = ask<TagDetailList>([&](Spy *s) { return fz->getTagDetailList(photo, 1, nullptr, s); });
        QVERIFY(dirs);
        QStringList paths;
        for (const auto &d : dirs->mList)
            paths << d->mPath;
        QCOMPARE(paths, (QStringList{"/旅行照片", "/随手拍", "/精选壁纸"}));
        // The address of a later page is derived from the label's first one, and this label has a
        // single page.
        QCOMPARE(fx->fetch(photo->getURLWithPageNo(2)).status, 404);

        // The private label's topic is listed to its owner only.
        const auto secret = labels->mList.last();
        // The private topic is left out of a list that is otherwise answered normally, so ask()
        // must give a record, and its list is empty. An error here would tell the viewer that
        // something is hidden.
        QVERIFY(ask<TagDetailList>([&](Spy *s) { return fz->getTagDetailList(secret, 1, nullptr, s); })->mList.isEmpty());
        ModelFixture::use(alice);
        // The same label gives one topic once alice, who owns it, is the viewer.
        QCOMPARE(ask<TagDetailList>([&](Spy *s) { return fz->getTagDetailList(secret, 1, nullptr, s); })->mList.size(), 1);
    }

    void topicSearch_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("by name") << "bob" << "美食" << QStringList{"美食"};
        QTest::newRow("by description") << "bob" << "风景" << QStringList{"旅行照片"};
        // The key is in neither topic's name. Both belong to user 1003, whose nickname it is, and
        // the order of the hits is part of what is checked.
        QTest::newRow("by owner's nickname") << "bob" << "carol" << QStringList{"精选壁纸", "随手拍"};
        QTest::newRow("private, other user") << "bob" << "私人" << QStringList{};
        QTest::newRow("private, owner") << "alice" << "私人" << QStringList{"私人文档"};
        // An empty key finds nothing. A plain substring test would match it everywhere and list
        // every topic.
        QTest::newRow("empty key") << "bob" << "" << QStringList{};
    }
    void topicSearch()
    {
        QFETCH(QString, who);
        QFETCH(QString, key);
        QFETCH(QStringList, names);
        ModelFixture::use(who == "alice" ? alice : bob);
        // The hit list.
        Spy hits;
        // The two numbers are the page, counted from 1, and the hits on a page. With 10 to a page
        // each row fits on the first one, so the total must equal the number of names.
        QCOMPARE(fz->searchForKeyword(key, 1, 10, nullptr, &hits), 0);
        QVERIFY(hits.wait());
        QCOMPARE(hits.code, 0);
        const auto result = hits.as<SearchResult>();
        QVERIFY(result);
        QCOMPARE(result->mTotalNum, names.size());
        QStringList found;
        for (const auto &c : result->mList) {
            found << c->name;
            QVERIFY(c->userId.toLongLong() > 0);
            QCOMPARE(c->themeNodeid, c->nodeId);
        }
        QCOMPARE(found, names);
        // The same search as topic tiles, through the client.
        Spy spy;
        // The client has two ways to search. Both must find the same topics in the same order,
        // although the records they return are of different types.
        QCOMPARE(fz->getFolderListWithKeyword(key, 1, nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        QCOMPARE(tileNames(spy.as<SzFolderList>()), names);
    }

    void searchPages()
    {
        Spy spy;
        // The key has two hits, and with one hit to a page, page 2 holds the second of them. The
        // total stays 2, since it counts all hits and not those on the page.
        QCOMPARE(fz->searchForKeyword("carol", 2, 1, nullptr, &spy), 0);
        QVERIFY(spy.wait());
        const auto second = spy.as<SearchResult>();
        QCOMPARE(second->mTotalNum, 2);
        QCOMPARE(second->mList.size(), 1);
        QCOMPARE(second->mList.first()->name, QStringLiteral("随手拍"));
    }

    void guideMenuAndTopics()
    {
        Spy menuSpy;
        QCOMPARE(fz->getNewbieMenuList(nullptr, &menuSpy), 0);
        QVERIFY(menuSpy.wait());
        const auto menu = menuSpy.as<NewbieTaskMenu>();
        QVERIFY(menu);
        QCOMPARE(menu->mCategoryMenuList.size(), 4);
        QCOMPARE(menu->mCategoryMenuList.first()->mCode, QStringLiteral("g-travel"));
        QVERIFY(menu->mCategoryMenuList.first()->mImgUrl.startsWith("http://"));

        Spy topicsSpy;
        // Several categories go into one request, and their topics come back as one list in the
        // order of the categories.
        QCOMPARE(fz->getNewbieFolderListWithMenu(QList{category("g-food"), category("g-music")}, 1, nullptr, &topicsSpy), 0);
        QVERIFY(topicsSpy.wait());
        // Checked before the names, because an empty list is expected next and a failed request
        // would give no names either.
        QCOMPARE(topicsSpy.code, 0);
        // The user's own topics are not offered to him.
        QCOMPARE(tileNames(topicsSpy.as<SzFolderList>()), QStringList{});
        ModelFixture::use(alice);
        Spy aliceSpy;
        // The same request as alice: neither topic is hers, so each category contributes its one.
        fz->getNewbieFolderListWithMenu(QList{category("g-food"), category("g-music")}, 1, nullptr, &aliceSpy);
        QVERIFY(aliceSpy.wait());
        QCOMPARE(tileNames(aliceSpy.as<SzFolderList>()), (QStringList{"美食", "音乐"}));
    }

    void onboardingTask()
    {
        // The allowance is read first and compared as a difference, so the test does not depend on
        // what the account starts with.
        const quint64 before = fx->accounts.account("1002")->maxStorage;
        Spy query;
        QCOMPARE(fz->newbieTaskQuery(QStringList{"9"}, nullptr, &query), 0);
        QVERIFY(query.wait());
        QCOMPARE(query.code, 0);
        auto state = query.as<NewbieTaskQuery>();
        QCOMPARE(state->mNewbieTaskList.size(), 1);
        QCOMPARE(state->mNewbieTaskList.last()->mTaskType, QStringLiteral("9"));
        QCOMPARE(state->mNewbieTaskList.last()->mTaskStatus, 0);
        QCOMPARE(state->mCompleteRewardSpace, 0);

        // Categories and topics chosen: the topics are followed, the reward given once.
        const QString snaps = topicId("1003", "/随手拍"), wallpapers = topicId("1003", "/精选壁纸");
        // The second round repeats a task that is already finished. It must be answered just like
        // the first, with the same status and reward text, while the storage below grows only
        // once.
        for (int round = 0; round < 2; ++round) {
            Spy complete;
            QCOMPARE(fz->newbieTaskComplete("9", QList{category("g-travel"), category("g-wallpaper")},
                                            QList{folder("1003", snaps), folder("1003", wallpapers)}, nullptr, &complete),
                     0);
            QVERIFY(complete.wait());
            QCOMPARE(complete.code, 0);
            QCOMPARE(complete.as<NewbieTaskComplete>()->mTaskStatus, 1);
            QCOMPARE(complete.as<NewbieTaskComplete>()->mRewardSpace, QStringLiteral("100MB"));
        }
        // 104857600 is 100 x 1024 x 1024, the 100MB of the answer. A reward given in both rounds
        // would add twice that.
        QCOMPARE(fx->accounts.account("1002")->maxStorage, before + 104857600);
        {
            // The model is shared with the server, so it is read under its mutex. The inner block
            // ends the lock before the next request is sent, which the server has to answer from
            // the same model.
            QMutexLocker lock(&fx->model.mutex());
            QCOMPARE(fx->model.followStatus("1002", *fx->model.node(snaps.toLongLong())), 11);
            QCOMPARE(fx->model.followStatus("1002", *fx->model.node(wallpapers.toLongLong())), 11);
        }
        Spy again;
        fz->newbieTaskQuery(QStringList{"9"}, nullptr, &again);
        QVERIFY(again.wait());
        QCOMPARE(again.as<NewbieTaskQuery>()->mNewbieTaskList.last()->mTaskStatus, 1);
        QCOMPARE(again.as<NewbieTaskQuery>()->mCompleteRewardSpace, 104857600);
        QCOMPARE(again.as<NewbieTaskQuery>()->mTotalRewardSpace, 104857600);
    }

    void onboardingInfoForms_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<int>("rtn");
        QTest::addColumn<int>("followed");
        // The info text is a list of category codes, a colon, and a list of user:node pairs.
        // Without categories their colon is left out too, as here; with categories alone the colon
        // stays at the end. The names in braces are placeholders that the test body replaces with
        // ids from the model.
        QTest::newRow("topics only") << "1003:{snaps}" << 0 << 1;
        QTest::newRow("categories only") << "g-food,g-music:" << 0 << 0;
        // The first topic is valid and the second is not. It must not be followed either, so all
        // topics have to be checked before any change is made.
        QTest::newRow("unknown topic changes nothing") << "g-food:1003:{snaps},1003:999999" << ServiceModel::kNotFound << 0;
        QTest::newRow("private topic") << "1001:{private}" << ServiceModel::kNoRight << 0;
        QTest::newRow("unknown task") << "" << ServiceModel::kBadRequest << 0;
    }
    void onboardingInfoForms()
    {
        QFETCH(QString, info);
        QFETCH(int, rtn);
        QFETCH(int, followed);
        const QString text = QString(info)
                                 .replace("{snaps}", topicId("1003", "/随手拍"))
                                 .replace("{private}", topicId("1001", "/私人文档"));
        // The row's name chooses the task type, so renaming the "unknown task" row would make it
        // send the valid type.
        const QString type = QString(QTest::currentDataTag()) == QLatin1String("unknown task") ? "77" : "9";
        const QVariantMap answer = fx->get("/newbieTask/complete?onlyjson=1", {{"taskType", type}, {"info", text}});
        QCOMPARE(ModelFixture::rtn(answer), rtn);
        QMutexLocker lock(&fx->model.mutex());
        // The follow status is reduced to 1 or 0 to match the column. The topic looked at is the
        // same in every row, including those that never mention it.
        QCOMPARE(fx->model.followStatus("1002", *fx->model.nodeByPath("1003", "/随手拍")) == 11 ? 1 : 0, followed);
        // The task counts as done exactly when the answer was 0, so a refused request can be sent
        // again.
        QCOMPARE(fx->model.state().newbieDone.value("1002").contains("9"), rtn == 0);
    }

    void onboardingNeedsASession()
    {
        // Signing out here affects no other test, because init() makes bob the viewer again.
        ModelFixture::signOut();
        QCOMPARE(ModelFixture::rtn(fx->get("/newbieTask/query?onlyjson=1", {{"taskType", "9"}})),
                 ServiceModel::kSessionError);
        QCOMPARE(ModelFixture::rtn(fx->get("/newbieTask/complete?onlyjson=1", {{"taskType", "9"}, {"info", ""}})),
                 ServiceModel::kSessionError);
    }

    void feedbackIsRecorded()
    {
        Spy spy;
        QCOMPARE(fz->feedBackSuggestion("太慢了", "打开图片要等很久", "bob@zorv.test", nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        // Longer than the service takes: refused, not recorded.
        const QVariantMap tooLong = fx->get("/feedback/add?onlyjson=1", {{"subject", "wpdc_ipad"}, {"f1", "1.7.1.6"},
                                                                         {"t1", QString(257, 'x')}, {"t2", ""}, {"f3", ""}});
        QCOMPARE(ModelFixture::rtn(tooLong), ServiceModel::kBadRequest);
        // Taken after both requests have been answered, so that the lock does not hold up the
        // server.
        QMutexLocker lock(&fx->model.mutex());
        const QList<QVariantMap> recorded = fx->model.state().feedback;
        // Two requests were sent and one record exists, which shows that the refused one left
        // nothing behind.
        QCOMPARE(recorded.size(), 1);
        // The user is no argument of the call; 1002 is the account of the session in use. The
        // subject and the version below are not passed by the test either.
        QCOMPARE(recorded.first().value("user").toString(), QStringLiteral("1002"));
        QCOMPARE(recorded.first().value("subject").toString(), QStringLiteral("wpdc_ipad"));
        QCOMPARE(recorded.first().value("version").toString(), QStringLiteral("1.7.1.6"));
        QCOMPARE(recorded.first().value("content").toString(), QStringLiteral("打开图片要等很久"));
        QCOMPARE(recorded.first().value("contact").toString(), QStringLiteral("bob@zorv.test"));
    }

    // zorv-service itself serves the curated pages and a search with its sample data.
    void serviceServesCuratedPagesAndSearch()
    {
        // The service is a separate program, so the test is skipped and not failed when it has not
        // been built.
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        QVERIFY(service.start());
        // From here the client talks to the started process and no longer to the fixture's own
        // server. The sessions were opened on that server, so the test goes on as a guest.
        fx->env.pointServiceAt(service.port());
        ModelFixture::signOut();
        Spy spy;
        // The food page was also asked for as a guest in categoryTopicLists, so the process has to
        // give the same list as the server inside the test.
        QCOMPARE(fz->getFolderListWithMenu("food", 1, nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(tileNames(spy.as<SzFolderList>()), QStringList{"美食"});
        Spy search;
        QCOMPARE(fz->getFolderListWithKeyword("旅行", 1, nullptr, &search), 0);
        QVERIFY(search.wait());
        QCOMPARE(search.code, 0);
        QCOMPARE(tileNames(search.as<SzFolderList>()), QStringList{"旅行照片"});
        Spy hits;
        QCOMPARE(fz->searchForKeyword("美食", 1, 20, nullptr, &hits), 0);
        QVERIFY(hits.wait());
        // A new Spy for each request again, and only a few fields of each answer: the details are
        // covered above, and here it matters that the process serves these pages at all.
        QCOMPARE(hits.as<SearchResult>()->mTotalNum, 1);
        Spy menu;
        QCOMPARE(fz->getMenuList(nullptr, &menu), 0);
        QVERIFY(menu.wait());
        QCOMPARE(menu.as<BestMenu>()->mCategoryMenuList.size(), 4);
        Spy wall;
        QCOMPARE(fz->getAllLikeWaterfall(1, nullptr, &wall), 0);
        QVERIFY(wall.wait());
        QVERIFY(!wall.as<WfFileList>()->mFileList.isEmpty());
        // The address is part of the shared fixture, so it is set back to the fixture's server
        // before the process ends with this function.
        fx->env.pointServiceAt(fx->server.port());
    }
};

// Creates the application object whose event loop delivers the callbacks that Spy::wait() waits
// for.
QTEST_MAIN(TestModelCurated)
#include "tst_model_curated.moc"
