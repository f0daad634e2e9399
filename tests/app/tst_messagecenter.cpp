// The message centre against the stand-in's model: pages, kinds, pass and ignore with their
// refusals, rows built again while a request runs, and closing the screen during a request.
#include "Barrier.h"
#include "ClickUnder.h"
#include "FeedZorv.h"
#include "HintRecorder.h"
#include "Message.h"
#include "MessageCell.h"
#include "MessageCenterController.h"
#include "MessageMoreCell.h"
#include "ModelFixture.h"
#include "PagedScreens.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "StartPageEntries.h"
#include "User.h"
#include "UserThemeRoom.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvListView.h"
#include "ZorvModalViewManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTableView.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"
#include "promotedView.h"

#include <QtTest>

// Cases that show messages fill the model before open(), because page 1 is asked as the screen
// comes up. Answers arrive through the event loop, so the checks on them poll with QTRY macros.
// Such a macro failing inside a helper returns from the helper alone, and the case runs on with
// whatever state there is. The QPointer turns null once the screen is deleted, which list() and
// the closing test rely on.
class TestMessageCenter : public QObject, protected PagedScreens::ScreenHost
{
    Q_OBJECT
    QPointer<MessageCenterController> centre;

    // Replaces every message with the given ones (the first listed is the newest).
    void setMessages(const QList<ModelMessage> &messages)
    {
        // Walks the given list backwards so that the newest message gets the highest id: for {A,
        // B}, B takes the first new id and is held first, A takes the next and is held last. Ids
        // passed in are overwritten, which is why the makers below leave them 0. The lock spans
        // the whole exchange, so another holder of the mutex sees the old list or the new one, not
        // a half-filled one.
        QMutexLocker lock(&fx->model.mutex());
        QList<ModelMessage> &held = fx->model.state().messages;
        held.clear();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            ModelMessage m = *it;
            m.id = fx->model.newId();
            held << m;
        }
    }
    void setNickName(const QString &userId, const QString &nickName)
    {
        // The account is copied before it is removed, since the stored one is gone by the time it
        // is added again. The user id must exist, as the result of the lookup is dereferenced
        // unchecked.
        AccountModel::Account a = *fx->accounts.account(userId);
        a.nickName = nickName;
        fx->accounts.removeAccount(userId);
        fx->accounts.addAccount(a);
    }
    qint64 topicId(const QString &owner, const QString &path) { return fx->nodeId(owner, path).toLongLong(); }
    ModelMessage notice(const QString &to, const QString &reason, const QString &topic = "/设计稿")
    {
        // Type 4 carries a reason instead of an applicant. The topic is looked up among the
        // recipient's own, so the path has to exist for that user.
        return ModelMessage{0, to, 4, "1003", topicId(to, topic), reason, ServiceModel::now(), false};
    }
    // An application message, its application pending.
    ModelMessage application(const QString &to, const QString &from, const QString &topic)
    {
        // The call changes the model at once, before setMessages() runs: the pair of applicant and
        // topic id is what a later pass uses up, and what the withdrawn case takes away to provoke
        // a refusal. The message alone would not make the application pending.
        const qint64 id = topicId(to, topic);
        {
            QMutexLocker lock(&fx->model.mutex());
            fx->model.state().applications.insert({from, id});
        }
        return ModelMessage{0, to, 1, from, topicId(to, topic), QString(), ServiceModel::now(), false};
    }
    ZorvTableView *list() { return centre ? centre->messageList() : nullptr; }
    int listRequests() { return requests("/message/getList"); }
    QStringList pagesAsked() { return ScreenHost::pagesAsked("/message/getList"); }
    // Gives -1 while there is no screen or list, so that a missing list cannot pass for an empty
    // one with 0 messages. It counts the list's items, and the load-more row is not among them.
    int shown() { return list() ? int(list()->itemList().size()) : -1; }
    // Collects the cells that exist and are visible. findChildren() gives them in child order, not
    // screen order, so they are sorted by their top edge; index 0 is the topmost visible row,
    // which is message 0 only while the list is not scrolled.
    QList<MessageCell *> rows()
    {
        QList<MessageCell *> out;
        if (list())
            for (MessageCell *c : list()->tableView()->findChildren<MessageCell *>())
                if (c->isVisible())
                    out << c;
        std::sort(out.begin(), out.end(), [](MessageCell *a, MessageCell *b) { return a->y() < b->y(); });
        return out;
    }
    // Null past the last visible row, which lets a caller poll for a row that is still being
    // built.
    MessageCell *row(int i)
    {
        const QList<MessageCell *> r = rows();
        return i < r.size() ? r[i] : nullptr;
    }
    void open()
    {
        centre = new MessageCenterController;
        ZorvUIManager::showViewControllerWithNavigationController(centre, false);
        // Two waits in this order: the list has to exist before its indicator can be asked about,
        // and the indicator goes only when the first page has been answered, well or badly.
        // Callers can therefore check shown() straight after open().
        QTRY_VERIFY(list());
        QTRY_VERIFY(!list()->indicator());
    }
    // Looks through the widgets of the whole application, so a hint is found wherever it is
    // parented.
    static bool hintOnShow()
    {
        const QWidgetList all = QApplication::allWidgets();
        return std::any_of(all.cbegin(), all.cend(), [](QWidget *w) { return qobject_cast<HintView *>(w) && w->isVisible(); });
    }
    void shoot(const QString &state) { saveScreen(app->window(), QStringLiteral("messagecenter-%1.png").arg(state)); }
    // Needs an open screen, as list() is not checked. A cell that exists but is hidden counts as
    // no row, which is how the end of the pages is recognised.
    MessageMoreCell *moreRow()
    {
        auto *more = qobject_cast<MessageMoreCell *>(list()->moreCell());
        return more && more->isVisible() ? more : nullptr;
    }
    void tapMore()
    {
        // The load-more row is the last one, so the list is scrolled there first. The cell is
        // looked up after the scroll and again on each poll, because a pointer taken earlier could
        // belong to a row that has been rebuilt.
        list()->tableView()->scrollToRow(list()->tableView()->numberOfRows() - 1, false);
        MessageMoreCell *more = nullptr;
        QTRY_VERIFY((more = moreRow()));
        QTest::mouseClick(more->moreButton(), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() { startStandIn(); }
    // The cases lean on this user being signed in: 1001 is the recipient in their messages and the
    // owner of the topics applied for. Cases that need another reader switch later with
    // signInAs().
    void init() { QVERIFY(beginCase("alice@zorv.test", "alice-1001")); }
    void cleanup() { endCase(); }

    void pagesLoadFromTheMoreRow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("shot");
        // Even with no messages page 1 is asked once; the empty view is decided by its answer.
        QTest::newRow("none") << 0 << QStringList{"1"} << true << "empty";
        QTest::newRow("one page") << 3 << QStringList{"1"} << false << "one-page";
        // With 5 to a page, 12 messages fill two pages and leave 2 for the third, so the row count
        // goes 5, 10, 12 and the load-more row has to vanish after that.
        QTest::newRow("three pages") << 12 << QStringList{"1", "2", "3"} << false << "many-pages";
    }
    void pagesLoadFromTheMoreRow()
    {
        QFETCH(int, count);
        QFETCH(QStringList, pages);
        QFETCH(bool, empty);
        QFETCH(QString, shot);
        QList<ModelMessage> messages;
        for (int i = 0; i < count; ++i)
            messages << (i % 2 ? notice("1001", QStringLiteral("理由 %1").arg(i), "/旅行照片")
                               : application("1001", "1002", "/读书笔记"));
        setMessages(messages);
        open();
        QCOMPARE(pagesAsked(), QStringList{"1"});
        QCOMPARE(shown(), std::min(count, 5));
        QCOMPARE(bool(list()->noItemTipsView()), empty);
        if (empty)
            QCOMPARE(qobject_cast<promotedView *>(list()->noItemTipsView())->promotedInfo()->text(),
                     QStringLiteral("您暂时没有新消息"));
        shoot(shot);
        // Page 1 was loaded by open(), so the loop starts at the second. For i = 1 it waits for 2
        // requests and min(12, 10) = 10 rows, for i = 2 for 3 requests and min(12, 15) = 12.
        // Waiting for the rows before the next tap keeps two page requests from overlapping.
        for (int i = 1; i < pages.size(); ++i) {
            tapMore();
            QTRY_COMPARE(listRequests(), i + 1);
            QTRY_COMPARE(shown(), std::min(count, 5 * (i + 1)));
        }
        if (pages.size() > 1)
            shoot(QStringLiteral("load-more-end"));
        QCOMPARE(pagesAsked(), pages);
        QVERIFY(!moreRow());
    }

    void aPageOfOtherKindsMovesOn()
    {
        // The middle page holds only kinds the centre does not show; the list goes on to page 3.
        QList<ModelMessage> messages;
        for (int i = 0; i < 5; ++i)
            messages << application("1001", "1002", "/读书笔记");
        // Type 7 messages fill positions 6 to 10, which is exactly page 2, because the first
        // listed is the newest and pages hold 5.
        for (int i = 0; i < 5; ++i)
            messages << ModelMessage{0, "1001", 7, "1002", topicId("1001", "/读书笔记"), QString(), ServiceModel::now(), false};
        messages << notice("1001", QStringLiteral("最后一页"), "/旅行照片");
        setMessages(messages);
        open();
        QCOMPARE(shown(), 5);
        shoot(QStringLiteral("load-more-row"));
        tapMore();
        // One tap leads to two requests: page 2 yields no row, so page 3 is asked without another
        // click. The total is then 5 + 0 + 1 = 6.
        QTRY_COMPARE(pagesAsked(), (QStringList{"1", "2", "3"}));
        QTRY_COMPARE(shown(), 6);
        QVERIFY(!list()->noItemTipsView());
    }

    void onlyOtherKindsOnTheLastPageShowTheEmptyView()
    {
        // The service does return a message here, so the empty view has to follow from the rows
        // that are left after filtering, not from the size of the answer.
        setMessages({ModelMessage{0, "1001", 7, "1002", topicId("1001", "/读书笔记"), QString(), ServiceModel::now(), false}});
        open();
        QCOMPARE(shown(), 0);
        QVERIFY(list()->noItemTipsView());
    }

    void aFailedPageEndsTheWait()
    {
        QList<ModelMessage> messages;
        for (int i = 0; i < 7; ++i)
            messages << application("1001", "1002", "/读书笔记");
        setMessages(messages);
        open();
        // Set after open(), so that page 1 loads normally and the fault meets page 2. The last
        // argument limits it to one request, which lets the second tap succeed.
        fx->server.setFault("/message/getList", {StandInFault::Status500, 0}, 1);
        tapMore();
        QTRY_COMPARE(listRequests(), 2);
        QTRY_VERIFY(!list()->isMoreUpdating());
        // The row has to stay and stop waiting, otherwise the user would have no way to ask again.
        QVERIFY(!moreRow()->isWaiting());
        QCOMPARE(shown(), 5);
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        shoot(QStringLiteral("failed-page"));
        // The same page is asked again.
        tapMore();
        QTRY_COMPARE(shown(), 7);
        // The page number moves on only after a good answer. Had the failure advanced it, the
        // second tap would ask for page 3 and the last 2 of the 7 messages would be skipped.
        QCOMPARE(pagesAsked(), (QStringList{"1", "2", "2"}));
    }

    // A first page that fails (refused, or an answer that does not parse) ends the cover with the failure
    // notice the other lists show, and leaves the load-more row to ask the page again, as after a
    // later page; the screen opened again asks again too.
    void aFailedFirstPageShowsTheFailureNotice_data()
    {
        // The fault kind travels as an int, since a test column needs a type known to the
        // meta-type system; it is cast back where the fault is set.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("shot");
        QTest::newRow("refused") << int(StandInFault::Status500) << "failed";
        QTest::newRow("broken answer") << int(StandInFault::BrokenBody) << "failed-broken";
    }
    void aFailedFirstPageShowsTheFailureNotice()
    {
        QFETCH(int, fault);
        QFETCH(QString, shot);
        setMessages({application("1001", "1002", "/读书笔记"), notice("1001", QStringLiteral("理由"), "/旅行照片")});
        ZorvTimeScale::setFactor(1); // the notice lasts its real 1.5 s
        // Set before open(), unlike in the later-page case, because the request goes out while the
        // screen opens.
        fx->server.setFault("/message/getList", {StandInFault::Kind(fault), 0}, 1);
        open();
        // Exactly one request: the failure does not start a retry by itself.
        QCOMPARE(listRequests(), 1);
        QCOMPARE(shown(), 0);
        QTRY_COMPARE(hint(), QStringLiteral("获取数据失败"));
        QCOMPARE(mHints.last().icon, QString());
        QCOMPARE(mHints.last().seconds, 1.5);
        shoot(shot);
        ZorvTimeScale::setFactor(0.1);

        // Once the toast has gone, the page still says so, not that there are no messages, and the
        // row to ask again is there; it lists the messages and the notice goes.
        QTRY_VERIFY(!hintOnShow());
        auto *notice = qobject_cast<promotedView *>(list()->noItemTipsView());
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->promotedInfo()->text(), QStringLiteral("获取数据失败"));
        QVERIFY(moreRow());
        // The single row is the load-more row, as there are no messages yet.
        QCOMPARE(list()->tableView()->numberOfRows(), 1);
        if (fault == int(StandInFault::Status500))
            shoot(QStringLiteral("failed-later"));
        // A click there reaches the row's button, not the notice.
        ZorvButton *again = moreRow()->moreButton();
        // The notice and the row share the same area, so the test asks which widget really lies at
        // the button's centre. A child of the button is accepted too, since a click on it still
        // belongs to the button.
        QWidget *hit = widgetUnder(again, again->rect().center());
        QVERIFY(hit == again || again->isAncestorOf(hit));
        clickUnder(again, again->rect().center());
        QTRY_COMPARE(shown(), 2);
        QCOMPARE(pagesAsked(), (QStringList{"1", "1"}));
        QVERIFY(!list()->noItemTipsView());

        // Back, and in again: the page is asked again.
        QPointer<MessageCenterController> failed = centre;
        // The old screen is remembered before going back, because open() overwrites centre with a
        // new one. Waiting until it is no longer on top keeps the second opening from starting on
        // the old screen.
        QTest::mouseClick(centre->mTitleView()->mBackBtn(), Qt::LeftButton);
        QTRY_VERIFY(top() != failed);
        open();
        QTRY_COMPARE(shown(), 2);
        QCOMPARE(pagesAsked(), (QStringList{"1", "1", "1"}));
        // One hint for the whole case: neither the successful second request nor the reopened
        // screen adds another.
        QCOMPARE(mHints.shown().size(), 1);
    }

    void rowHeightsFollowTheReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("minHeight");
        QTest::addColumn<int>("maxHeight");
        // Without a reason the height is fixed at 80, so both bounds are equal. The other rows
        // give a range because the height of wrapped text depends on the font.
        QTest::newRow("no reason") << QString() << 80 << 80;
        QTest::newRow("one line") << QStringLiteral("内容与精品主题不符") << 90 << 110;
        // A single character repeated 3000 times offers no spaces, so the text has to wrap between
        // characters to grow downwards.
        QTest::newRow("very long") << QString(3000, QChar(0x5b57)) << 1000 << 1080;
    }
    void rowHeightsFollowTheReason()
    {
        QFETCH(QString, reason);
        QFETCH(int, minHeight);
        QFETCH(int, maxHeight);
        setMessages({notice("1001", reason, "/旅行照片")});
        open();
        QCOMPARE(shown(), 1);
        MessageCell *cell = row(0);
        QVERIFY(cell);
        QVERIFY2(cell->height() >= minHeight && cell->height() <= maxHeight, qPrintable(QString::number(cell->height())));
        // The list's own idea of the row height has to agree with the cell, or rows would overlap
        // or leave gaps.
        QCOMPARE(list()->tableView()->rectForRow(0).height(), cell->height());
        QVERIFY(cell->reasonLabel());
        // The label's geometry is relative to the cell, while the cell's is relative to its
        // parent. Shifting by the cell's position brings both into the same coordinates before the
        // comparison.
        QVERIFY(cell->geometry().contains(cell->reasonLabel()->geometry().translated(cell->pos())));
        QVERIFY(cell->reasonLabel()->geometry().bottom() < cell->height());
        QCOMPARE(cell->mSeeTopicBtn()->isVisible(), true);
        // A notice has nothing to accept, so the button is not created at all; callers must not
        // touch it on such a row.
        QVERIFY(!cell->mAgreeBtn());
        // Though the message comes from 1003, the row speaks of the signed-in user, who owns the
        // topic: the name is the word for "I" and the id is 1001.
        QCOMPARE(cell->mMessageItem()->nickname, QStringLiteral("我"));
        QCOMPARE(cell->mMessageItem()->userID, QStringLiteral("1001"));
        if (reason.size() > 100)
            shoot(QStringLiteral("tall-notice"));
    }

    void rowHeightsStayWithTheirReasonAcrossPages()
    {
        const QStringList reasons{QStringLiteral("短"), QString(400, QChar(0x5b57)), QString(),
                                  QString(120, QChar(0x5b57)), QStringLiteral("短")};
        QList<ModelMessage> messages;
        // Rows 0 to 7 use reasons 0, 1, 2, 3, 4, 0, then an application in place of reason 1, then
        // reason 2. Page 2 starts at row 5, so a height kept by position within a page would be
        // wrong there: row 6 would get the 400-character height of row 1.
        for (int i = 0; i < 8; ++i)
            messages << (i == 6 ? application("1001", "1002", "/读书笔记") : notice("1001", reasons.at(i % 5), "/旅行照片"));
        setMessages(messages);
        open();
        tapMore();
        QTRY_COMPARE(shown(), 8);
        ZorvListView *rows = list()->tableView();
        QSet<int> heights;
        for (int i = 0; i < shown(); ++i) {
            const std::shared_ptr<Message> m = list()->itemList().at(i).as<Message>();
            QVERIFY(m);
            // Heights are asked of the list by index, so rows scrolled out of view are checked
            // too.
            QCOMPARE(rows->rectForRow(i).height(), MessageCell::heightForMessage(*m));
            heights.insert(rows->rectForRow(i).height());
        }
        // The eight rows have five different heights: the short reason, 400 characters, no reason,
        // 120 characters, and the application. A smaller number would mean that two kinds had been
        // given the same height.
        QCOMPARE(heights.size(), 5);
    }

    void sentenceTextsArePlainAndInside_data()
    {
        QTest::addColumn<QString>("nickname");
        // Taken as rich text, this name would appear as a bold x with its tags gone.
        QTest::newRow("markup") << QStringLiteral("<b>x</b>");
        QTest::newRow("300 characters") << QString(300, QChar(0x540d));
    }
    void sentenceTextsArePlainAndInside()
    {
        QFETCH(QString, nickname);
        setNickName("1002", nickname);
        setMessages({application("1001", "1002", "/读书笔记")});
        open();
        MessageCell *cell = row(0);
        QVERIFY(cell);
        const QList<ZorvLabel *> labels = cell->sentenceLabels();
        QCOMPARE(labels.size(), 4);
        QCOMPARE(labels[0]->text(), nickname);
        QCOMPARE(labels[0]->textFormat(), Qt::PlainText);
        // The width is capped while text() still returns the whole name, so a long name is cut
        // only in what is drawn.
        QVERIFY(labels[0]->width() <= 200);
        QCOMPARE(labels[1]->text(), QStringLiteral("申请查看您的"));
        QCOMPARE(labels[2]->text(), QStringLiteral("读书笔记"));
        QCOMPARE(labels[3]->text(), QStringLiteral("主题"));
        // QRect::right() is x + width - 1, hence the + 1 to reach the true edge; 9 is the gap. A
        // label at x 10 with width 50 has right 59, so the next one starts at 69.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(labels[i]->x(), labels[i - 1]->geometry().right() + 1 + 9);
        QVERIFY(labels[3]->geometry().right() < cell->mIgnoreBtn()->x());
        // Puts an ordinary name on the account again, so the marked-up or very long one does not
        // stay behind.
        setNickName("1002", QStringLiteral("小波"));
    }

    void passLetsTheApplicantIn()
    {
        setMessages({application("1001", "1002", "/读书笔记"), notice("1001", QStringLiteral("不符"), "/旅行照片")});
        open();
        QCOMPARE(shown(), 2);
        MessageCell *cell = row(0);
        QCOMPARE(cell->mMessageItem()->msgType, 1);
        QTest::mouseClick(cell->mAgreeBtn(), Qt::LeftButton);
        // Checked without waiting: the row has to lock both buttons within the click itself,
        // before the event loop runs, or a second click could send another request.
        QVERIFY(!cell->mAgreeBtn()->isEnabled());
        QVERIFY(!cell->mIgnoreBtn()->isEnabled());
        QVERIFY(cell->spinner() && cell->spinner()->isAnimating());
        QTRY_COMPARE(shown(), 1);
        QCOMPARE(fx->server.requestsTo("/folder/agree").size(), 1);
        const RecordedRequest agree = fx->server.requestsTo("/folder/agree").first();
        QCOMPARE(agree.query.value("applyUserIds"), QStringLiteral("1002"));
        // The topic is named by owner and node id joined with a colon, since the person who passes
        // the application is identified by the session.
        QCOMPARE(agree.query.value("node"), QStringLiteral("1001:") + fx->nodeId("1001", "/读书笔记"));
        {
            QMutexLocker lock(&fx->model.mutex());
            // The row going away is not enough; the service must have used up the pending
            // application as well.
            QVERIFY(!fx->model.state().applications.contains({"1002", topicId("1001", "/读书笔记")}));
        }
        // Ignoring the last one empties the list, which starts again from page 1.
        QTest::mouseClick(row(0)->mIgnoreBtn(), Qt::LeftButton);
        // The notice has moved up to row 0 by now. Ignoring goes to a different address from
        // passing, and the second list request follows only because no row is left.
        QTRY_COMPARE(fx->server.requestsTo("/message/delete").size(), 1);
        QTRY_COMPARE(listRequests(), 2);
        QCOMPARE(pagesAsked(), (QStringList{"1", "1"}));
        QTRY_VERIFY(list()->noItemTipsView());
        QCOMPARE(shown(), 0);
    }

    void refusalsKeepTheRow_data()
    {
        QTest::addColumn<QString>("refusal");
        // Each case makes the service refuse for another reason while the row on screen stays as
        // it was loaded for the first user.
        QTest::newRow("another's topic") << "topic";
        QTest::newRow("withdrawn application") << "withdrawn";
        QTest::newRow("another's message") << "message";
    }
    void refusalsKeepTheRow()
    {
        QFETCH(QString, refusal);
        setMessages({application("1001", "1002", "/读书笔记")});
        open();
        MessageCell *cell = row(0);
        QVERIFY(cell);
        if (refusal == "topic") {
            // Carol holds the row, but the topic is Alice's.
            signInAs("carol@zorv.test", "carol-1003");
        } else if (refusal == "withdrawn") {
            // The lock ends with this branch. Held any longer, it could block the service while it
            // handles the click below.
            QMutexLocker lock(&fx->model.mutex());
            fx->model.state().applications.remove({"1002", topicId("1001", "/读书笔记")});
        } else {
            signInAs("bob@zorv.test", "bob-1002");
        }
        // Ignoring is refused by who the message belongs to, passing by the topic's owner or the
        // missing application, so the button has to match the case.
        ZorvButton *button = refusal == "message" ? cell->mIgnoreBtn() : cell->mAgreeBtn();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(hint(), QStringLiteral("操作失败,请重试"));
        QCOMPARE(shown(), 1);
        QVERIFY(cell->mAgreeBtn()->isEnabled());
        QVERIFY(cell->mIgnoreBtn()->isEnabled());
        QVERIFY(!cell->spinner());
        // Taken only after the waits are over. The message must still be in the model, otherwise
        // the row kept on screen would stand for nothing.
        QMutexLocker lock(&fx->model.mutex());
        QCOMPARE(fx->model.state().messages.size(), 1);
    }

    void aRowBuiltAgainShowsItsRequestRunning()
    {
        setMessages({application("1001", "1002", "/读书笔记"), notice("1001", QStringLiteral("不符"), "/旅行照片")});
        open();
        // The delay holds the answer back long enough to rebuild the rows while the request is
        // still running.
        fx->server.setFault("/folder/agree", {StandInFault::Delay, 400}, 1);
        QTest::mouseClick(row(0)->mAgreeBtn(), Qt::LeftButton);
        QTRY_COMPARE(fx->server.requestsTo("/folder/agree").size(), 1);
        shoot(QStringLiteral("waiting-row"));
        // Every row is made again.
        list()->tableView()->reloadData();
        // Rows are fetched anew on every poll, since the old cells are replaced. The new cell can
        // show the spinner only if the running request is remembered outside the cell; row 1 must
        // not pick it up.
        QTRY_VERIFY(row(0) && row(0)->spinner());
        QVERIFY(!row(0)->mAgreeBtn()->isEnabled());
        QVERIFY(!row(0)->mIgnoreBtn()->isEnabled());
        QVERIFY(!row(1)->spinner());
        QTRY_COMPARE(shown(), 1);
        // When the delayed answer comes, it has to remove the right message although the clicked
        // cell no longer exists, leaving the notice.
        QCOMPARE(row(0)->mMessageItem()->msgType, 4);
    }

    void closingDuringAPassDropsTheAnswer()
    {
        setMessages({application("1001", "1002", "/读书笔记")});
        open();
        // The answer is delayed so that the screen can be destroyed between the request's arrival
        // and its reply.
        fx->server.setFault("/folder/agree", {StandInFault::Delay, 200}, 1);
        QTest::mouseClick(row(0)->mAgreeBtn(), Qt::LeftButton);
        QTRY_COMPARE(fx->server.requestsTo("/folder/agree").size(), 1);
        QVERIFY(ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false));
        // Qt deletes objects passed to deleteLater() only when this event is delivered, so it is
        // flushed here instead of waiting for the loop to come round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!centre);
        // The answer arrives after the screen went; the next request shows the client still works.
        QVERIFY(quietFor(3)); // its answer has come within 3 s of scaled time
        QMutexLocker lock(&fx->model.mutex());
        QCOMPARE(fx->model.state().messages.size(), 1);
        // The pass itself still took effect: the application of type 1 is gone and the one message
        // left is of type 2, the acceptance. Closing the screen drops the answer, not the action.
        QCOMPARE(fx->model.state().messages.first().type, 2);
    }

    void seeTopicOpensTheTopicRoom()
    {
        // The reverse direction: Bob receives the acceptance from Alice, so the topic belongs to
        // the sender, not to the reader. The sign-in has to come before open(), which asks for the
        // signed-in user's messages.
        setMessages({ModelMessage{0, "1002", 2, "1001", topicId("1001", "/读书笔记"), QString(), ServiceModel::now(), false}});
        signInAs("bob@zorv.test", "bob-1002");
        open();
        MessageCell *cell = row(0);
        QVERIFY(cell);
        QCOMPARE(cell->sentenceLabels()[1]->text(), QStringLiteral("已接受我对"));
        QCOMPARE(cell->sentenceLabels()[3]->text(), QStringLiteral("的申请访问"));
        QTest::mouseClick(cell->mSeeTopicBtn(), Qt::LeftButton);
        auto *room = qobject_cast<UserThemeRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        // The room gets the owner's id, not Bob's, and the path below is the topic's without its
        // leading slash.
        QCOMPARE(room->mFolderUserId, QStringLiteral("1001"));
        QCOMPARE(room->mFolderNodeId, fx->nodeId("1001", "/读书笔记"));
        QCOMPARE(room->mCurRemotePath, QStringLiteral("读书笔记"));
    }

    void theStartPageOpensTheCentre()
    {
        // This local name hides the open() helper on purpose of the lookup alone: the screen is
        // created but not shown, so no list is requested through the helper.
        const StartPageEntries::Opener open = StartPageEntries::opener(StartPageEntries::Entry::MessageCenterController);
        QVERIFY(open);
        // The screen is not handed to the navigation, so the test owns it and deletes it at the
        // end of the case.
        std::unique_ptr<ZorvViewController> screen(open(StartPageEntries::Arguments{}));
        QVERIFY(qobject_cast<MessageCenterController *>(screen.get()));
    }

    void aPortraitOfAnotherUserChangesNothing()
    {
        setMessages({application("1001", "1002", "/读书笔记")});
        open();
        MessageCell *cell = row(0);
        // The row shows user 1002, while the notification names 1003; the picture's path must be
        // the same before and after.
        const QString before = cell->mUserLogoImage()->localPath();
        ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"),
                                                                 QStringLiteral("1003"));
        QCOMPARE(cell->mUserLogoImage()->localPath(), before);
    }
};

QTEST_MAIN(TestMessageCenter)
#include "tst_messagecenter.moc"
