/*
 * Feeds sample server answers to the static create functions of the file record classes and checks
 * the fields that come out. Answers start as JSON text, pass through J into a QVariantMap, or come
 * ready from FixtureAnswers, and then go to one create function whose result is tested for null
 * before its members are read. The cases pin down which inputs give no record, which give a record
 * with empty fields, and how numbers sent as text, large ids and web addresses are read. All cases
 * share one viewer id, set before the first of them runs, because expected download addresses end
 * with it.
 */
#include "AllLikeMenu.h"
#include "AnswerValue.h"
#include "FileAdapterInfo.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileList.h"
#include "FileNodeList.h"
#include "FileProxy.h"
#include "FixtureAnswers.h"
#include "UploadFileInfo.h"
#include "WfFileList.h"
#include "WfFileListFileUpdate.h"

#include <QJsonDocument>
#include <QtTest>

// Turns literal JSON into the map form the create functions take. A top-level value that is not an
// object would come back as an empty map, so fixtures must be objects.
static QVariantMap J(const char *json)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &e);
    // Stops the whole run on a malformed fixture. Otherwise a typing mistake would yield an empty
    // map, and the checks that expect a null record would pass for the wrong reason.
    if (e.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", json);
    return doc.object().toVariantMap();
}

// Qt Test finds the private slots through the meta object and runs each as a case. Slots ending in
// _data fill the table for the slot of the same name, which then runs once per row. initTestCase
// and cleanupTestCase wrap the whole set.
class TestFileRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fixed id makes the "vui=42" ending of the download addresses predictable. The source is
    // static, so it applies to every File built afterwards in this process.
    void initTestCase() { File::setViewerUserIdSource([] { return QStringLiteral("42"); }); }
    // Takes the lambda out again so that the static source does not outlive the cases.
    void cleanupTestCase() { File::setViewerUserIdSource(nullptr); }

    // Covers the plain-key form of a folder listing: one ordinary file, two entries that must be
    // dropped, and one folder saved from another user. Numbers arrive both bare and quoted
    // ("nodesNum":"2", "nodesTotalNum":9) and must read the same.
    void fileListNode()
    {
        // The raw string hands the backslashes to the JSON parser untouched, where \/ is just an
        // escaped slash.
        auto list = FileList::createFileListFromDictionary(J(R"({"rtn":0,"data":{"nodesNum":"2","nodesTotalNum":9,
            "auth":1,"question":"q?","status":3,"isNodesFilted":1,"nodes":[
            {"name":"a.txt","type":1,"subFileNum":"3","nodeId":123456789012,"gcid":"G","cid":"C","size":3221225472,
             "readableSize":"3G","lastModified":4102444800,"url":"http:\/\/d.example.test/f?g=1&ni=2&",
             "icon":"http:\/\/i/x.png","thumb":"javascript:alert","path":"/a.txt","desc":"d","isOfficial":1,
             "userId":15,"themeNodeId":"T","themeNodeName":"Topic","operator":"16","operatorNickname":"op",
             "operatorUsername":"opu","fromThemeUserId":0,"from":5,"pageUrl":"https:\/\/p/"},
            7, {},
            {"name":"dir","type":"2","path":"/x/y/dir","url":"ftp:\/\/h/x?http:\/\/","fromThemeUserId":"9876543210123",
             "fromThemeNodeId":"","fromThemeNodeName":"src","from":5}]}})"));
        // QVERIFY leaves the test function on failure, so the dereferences below are not reached
        // with a null list.
        QVERIFY(list);
        QCOMPARE(list->mNodesNum, 2);
        QCOMPARE(list->mNodesTotalNum, 9);
        QCOMPARE(list->mQuestion, QStringLiteral("q?"));
        QCOMPARE(list->mIsNodesFilted, 1);
        QCOMPARE(list->mList.size(), 2); // a number and an empty object give no record
        const auto &a = list->mList.at(0);
        QCOMPARE(a->mName, QStringLiteral("a.txt"));
        QVERIFY(!a->mIsDir);
        QCOMPARE(a->mSubFileNum, 3);
        // The id is sent as a number too large for 32 bits and must come out as its plain digits,
        // neither cut nor in exponent form.
        QCOMPARE(a->mNodeId, QStringLiteral("123456789012"));
        // 3221225472 is 3 * 1024^3, above the signed 32-bit limit of 2147483647, so reading it
        // through an int would fail here.
        QCOMPARE(a->mSize, quint64(3221225472ULL));
        // The time is sent in seconds since 1970, and 4102444800 is the start of 2100 in UTC. It
        // also lies beyond what a signed 32-bit count can hold.
        QCOMPARE(a->mLastModified, QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC));
        // The address already ends with "&" and the viewer part brings its own, hence the double
        // "&&".
        QCOMPARE(a->mDownloadURL, QStringLiteral("http://d.example.test/f?g=1&ni=2&&vui=42"));
        QCOMPARE(a->mIconURL, QStringLiteral("http://i/x.png"));
        QVERIFY(a->mThumb.isNull()); // not a web URL
        QCOMPARE(a->mPath, QStringLiteral("//"));
        QCOMPARE(a->mFolderUserId, QStringLiteral("15"));
        QCOMPARE(a->mOperatorUserId, QStringLiteral("16"));
        // A source user id of 0 counts as no source: the type stays 0, the source user stays null,
        // and "from" is read into mUploadFromType instead.
        QCOMPARE(a->mFromType, 0);
        QCOMPARE(a->mUploadFromType, 5);
        QVERIFY(a->mFromFolderUserId.isNull());
        QCOMPARE(a->mPageUrl, QStringLiteral("https://p/"));
        // Index 1 is the fourth entry sent, since the number and the empty object before it were
        // dropped without leaving gaps.
        const auto &d = list->mList.at(1);
        QVERIFY(d->mIsDir);
        QCOMPARE(d->mPath, QStringLiteral("/x/y/"));
        QVERIFY(d->mDownloadURL.isNull()); // "http://" inside, but not the scheme
        QCOMPARE(d->mFromType, 1);
        QCOMPARE(d->mFromFolderUserId, QStringLiteral("9876543210123"));
        QCOMPARE(d->mFromFolderNodeName, QStringLiteral("src"));
        QCOMPARE(d->mUploadFromType, 0); // a saved copy does not read "from"
        QCOMPARE(d->mSrcFolderStatus, 0);

        // A missing "data", a "data" that is an array and an empty answer all give no list, so
        // callers must check for null.
        QVERIFY(!FileList::createFileListFromDictionary(J(R"({"rtn":0})")));
        QVERIFY(!FileList::createFileListFromDictionary(J(R"({"rtn":0,"data":[1]})")));
        QVERIFY(!FileList::createFileListFromDictionary({}));
        // "nodes" of the wrong type still gives a list, only an empty one. The records come from
        // "nodes" itself, so the claimed count of 2000000000 adds none.
        auto empty = FileList::createFileListFromDictionary(J(R"({"data":{"nodesNum":2000000000,"nodes":{}}})"));
        QVERIFY(empty && empty->mList.isEmpty());
    }

    // Rows for downloadUrlRule. A null expected value marks an address that must be refused, and
    // the test body relies on that to work out what the wall record should hold.
    void downloadUrlRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("http, no query") << "http://h/f" << "http://h/f&vui=42";
        QTest::newRow("https") << "https://h/f?a=1" << "https://h/f?a=1&vui=42";
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("other scheme") << "file:///etc/passwd" << QString();
        QTest::newRow("http inside") << "javascript:x//http://" << QString();
        QTest::newRow("number") << "5" << QString();
    }
    void downloadUrlRule()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        auto f = File::createFileFromDictionary({{"url", url}, {"name", "x"}});
        QCOMPARE(f->mDownloadURL, expected);
        // The underscore form of a node must follow the same rule as File, viewer part included.
        auto n = FileNode::createFileNodeFromDictionary({{"_url", url}});
        QCOMPARE(n->mDownloadURL, expected);
        // Picture-wall nodes keep the URL as sent.
        auto w = WfFile::createWfFileFromDictionary({{"url", url}});
        // The wall record refuses the same rows but adds no viewer part, so an accepted address is
        // compared with the input rather than with the expected column.
        QCOMPARE(w->mDownloadURL, expected.isNull() ? QString() : url);
        // This is the variant a JSON null turns into: the key is present but holds nothing. isNull
        // is used because QCOMPARE treats a null and an empty string as equal.
        QVERIFY(File::createFileFromDictionary(QVariantMap{{"url", QVariant::fromValue(nullptr)}, {"name", "x"}})->mDownloadURL.isNull());
    }

    // Covers one page of the picture wall and the incremental update. The three nodes differ in
    // "auditTips": empty means shown, a text means withheld with that text as the tip, and a
    // missing key also means withheld.
    void wallPage()
    {
        auto page = WfFileList::createWfFileListFromDictionary(J(R"({"data":{"totalNum":30,"pageNo":2,"remainedFlag":1,
            "nodes":[{"name":"p.jpg","thumbW":"640","thumbH":480,"auditTips":"","fileStatus":1,"likeStatus":1,
              "likeCount":5,"saveCount":"6","commentCount":2,"fromThemeUserId":8589934592,"fromThemeNodeId":"",
              "from":4,"commentList":[{"userId":"5000000000","id":1,"content":"hi"},null,{"content":"yo"}]},
             {"name":"q.jpg","auditTips":"withheld"},{"name":"r.jpg"}]}})"));
        QVERIFY(page);
        QCOMPARE(page->mTotalFileNum, 30);
        QCOMPARE(page->mCurPageNum, 2);
        QCOMPARE(page->mRemainedFlag, 1);
        QCOMPARE(page->mFileList.size(), 3);
        const auto &p = page->mFileList.at(0);
        QCOMPARE(p->mThumbWidth, 640);
        QCOMPARE(p->mThumbHeight, 480);
        QCOMPARE(p->mFileFilteredType, 0);
        QCOMPARE(p->mLikeStatus, 1);
        QCOMPARE(p->mSaveCount, 6);
        QCOMPARE(p->mFromType, 1);
        // 8589934592 is 2^33, so the id only survives if it is never squeezed through a 32-bit
        // integer.
        QCOMPARE(p->mFromFolderUserId, QStringLiteral("8589934592"));
        // Unlike the listing record, a wall record with a source user still reads "from".
        QCOMPARE(p->mUploadFromType, 4);
        QCOMPARE(p->mSrcFolderStatus, 1);
        // The null entry is skipped, while a comment with only "content" is kept, so three entries
        // give two comments.
        QCOMPARE(p->mCommentList.size(), 2);
        QCOMPARE(p->mCommentList.at(0)->mUserId, QStringLiteral("5000000000"));
        QCOMPARE(page->mFileList.at(1)->mFileFilteredType, 1);
        QCOMPARE(page->mFileList.at(1)->mFileFilteredTips, QStringLiteral("withheld"));
        QCOMPARE(page->mFileList.at(2)->mFileFilteredType, 1); // no "auditTips": withheld

        // An answer without "data" gives an empty page here, where FileList gives null. Only the
        // completely empty answer gives no page.
        auto bare = WfFileList::createWfFileListFromDictionary(J(R"({"rtn":0})"));
        QVERIFY(bare && bare->mFileList.isEmpty() && bare->mTotalFileNum == 0);
        QVERIFY(!WfFileList::createWfFileListFromDictionary({}));

        auto upd = WfFileListFileUpdate::createWfFileListFileUpdateFromDictionary(
            J(R"({"data":{"feedIdMax":99,"feedIdMin":"10","remainedFlag":2,"nodes":[{"name":"a"}]}})"));
        QVERIFY(upd);
        // Feed ids are kept as text whether they are sent as a number (99) or quoted ("10").
        QCOMPARE(upd->mFeedIdMax, QStringLiteral("99"));
        QCOMPARE(upd->mFeedIdMin, QStringLiteral("10"));
        // The flag is true for 1 and not for any non-zero value: the 2 sent here reads as false,
        // and the quoted "1" below reads as true.
        QVERIFY(!upd->mRemainFlag);
        QCOMPARE(upd->mFileList.size(), 1);
        QVERIFY(WfFileListFileUpdate::createWfFileListFileUpdateFromDictionary(J(R"({"data":{"remainedFlag":"1"}})"))->mRemainFlag);
    }

    // A detail answer holds two objects, "file" and "theme", which end up in one flat record.
    void detail()
    {
        auto d = FileDetail::createFileDetailFromDictionary(J(R"({"data":{"file":{"name":"a","url":"http:\/\/u/x",
            "icon":"http:\/\/i","subFileNum":4,"nickname":"owner","likeCount":3,"fromThemeUserId":3,"fromThemeNodeId":"N",
            "from":2,"commentList":[{"content":"c"}]},
            "theme":{"auth":2,"question":"why","viewStatus":4,"followingStatus":11}}})"));
        QVERIFY(d);
        // The address stays as sent, without the viewer part that File adds.
        QCOMPARE(d->mDownloadURL, QStringLiteral("http://u/x"));
        // "icon" and "subFileNum" are present in the answer, yet the detail record leaves both at
        // their defaults.
        QVERIFY(d->mIconURL.isNull());
        QCOMPARE(d->mSubFileNum, 0);
        QCOMPARE(d->mFileOwnerNickName, QStringLiteral("owner"));
        QCOMPARE(d->mLikeCount, 3);
        QCOMPARE(d->mUploadFromType, 2);
        QCOMPARE(d->mSrcFolderStatus, 0);
        QCOMPARE(d->mCommentList.size(), 1);
        QCOMPARE(d->mAuth, 2);
        QCOMPARE(d->mQuestion, QStringLiteral("why"));
        QCOMPARE(d->mViewStatus, 4);
        QCOMPARE(d->mFollowingStatus, 11);

        // A null "file" must not lose the theme part: the record exists with a null name, and the
        // access fields are still filled.
        auto t = FileDetail::createFileDetailFromDictionary(J(R"({"data":{"file":null,"theme":{"auth":1,"viewStatus":2}}})"));
        QVERIFY(t);
        QVERIFY(t->mName.isNull());
        QCOMPARE(t->mAuth, 1);
        QCOMPARE(t->mViewStatus, 2);
        QVERIFY(!FileDetail::createFileDetailFromDictionary(J(R"({"rtn":0})")));
    }

    // The fixture answers that the stand-in service serves give the records the screens expect.
    void fixtureAnswers()
    {
        const QString family = QStringLiteral("files");
        auto list = FileList::createFileListFromDictionary(FixtureAnswers::answer(family, "fileList"));
        QVERIFY(list);
        QCOMPARE(list->mList.size(), 2);
        QCOMPARE(list->mList.at(0)->mSize, quint64(3221225472ULL));
        // Built like the address in fileListNode: the viewer part follows an address that already
        // ends in "&".
        QCOMPARE(list->mList.at(0)->mDownloadURL, QStringLiteral("http://download.example.test/f?g=G1&ni=123456789012&&vui=42"));
        QCOMPARE(list->mList.at(0)->mPath, QStringLiteral("/docs/"));
        QVERIFY(list->mList.at(1)->mIsDir);
        QCOMPARE(list->mList.at(1)->mFromFolderUserId, QStringLiteral("9876543210123"));
        QVERIFY(!FileList::createFileListFromDictionary(FixtureAnswers::answer(family, "fileListWithoutData")));

        auto wall = WfFileList::createWfFileListFromDictionary(FixtureAnswers::answer(family, "wallPage"));
        QVERIFY(wall);
        QCOMPARE(wall->mFileList.size(), 2);
        QCOMPARE(wall->mFileList.at(0)->mFileFilteredType, 0);
        QCOMPARE(wall->mFileList.at(1)->mFileFilteredType, 1);
        QCOMPARE(wall->mFileList.at(0)->mCommentList.size(), 2);

        auto node = FileNodeList::createFileNodeListFromDictionary(FixtureAnswers::answer(family, "nodeAndStatus"));
        QVERIFY(node && node->mFileNode);
        QCOMPARE(node->mFileNode->mName, QStringLiteral("a.txt"));
        QCOMPARE(node->mFileNode->mSize, quint64(3221225472ULL));

        auto proxy = FileProxy::createProxyFromDictionary(FixtureAnswers::answer(family, "addFile"));
        QVERIFY(proxy);
        QCOMPARE(proxy->mUploadURL, QStringLiteral("http://upload.example.test/up"));
        QVERIFY(FileDetail::createFileDetailFromDictionary(FixtureAnswers::answer(family, "fileDetail")));
        QVERIFY(FileCount::createFileCountFromDictionary(FixtureAnswers::answer(family, "fileCount")));
        QVERIFY(FileAdapterInfo::createFileAdapterInfoFromDictionary(FixtureAnswers::answer(family, "adaptApp")));
        QCOMPARE(AllLikeMenu::createAllLikeMenuFromDictionary(FixtureAnswers::answer(family, "allLikeMenu"))->mCategoryMenuList.size(), 2);
    }

    // Covers answers whose node keys start with an underscore. The theme fields sit beside
    // "nodeInfo", and the name carries the full path, which is split into mName and mPath:
    // "/a.txt" gives "a.txt" and "/".
    void underscoreForm()
    {
        auto l = FileNodeList::createFileNodeListFromDictionary(J(R"({"data":{"followingStatus":22,"auth":"1",
            "viewStatus":3,"nodeInfo":{"_name":"/a.txt","_type":1,"_nodeid":"n","_size":"3221225472",
            "_status":1,"_last_modified":0,"_from_userid":77,"_theme_nodeid":"tn","_from_theme_nodeid":"ftn","_from":6}}})"));
        QVERIFY(l);
        QCOMPARE(l->mAuth, 1);
        QCOMPARE(l->mFollowingStatus, 22);
        QCOMPARE(l->mViewStatus, 3);
        QVERIFY(l->mFileNode);
        QCOMPARE(l->mFileNode->mName, QStringLiteral("a.txt"));
        QCOMPARE(l->mFileNode->mPath, QStringLiteral("/"));
        QCOMPARE(l->mFileNode->mSize, quint64(3221225472ULL));
        QCOMPARE(l->mFileNode->mLastModified.toSecsSinceEpoch(), qint64(0));
        QCOMPARE(l->mFileNode->mFromFolderUserId, QStringLiteral("77"));
        // Members and keys do not pair up by name here. The fixture gives the two node keys
        // different values, "tn" and "ftn", so that a change in the pairing shows.
        QCOMPARE(l->mFileNode->mFromFolderNodeId, QStringLiteral("tn"));
        QCOMPARE(l->mFileNode->mFromFolderNodeName, QStringLiteral("ftn"));
        QCOMPARE(l->mFileNode->mUploadFromType, 6);
        auto n = FileNode::createFileNodeFromDictionary({{"_name", "/x/y/z.txt"}});
        QCOMPARE(n->mPath, QStringLiteral("/x/y/"));

        // createEntireFileFromDictionary takes the content of "data" directly, so this fixture has
        // no "data" wrapper, unlike the one above.
        const QVariantMap data = l->mFileNode ? J(R"({"auth":1,"viewStatus":3,"followingStatus":22,
            "nodeInfo":{"_name":"/d/b.txt","_size":3221225472,"_url":"http:\/\/h/x"}})") : QVariantMap();
        auto e = File::createEntireFileFromDictionary(data);
        QVERIFY(e);
        QCOMPARE(e->mSize, quint64(3221225472ULL)); // 64-bit, not cut to 32
        QCOMPARE(e->mPath, QStringLiteral("/d/"));
        QCOMPARE(e->mDownloadURL, QStringLiteral("http://h/x&vui=42"));
        QCOMPARE(e->mTopicStatus, 3);
        QCOMPARE(e->mTopicFollowerStatus, 22);
        // No file is built when "auth" is 2, when "nodeInfo" is missing, or when it is an array,
        // even if that array holds a usable object.
        QVERIFY(!File::createEntireFileFromDictionary(J(R"({"auth":2,"nodeInfo":{"_name":"/a"}})")));
        QVERIFY(!File::createEntireFileFromDictionary(J(R"({"auth":1})")));
        QVERIFY(!File::createEntireFileFromDictionary(J(R"({"auth":1,"nodeInfo":[{"_name":"/a"}]})")));
    }

    void smallAnswers()
    {
        // An "rtn" of 1 rules out the counts even though "data" is there, so this reader does look
        // at the return code.
        QVERIFY(!FileCount::createFileCountFromDictionary(J(R"({"rtn":1,"data":{"likeCount":1}})")));
        QVERIFY(!FileCount::createFileCountFromDictionary(J(R"({"rtn":0})")));
        auto c = FileCount::createFileCountFromDictionary(J(R"({"rtn":0,"data":{"likeCount":1,"saveCount":2,"viewCount":"3","downloadCount":4}})"));
        QVERIFY(c);
        QCOMPARE(c->mViewCount, 3);
        QCOMPARE(c->mDownloadCount, 4);

        // The upload answer must carry an array whose first element is an object. A bare object,
        // an empty array and an array starting with a number give null.
        QVERIFY(!FileProxy::createProxyFromDictionary(J(R"({"data":{"_path":"/a"}})")));
        QVERIFY(!FileProxy::createProxyFromDictionary(J(R"({"data":[]})")));
        QVERIFY(!FileProxy::createProxyFromDictionary(J(R"({"data":[5]})")));
        // Only the first entry is used; "/b" leaves no trace in the result.
        auto p = FileProxy::createProxyFromDictionary(J(R"({"data":[{"_upload_url":"http:\/\/up/x","_path":"/a.jpg",
            "_nodeid":"n","_transaction_id":"t","_status":"4","_need_upload":1},{"_path":"/b"}]})"));
        QVERIFY(p);
        QCOMPARE(p->mUploadURL, QStringLiteral("http://up/x"));
        QCOMPARE(p->mPath, QStringLiteral("/a.jpg"));
        QCOMPARE(p->mStatus, 4);
        QVERIFY(p->mIsNeedUpload);

        auto a = FileAdapterInfo::createFileAdapterInfoFromDictionary(J(R"({"data":{"adapt":{"refererUrl":"http:\/\/app/","name":"Viewer"}}})"));
        QVERIFY(a);
        QCOMPARE(a->mRefererUrl, QStringLiteral("http://app/"));
        QCOMPARE(a->mAppName, QStringLiteral("Viewer"));
        QVERIFY(!FileAdapterInfo::createFileAdapterInfoFromDictionary(J(R"({"rtn":0})")));

        auto m = AllLikeMenu::createAllLikeMenuFromDictionary(J(R"({"data":{"menu":[{"code":1,"name":"A"},{"code":"b","name":"B"}]}})"));
        QVERIFY(m);
        QCOMPARE(m->mCategoryMenuList.size(), 2);
        QCOMPARE(m->mCategoryMenuList.at(0)->mCode, QStringLiteral("1"));
        QVERIFY(!AllLikeMenu::createAllLikeMenuFromDictionary(J(R"({"rtn":0})")));

        auto u = UploadFileInfo::createListFromDictionary(J(R"({"data":[{"path":"/a","status":2,"progress":"5099","url":"http:\/\/x"}]})"));
        QVERIFY(u);
        QCOMPARE(u->size(), 1);
        // The progress sent is a hundred times the percentage kept, with the fraction dropped:
        // 5099 / 100 gives 50, where rounding would give 51.
        QCOMPARE(u->at(0)->mProgress, 50);
        QCOMPARE(u->at(0)->mURL, QStringLiteral("http://x"));
        QVERIFY(!UploadFileInfo::createListFromDictionary(J(R"({"rtn":0})")));
    }

    // Rows for sameDownloadUrl. Two addresses that are not identical still match when their "g"
    // and "ni" values agree, so a changed "t" or viewer part does not matter.
    void sameDownloadUrl_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << "x" << "x" << true;
        QTest::newRow("differ after g and ni") << "http://h/f?g=AB&ni=12&t=1&vui=1" << "http://h/f?g=AB&ni=12&t=2" << true;
        QTest::newRow("other ni") << "http://h/f?g=AB&ni=12&t=1" << "http://h/f?g=AB&ni=13&t=1" << false;
        // Equal "ni" values are not enough without a "g" in the addresses.
        QTest::newRow("no g") << "http://h/f?ni=12&t=1" << "http://h/f?ni=12&t=2" << false;
        // Two null addresses are equal as strings but must not count as the same download, so a
        // plain equality test alone would fail this row.
        QTest::newRow("null") << QString() << QString() << false;
    }
    void sameDownloadUrl()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(File::isSameDownloadURL(a, b), same);
    }

    // The thumbnail size is chosen by rewriting the value of "s" in the stored address: from
    // "s=t", 100 gives "s=st" and 104 gives "s=m". The numbers 102 and 7 give null.
    void thumbVariants()
    {
        File f;
        f.mThumb = "http://t/x?s=t";
        QCOMPARE(f.getThumbURL(100), QStringLiteral("http://t/x?s=st"));
        QCOMPARE(f.getThumbURL(101), QStringLiteral("http://t/x?s=t"));
        QCOMPARE(f.getThumbURL(103), QStringLiteral("http://t/x?s=s"));
        QCOMPARE(f.getThumbURL(104), QStringLiteral("http://t/x?s=m"));
        QCOMPARE(f.getThumbURL(105), QStringLiteral("http://t/x?s=l"));
        QVERIFY(f.getThumbURL(102).isNull());
        QVERIFY(f.getThumbURL(7).isNull());
        // The rewrite depends on the stored form: with "s=m" even 100, which worked above, gives
        // null.
        f.mThumb = "http://t/x?s=m";
        QVERIFY(f.getThumbURL(100).isNull());
    }

    // Compares the two address readers. url takes only values that already carry a web scheme, in
    // either letter case and without changing it, while urlAddingScheme also completes a bare
    // host.
    void urlReaders()
    {
        const QVariantMap m{{"a", "HTTPS://x"}, {"b", "host.test/x"}, {"c", "ftp://x"}, {"d", "host.test:8080/a"},
                            {"e", "javascript:alert(1)"}, {"f", 5}};
        QCOMPARE(AnswerValue::url(m, "a"), QStringLiteral("HTTPS://x"));
        QVERIFY(AnswerValue::url(m, "b").isNull());
        QCOMPARE(AnswerValue::urlAddingScheme(m, "b"), QStringLiteral("http://host.test/x"));
        QVERIFY(AnswerValue::urlAddingScheme(m, "c").isNull());
        // A host with a port has the same "word, colon, rest" shape as "javascript:alert(1)". The
        // first must gain a scheme and the second must be refused, so looking for a colon is not
        // enough to tell them apart.
        QCOMPARE(AnswerValue::urlAddingScheme(m, "d"), QStringLiteral("http://host.test:8080/a"));
        QVERIFY(AnswerValue::urlAddingScheme(m, "e").isNull());
        // The number is first read as the text "5" and then completed like a bare host.
        QCOMPARE(AnswerValue::urlAddingScheme(m, "f"), QStringLiteral("http://5"));
        QVERIFY(AnswerValue::urlAddingScheme(m, "zz").isNull());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFileRecords)
#include "tst_filerecords.moc"
