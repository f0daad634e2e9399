/*
 * Checks how media answers, already decoded into nested QVariantMaps, become records for video,
 * audio, document pages and archive entries. Answers of the XML kind are built by hand in the
 * shape the parser yields, while JSON ones go through QJsonDocument first. Each map then goes to a
 * static create function, whose result tests false when the answer lacks what the record needs.
 * The tests share no state, so they can run in any order or alone.
 */
#include "AudioVodPlayInfo.h"
#include "CompressFile.h"
#include "DocPreviewInfo.h"
#include "VideoVodPlayInfo.h"

#include <QJsonDocument>
#include <QtTest>

// Text that does not parse gives an empty map, so a typo in a literal shows up as a missing
// record, not as a parse error.
static QVariantMap J(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

// The nested dictionaries the XML parser gives for <Pellivo><Command><Response><node .../>.
static QVariantMap xmlAnswer(const QVariant &node)
{
    // The node is a QVariant so that callers can also put a list or plain text where one element
    // belongs.
    return {{"Pellivo", QVariantMap{{"Command", QVariantMap{{"type", "playvod_resp"},
                                                             {"Response", QVariantMap{{"node", node}}}}}}}};
}

class TestMediaRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void video()
    {
        // Every value is text because XML attributes carry no type; the factory does the
        // converting.
        const QVariantMap node{{"gcid", "G"},         {"path", "/v.mp4"},           {"status", "0"},
                               {"trans_state", "4"},  {"remain_time", "5000000000"}, {"vod_url", "http://s/v.m3u8"},
                               {"video_time", "7200"}, {"bit_rate", "800"},         {"fram_rate", "25"}};
        auto v = VideoVodPlayInfo::createPlayInfoFromDictionary(xmlAnswer(node));
        QVERIFY(v);
        QCOMPARE(v->mGCId, QStringLiteral("G"));
        QCOMPARE(v->mCloudPath, QStringLiteral("/v.mp4"));
        QCOMPARE(v->mStatus, 0);
        // The record holds one more than the trans_state sent: "4" becomes 5.
        QCOMPARE(v->mTranslateStatus, 5);
        // Five thousand million does not fit in 32 bits, so narrowing the field to int would fail
        // here.
        QCOMPARE(v->mRemainTranslatingTime, qint64(5000000000LL));
        QCOMPARE(v->mVodURL, QStringLiteral("http://s/v.m3u8"));
        QCOMPARE(v->mVideoTime, qint64(7200));
        QCOMPARE(v->mBitRate, 800);
        QCOMPARE(v->mFrameRate, 25);

        QVariantMap odd = node;
        // A map cannot be read as a number, and the record then says -1, which stays distinct from
        // a real 0.
        odd["remain_time"] = QVariantMap{{"x", QVariantMap()}}; // an element with children
        // A scheme other than http or https costs only the URL: the record is still built, with a
        // null string in its place.
        odd["vod_url"] = "rtsp://s/v";
        v = VideoVodPlayInfo::createPlayInfoFromDictionary(xmlAnswer(odd));
        QCOMPARE(v->mRemainTranslatingTime, qint64(-1));
        QVERIFY(v->mVodURL.isNull());
        // The readable "1" at the front of the list is not picked out; the whole value counts as
        // unreadable.
        odd["remain_time"] = QVariantList{"1", QVariantMap()}; // attribute and element of one name
        QCOMPARE(VideoVodPlayInfo::createPlayInfoFromDictionary(xmlAnswer(odd))->mRemainTranslatingTime, qint64(-1));
        // This is the largest int, so adding the usual one would overflow; the expected value
        // stays at the limit.
        odd["trans_state"] = "2147483647";
        QCOMPARE(VideoVodPlayInfo::createPlayInfoFromDictionary(xmlAnswer(odd))->mTranslateStatus, 2147483647);
    }

    void missingNode_data()
    {
        // Column name and type must match the QFETCH in missingNode(), which runs once for each
        // row.
        QTest::addColumn<QVariantMap>("answer");
        QTest::newRow("empty") << QVariantMap();
        QTest::newRow("no node") << QVariantMap{{"Pellivo", QVariantMap{{"Command", QVariantMap{{"Response", QVariantMap()}}}}}};
        // With two nodes there is no telling which one is meant, so no record is expected rather
        // than one for "a".
        QTest::newRow("two nodes") << xmlAnswer(QVariantList{QVariantMap{{"path", "a"}}, QVariantMap{{"path", "b"}}});
        QTest::newRow("node is text") << xmlAnswer("x");
        QTest::newRow("command list") << QVariantMap{{"Pellivo", QVariantMap{{"Command", QVariantList{1, 2}}}}};
    }
    void missingNode()
    {
        QFETCH(QVariantMap, answer);
        // Both factories look for the node in the same place, so every row must give nothing from
        // either.
        QVERIFY(!VideoVodPlayInfo::createPlayInfoFromDictionary(answer));
        QVERIFY(!AudioVodPlayInfo::createPlayInfoFromDictionary(answer));
    }

    void audio()
    {
        auto a = AudioVodPlayInfo::createPlayInfoFromDictionary(
            xmlAnswer(QVariantMap{{"path", "/m.mp3"}, {"status", "0"}, {"url", "https://s/m"}}));
        QVERIFY(a);
        QCOMPARE(a->mCloudPath, QStringLiteral("/m.mp3"));
        QCOMPARE(a->mVodURL, QStringLiteral("https://s/m"));
    }

    void docPreview()
    {
        auto d = DocPreviewInfo::createInfoFromDictionary(J(R"({"num":"12","url":"conv.example.test/p?id=1"})"));
        QVERIFY(d);
        QCOMPARE(d->mTotalNum, 12);
        QCOMPARE(d->mUrl, QStringLiteral("http://conv.example.test/p?id=1"));
        // The address already has a query, so the page number joins it with "&".
        QCOMPARE(d->getPreViewUrlForPageNo(3), QStringLiteral("http://conv.example.test/p?id=1&p=3"));
        d = DocPreviewInfo::createInfoFromDictionary(J(R"({"num":1,"url":"https:\/\/c/p?x"})"));
        QCOMPARE(d->mUrl, QStringLiteral("https://c/p?x"));
        d = DocPreviewInfo::createInfoFromDictionary(J(R"({"num":1,"url":"file:\/\/\/etc/passwd"})"));
        QVERIFY(d->mUrl.isNull());
        // Without a base address the page address is null too, not a bare "p=1".
        QVERIFY(d->getPreViewUrlForPageNo(1).isNull());
        QVERIFY(!DocPreviewInfo::createInfoFromDictionary({}));
    }

    void archiveListing()
    {
        // Eight elements leave three rows. The leading folder "r" is dropped, b.txt and c.txt
        // below "d" fold into one directory of 20 + 30 = 50 bytes, and "b.txt" without a folder
        // keeps its name. The null name, the missing name, the bare "r/" and the number 7 are
        // skipped. The listcount of 5 need not match.
        auto list = CompressFile::createCompressFileListFromDictionary(J(R"({"listcount":5,"value":[
            {"FileName":"r/a.txt","FileSize":10},{"FileName":"r/d/b.txt","FileSize":"20"},
            {"FileName":"r/d/c.txt","FileSize":30},{"FileName":null,"FileSize":1},{"FileSize":1},
            {"FileName":"b.txt","FileSize":5000000000},{"FileName":"r/","FileSize":0},7]})"));
        QVERIFY(list);
        QCOMPARE(list->size(), 3);
        // Directories sort ahead of files, which is why "d" precedes "a.txt".
        const auto sorted = CompressFile::sortCompressFile(*list);
        QCOMPARE(sorted.at(0)->mName, QStringLiteral("d"));
        QVERIFY(sorted.at(0)->mIsDir);
        QCOMPARE(sorted.at(0)->mSubFileNum, 2);
        QCOMPARE(sorted.at(0)->mSize, quint64(50));
        QCOMPARE(sorted.at(1)->mName, QStringLiteral("a.txt"));
        QCOMPARE(sorted.at(1)->mSize, quint64(10));
        QCOMPARE(sorted.at(1)->mSubFileNum, 0);
        QCOMPARE(sorted.at(2)->mName, QStringLiteral("b.txt"));
        QCOMPARE(sorted.at(2)->mSize, quint64(5000000000ULL));

        // A listcount of 0 outweighs the entry that is present.
        QVERIFY(!CompressFile::createCompressFileListFromDictionary(J(R"({"listcount":0,"value":[{"FileName":"r/a"}]})")));
        QVERIFY(!CompressFile::createCompressFileListFromDictionary({}));
        auto same = CompressFile::createCompressFileListFromDictionary(J(R"({"listcount":2,"value":[
            {"FileName":"r/a","FileSize":1},{"FileName":"r/a","FileSize":2}]})"));
        QCOMPARE(same->size(), 1);
        QCOMPARE(same->at(0)->mSize, quint64(2)); // the later entry replaces the earlier
        // Plain comparison: upper case before lower case.
        auto names = CompressFile::createCompressFileListFromDictionary(J(R"({"listcount":3,"value":[
            {"FileName":"r/b"},{"FileName":"r/B"},{"FileName":"r/a"}]})"));
        // The code points are 66 for B, 97 for a and 98 for b, hence "Bab".
        const auto order = CompressFile::sortCompressFile(*names);
        QCOMPARE(order.at(0)->mName + order.at(1)->mName + order.at(2)->mName, QStringLiteral("Bab"));
    }
};

QTEST_GUILESS_MAIN(TestMediaRecords)
#include "tst_mediarecords.moc"
