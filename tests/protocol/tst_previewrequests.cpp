#include "WireCaseTest.h"

#include "AudioVodPlayInfo.h"
#include "CompressFile.h"
#include "DocPreviewInfo.h"
#include "Pellivo.h"
#include "VideoVodPlayInfo.h"
#include "XMLParser.h"
#include "ZorvTimeScale.h"

namespace {

using Cases = std::vector<std::pair<const char *, WireCase>>;

// Only this flag travels in the query of the stream requests; their parameters are in the XML
// body.
const QueryItems kXmlQuery{{"encrypt", "0"}};

// Wraps a command in the root element that the record factories descend through. The text is
// inserted as it stands, so callers must pass well-formed, escaped XML, or leave this helper aside
// when they want a broken answer.
StandInReply xml(const QByteArray &command)
{
    return StandInReply::raw("<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\">" + command
                                 + "</Pellivo>",
                             "text/xml");
}

// The attributes of one element of the posted envelope, by its path under the root.
QVariantMap posted(const RecordedRequest &r, const QStringList &path)
{
    // Reading the body back through the XML parser makes the checks independent of attribute order
    // and escaping. A body that does not parse gives an empty map, so the caller's comparisons
    // fail on empty strings.
    const auto doc = XMLParser::dictionaryForXMLData(r.body);
    if (!doc)
        return {};
    // The parsed dictionary keeps the root element as its first key, so paths have to start with
    // "Pellivo".
    QVariantMap m = *doc;
    // A step that is absent or not a map turns into an empty map, so a wrong path ends in an empty
    // result and not in a crash.
    for (const QString &step : path)
        m = m.value(step).toMap();
    return m;
}

// One answer serves both previews: num and url feed the document record, listcount and value the
// archive listing.
const QVariantMap kConvAnswer{{"num", 12}, {"url", "http://127.0.0.1/page?id=5"}, {"listcount", 2},
                              {"value", QVariantList{QVariantMap{{"FileName", "root/a.txt"}, {"FileSize", 3}},
                                                     QVariantMap{{"FileName", "root/d/b.txt"}, {"FileSize", 4}}}}};
// The storagekey and userid are the arguments the rows pass, "N5" and "2002"; the other two items
// are the same for both calls.
const QueryItems kConvQuery{{"onlyjson", "1"}, {"appid", "101"}, {"storagekey", "N5"}, {"userid", "2002"}};

// The table is built on the first call and lives until the program ends, so the reference handed
// out stays valid.
const Cases &cases()
{
    static const Cases all = {
        {"video stream",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The path contains a raw "&", which has to be escaped in the XML body and is
              // expected back unchanged below. User 2002 and owner 3003 differ so that swapping
              // the two arguments would show.
              return fz->getVideoVodPlayURLForPath("/films/a & b.mp4", "2002", "3003", 1024, 768, "ts", u, s);
          },
          .method = "POST",
          .path = "/xml",
          .query = kXmlQuery,
          .reply = xml("<Command type=\"playvod_resp\" status=\"0\"><Response><node gcid=\"G1\" path=\"/films/a.mp4\" "
              "status=\"0\" trans_state=\"4\" vod_url=\"http://127.0.0.1/v.ts\" video_time=\"61\"/></Response></Command>"),
          .callback = "getVideoVodPlayURLRet",
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              auto info = recordOf<VideoVodPlayInfo>(c);
              // A failing QVERIFY returns from this lambda, which keeps a null record from being
              // dereferenced in the next lines.
              QVERIFY(info);
              // The reply says trans_state 4, and the record holds that value plus one.
              QCOMPARE(info->mTranslateStatus, 5);
              QCOMPARE(info->mVodURL, QStringLiteral("http://127.0.0.1/v.ts"));
              QCOMPARE(posted(r, {"Pellivo", "Command"}).value("type").toString(), QStringLiteral("playvod_req"));
              const QVariantMap req = posted(r, {"Pellivo", "Command", "Request"});
              QCOMPARE(req.value("userid").toString(), QStringLiteral("2002"));
              QCOMPARE(req.value("ownerid").toString(), QStringLiteral("3003"));
              // The session in the body is the one stored on mPellivo, not the one given to
              // setUserId().
              QCOMPARE(req.value("sessionid").toString(), QStringLiteral("P-9"));
              QCOMPARE(req.value("device_width").toString(), QStringLiteral("1024"));
              QCOMPARE(req.value("device_height").toString(), QStringLiteral("768"));
              const QVariantMap node = posted(r, {"Pellivo", "Command", "Request", "node"});
              QCOMPARE(node.value("path").toString(), QStringLiteral("/films/a & b.mp4"));
              QCOMPARE(node.value("vod_format").toString(), QStringLiteral("ts"));
              QCOMPARE(node.value("vod_version").toString(), QStringLiteral("1"));
              // The cookie carries the other session value, "s-1", so a mix-up of the two fails
              // either here or at the body check.
              QCOMPARE(r.cookies.value("sessionid"), QStringLiteral("s-1"));
          }}},
        {"video status is the code",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The reply's node has status 7, which becomes the callback code. The record is
              // delivered all the same, with trans_state 1 read as 2.
              return fz->getVideoVodPlayURLForPath("/v.mp4", "2002", "2002", 320, 240, "ts", u, s);
          },
          .method = "POST",
          .path = "/xml",
          .query = kXmlQuery,
          .reply = xml("<Command type=\"playvod_resp\"><Response><node status=\"7\" trans_state=\"1\"/></Response></Command>"),
          .callback = "getVideoVodPlayURLRet",
          .code = 7,
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(recordOf<VideoVodPlayInfo>(c)->mTranslateStatus, 2); }}},
        {"video answer without node",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The command itself reports status 0, but without a node that does not count as
              // success: the code is -1 and no record comes.
              return fz->getVideoVodPlayURLForPath("/v.mp4", "2002", "2002", 320, 240, "ts", u, s);
          },
          .method = "POST",
          .path = "/xml",
          .query = kXmlQuery,
          .reply = xml("<Command type=\"playvod_resp\" status=\"0\"/>"),
          .callback = "getVideoVodPlayURLRet",
          .code = -1,
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
        {"video answer not XML",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The reply breaks off with its elements still open. The caller sees the same
              // outcome as for a missing node, -1 and no record.
              return fz->getVideoVodPlayURLForPath("/v.mp4", "2002", "2002", 320, 240, "ts", u, s);
          },
          .method = "POST",
          .path = "/xml",
          .query = kXmlQuery,
          .reply = StandInReply::raw("<Pellivo><Command>", "text/xml"),
          .callback = "getVideoVodPlayURLRet",
          .code = -1,
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
        {"audio stream",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAudioVodPlayURLForPath("/m/song.mp3", "2002", u, s); },
          .method = "POST",
          .path = "/xml",
          .query = kXmlQuery,
          .reply = xml("<Command type=\"playmusic_resp\"><Response><node status=\"0\" path=\"/m/song.mp3\" "
              "url=\"http://127.0.0.1/s.mp3\"/></Response></Command>"),
          .callback = "getAudioVodPlayURLRet",
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              QCOMPARE(recordOf<AudioVodPlayInfo>(c)->mCloudPath, QStringLiteral("/m/song.mp3"));
              // The audio request uses the same nesting as the video one, Command, Request, node,
              // and is told apart by its type.
              QCOMPARE(posted(r, {"Pellivo", "Command"}).value("type").toString(), QStringLiteral("playmusic_req"));
              const QVariantMap req = posted(r, {"Pellivo", "Command", "Request"});
              QCOMPARE(req.value("userid").toString(), QStringLiteral("2002"));
              QCOMPARE(req.value("sessionid").toString(), QStringLiteral("P-9"));
              QCOMPARE(posted(r, {"Pellivo", "Command", "Request", "node"}).value("path").toString(),
                       QStringLiteral("/m/song.mp3"));
              QCOMPARE(r.cookies.value("sessionid"), QStringLiteral("s-1"));
          }}},
        {"audio answer not XML",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAudioVodPlayURLForPath("/m/a.mp3", "2002", u, s); },
          .method = "POST",
          .path = "/xml",
          .query = kXmlQuery,
          .callback = "getAudioVodPlayURLRet",
          .code = -1}},
        {"audio detail",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAudioDetail("2002", "N7", u, s); },
          .path = "/file/getAudioDetail",
          .query = q({{"onlyjson", "1"}, {"node", "2002:N7"}}),
          .reply = StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"audioUrl", "http://127.0.0.1/a.mp3"}}}}),
          .callback = "getAudioDetailRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QCOMPARE(c.value.toString(), QStringLiteral("http://127.0.0.1/a.mp3")); }}},
        {"audio detail failed has no URL",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAudioDetail("2002", "N7", u, s); },
          .path = "/file/getAudioDetail",
          .query = q({{"onlyjson", "1"}, {"node", "2002:N7"}}),
          .reply = StandInReply::json({{"rtn", 3}, {"data", QVariantMap{{"audioUrl", "http://127.0.0.1/a.mp3"}}}}),
          .callback = "getAudioDetailRet",
          .code = 3,
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(c.value.toString().isNull()); }}},
        {"audio detail that is no web address",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getAudioDetail("2002", "N7", u, s); },
          .path = "/file/getAudioDetail",
          .query = q({{"onlyjson", "1"}, {"node", "2002:N7"}}),
          .reply = StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"audioUrl", "file:///etc/passwd"}}}}),
          .callback = "getAudioDetailRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(c.value.toString().isNull()); }}},
        {"document pages",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getDocPreviewInfoForFolderUser("2002", "N5", u, s); },
          .path = "/conversion/geturl",
          .query = kConvQuery,
          .reply = StandInReply::json(kConvAnswer),
          .callback = "getDocPreviewInfoRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto info = recordOf<DocPreviewInfo>(c);
              QCOMPARE(info->mTotalNum, 12);
              // The address in the reply already has a query, so page 2 is appended as "&p=2".
              QCOMPARE(info->getPreViewUrlForPageNo(2), QStringLiteral("http://127.0.0.1/page?id=5&p=2"));
          }}},
        {"archive entries",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getCompressFilePreviewInfo("2002", "N5", u, s); },
          .path = "/conversion/geturl",
          .query = kConvQuery,
          .reply = StandInReply::json(kConvAnswer),
          .callback = "getCompressFilePreviewInfoRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) {
              auto list = recordOf<QList<std::shared_ptr<CompressFile>>>(c);
              QVERIFY(list);
              // The two paths give two rows: the file a.txt and the directory d that stands for
              // d/b.txt.
              QCOMPARE(list->size(), 2);
          }}},
        {"archive without entries",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getCompressFilePreviewInfo("2002", "N5", u, s); },
          .path = "/conversion/geturl",
          .query = kConvQuery,
          .reply = StandInReply::json({{"listcount", 0}}),
          .callback = "getCompressFilePreviewInfoRet",
          .check = [](const CatalogCall &c, const RecordedRequest &) { QVERIFY(!c.hasRecord); }}},
    };
    return all;
}

} // namespace

// Supplies the table through rows() and adds the tests that do not fit its pattern of one call and
// one reply.
class TestPreviewRequests : public WireCaseTest
{
    Q_OBJECT
    const Rows &rows() const override { return cases(); }

private slots:
    void initTestCase()
    {
        startStandIn();
        // The second argument is what the stream rows expect in the sessionid cookie.
        fz->setUserId(QStringLiteral("1001"), QStringLiteral("s-1"));
        // The stream requests take the sessionid of their XML body from this object, so it has to
        // be in place before the first row runs. Its value differs from the cookie's on purpose of
        // the checks, which compare each separately.
        fz->mPellivo = std::make_shared<Pellivo>();
        fz->mPellivo->mSessionID = QStringLiteral("P-9");
    }


    // The document and the archive request of one file are the same request.
    void documentAndArchiveSendOneUrl()
    {
        // Requests recorded by earlier tests would otherwise add to the count of two expected
        // below.
        fx->server.clearRequests();
        fx->server.route("/conversion/geturl", [](const RecordedRequest &) { return StandInReply::json(kConvAnswer); });
        CatalogSpy spy;
        fz->getDocPreviewInfoForFolderUser("2002", "N5", nullptr, &spy);
        fz->getCompressFilePreviewInfo("2002", "N5", nullptr, &spy);
        // The answers arrive through the event loop, which QTRY_COMPARE keeps running until both
        // callbacks are in or its time is up.
        QTRY_COMPARE(spy.calls.size(), 2);
        const auto reqs = fx->server.requests();
        QCOMPARE(reqs.size(), 2);
        // Comparing the raw query, not the parsed items, means that order and escaping of the
        // parameters must agree as well.
        QCOMPARE(reqs[0].path + "?" + reqs[0].rawQuery, reqs[1].path + "?" + reqs[1].rawQuery);
    }

    // A stream request without an answer is delivered as -1 with no record.
    void streamWithoutAnswer()
    {
        fx->server.route("/xml", [](const RecordedRequest &) { return StandInReply::json({}); });
        fx->server.setFault("/xml", StandInFault{StandInFault::Drop}, 1);
        CatalogSpy spy;
        fz->getVideoVodPlayURLForPath("/v.mp4", "2002", "2002", 320, 240, "ts", nullptr, &spy);
        // A dropped request must still lead to exactly one callback, or the caller would wait
        // forever.
        QTRY_COMPARE(spy.calls.size(), 1);
        // Faults belong to the server that all tests share. They are cleared before the checks
        // below because a failing check leaves the function at once.
        fx->server.clearFaults();
        QCOMPARE(spy.calls.first().code, -1);
        QVERIFY(!spy.calls.first().hasRecord);
    }
};

QTEST_GUILESS_MAIN(TestPreviewRequests)
#include "tst_previewrequests.moc"
