/*
 * Drives the statistics calls of FeedZorv against a local server and compares the query each
 * report sends, item by item and in order. One fixture with its statistics routes serves the whole
 * run, and init() empties its request log before each test and data row. waitForReport() depends
 * on that clean log: it waits for the count to reach exactly 1 and hands back the last request.
 * The page view test is driven by a table whose op number picks the call to make.
 */
#include "FeedZorv.h"
#include "ServiceFixture.h"
#include "StandInStatistics.h"
#include "Util.h"

#include <QtTest>

using Items = QList<QPair<QString, QString>>;

class tst_Statistics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startupReport();
    void pageViewReports_data();
    void pageViewReports();
    void nilUserIdIsLeftOut();

private:
    RecordedRequest waitForReport();
    std::unique_ptr<ServiceFixture> mFixture;
};

void tst_Statistics::initTestCase()
{
    mFixture = std::make_unique<ServiceFixture>();
    installStatisticsRoutes(mFixture->server);
}

void tst_Statistics::init()
{
    mFixture->server.clearRequests();
}

RecordedRequest tst_Statistics::waitForReport()
{
    // On a mismatch QTRY_COMPARE leaves with a bare return, which would not compile in a function
    // that returns a value, so it sits in a void lambda. After a timeout the test is marked failed
    // but execution still goes on to lastRequest().
    [&] { QTRY_COMPARE(mFixture->server.requestCount(), 1); }();
    return mFixture->server.lastRequest();
}

void tst_Statistics::startupReport()
{
    FeedZorv::instance()->setOsVersion(QStringLiteral("16.1"), 1024, 768);
    const RecordedRequest r = waitForReport();
    QCOMPARE(r.method, QStringLiteral("GET"));
    QCOMPARE(r.path, QStringLiteral("/stats/UPV"));
    // The list comparison checks order as well as content. The two screen numbers become one item:
    // 1024 and 768 give sc=1024X768.
    const Items expected{{"gs", "wpmstart"}, {"ter", "ipad"}, {"ver", "1.7.1.6"}, {"os", "16.1"},
                         {"sc", "1024X768"}, {"pid", Util::getPeerId()}, {"fref", "700"}};
    QCOMPARE(r.queryItems, expected);
    // Sent like any request, with the default cookies.
    QCOMPARE(r.cookies.value(QStringLiteral("clienttype")), QStringLiteral("ipad"));
}

void tst_Statistics::pageViewReports_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<Items>("expected");
    const QString u = QStringLiteral("100123");
    QTest::newRow("folderDetailContent") << 0 << Items{{"gs", "themedetail"}, {"plaf", "ipad"}, {"uid", u}, {"themeid", "n1"}};
    QTest::newRow("fileDetailContent") << 1 << Items{{"gs", "filedetail"}, {"plaf", "ipad"}, {"uid", u}, {"fileid", "f1"}};
    QTest::newRow("recommendSimilarUser") << 2 << Items{{"gs", "samelike"}, {"plaf", "ipad"}, {"type", "1"}, {"uid", u}};
    QTest::newRow("similarUserClick") << 3 << Items{{"gs", "samelikepeople"}, {"plaf", "ipad"}, {"uid", u}, {"reid", "200"}};
    QTest::newRow("recommendFolder") << 4 << Items{{"gs", "samelike"}, {"plaf", "ipad"}, {"type", "2"}, {"uid", u}};
    QTest::newRow("recommendFolderClick") << 5 << Items{{"gs", "sameliketheme"}, {"plaf", "ipad"}, {"uid", u}, {"themeid", "n1"}};
    QTest::newRow("allLike") << 6 << Items{{"gs", "alllike"}, {"plaf", "ipad"}, {"uid", u}};
    QTest::newRow("allLikeFileClick") << 7 << Items{{"gs", "alllikefile"}, {"plaf", "ipad"}, {"uid", u}, {"fileid", "f1"}};
    // The page address carries its own ? and &. It has to come back as one url value; if it were
    // not escaped, b=2 would show up as a separate item and the lists would differ.
    QTest::newRow("bestFolderList") << 8 << Items{{"gs", "perfectheme"}, {"plaf", "ipad"}, {"uid", u}, {"channelid", "0"},
                                                  {"url", "http://web/p?a=1&b=2"}};
    QTest::newRow("bestFolderClick") << 9 << Items{{"gs", "perfecthemeclick"}, {"plaf", "ipad"}, {"uid", u},
                                                   {"channelid", "0"}, {"url", "http://web/p?a=1&b=2"}, {"themeid", "n1"}};
    QTest::newRow("fileDownloadButton") << 10 << Items{{"gs", "filedownload"}, {"plaf", "ipad"}, {"uid", u}, {"fileid", "f1"}};
}

void tst_Statistics::pageViewReports()
{
    QFETCH(int, op);
    QFETCH(Items, expected);
    FeedZorv *f = FeedZorv::instance();
    const QString u = QStringLiteral("100123");
    const QString page = QStringLiteral("http://web/p?a=1&b=2");
    // Starts at a value other than the expected 0, so an op without a case fails the comparison
    // instead of passing unnoticed.
    qint32 rc = -1;
    switch (op) {
    case 0: rc = f->folderDetailContentPageViewReport(u, QStringLiteral("n1")); break;
    case 1: rc = f->fileDetailContentPageViewReport(u, QStringLiteral("f1")); break;
    case 2: rc = f->recommendSimilarUserPageViewReport(u); break;
    case 3: rc = f->recommendSimilarUserPageUserClickReport(u, QStringLiteral("200")); break;
    case 4: rc = f->recommendFolderPageViewReport(u); break;
    case 5: rc = f->recommendPageFolderClickReport(u, QStringLiteral("n1")); break;
    case 6: rc = f->allLikePageViewReport(u); break;
    case 7: rc = f->allLikePageFileClickReport(u, QStringLiteral("f1")); break;
    case 8: rc = f->bestFolderListPageViewReport(u, page); break;
    case 9: rc = f->bestFolderListPageFolderClickReport(u, page, QStringLiteral("n1")); break;
    case 10: rc = f->fileDownloadButtonClickReport(u, QStringLiteral("f1")); break;
    }
    QCOMPARE(rc, 0);
    const RecordedRequest r = waitForReport();
    QCOMPARE(r.path, QStringLiteral("/stats/UPV"));
    // Looks at the undecoded query, where the leading & shows that plaf follows another item.
    QVERIFY(r.rawQuery.contains(QLatin1String("&plaf=ipad")));
    QCOMPARE(r.queryItems, expected);
}

void tst_Statistics::nilUserIdIsLeftOut()
{
    // A null user id drops the uid item altogether rather than sending it empty; the remaining
    // items keep their order.
    FeedZorv::instance()->fileDetailContentPageViewReport(QString(), QStringLiteral("f9"));
    const RecordedRequest r = waitForReport();
    QCOMPARE(r.queryItems, (Items{{"gs", "filedetail"}, {"plaf", "ipad"}, {"fileid", "f9"}}));
    QVERIFY(!r.query.contains(QStringLiteral("uid")));
}

QTEST_MAIN(tst_Statistics)
#include "tst_statistics.moc"
