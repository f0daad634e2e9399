/*
 * Reads the model's answers for the sample data through the client's record classes, with user
 * 1002 signed in and looking mostly at user 1001's files. The fixture and the node key found in
 * initTestCase are shared by the tests, and Qt Test runs that slot before the others. A test sends
 * a request, hands the answer map to a record's create function and checks the fields that came
 * out. The returned pointers are tested before they are read, because a failing QVERIFY leaves the
 * test function at once. The news feed alone arrives as XML and passes through XMLParser before
 * its record is built.
 */
#include "ModelFixture.h"

#include "BasicInfo.h"
#include "CommentList.h"
#include "FansFollowerList.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileList.h"
#include "FileNode.h"
#include "FileNodeList.h"
#include "FileProxy.h"
#include "MessageList.h"
#include "NewFeedList.h"
#include "NewFileFeedContent.h"
#include "SzFolderList.h"
#include "UserFeed.h"
#include "UserInfo.h"
#include "WfFileList.h"
#include "XMLParser.h"

#include <QtTest>

// The model's answers over the sample data, read by the client's own record classes: every key a
// record needs is there, with the type it reads.
class TestModelRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    QString sunset; // "owner:node" of a seeded picture with likes and comments

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        // The lambda asks the client for the user id at the time File needs it, so it can be
        // installed before signIn. fileRecords relies on it when it expects download links to end
        // in vui=1002.
        File::setViewerUserIdSource([] { return FeedZorv::instance()->getUserId(); });
        fx->signIn("bob@zorv.test", "bob-1002");
        // The node id is looked up by path, so the test does not depend on the number the model
        // gives this picture.
        const QVariantMap n = ModelFixture::data(
            fx->get("/file/getNodeByPath?onlyjson=1", {{"userId", "1001"}, {"path", "/旅行照片/海边日落.jpg"}}));
        sunset = "1001:" + n.value("nodeId").toString();
        // The prefix "1001:" is already five characters long, so an answer without a nodeId leaves
        // exactly five and stops here.
        QVERIFY(sunset.size() > 5);
    }

    void fileRecords()
    {
        auto list = FileList::createFileListFromDictionary(
            fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/旅行照片"}}));
        QVERIFY(list);
        QCOMPARE(list->mAuth, 1);
        // The size check also guards first() and last() below, which must not be called on an
        // empty list. Those two checks rely on folders being listed ahead of files.
        QVERIFY(list->mList.size() >= 8);
        QVERIFY(list->mList.first()->mIsDir);
        const auto file = list->mList.last();
        QVERIFY(!file->mIsDir);
        QVERIFY(file->mDownloadURL.endsWith("&vui=1002"));
        QCOMPARE(file->mPath, QStringLiteral("/旅行照片/"));
        QCOMPARE(file->mFolderUserId, QStringLiteral("1001"));
        QVERIFY(file->mSize > 0);
        QVERIFY(file->mLastModified.isValid());

        auto detail = FileDetail::createFileDetailFromDictionary(fx->get("/fileContent/getFile?onlyjson=1", {{"node", sunset}}));
        QVERIFY(detail);
        QCOMPARE(detail->mAuth, 1);
        QCOMPARE(detail->mLikeCount, 2);
        QCOMPARE(detail->mLikeStatus, 1);
        QCOMPARE(detail->mCommentCount, 2);
        QCOMPARE(detail->mCommentList.size(), 2);
        QCOMPARE(detail->mFileOwnerNickName, QStringLiteral("爱丽丝"));
        QCOMPARE(detail->mFolderNodeName, QStringLiteral("旅行照片"));

        auto status = FileNodeList::createFileNodeListFromDictionary(
            fx->get("/file/getNodeAndStatus?onlyjson=1&pageNo=1", {{"node", sunset}}));
        // The order of the condition matters: && stops at a null status before mFileNode is read
        // through it.
        QVERIFY(status && status->mFileNode);
        QCOMPARE(status->mAuth, 1);
        QCOMPARE(status->mFollowingStatus, 11);
        QCOMPARE(status->mFileNode->mName, QStringLiteral("海边日落.jpg"));

        auto count = FileCount::createFileCountFromDictionary(fx->get("/aboutFile/getCount?onlyjson=1&node=" + sunset));
        QVERIFY(count);
        QCOMPARE(count->mLikeCount, 2);

        // This answer describes an upload still to come, with an address to send to and a
        // transaction id; the test sends no file bytes.
        auto proxy = FileProxy::createProxyFromDictionary(fx->get(
            "/file/addFile?onlyjson=1&type=ipad&option=rename",
            {{"userId", "1002"}, {"nodeId", "0"}, {"path", "/美食/新照片.jpg"}, {"size", "1000"}}));
        QVERIFY(proxy);
        QCOMPARE(proxy->mStatus, 0);
        QVERIFY(proxy->mUploadURL.startsWith("http://"));
        QVERIFY(!proxy->mTransactionId.isEmpty());

        auto wall = WfFileList::createWfFileListFromDictionary(
            fx->get("/waterfall/listByUser?onlyjson=1&needWidthHeight=1", {{"pageNo", "1"}, {"userId", "1001"}}));
        QVERIFY(wall && !wall->mFileList.isEmpty());
        QCOMPARE(wall->mFileList.first()->mFileFilteredType, 0);
        // The viewer is 1002, so nothing from 1001's private topic may appear on the wall. The
        // loop would pass on an empty list, which the check above rules out.
        for (const auto &f : wall->mFileList)
            QVERIFY(f->mFolderNodeName != QStringLiteral("私人文档"));
    }

    void socialRecords()
    {
        auto comments = CommentList::createListFromDictionary(fx->get("/comment/getList?onlyjson=1", {{"node", sunset}}));
        QVERIFY(comments);
        QCOMPARE(comments->mTotalNum, 2);
        QCOMPARE(comments->mList.first()->mReplyToNickName, QStringLiteral("小波"));

        auto messages = MessageList::createListFromDictionary(
            fx->get("/message/getList?onlyjson=1", {{"pageNo", "1"}, {"pagesize", "5"}, {"filter", "0"}}));
        QVERIFY(messages);
        QCOMPARE(messages->msgList.size(), 1);
        QCOMPARE(messages->msgList.first()->msgType, 4);
        QVERIFY(!messages->msgList.first()->reason.isEmpty());

        auto fans = FansFollowerList::createFansFollowerListFromDictionary(
            fx->get("/fans/getUserFollowerList?onlyjson=1", {{"userId", "1001"}, {"pageNo", "1"}, {"pageSize", "20"}}));
        QVERIFY(fans);
        QCOMPARE(fans->mTotalFollowerNum, 2);

        auto infos = UserInfo::createInfoListFromDictionary(fx->get("/userInfo/getUserInfo?onlyjson=1", {{"userIds", "1001,1002"}}));
        QVERIFY(infos && infos->size() == 2);
        // The records are expected in the order in which the ids were asked for, 1001 and then
        // 1002.
        QCOMPARE(infos->at(0)->mUserId, QStringLiteral("1001"));
        QCOMPARE(infos->at(1)->mUserNickName, QStringLiteral("小波"));

        auto basic = BasicInfo::createBasicInfoFromDictionary(fx->get("/aboutUser/getBasicInfo?onlyjson=1", {{"userId", "1002"}}));
        QVERIFY(basic && basic->mStorageInfo);
        QCOMPARE(basic->mNickName, QStringLiteral("小波"));
    }

    void feedRecords()
    {
        auto feed = UserFeed::createUserFeedFromDictionary(
            fx->get("/feed/getUserFeed?onlyjson=1&needWidthHeight=1", {{"userId", "1001"}, {"type", "json"}}));
        QVERIFY(feed);
        QVERIFY(!feed->mUserFeedList.isEmpty());
        QCOMPARE(feed->mFeedCount, int(feed->mUserFeedList.size()));

        // fx->get() gives a parsed map, so the XML answer is taken as raw bytes with fetch(),
        // which needs the full address.
        const QByteArray xml = fx->fetch(fx->server.baseUrl() + "/feed/getNewsFeed?type=xml&userId=1002").body;
        const auto dict = XMLParser::dictionaryForXMLData(xml);
        QVERIFY(dict);
        auto news = NewFeedList::createNewFeedListFromDictionary(*dict);
        QVERIFY(news);
        QVERIFY(!news->mList.isEmpty());
        QCOMPARE(news->mCount, int(news->mList.size()));
        // Picks the first feed of type 201, since feeds of other types may stand ahead of it and
        // need not carry the content class that is cast to below.
        std::shared_ptr<NewFeed> first;
        for (const auto &f : news->mList)
            if (!first && f->mFeedType == 201)
                first = f;
        QVERIFY(first);
        QVERIFY(first->mTime.isValid());
        // value(0) on an empty content list gives a null pointer, and so does a cast to the wrong
        // class; both end in the failed check below instead of a crash.
        auto content = std::dynamic_pointer_cast<NewFileFeedContent>(first->mContent.value(0));
        QVERIFY(content);
        QVERIFY(!content->mName.isEmpty());

        auto tiles = SzFolderList::createFolderListFromDictionary(
            fx->get("/styleZorv/getUserFolderStyleZorvs?onlyjson=1", {{"ownerUserId", "1001"}}));
        QVERIFY(tiles);
        QCOMPARE(tiles->mTotalFolderNum, 3);
        // The tiles belong to 1001 while the visitor is the signed-in 1002, so a mix-up of the two
        // ids would show here.
        QCOMPARE(tiles->mVisitorUserId, QStringLiteral("1002"));
        QVERIFY(!tiles->mFolderList.first()->mThumbList.isEmpty());
    }
};

QTEST_MAIN(TestModelRecords)
#include "tst_model_records.moc"
