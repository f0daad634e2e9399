// Hot words and topic search against the stand-in: pages of words, keywords typed and sent as
// typed, the not-found line, withheld results, paging and superseded answers.
#include "Barrier.h"
#include "FeedZorv.h"
#include "GridFactory.h"
#include "HintRecorder.h"
#include "HotWord.h"
#include "HotWordViewFactory.h"
#include "ModelFixture.h"
#include "PagedScreens.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "SearchTopicViewController.h"
#include "SearchView.h"
#include "SearchViewController.h"
#include "SzFolder.h"
#include "User.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvReachability.h"
#include "ZorvTextInput.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QInputMethodEvent>
#include <QtTest>

class TestTopicSearch : public QObject, protected PagedScreens::ScreenHost
{
    Q_OBJECT
    QList<RecordedRequest> searches() { return fx->server.requestsTo("/search/s"); }
    QStringList keysSent() { return pagesAsked("/search/s", "key"); }
    // How long the last hint shown in this case stays.
    double hintTime() const { return mHints.last().seconds; }
    // The hot words on a page of the entry; -1 while the page is not built. A built page takes its
    // words in on a later turn of the event loop.
    static int hotWordsOn(SearchTopicViewController *entry, quint32 page)
    {
        QWidget *view = entry->pagingView()->pageView(page);
        // The search goes through the whole subtree of the page. A result of -1 or 0 only makes a
        // QTRY_COMPARE try again, so a caller can wait for a page that is neither built nor filled
        // yet.
        return view ? int(view->findChildren<HotWord *>().size()) : -1;
    }
    SearchTopicViewController *openEntry()
    {
        auto *entry = new SearchTopicViewController("搜索", {});
        ZorvUIManager::showViewControllerWithNavigationController(entry, false);
        return entry;
    }
    // Goes straight to the results without the entry screen; the first search leaves without any
    // typing.
    SearchViewController *openResults(const QString &keyword)
    {
        auto *results = new SearchViewController(keyword, {});
        ZorvUIManager::showViewControllerWithNavigationController(results, false);
        return results;
    }
    // Select-all and Delete empty the field first, since a results screen already holds its last
    // keyword. This also works for an empty text, where Return then meets an empty field.
    void type(SearchView *field, const QString &text)
    {
        ZorvTextInput *input = field->searchTxt();
        input->setFocus();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Delete);
        if (!text.isEmpty()) {
            // Typed through the input method, as Chinese text is.
            QInputMethodEvent commit;
            // The event lives on the stack, so it has to be sent, not posted; sending also puts
            // the text in the field before Return is pressed.
            commit.setCommitString(text);
            QApplication::sendEvent(input, &commit);
        }
        QTest::keyClick(input, Qt::Key_Return);
    }
    // Search pages of 20 copies of a real topic out of `total`; page `failPage` fails.
    void serveResults(int total, int failPage = 0)
    {
        // A total of 45 gives pages of 20, 20 and 5. Pages count from 1, so the default failPage
        // of 0 matches none of them.
        PagedScreens::serveTopicPages(*fx, QStringLiteral("/search/s"), total, QStringLiteral("结果"), PagedScreens::pageNoOf,
                                      failPage);
    }

private Q_SLOTS:
    void initTestCase() { startStandIn(true); }
    void init() { QVERIFY(beginCase("bob@zorv.test", "bob-1002")); }
    // The search pages served by a case go back to the model's with the rest of its routes.
    void cleanup() { endCase({"/static/ipad/best/hotsearch.js"}); }

    void hotWordsPageByTwelve()
    {
        // 25 words make pages of 12, 12 and 1, so a page count that rounds down would show. The
        // route must be in place before the entry opens, and it gives the refresh the same words
        // again.
        fx->server.route("/static/ipad/best/hotsearch.js", [](const RecordedRequest &) {
            QVariantList words;
            for (int i = 0; i < 25; ++i)
                words << QStringLiteral("热词%1").arg(i + 1);
            return StandInReply::json({{"keywords", words}});
        });
        SearchTopicViewController *entry = openEntry();
        QTRY_COMPARE(entry->hotWordPageView()->listItems.size(), qsizetype(25));
        QCOMPARE(entry->paginationView()->getTotalPageNo(), 3u);
        QTRY_COMPARE(hotWordsOn(entry, 1), 12);
        saveScreen(app->window(), "searchtopic-many-pages.png");
        jumpTo(entry, 3);
        // Waits from -1 (not built) through 0 (built, still empty) to the single word left over.
        QTRY_COMPARE(hotWordsOn(entry, 3), 1);
        // Turning to page 3 asks for nothing: the one answer held the words of all three pages.
        QCOMPARE(fx->server.requestsTo("/static/ipad/best/hotsearch.js").size(), 1);
        // The refresh icon is the 60 x 40 button's image, not a stretched background.
        QVERIFY(entry->refreshButton()->backgroundImage().isNull());
        // Both names are resolved to a resource path, so the comparison is of the image file and
        // not of how the name was written.
        QCOMPARE(ZorvImage::resourcePath(entry->refreshButton()->image().name()), ZorvImage::resourcePath("refresh_normal"));
        // The refresh asks them again and goes back to page 1.
        QTest::mouseClick(entry->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(fx->server.requestsTo("/static/ipad/best/hotsearch.js").size(), 2);
        // The page indicator and the paging view each report a page number, so both have to come
        // back to 1.
        QTRY_COMPARE(entry->paginationView()->currentPage(), 1u);
        QTRY_COMPARE(entry->pagingView()->currentPageNumber(), 1u);
    }

    void failedHotWordsShowTheToast()
    {
        fx->server.setFault("/static/ipad/best/hotsearch.js", {StandInFault::Status500, 0});
        SearchTopicViewController *entry = openEntry();
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        // Reads the last recorded hint, so it must follow the wait for the toast; with no hint
        // recorded there would be no last element.
        QCOMPARE(hintTime(), 2.0);
        QTRY_VERIFY(entry->refreshButton()->isEnabled());
        saveScreen(app->window(), "searchtopic-failed.png");
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        // Still one request after the quiet time: a failure is not retried by itself, and the
        // button is enabled for the user to do so.
        QCOMPARE(fx->server.requestsTo("/static/ipad/best/hotsearch.js").size(), 1);
    }

    void aHotWordSearchesForItself()
    {
        SearchTopicViewController *entry = openEntry();
        // The page has to exist before the next line calls findChildren on it.
        QTRY_VERIFY(entry->pagingView()->pageView(1));
        QTRY_COMPARE(entry->pagingView()->pageView(1)->findChildren<HotWord *>().size(), 6);
        saveScreen(app->window(), "searchtopic-one-page.png");
        HotWord *food = nullptr;
        for (HotWord *w : entry->pagingView()->pageView(1)->findChildren<HotWord *>())
            if (w->wordTitle() == "美食")
                food = w;
        QVERIFY(food);
        QTest::mouseClick(food->hotWordBut(), Qt::LeftButton);
        // There is no wait here: the results screen must be on top by the time the click returns.
        auto *results = qobject_cast<SearchViewController *>(top());
        QVERIFY(results);
        QCOMPARE(results->keyWord(), QStringLiteral("美食"));
        QCOMPARE(results->searchTopic()->searchTxt()->text(), QStringLiteral("美食"));
        QTRY_VERIFY(!results->mItemList().isEmpty());
        QCOMPARE(keysSent(), QStringList{"美食"});
        saveScreen(app->window(), "search-one-page.png");
    }

    void keywordsGoAsTyped_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("chinese") << QStringLiteral("随手拍") << QByteArray("key=%E9%9A%8F%E6%89%8B%E6%8B%8D");
        // Unescaped, the & would end the value after "a" and the # would cut off the rest of the
        // query. So & = # + % travel as %26 %3D %23 %2B %25.
        QTest::newRow("reserved") << QStringLiteral("a&b=c#d+e%") << QByteArray("key=a%26b%3Dc%23d%2Be%25");
        // Two blanks are a keyword, neither trimmed nor taken for an empty field, and each goes
        // out as %20.
        QTest::newRow("blanks") << QStringLiteral("  ") << QByteArray("key=%20%20");
    }
    void keywordsGoAsTyped()
    {
        QFETCH(QString, keyword);
        QFETCH(QByteArray, wire);
        SearchTopicViewController *entry = openEntry();
        type(entry->searchTopic(), keyword);
        auto *results = qobject_cast<SearchViewController *>(top());
        QVERIFY(results);
        QCOMPARE(results->keyWord(), keyword);
        QTRY_COMPARE(searches().size(), 1);
        QCOMPARE(searches().first().query.value("key"), keyword);
        // The decoded value above shows what the server reads; this one checks the escaping
        // itself. It looks for a part only, since the query carries other fields such as pageNo.
        QVERIFY2(searches().first().rawQuery.toUtf8().contains(wire), qPrintable(searches().first().rawQuery));
        if (keyword == QStringLiteral("随手拍")) {
            QTRY_VERIFY(!results->mItemList().isEmpty());
            QCOMPARE(results->mItemList().first()->mName, QStringLiteral("随手拍"));
        } else {
            QTRY_VERIFY(results->searchWordLabel());
        }
    }

    void returnOnAnEmptyFieldSendsNothing()
    {
        SearchTopicViewController *entry = openEntry();
        type(entry->searchTopic(), QString());
        QCOMPARE(top(), entry);
        // A request sent late would slip past an immediate check, so the case waits before it
        // looks for none.
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QVERIFY(searches().isEmpty());
        // The field's cover ends the editing when touched.
        entry->searchTopic()->searchTxt()->setFocus();
        // The cover exists only during editing, so its pointer also tells whether editing is on.
        QTRY_VERIFY(entry->searchTopic()->clearBtn());
        // A press without a release is enough to end the editing.
        QTest::mousePress(entry->searchTopic()->clearBtn(), Qt::LeftButton);
        QTRY_VERIFY(!entry->searchTopic()->clearBtn());
        QVERIFY(!entry->searchTopic()->searchTxt()->hasFocus());
    }

    void nothingFoundSaysSo_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("short") << QStringLiteral("没有这个");
        // 120 characters are far too wide for the line and put the 300-point limit on the keyword
        // label to the test.
        QTest::newRow("long") << QString(120, QChar(0x65e0));
    }
    void nothingFoundSaysSo()
    {
        QFETCH(QString, keyword);
        SearchViewController *results = openResults(keyword);
        QTRY_VERIFY(results->searchWordLabel());
        ZorvLabel *a = results->searchWordLabel();
        ZorvLabel *b = results->searchResult();
        ZorvLabel *c = results->searchEnd();
        QVERIFY(b && c);
        QCOMPARE(a->text(), QStringLiteral("抱歉没有找到与  \""));
        QCOMPARE(b->text(), keyword);
        QCOMPARE(c->text(), QStringLiteral("\"  相关的内容,请尝试其他关键词."));
        QCOMPARE(a->geometry(), QRect(300, 300, a->width(), 50));
        // QRect::right() is left + width - 1, so the next free column is one further: a label at
        // 300 that is 100 wide has right() 399, and its neighbour starts at 400.
        QCOMPARE(b->x(), a->geometry().right() + 1);
        QCOMPARE(c->x(), b->geometry().right() + 1);
        QVERIFY(b->width() <= 300);
        QCOMPARE(b->textColor(), QColor(127, 184, 6));
        QVERIFY(results->searchBackGround()->isVisible());
        QVERIFY(!results->pagingView()->isVisible());
        QVERIFY(!results->paginationView()->isVisible());
        if (keyword.size() > 10)
            saveScreen(app->window(), "search-not-found.png");
        else
            saveScreen(app->window(), "search-empty.png");
    }

    void withheldResultsShowTheNotice()
    {
        SearchViewController *results = openResults(QStringLiteral("禁播节目"));
        QTRY_VERIFY(results->searchWordLabel());
        QCOMPARE(results->searchWordLabel()->text(), QStringLiteral("根据相关法律法规和政策,搜索结果未予以显示."));
        QCOMPARE(results->searchWordLabel()->pos(), QPoint(300, 300));
        // The notice is a single label, while the not-found line is built from three; the two
        // missing ones tell the cases apart.
        QVERIFY(!results->searchResult());
        QVERIFY(!results->searchEnd());
        QVERIFY(hint().isEmpty());
        QVERIFY(!results->pagingView()->isVisible());
        saveScreen(app->window(), "search-withheld.png");
        // A new keyword that finds topics brings the grid back and takes the notice away.
        type(results->searchTopic(), QStringLiteral("旅行"));
        // The new keyword is searched in the same controller; no second results screen is pushed.
        QCOMPARE(top(), results);
        QTRY_VERIFY(!results->mItemList().isEmpty());
        QVERIFY(!results->searchWordLabel());
        QVERIFY(!results->searchBackGround()->isVisible());
        QVERIFY(results->pagingView()->isVisible());
        QCOMPARE(keysSent(), (QStringList{"禁播节目", "旅行"}));
    }

    void resultsPageAsTheUserPagesForward()
    {
        serveResults(45);
        SearchViewController *results = openResults(QStringLiteral("结果"));
        // At least 20, not exactly 20, because page 2 is asked as soon as page 1 is shown and may
        // already be in.
        QTRY_VERIFY(results->mItemList().size() >= 20);
        // On to the last page until every page has come.
        QTRY_COMPARE((jumpTo(results, int(results->pagingView()->getTotalPageNumber())), results->mItemList().size()), 45);
        // Six grid pages for 45 topics means eight to a page: five full ones hold 40 and the last
        // holds 5.
        QCOMPARE(results->mGridManager()->getTotalPageNum(), 6u);
        QStringList pages;
        for (const RecordedRequest &r : searches())
            pages << r.query.value("pageNo");
        // The wait above jumps again on each retry, yet each server page may be asked only once
        // and in order.
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
        saveScreen(app->window(), "search-many-pages.png");
    }

    void aSlowAnswerForTheOldKeywordIsDropped()
    {
        fx->server.setFault("/search/s", {StandInFault::Delay, 300}, 1);
        SearchViewController *results = openResults(QStringLiteral("旅行"));
        // The first search must have reached the server before the new keyword is typed, or the
        // delay could fall on the wrong request.
        QTRY_COMPARE(searches().size(), 1);
        type(results->searchTopic(), QStringLiteral("随手拍"));
        QTRY_COMPARE(searches().size(), 2);
        QTRY_VERIFY(!results->mItemList().isEmpty());
        // Gives the held answer time to arrive. Comparing the full list of names afterwards
        // catches old topics that were added as well as ones that replaced the new.
        QVERIFY(quietFor(4)); // nothing more happens within 4 s of scaled time
        QStringList names;
        for (const auto &t : results->mItemList())
            names << t->mName;
        QCOMPARE(names, QStringList{"随手拍"});
    }

    void aFailedSearchKeepsWhatIsShown()
    {
        // Page 2, asked as soon as page 1 is shown, fails.
        serveResults(45, 2);
        SearchViewController *results = openResults(QStringLiteral("结果"));
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        // The 20 topics of page 1 outlive the failure of page 2.
        QCOMPARE(results->mItemList().size(), 20);
        QTRY_VERIFY(results->refreshButton()->isEnabled());
        saveScreen(app->window(), "search-failed.png");
        QVERIFY(results->getDataFailure());
        jumpTo(results, 1);
        QVERIFY(quietFor(0.3)); // nothing more happens within 0.3 s of scaled time
        // 20 topics fill three grid pages (8, 8 and 4), so this is the last one, where paging
        // forward would normally ask for more. After the failure it does not, and the count stays
        // at 2.
        jumpTo(results, 3);
        QVERIFY(quietFor(0.5)); // nothing more happens within 0.5 s of scaled time
        QCOMPARE(searches().size(), 2);
        QCOMPARE(results->mItemList().size(), 20);
        // A refresh after the list emptied shows the not-found line.
        serveResults(0);
        // The route now reports a total of 0, so the refresh replaces the 20 kept topics with the
        // not-found line.
        QTest::mouseClick(results->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(results->searchWordLabel());
        QVERIFY(results->searchResult());
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included after it; without
// that the test would not link.
QTEST_MAIN(TestTopicSearch)
#include "tst_topicsearch.moc"
