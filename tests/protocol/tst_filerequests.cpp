/*
 * Checks the file, folder, like and app-recommendation calls of FeedZorv from both ends: what the
 * request carries and what the callback makes of the answer. The table pairs calls with the
 * expected request, a prepared reply and the expected code and summary. The slots after it cover
 * what one good answer can't show: calls refused before anything is sent, codes and messages taken
 * from different places in an answer, and text that needs escaping. There a call returns 0 when
 * issued and -1 when refused, and its result reaches a CatalogSpy later, so a test waits before
 * reading it.
 */
#include "WireCaseTest.h"
#include "ZorvTimeScale.h"

#include <QtTest>

namespace {

using Q = QMap<QString, QString>;

// Builds an answer whose data is a list holding one map. proxyAnswer(0, {{"_nodeid", "n9"},
// {"_status", 3}}) gives rtn 0 and data [{_nodeid: n9, _status: 3}], so two codes compete in one
// answer. The rows of answerCodes_data() spell out which of them wins for rename, addFile and
// delete.
QVariantMap proxyAnswer(qint32 rtn, const QVariantMap &item)
{
    return {{"rtn", rtn}, {"data", QVariantList{item}}};
}

// Sets just the name and the directory flag, the two values that show up as name and nodeType in
// the names argument of a batch delete.
std::shared_ptr<File> fileNamed(const QString &name, bool isDir)
{
    auto f = std::make_shared<File>();
    f->mName = name;
    f->mIsDir = isDir;
    return f;
}

// Serves the slots, which call it directly. In the table's lambdas the parameter of the same name
// hides this function, so fz-> there goes to the object passed in.
FeedZorv *fz() { return FeedZorv::instance(); }

} // namespace

class TestFileRequests : public WireFaultTest
{
    Q_OBJECT

    void table() override
    {
        // The column must exist before the first newRow(), and its type must match what is
        // streamed into the row. The designated initialisers have to follow the member order of
        // WireCase; a member that a row leaves out, such as raw or code, takes its default.
        QTest::addColumn<WireCase>("c");
        // Shared by the two listing rows. It mixes one entry of type 1 with one of type 2, and the
        // summary files:a.jpg,sub expects both in the order of the answer.
        const QVariantMap nodeList{{"nodesNum", 2},
                                   {"nodes", QVariantList{QVariantMap{{"name", "a.jpg"}, {"type", 1}},
                                                          QVariantMap{{"name", "sub"}, {"type", 2}}}}};

        // The raw text pins the encoding itself: slashes as %2F and the space in "trip 1" as %20.
        // The decoded query alone would not show which spelling was sent.
        QTest::newRow("getUserFileList") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserFileList("2002", "/photos/trip 1/", d, o); },
            .path = "/file/getUserFileList",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}, {"path", "/photos/trip 1/"}},
            .raw = {"path=%2Fphotos%2Ftrip%201%2F"},
            .reply = StandInReply::json(ok(nodeList)),
            .callback = "getUserFileListRet",
            .summary = "files:a.jpg,sub",
            .failSummary = "nil"};
        // Uses the same endpoint and callback as the listing by path, but names the folder by
        // owner and node id joined with a colon, 2002:77, which goes out as 2002%3A77. The userId
        // is sent beside it, unlike in the getFile row by node.
        QTest::newRow("getUserFileListWithNodeId") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getUserFileListWithNodeId("2002", "77", d, o); },
            .path = "/file/getUserFileList",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}, {"node", "2002:77"}},
            .raw = {"node=2002%3A77"},
            .reply = StandInReply::json(ok(nodeList)),
            .callback = "getUserFileListRet",
            .summary = "files:a.jpg,sub",
            .failSummary = "nil"};
        // The call gets both a path and a node id. The node id decides the endpoint, and the
        // expected query has no trace of "/x/"; getFileWithANodeIdSendsNoPath() asserts that
        // absence separately.
        QTest::newRow("getFile by node") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFile("2002", "/x/", "55", d, o); },
            .path = "/file/getNode",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"name", "a.txt"}})),
            .callback = "getFileRet",
            .summary = "file:a.txt",
            .failSummary = "nil"};
        // An empty node id switches getFile to the lookup by path, so userId and path take the
        // place of the joined node reference.
        QTest::newRow("getFile by path") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFile("2002", "/x/a.txt", QString(), d, o); },
            .path = "/file/getNodeByPath",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"userId", "2002"}, {"path", "/x/a.txt"}},
            .reply = StandInReply::json(ok(QVariantMap{{"name", "a.txt"}})),
            .callback = "getFileRet",
            .summary = "file:a.txt",
            .failSummary = "nil"};
        // The status comes from auth and the name from _name, shown without its directories:
        // "/t/b.png" becomes b.png. A failure reports -1, which stays distinct from auth 0, a
        // valid status in answerCodes_data().
        QTest::newRow("getFileAndStatus") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFileAndStatus("2002", "55", d, o); },
            .path = "/file/getNodeAndStatus",
            .fixed = "onlyjson=1&pageNo=1",
            .query = Q{{"onlyjson", "1"}, {"pageNo", "1"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"auth", 2}, {"nodeInfo", QVariantMap{{"_name", "/t/b.png"}}}})),
            .callback = "getFileAndStatusRet",
            .summary = "node:b.png status=2",
            .failSummary = "nil status=-1"};
        // The node id comes first here and the user id second, the reverse of getFile(). Both are
        // strings, so the compiler can't catch a swap; the expected 2002:55 does.
        QTest::newRow("getFileDetailContent") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFileDetailContent("55", "2002", d, o); },
            .path = "/fileContent/getFile",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"file", QVariantMap{{"name", "c.doc"}, {"likeCount", 4}}}})),
            .callback = "getFileDetailContentRet",
            .summary = "detail:c.doc likes=4",
            .failSummary = "nil"};
        // The node reference belongs to the fixed text and keeps a plain colon, whereas the
        // listing by node id sends %3A. The four counts all differ, so two fields read in the
        // wrong order would change 1/2/3/4.
        QTest::newRow("getCountAboutFile") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getCountAboutFile("55", "2002", d, o); },
            .path = "/aboutFile/getCount",
            .fixed = "onlyjson=1&node=2002:55",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"likeCount", 1}, {"saveCount", 2}, {"viewCount", 3}, {"downloadCount", 4}})),
            .callback = "getCountAboutFileRet",
            .summary = "count:1/2/3/4",
            .failSummary = "nil"};
        // The result code is read from _ret_code inside data. On failure both counts are reported
        // as 0.
        QTest::newRow("addLike") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->addLike("55", "2002", d, o); },
            .path = "/visit/addLike",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"userLikeCount", 3}, {"fileLikeCount", 8}, {"_ret_code", 0}})),
            .callback = "addLikeRet",
            .summary = "user=3 file=8",
            .failSummary = "user=0 file=0"};
        // A _ret_code of 2 shows that the callback's code really follows this field, which the 0
        // in the addLike row can't prove. The counts are still passed on with it.
        QTest::newRow("delLike") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->delLike("55", "2002", d, o); },
            .path = "/visit/delLike",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok(QVariantMap{{"userLikeCount", 2}, {"fileLikeCount", 7}, {"_ret_code", 2}})),
            .callback = "delLikeRet",
            .code = 2,
            .summary = "user=2 file=7",
            .failSummary = "user=0 file=0"};
        // The outcome sits under yet another key, resultCode. The description is sent as UTF-8
        // with each byte percent-encoded, three bytes for each Chinese character, and its space as
        // %20.
        QTest::newRow("modifyFileProperty") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->modifyFileProperty("55", "2002", "新的 描述", d, o); },
            .path = "/file/editFileProp",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"desc", "新的 描述"}, {"node", "2002:55"}},
            .raw = {"desc=%E6%96%B0%E7%9A%84%20%E6%8F%8F%E8%BF%B0"},
            .reply = StandInReply::json(ok(QVariantMap{{"resultCode", 5}})),
            .callback = "modifyFilePropertyRet",
            .code = 5,
            .summary = "",
            .failSummary = ""};
        // The size exceeds 32 bits: 5000000000 is above 4294967296 and would wrap to 705032704 if
        // it passed through a 32-bit integer. The empty user id has to be replaced by 1001. With
        // rtn 0 the reported code is the _status of the list entry, 3.
        QTest::newRow("addFile 5 GB for the signed-in user") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->addFile(QString(), "88", "/up/big.mov", 5000000000ULL, d, o); },
            .path = "/file/addFile",
            .fixed = "onlyjson=1&type=ipad&option=rename",
            .query = Q{{"onlyjson", "1"}, {"type", "ipad"}, {"option", "rename"}, {"userId", "1001"}, {"nodeId", "88"},
              {"path", "/up/big.mov"}, {"size", "5000000000"}},
            .raw = {"size=5000000000"},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n9"}, {"_status", 3}})),
            .callback = "addFileRet",
            .code = 3,
            .summary = "proxy:n9",
            .failSummary = "nil"};
        // The outcome is read from _result_code in data. For code 3 no message is expected, in
        // contrast to codes 13 and 502 in answerCodes_data().
        QTest::newRow("mkDir") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->mkDir("2002", "88", "/a/new", d, o); },
            .path = "/folder/mkdir",
            .fixed = "onlyjson=1&topic=false",
            .query = Q{{"onlyjson", "1"}, {"topic", "false"}, {"nodeId", "88"}, {"userId", "2002"}, {"path", "/a/new"}},
            .reply = StandInReply::json(ok(QVariantMap{{"_result_code", 3}})),
            .callback = "mkDirRet",
            .code = 3,
            .summary = "msg=nil",
            .failSummary = "msg=nil"};
        // Same request as the row before, but the answer spells the key without the leading
        // underscore. Both spellings must yield code 3, so dropping either lookup breaks one of
        // the two rows.
        QTest::newRow("mkDir, outcome in result_code") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->mkDir("2002", "88", "/a/new", d, o); },
            .path = "/folder/mkdir",
            .fixed = "onlyjson=1&topic=false",
            .query = Q{{"onlyjson", "1"}, {"topic", "false"}, {"nodeId", "88"}, {"userId", "2002"}, {"path", "/a/new"}},
            .reply = StandInReply::json(ok(QVariantMap{{"result_code", 3}})),
            .callback = "mkDirRet",
            .code = 3,
            .summary = "msg=nil",
            .failSummary = "msg=nil"};
        QTest::newRow("deleteFile directory with a quote") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->deleteFile("/a/", "say \"hi\"\\", true, QString(), "88", d, o); },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=rm&type=ipad",
            .query = Q{{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"path", "/a/"},
              {"names", "[{\"name\":\"say \\\"hi\\\"\\\\\", \"nodeType\":2}]"}, {"opFile", "false"},
              {"userId", "1001"}, {"nodeId", "88"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n1"}, {"_status", 0}})),
            .callback = "deleteFileRet",
            .summary = "proxy:n1",
            .failSummary = "nil"};
        // The counterpart for a file: nodeType 1 and opFile true. A user id that is given is sent
        // unchanged instead of 1001, and the code 6 comes from _status.
        QTest::newRow("deleteFile file") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->deleteFile("/a/", "x.txt", false, "2002", "88", d, o); },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=rm&type=ipad",
            .query = Q{{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"path", "/a/"},
              {"names", "[{\"name\":\"x.txt\", \"nodeType\":1}]"}, {"opFile", "true"}, {"userId", "2002"},
              {"nodeId", "88"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n1"}, {"_status", 6}})),
            .callback = "deleteFileRet",
            .code = 6,
            .summary = "proxy:n1",
            .failSummary = "nil"};
        // Two entries share one names array, in the order of the list and separated by a comma and
        // a space. There is no opFile here, since the list may mix files and directories. The
        // result arrives through deleteFileRet, the same callback as for a single delete.
        QTest::newRow("batchDeleteFile") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) {
                return fz->batchDeleteFile("/a/", {fileNamed("f.txt", false), fileNamed("d", true)}, "2002", "88", d, o);
            },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=rm&type=ipad",
            .query = Q{{"onlyjson", "1"}, {"actionType", "rm"}, {"type", "ipad"}, {"path", "/a/"},
              {"names", "[{\"name\":\"f.txt\", \"nodeType\":1}, {\"name\":\"d\", \"nodeType\":2}]"},
              {"userId", "2002"}, {"nodeId", "88"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n2"}, {"_status", 0}})),
            .callback = "deleteFileRet",
            .summary = "proxy:n2",
            .failSummary = "nil"};
        // Copying sends names as the bare file name, not as the JSON array of the delete rows,
        // though the endpoint is the same. The call takes no user id, and 1001 is sent.
        QTest::newRow("copyFile") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->copyFile("/a/", "x.txt", "/b/", d, o); },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=cp",
            .query = Q{{"onlyjson", "1"}, {"actionType", "cp"}, {"userId", "1001"}, {"path", "/a/"}, {"names", "x.txt"},
              {"pathDest", "/b/"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n3"}, {"_status", 4}})),
            .callback = "copyFileRet",
            .code = 4,
            .summary = "proxy:n3",
            .failSummary = "nil"};
        // Differs from the copy request only in actionType, and answers through its own callback.
        QTest::newRow("moveFile") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->moveFile("/a/", "x.txt", "/b/", d, o); },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=mv",
            .query = Q{{"onlyjson", "1"}, {"actionType", "mv"}, {"userId", "1001"}, {"path", "/a/"}, {"names", "x.txt"},
              {"pathDest", "/b/"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n4"}, {"_status", 0}})),
            .callback = "moveFileRet",
            .summary = "proxy:n4",
            .failSummary = "nil"};
        // The opFile value is the opposite of the directory argument: false for "is a directory"
        // is sent as "true". The keys are name and newname, singular, unlike names in the other
        // commit requests.
        QTest::newRow("renameFile") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->renameFile("/a/", "old.txt", "new.txt", false, QString(), "88", d, o); },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=rename",
            .query = Q{{"onlyjson", "1"}, {"actionType", "rename"}, {"userId", "1001"}, {"nodeId", "88"}, {"path", "/a/"},
              {"name", "old.txt"}, {"newname", "new.txt"}, {"opFile", "true"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n5"}, {"_status", 0}})),
            .callback = "renameFileRet",
            .summary = "proxy:n5 msg=nil",
            .failSummary = "nil msg=nil"};
        // With the directory argument true, opFile turns to "false" while the endpoint and the
        // other keys stay the same.
        QTest::newRow("renameFile directory") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->renameFile("/a/", "d1", "d2", true, "2002", "88", d, o); },
            .path = "/file/commit",
            .fixed = "onlyjson=1&actionType=rename",
            .query = Q{{"onlyjson", "1"}, {"actionType", "rename"}, {"userId", "2002"}, {"nodeId", "88"}, {"path", "/a/"},
              {"name", "d1"}, {"newname", "d2"}, {"opFile", "false"}},
            .reply = StandInReply::json(proxyAnswer(0, {{"_nodeid", "n6"}, {"_status", 0}})),
            .callback = "renameFileRet",
            .summary = "proxy:n6 msg=nil",
            .failSummary = "nil msg=nil"};
        // Two users take part: the first argument owns the source and ends up in node as 2002:55,
        // the last one receives the copy as toUserId 1001. Both ids are strings, so only the
        // expected query reveals a swap.
        QTest::newRow("saveFile") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->saveFile("2002", "55", "/mine/", "1001", d, o); },
            .path = "/file/save",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"toPath", "/mine/"}, {"toUserId", "1001"}, {"node", "2002:55"}},
            .reply = StandInReply::json(ok()),
            .callback = "saveFileRet",
            .summary = "",
            .failSummary = ""};
        // The address in this reply starts with http and is passed on. The row "recommended app
        // without a web address" shows the opposite case, where the url is reported as nil.
        QTest::newRow("getRecommendApp") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getRecommendApp("a b.pdf", d, o); },
            .path = "/adapt/recmdApp",
            .fixed = "onlyjson=1",
            .query = Q{{"onlyjson", "1"}, {"fileName", "a b.pdf"}, {"clienttype", "ipad"}},
            .raw = {"fileName=a%20b.pdf"},
            .reply = StandInReply::json(ok(QVariantMap{{"name", "Reader"}, {"url", "http://apps.example/reader"}})),
            .callback = "getRecommendAppRet",
            .summary = "name=Reader url=http://apps.example/reader",
            .failSummary = "name=nil url=nil"};
        // Width and height are joined with a capital X, 1024X768. The name in the summary comes
        // from the map nested under adapt, not from data itself.
        QTest::newRow("getFileAdapterInfo") << WireCase{
            .issue = [](FeedZorv *fz, void *d, CatalogSpy *o) { return fz->getFileAdapterInfo("GC1", "6.1", 1024, 768, d, o); },
            .path = "/adapt/adaptApp",
            .fixed = "onlyjson=1&manufacturer=Apple",
            .query = Q{{"onlyjson", "1"}, {"manufacturer", "Apple"}, {"gcid", "GC1"}, {"device", "ipad"}, {"osVersion", "6.1"},
              {"screen", "1024X768"}},
            .reply = StandInReply::json(ok(QVariantMap{{"adapt", QVariantMap{{"refererUrl", "http://r.example/"}, {"name", "App"}}}})),
            .callback = "getFileAdapterInfoRet",
            .summary = "adapt:App",
            .failSummary = "nil"};
    }

private Q_SLOTS:
    // Qt Test runs this once, before the first test of the class.
    void initTestCase() { startStandIn(); }
    // Qt Test runs this before each test function and, for functions with data, before each row,
    // so a row doesn't start on the leftovers of the one before.
    void init() { beginCase(); }

    // Each row spoils one condition and keeps the others valid, so a check that goes missing fails
    // exactly one row.
    void renameIsCheckedLocally_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("newName");
        QTest::newRow("equal names") << "/a/" << "x.txt" << "x.txt";
        QTest::newRow("no path") << QString() << "x.txt" << "y.txt";
        QTest::newRow("no old name") << "/a/" << QString() << "y.txt";
        QTest::newRow("no new name") << "/a/" << "x.txt" << QString();
    }
    void renameIsCheckedLocally()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, newName);
        CatalogSpy rec;
        QCOMPARE(fz()->renameFile(path, name, newName, false, QString(), "88", nullptr, &rec), -1);
        // That nothing was sent can only be judged once a request would have had the chance to
        // arrive, so the barrier comes before the look at rec.calls.
        QCOMPARE(barrierRequest(*fx), 0);
        QVERIFY(rec.calls.isEmpty());
    }

    // The code and message rules of the commit, registration, directory and save answers.
    void answerCodes_data()
    {
        // The values streamed into a row must follow this column order: request, answer, code,
        // summary. The request text is a key into the map in answerCodes().
        QTest::addColumn<QString>("request");
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QString>("summary");

        // The code decides where a message is looked up: 13 takes data.msg and 502 takes
        // data.sensitiveWords. The rename and mkDir rows both hold to this.
        const QVariantMap withMsg{{"msg", "名称不合法"}};
        QTest::newRow("rename 13 passes data.msg") << "rename" << QVariantMap{{"rtn", 13}, {"data", withMsg}} << 13
                                                   << "nil msg=名称不合法";
        QTest::newRow("rename 502 passes sensitiveWords")
            << "rename" << QVariantMap{{"rtn", 502}, {"data", QVariantMap{{"sensitiveWords", "badword"}}}} << 502
            << "nil msg=badword";
        // The 13 comes from _status here. It becomes the reported code, but the list entry carries
        // no msg, so the message stays nil.
        QTest::newRow("rename 0 takes the proxy status")
            << "rename" << proxyAnswer(0, {{"_nodeid", "n"}, {"_status", 13}}) << 13 << "proxy:n msg=nil";
        QTest::newRow("rename proxy without status keeps the code")
            << "rename" << proxyAnswer(0, {{"_nodeid", "n"}}) << 0 << "proxy:n msg=nil";
        // For rename the proxy status wins even over a failing rtn: 7 with _status 2 reports 2.
        QTest::newRow("rename other code takes the proxy status")
            << "rename" << proxyAnswer(7, {{"_nodeid", "n"}, {"_status", 2}}) << 2 << "proxy:n msg=nil";
        // Registration follows a different rule from rename and delete: _status counts only when
        // rtn is 0. Here 5 with _status 3 stays 5, while the table's addFile row with rtn 0 and
        // _status 3 reports 3. The proxy is handed over in both cases.
        QTest::newRow("addFile non-zero keeps its code")
            << "addFile" << proxyAnswer(5, {{"_nodeid", "n"}, {"_status", 3}}) << 5 << "proxy:n";
        QTest::newRow("addFile proxy without status")
            << "addFile" << proxyAnswer(0, {{"_nodeid", "n"}}) << 0 << "proxy:n";
        // Delete behaves like rename: 8 with _status 1 reports 1.
        QTest::newRow("delete takes the status over any code")
            << "delete" << proxyAnswer(8, {{"_nodeid", "n"}, {"_status", 1}}) << 1 << "proxy:n";
        // An empty list has no first entry to read a status from, so rtn 8 stands and the proxy is
        // nil.
        QTest::newRow("delete without a proxy keeps the code")
            << "delete" << QVariantMap{{"rtn", 8}, {"data", QVariantList{}}} << 8 << "nil";
        QTest::newRow("mkDir 13 passes data.msg") << "mkDir" << QVariantMap{{"rtn", 13}, {"data", withMsg}} << 13
                                                  << "msg=名称不合法";
        QTest::newRow("mkDir 502 passes sensitiveWords")
            << "mkDir" << QVariantMap{{"rtn", 502}, {"data", QVariantMap{{"sensitiveWords", "w"}}}} << 502 << "msg=w";
        // The 400 itself is replaced by the finer status in data, here 3.
        QTest::newRow("save 400 takes data.status")
            << "save" << QVariantMap{{"rtn", 400}, {"data", QVariantMap{{"status", 3}}}} << 3 << "";
        // The answer does contain 3 and 8, yet a failing rtn must keep them from being shown as
        // valid counts.
        QTest::newRow("likes on failure pass zero counts")
            << "like" << QVariantMap{{"rtn", 4}, {"data", QVariantMap{{"userLikeCount", 3}, {"fileLikeCount", 8}}}}
            << 4 << "user=0 file=0";
        // Only the url is dropped; the name and code 0 still come through. This keeps a script
        // address from being handed on as something to open.
        QTest::newRow("recommended app without a web address")
            << "app" << ok(QVariantMap{{"name", "R"}, {"url", "javascript:alert(1)"}}) << 0 << "name=R url=nil";
        // A missing nodeInfo isn't a failure: the callback still gets a node object, shown as "-",
        // and the real status 0, not the "nil status=-1" of a failed call.
        QTest::newRow("file status without a node") << "status" << ok(QVariantMap{{"auth", 0}}) << 0
                                                    << "node:- status=0";
        // Data that looks usable is ignored when rtn isn't 0, so the result is nil and not a
        // partly filled count.
        QTest::newRow("count only on rtn 0")
            << "count" << QVariantMap{{"rtn", 3}, {"data", QVariantMap{{"likeCount", 1}}}} << 3 << "nil";
        QTest::newRow("adapter info only on code 0")
            << "adapt" << QVariantMap{{"rtn", 3}, {"data", QVariantMap{{"adapt", QVariantMap{{"name", "A"}}}}}} << 3
            << "nil";
    }
    void answerCodes()
    {
        QFETCH(QString, request);
        QFETCH(QVariantMap, answer);
        QFETCH(qint32, code);
        QFETCH(QString, summary);
        // Maps the request column to the endpoint that gets the prepared answer and to the call
        // that triggers it. Rename and delete share /file/commit, so the path alone doesn't
        // identify the call.
        const QMap<QString, QPair<QString, std::function<qint32(CatalogSpy *)>>> requests{
            {"rename", {"/file/commit", [](CatalogSpy *o) { return fz()->renameFile("/a/", "x", "y", false, QString(), "88", nullptr, o); }}},
            {"addFile", {"/file/addFile", [](CatalogSpy *o) { return fz()->addFile("1001", "88", "/p", 10, nullptr, o); }}},
            {"delete", {"/file/commit", [](CatalogSpy *o) { return fz()->deleteFile("/a/", "x", false, QString(), "88", nullptr, o); }}},
            {"mkDir", {"/folder/mkdir", [](CatalogSpy *o) { return fz()->mkDir("1001", "88", "/a/b", nullptr, o); }}},
            {"save", {"/file/save", [](CatalogSpy *o) { return fz()->saveFile("2002", "55", "/m/", "1001", nullptr, o); }}},
            {"like", {"/visit/addLike", [](CatalogSpy *o) { return fz()->addLike("55", "2002", nullptr, o); }}},
            {"app", {"/adapt/recmdApp", [](CatalogSpy *o) { return fz()->getRecommendApp("a.pdf", nullptr, o); }}},
            {"status", {"/file/getNodeAndStatus", [](CatalogSpy *o) { return fz()->getFileAndStatus("2002", "55", nullptr, o); }}},
            {"count", {"/aboutFile/getCount", [](CatalogSpy *o) { return fz()->getCountAboutFile("55", "2002", nullptr, o); }}},
            {"adapt", {"/adapt/adaptApp", [](CatalogSpy *o) { return fz()->getFileAdapterInfo("g", "6", 1, 2, nullptr, o); }}},
        };
        // QMap::value() returns a temporary pair; binding it to a const reference keeps it alive
        // for the rest of the function. A request name without an entry would give an empty path
        // and an empty function, so a new name in the data needs an entry above.
        const auto &[path, issue] = requests.value(request);
        const CatalogCall d = answerOf(*fx, path, answer, issue);
        QCOMPARE(d.code, code);
        QCOMPARE(d.summary, summary);
    }

    // An id with reserved characters must stay one value. Sent as it is, "a b&c=d" would end the
    // node argument at the ampersand and add a second argument c.
    void countAboutFileEncodesTheNodeReference()
    {
        CatalogSpy rec;
        QCOMPARE(fz()->getCountAboutFile("a b&c=d", "2002", nullptr, &rec), 0);
        // The call has only been issued at this point. This line runs the event loop until the
        // callback arrives, so the server's last request is the right one afterwards.
        QTRY_COMPARE(rec.calls.size(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        // The id is encoded on its own, after the owner and the colon, which is why the colon
        // stays plain here.
        QCOMPARE(r.rawQuery, QStringLiteral("onlyjson=1&node=2002:a%20b%26c%3Dd"));
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(r.query, (Q{{"onlyjson", "1"}, {"node", "2002:a b&c=d"}}));
    }

    // A node reference needs both halves, so an empty node id and an empty user id are each
    // refused with -1.
    void countAboutFileWithoutANodeSendsNothing()
    {
        CatalogSpy rec;
        QCOMPARE(fz()->getCountAboutFile(QString(), "2002", nullptr, &rec), -1);
        QCOMPARE(fz()->getCountAboutFile("55", QString(), nullptr, &rec), -1);
        QCOMPARE(barrierRequest(*fx), 0);
        QVERIFY(rec.calls.isEmpty());
    }

    void namesStayWellFormedJson()
    {
        // Collects what JSON must escape: a quote, a backslash, a newline, a tab and the control
        // character 0x01, plus a non-ASCII letter. The space after \x01 also ends the hex escape,
        // which would otherwise take in any hex digits that follow.
        const QString name = QStringLiteral("a\"b\\c\nd\te\x01 中.txt");
        CatalogSpy rec;
        QCOMPARE(fz()->batchDeleteFile("/a/", {fileNamed(name, false), fileNamed("d\"", true)}, QString(), "88", nullptr, &rec), 0);
        QTRY_COMPARE(rec.calls.size(), 1);
        const QString names = fx->server.lastRequest().query.value("names");
        QJsonParseError error;
        // Parsing the text back, instead of comparing it with a fixed string, accepts any valid
        // escaping and still demands that the original names return unchanged.
        const QJsonDocument doc = QJsonDocument::fromJson(names.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray items = doc.array();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toObject().value("name").toString(), name);
        QCOMPARE(items.at(0).toObject().value("nodeType").toInt(), 1);
        // The second name ends in a quote, so an escaping slip there would run into the nodeType
        // that follows.
        QCOMPARE(items.at(1).toObject().value("name").toString(), QStringLiteral("d\""));
        QCOMPARE(items.at(1).toObject().value("nodeType").toInt(), 2);
    }

    // Checks for absent keys directly: the path passed in must not leak into a request that is
    // already addressed by node.
    void getFileWithANodeIdSendsNoPath()
    {
        CatalogSpy rec;
        QCOMPARE(fz()->getFile("2002", "/x/a.txt", "55", nullptr, &rec), 0);
        QTRY_COMPARE(rec.calls.size(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        QVERIFY(!r.query.contains("userId"));
        QVERIFY(!r.query.contains("path"));
    }

    // The call is refused with -1 even with a task id given, and neither a request nor a callback
    // follows.
    void queryUploadProgressIssuesNothing()
    {
        CatalogSpy rec;
        QCOMPARE(fz()->queryUploadProgress("t1", nullptr, &rec), -1);
        QCOMPARE(barrierRequest(*fx), 0);
        QVERIFY(rec.calls.isEmpty());
    }
};

// The guiless variant creates a QCoreApplication, whose event loop the network code needs, without
// a display. The moc file is included after it because the class with Q_OBJECT lives in this
// source file.
QTEST_GUILESS_MAIN(TestFileRequests)
#include "tst_filerequests.moc"
