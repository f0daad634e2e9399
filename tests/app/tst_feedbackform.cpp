/*
 * Tests the feedback form from the outside, with clicks, keys and input method text, against a
 * test server that records the requests it gets. The server is set up once for the run, while each
 * test gets a newly launched app and a new hint recorder and reaches the form through openForm().
 * The tests then compare the widgets, the recorded requests and the recorded hints with what is
 * expected. An answer is steered through mAnswerCode or a fault, and either has to be set before
 * the form sends. The keyboard tests post the keyboard's notifications themselves.
 */
#include "FeedBackView.h"
#include "FeedZorv.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "MoreController.h"
#include "ScreenShot.h"
#include "ServiceFixture.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvKeyboard.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvNavigationController.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// Clicks the centre of the widget, so in a text field that already holds text the cursor may land
// in the middle of it.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Delivers finished text the way an input method does, for characters such as 标 that keyClicks()
// cannot type. sendEvent() is synchronous, so the widget has handled the text when this returns.
void commit(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

// Makes a text of n UTF-16 code units. The form's limits count these units, not visible
// characters, so 😀 takes up two.
QString units(int n, QChar c = QLatin1Char('a'))
{
    return QString(n, c);
}

} // namespace

class tst_FeedBackForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest runs init() and cleanup() around every data row too, so each of the 12 rows of
    // fieldLimits() starts with its own app.
    void init();
    void cleanup();

    void layout();
    void fieldLimits_data();
    void fieldLimits();
    void sendButtonFollowsTheTitle();
    void returnKeys();
    void placeholder();
    void emptyTitleIsNotSent();
    void sendAndAnswer_data();
    void sendAndAnswer();
    void longContentIsCutAtACodePoint();
    void paneGoneBeforeTheAnswer();
    void keyboardShortensTheForm();
    void keyboardBackWithinTheDelay();

private:
    FeedBackView *openForm();
    // Refers to the recorder's own list, so a later call sees hints that were added in between.
    const QList<HintRecorder::Shown> &hints() const { return mHints->shown(); }

    // The service lasts for the whole run; the delegate and the recorder below are replaced for
    // each test.
    std::unique_ptr<ServiceFixture> mService;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
    std::unique_ptr<HintRecorder> mHints;
    // A QPointer, because this class does not own the controller: it turns null when the
    // controller is destroyed.
    QPointer<MoreController> mMore;
    // The "rtn" value of the server's next answers; 0 is success, and init() sets it back to that.
    int mAnswerCode = 0;
};

void tst_FeedBackForm::initTestCase()
{
    mService = std::make_unique<ServiceFixture>();
    ZorvTimeScale::setFactor(0.02);
    ZorvReachability::setSimulatedStatus(1);
    // The lambda reads mAnswerCode when a request arrives, not when the route is registered. That
    // is why a test can choose its code long after this set-up.
    mService->server.route(QStringLiteral("/feedback/add"), [this](const RecordedRequest &) {
        return StandInReply::json(QVariantMap{{"rtn", mAnswerCode}});
    });
}

void tst_FeedBackForm::init()
{
    mAnswerCode = 0;
    // Faults and recorded requests live in the shared server, so they are dropped here. Otherwise
    // a fault from one row would hit the next, and checks for exactly one request would count old
    // ones.
    mService->server.clearFaults();
    mService->server.clearRequests();
    // The recorder exists before the app is launched, so hints shown during the launch go to it as
    // well; openForm() discards those.
    mHints = std::make_unique<HintRecorder>();
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
    mDelegate->window()->activateWindow();
    // The focus checks in the tests need an active window, since hasFocus() is false for widgets
    // of an inactive one.
    QVERIFY(QTest::qWaitForWindowActive(mDelegate->window()));
}

void tst_FeedBackForm::cleanup()
{
    mDelegate.reset();
    mHints.reset();
    ZorvApplication::reset();
    // Objects released with deleteLater() would otherwise wait for an event loop and could still
    // be alive when the next test launches its app.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the form the way a user does, through its row in the table of the "more" page. The
// transition is finished first, so the click meets a settled page. The result is null if the row
// opened some other pane, which layout() checks.
FeedBackView *tst_FeedBackForm::openForm()
{
    auto *more = new MoreController;
    ZorvUIManager::showViewControllerWithNavigationController(more, false);
    mDelegate->navController()->finishTransition();
    mMore = more;
    click(more->moreTable()->cellForRow(2)); // signed out: row 2 is the feedback form
    mHints->clear(); // only what the form shows counts
    return qobject_cast<FeedBackView *>(more->currentPane());
}

void tst_FeedBackForm::layout()
{
    FeedBackView *form = openForm();
    QVERIFY(form);
    QCOMPARE(form->sendButton()->geometry(), QRect(542, 13, 110, 33));
    QVERIFY(!form->sendButton()->isEnabled());
    QVERIFY(form->sendButton()->drawsDimmed());
    QCOMPARE(form->feedBackTable()->geometry(), QRect(0, 46, 693, 605));
    // The frame the table returns to when the keyboard goes; with no keyboard it equals the
    // current geometry.
    QCOMPARE(form->tableViewOriginalFrame(), QRect(0, 46, 693, 605));
    QCOMPARE(form->titleField()->geometry(), QRect(90, 10, 520, 20));
    QCOMPARE(form->feedBackView()->geometry(), QRect(90, 5, 500, 138));
    QCOMPARE(form->contactField()->geometry(), QRect(90, 10, 520, 20));
    QCOMPARE(form->titleField()->placeholderText(), QStringLiteral("请输入标题(256个字以内)"));
    QCOMPARE(form->contactField()->placeholderText(), QStringLiteral("请输入手机或邮箱(30个字以内)"));
    QCOMPARE(form->feedBackView()->text(), QStringLiteral("请在此输入你想说的内容(512个字以内)"));
    QVERIFY(form->titleField()->text().isEmpty());
    QVERIFY(form->contactField()->text().isEmpty());
    // Every input lies inside its row's box.
    for (QWidget *input : {static_cast<QWidget *>(form->titleField()), static_cast<QWidget *>(form->feedBackView()),
                           static_cast<QWidget *>(form->contactField())})
        QVERIFY(input->parentWidget()->rect().contains(input->geometry()));
    // Comparing the difference leaves out whatever height the two rows have in common: the content
    // row has to be 115 taller than the title row.
    QCOMPARE(form->feedBackTable()->rectForRow(1).height() - form->feedBackTable()->rectForRow(0).height(), 158 - 43);
    // Each row's title ends well before its field's first character (the placeholder's).
    const auto captionEnd = [&](const char *name) {
        // Measures the text itself rather than the label's width, as a label can be wider than the
        // words in it.
        auto *caption = form->findChild<ZorvLabel *>(QString::fromLatin1(name));
        return caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    };
    for (auto [caption, field] : {std::pair{"titleCaption", form->titleField()}, {"contactCaption", form->contactField()}}) {
        // In an empty field the cursor rectangle marks where the first character will go,
        // including the field's inner margin, which x() alone would miss.
        const int textStart = field->x() + field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(captionEnd(caption) + 8 <= textStart,
                 qPrintable(QStringLiteral("%1 ends at %2, its field's text starts at %3")
                                .arg(caption).arg(captionEnd(caption)).arg(textStart)));
    }
    saveScreen(mDelegate->window(), QStringLiteral("more-feedback-empty.png"));
}

// Each row puts "before" in the field, adds "change" by typing, pasting or input method, and
// expects "after". A change that would pass the limit is refused as a whole, not shortened: 250
// units plus a paste of 7 makes 257, so the field stays at 250 instead of filling up to 256.
void tst_FeedBackForm::fieldLimits_data()
{
    QTest::addColumn<bool>("title");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("after");
    const QString t255 = units(255), t256 = units(256), t250 = units(250);
    QTest::newRow("title typed to 256") << true << t255 << "type" << "b" << t255 + "b";
    QTest::newRow("title typed to 257") << true << t256 << "type" << "b" << t256;
    QTest::newRow("title pasted to 256") << true << t250 << "paste" << "bcdefg" << t250 + "bcdefg";
    QTest::newRow("title pasted to 257 refused whole") << true << t250 << "paste" << "bcdefgh" << t250;
    QTest::newRow("title input method to 257") << true << t255 << "commit" << "标题" << t255;
    QTest::newRow("title input method to 256") << true << t255 << "commit" << "标" << t255 + "标";
    // The emoji is one character but two units: 255 + 2 = 257 is refused, while 254 + 2 = 256 in
    // the next row just fits. Counting characters would accept both.
    QTest::newRow("title surrogate pair over the limit") << true << t255 << "commit" << "😀" << t255;
    QTest::newRow("title surrogate pair at the limit") << true << units(254) << "commit" << "😀" << units(254) + "😀";
    QTest::newRow("contact typed to 30") << false << units(29) << "type" << "1" << units(29) + "1";
    QTest::newRow("contact typed to 31") << false << units(30) << "type" << "1" << units(30);
    QTest::newRow("contact pasted 31 into empty") << false << QString() << "paste" << units(31, '7') << QString();
    QTest::newRow("contact pasted 30 into empty") << false << QString() << "paste" << units(30, '7') << units(30, '7');
}

void tst_FeedBackForm::fieldLimits()
{
    QFETCH(bool, title);
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(QString, change);
    QFETCH(QString, after);
    FeedBackView *form = openForm();
    ZorvTextInput *field = title ? form->titleField() : form->contactField();
    field->setText(before);
    click(field);
    QVERIFY(field->hasFocus());
    // Moves the cursor behind the existing text. After the click it may stand in the middle, and
    // the change would then be inserted there instead of at the end.
    field->end(false);
    if (how == QLatin1String("type")) {
        QTest::keyClicks(field, change);
    } else if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(change);
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        commit(field, change);
    }
    QCOMPARE(field->text(), after);
}

void tst_FeedBackForm::sendButtonFollowsTheTitle()
{
    FeedBackView *form = openForm();
    click(form->titleField());
    QTest::keyClicks(form->titleField(), "x");
    QVERIFY(form->sendButton()->isEnabled());
    QTest::keyClick(form->titleField(), Qt::Key_Backspace);
    QVERIFY(!form->sendButton()->isEnabled());
    // Input method text reaches the field without key presses, so the button has to follow the
    // text itself and not only the keys.
    commit(form->titleField(), QStringLiteral("建议"));
    QVERIFY(form->sendButton()->isEnabled());
    // Typing in the other inputs keeps the state of the title.
    click(form->contactField());
    // The title is still 建议 here; the contact text must neither enable nor disable the button.
    QTest::keyClicks(form->contactField(), "a@b.c");
    QVERIFY(form->sendButton()->isEnabled());
}

// Return in the title moves on to the content, while Return in the contact field, the last input,
// just ends editing.
void tst_FeedBackForm::returnKeys()
{
    FeedBackView *form = openForm();
    click(form->titleField());
    QTest::keyClicks(form->titleField(), "t");
    QTest::keyClick(form->titleField(), Qt::Key_Return);
    QVERIFY(form->feedBackView()->hasFocus());
    click(form->contactField());
    QVERIFY(form->contactField()->hasFocus());
    QTest::keyClick(form->contactField(), Qt::Key_Return);
    QVERIFY(!form->contactField()->hasFocus());
    // A tap on the form's background ends editing.
    click(form->titleField());
    QVERIFY(form->titleField()->hasFocus());
    // The point (100, 20) lies above the table, which starts at y = 46, and left of the send
    // button, which starts at x = 542, so no input or button is there.
    QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QVERIFY(!form->titleField()->hasFocus());
}

void tst_FeedBackForm::placeholder()
{
    FeedBackView *form = openForm();
    ZorvTextView *content = form->feedBackView();
    QVERIFY(form->showsPlaceholder());
    // The placeholder is the text view's real text, so text() returns it. contentText() is what
    // tells it apart from something the user wrote, and gives an empty string here.
    QCOMPARE(form->contentText(), QString());
    // The click goes to the viewport, the keys to the view itself. Gaining focus removes the
    // placeholder and switches to the colour of written text.
    click(content->viewport());
    QVERIFY(content->hasFocus());
    QCOMPARE(content->text(), QString());
    QCOMPARE(content->palette().color(QPalette::Text), QColor(68, 68, 68));
    QTest::keyClicks(content, "hello");
    QCOMPARE(form->contentText(), QStringLiteral("hello"));
    click(form->titleField());
    QCOMPARE(content->text(), QStringLiteral("hello"));
    // Emptied again: the placeholder comes back when editing ends.
    click(content->viewport());
    content->selectAll();
    QTest::keyClick(content, Qt::Key_Backspace);
    click(form->titleField());
    QVERIFY(form->showsPlaceholder());
    QCOMPARE(content->text(), QStringLiteral("请在此输入你想说的内容(512个字以内)"));
    QVERIFY(content->palette().color(QPalette::Text) != QColor(68, 68, 68));
}

void tst_FeedBackForm::emptyTitleIsNotSent()
{
    FeedBackView *form = openForm();
    // Calls the slot directly, because the button is disabled while the title is empty and a click
    // on it would do nothing.
    form->onSendFeed();
    QCOMPARE(hints().size(), 1);
    QCOMPARE(hints().first().text, QStringLiteral("请检查输入是否合法"));
    QVERIFY(!form->activityView());
    QCOMPARE(mService->server.requestsTo(QStringLiteral("/feedback/add")).size(), 0);
}

// Only rtn 0 without a fault counts as success. The two fault rows keep code 0, so their failure
// can come from the fault alone, and all three failures end in the same hint.
void tst_FeedBackForm::sendAndAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("typeContent");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("icon");
    QTest::newRow("success, content untouched") << 0 << int(StandInFault::None) << false << "发送成功" << "hint_icon_right";
    QTest::newRow("success with content") << 0 << int(StandInFault::None) << true << "发送成功" << "hint_icon_right";
    QTest::newRow("service code") << 13 << int(StandInFault::None) << true << "发送失败" << "hint_icon_wrong";
    QTest::newRow("status 500") << 0 << int(StandInFault::Status500) << true << "发送失败" << "hint_icon_wrong";
    QTest::newRow("time-out") << 0 << int(StandInFault::NoAnswer) << true << "发送失败" << "hint_icon_wrong";
}

void tst_FeedBackForm::sendAndAnswer()
{
    QFETCH(int, code);
    QFETCH(int, fault);
    QFETCH(bool, typeContent);
    QFETCH(QString, hint);
    QFETCH(QString, icon);
    // The code and the fault are in place before the form is opened, well ahead of the request
    // they are meant for.
    mAnswerCode = code;
    if (fault != StandInFault::None) {
        StandInFault f;
        f.kind = StandInFault::Kind(fault);
        mService->server.setFault(QStringLiteral("/feedback/add"), f);
    }
    FeedBackView *form = openForm();
    click(form->titleField());
    commit(form->titleField(), QStringLiteral("标题一"));
    if (typeContent) {
        click(form->feedBackView()->viewport());
        // The ampersand and the spaces have a meaning in a query string, so the comparison with t2
        // further down fails if they are not encoded.
        commit(form->feedBackView(), QStringLiteral("内容 & 更多"));
    }
    click(form->contactField());
    QTest::keyClicks(form->contactField(), "13800000000");
    click(form->sendButton());
    // These checks run straight after the click, before the event loop can deliver the answer: the
    // activity view covers the whole form, the button is off and no input keeps the focus.
    QVERIFY(form->activityView());
    QCOMPARE(form->activityView()->geometry(), form->rect());
    QVERIFY(!form->sendButton()->isEnabled());
    QVERIFY(!form->titleField()->hasFocus() && !form->feedBackView()->hasFocus() && !form->contactField()->hasFocus());
    // Just one row meets this condition, so no other row overwrites the picture. It has to be
    // taken before the wait, as the activity view is gone afterwards.
    if (code == 0 && fault == StandInFault::None && typeContent)
        saveScreen(mDelegate->window(), QStringLiteral("more-feedback-sending.png"));
    // The disappearing activity view marks the end of the exchange. The wait is long because the
    // time-out row ends only when the request gives up.
    QTRY_VERIFY_WITH_TIMEOUT(!form->activityView(), 10000);
    const QList<RecordedRequest> sent = mService->server.requestsTo(QStringLiteral("/feedback/add"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().query.value(QStringLiteral("t1")), QStringLiteral("标题一"));
    // Untouched content is sent as an empty t2; the placeholder text must not leak into the
    // request.
    QCOMPARE(sent.first().query.value(QStringLiteral("t2")), typeContent ? QStringLiteral("内容 & 更多") : QString());
    QCOMPARE(sent.first().query.value(QStringLiteral("f3")), QStringLiteral("13800000000"));
    // The inputs are emptied after a failure as well as after a success, so these checks hold for
    // every row.
    QVERIFY(form->titleField()->text().isEmpty());
    QVERIFY(form->contactField()->text().isEmpty());
    QCOMPARE(form->contentText(), QString());
    QVERIFY(!form->sendButton()->isEnabled());
    QCOMPARE(hints().size(), 1);
    QCOMPARE(hints().first().text, hint);
    QCOMPARE(hints().first().icon, icon);
}

void tst_FeedBackForm::longContentIsCutAtACodePoint()
{
    FeedBackView *form = openForm();
    click(form->titleField());
    QTest::keyClicks(form->titleField(), "t");
    click(form->feedBackView()->viewport());
    // 600 units with a surrogate pair across the 512th unit.
    const QString content = units(511) + QStringLiteral("😀") + units(87);
    QCOMPARE(content.size(), 600);
    commit(form->feedBackView(), content);
    // The content view takes all 600 units; the limit of 512 is applied when the form is sent.
    QCOMPARE(form->contentText(), content);
    click(form->sendButton());
    QTRY_VERIFY(!form->activityView());
    const QList<RecordedRequest> sent = mService->server.requestsTo(QStringLiteral("/feedback/add"));
    QCOMPARE(sent.size(), 1);
    // A plain cut at 512 would keep the first half of the emoji, which takes up units 512 and 513.
    // The cut therefore moves back to 511, in front of the pair.
    QCOMPARE(sent.first().query.value(QStringLiteral("t2")), units(511));
}

// An answer that arrives after its form has gone must not show a hint. Hints are the visible trace
// checked here, since the form can no longer be asked.
void tst_FeedBackForm::paneGoneBeforeTheAnswer()
{
    FeedBackView *form = openForm();
    click(form->titleField());
    QTest::keyClicks(form->titleField(), "t");
    click(form->sendButton());
    click(mMore->moreTable()->cellForRow(3)); // another pane: the form goes before the answer
    // A second request after the first, as a barrier: once it has answered, so has the first.
    struct Barrier : FeedBackListener {
        int answers = 0;
        void feedBackSuggestionRet(qint32, void *) override { ++answers; }
    } barrier;
    // Makes sure the first request has reached the server before the second is made, otherwise
    // their order would be open.
    QTRY_COMPARE(mService->server.requestsTo(QStringLiteral("/feedback/add")).size(), 1);
    // The answer to this request goes to the barrier object instead of a form, so it adds no hint
    // of its own.
    QCOMPARE(FeedZorv::instance()->feedBackSuggestion(QStringLiteral("b"), QString(), QString(), nullptr, &barrier), 0);
    QTRY_COMPARE(barrier.answers, 1);
    QVERIFY(hints().isEmpty());
}

void tst_FeedBackForm::keyboardShortensTheForm()
{
    FeedBackView *form = openForm();
    ZorvListView *table = form->feedBackTable();
    click(form->contactField());
    QVERIFY(form->contactField()->hasFocus());
    // The keyboard takes up the lower part of a screen 768 high: its top is at 416 and its bottom
    // at 768.
    const QRect keyboard(0, 768 - 352, 1024, 352);
    ZorvKeyboard::post(ZorvKeyboard::WillShow, keyboard);
    // WillShow only records the height and the state; the table keeps its size until DidShow.
    QCOMPARE(form->keyBoardHeight(), 352);
    QVERIFY(form->isKeyBoardAppear());
    QCOMPARE(table->geometry(), QRect(0, 46, 693, 605));
    ZorvKeyboard::post(ZorvKeyboard::DidShow, keyboard);
    // The table loses 352 - 22 = 330 of its height and ends up 275 high, with its top edge
    // unmoved.
    QCOMPARE(table->geometry(), QRect(0, 46, 693, 605 - (352 - 22)));
    // The field being edited is scrolled into view.
    auto fieldVisible = [&](QWidget *field) {
        // Maps the field into the table's coordinates; it counts as visible only if the table's
        // rectangle holds all of it.
        const QRect r(field->mapTo(table, QPoint(0, 0)), field->size());
        return table->rect().contains(r);
    };
    QTRY_VERIFY(fieldVisible(form->contactField()));
    // Proves that the table really scrolled and the field was not simply in view already.
    QVERIFY(table->contentOffset().y() > 0);
    // A field begun while the keyboard is up is scrolled into view too.
    click(form->titleField());
    QTRY_VERIFY(fieldVisible(form->titleField()));
    saveScreen(mDelegate->window(), QStringLiteral("more-feedback-keyboard.png"));
    ZorvKeyboard::post(ZorvKeyboard::WillHide, keyboard);
    QVERIFY(!form->isKeyBoardAppear());
    // The keyboard state changes at once with WillHide, but the table grows back only after a
    // delay, hence the wait.
    QTRY_COMPARE(table->geometry(), QRect(0, 46, 693, 605));
}

// Hiding is delayed, so a keyboard that returns in the meantime must keep the table short: 605 -
// 330 = 275. The timer has to look at the state when it fires, not when it was started.
void tst_FeedBackForm::keyboardBackWithinTheDelay()
{
    FeedBackView *form = openForm();
    ZorvListView *table = form->feedBackTable();
    const QRect keyboard(0, 768 - 352, 1024, 352);
    const QRect shortened(0, 46, 693, 605 - 330);
    ZorvKeyboard::post(ZorvKeyboard::WillShow, keyboard);
    ZorvKeyboard::post(ZorvKeyboard::DidShow, keyboard);
    QCOMPARE(table->geometry(), shortened);
    ZorvKeyboard::post(ZorvKeyboard::WillHide, keyboard);
    ZorvKeyboard::post(ZorvKeyboard::WillShow, keyboard);
    // The hide's timer fires and finds the keyboard back: the form stays short. A barrier timer
    // queued after it shows that it has run.
    bool barrier = false;
    // Uses the same scaled delay as the form. With the form as context object, the lambda is not
    // called once the form is destroyed.
    QTimer::singleShot(ZorvTimeScale::scaledMs(FeedBackView::kKeyboardHideDelaySeconds), form, [&] { barrier = true; });
    QTRY_VERIFY(barrier);
    QCOMPARE(table->geometry(), shortened);
}

// The Q_OBJECT class is declared in a .cpp, so the moc output has to be included below it.
QTEST_MAIN(tst_FeedBackForm)
#include "tst_feedbackform.moc"
