// The topic dialog, its access-type row, category popover and keyboard handling, against the
// stand-in's model with real clicks and keys.
#include "DismissalsDone.h"
#include "CreateOrModifyTopicController.h"
#include "FingerSlide.h"
#include "Folder.h"
#include "FolderProp.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "ModelFixture.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "TopicSelectCategoryController.h"
#include "TopicTypeView.h"
#include "User.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvFormat.h"
#include "ZorvButton.h"
#include "ZorvImage.h"
#include "ZorvKeyboard.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvModalViewManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPopover.h"
#include "ZorvReachability.h"
#include "ZorvScrollView.h"
#include "ZorvTextField.h"
#include "ZorvTextInput.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvViewController.h"
#include "zorv_ipadAppDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

namespace {
// Records what the dialog tells its opener.
class Opener : public QObject, public CreateOrModifyTopicControllerDelegate
{
public:
    // Kept in arrival order and emptied by init(), so a test can compare the whole list and
    // thereby also prove that no other callback came. A bool goes through arg() as 1 or 0: a
    // successful edit is "modify:1".
    QStringList calls;
    // The values of the latest onModifyTopicDone(). They are stored for a failed edit as well, and
    // modifyAnswersByCode() reads them in both cases.
    QVariantMap newInfo;
    void onCreateOrModifyTopicWillAppear(CreateOrModifyTopicController *, bool) override { calls << "willAppear"; }
    void onCreateOrModifyTopicWillDisappear(CreateOrModifyTopicController *, bool) override { calls << "willDisappear"; }
    // The message becomes the third part of the entry and may hold a colon itself, so tests
    // compare just the first two parts, as in "create:0".
    void onCreateTopicDone(CreateOrModifyTopicController *, bool success, const QVariant &msg) override
    {
        calls << QStringLiteral("create:%1:%2").arg(success).arg(zdescription(msg));
    }
    void onModifyTopicDone(CreateOrModifyTopicController *, bool success, const QVariant &,
                           const QVariantMap &info) override
    {
        // The message is left out here, so the entry is one of two fixed strings that tests can
        // count or compare exactly.
        calls << QStringLiteral("modify:%1").arg(success);
        newInfo = info;
    }
    void onDeleteTopicDone(CreateOrModifyTopicController *, bool success, const QVariant &) override
    {
        calls << QStringLiteral("delete:%1").arg(success);
    }
};
} // namespace

// The fixture and its model live through the whole run, while the app, the host and the sign-in
// are made afresh by init() for each test. Changes to the model therefore carry over, and the
// order of the tests matters: the "name clash" row of the create test needs the topic 旅行照片, which
// modifyAnswersByCode() renames further down.
class tst_TopicDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Built by init() and torn down by cleanup(), so it exists just while a test function runs.
    std::unique_ptr<zorv_ipadAppDelegate> app;
    QPointer<ZorvViewController> host;
    // Turns null when the dialog is destroyed, which is how tests see that it has closed. The raw
    // pointer that show() returns dangles from that moment, so code after QTRY_VERIFY(!dialog)
    // must not touch it.
    QPointer<CreateOrModifyTopicController> dialog;
    // Outlives the dialogs it is the delegate of. A test that shows several dialogs in turn gets
    // their callbacks in one list.
    Opener opener;
    HintRecorder mHints;
    // Short animations; hints are read from the recorder, whether or not they have faded.
    static constexpr double kTimeScale = 0.2;

    // The user ID comes from the server's answer, so the session has to exist first. The same ID
    // then goes to both places that hold the current user; setting one alone would leave them
    // disagreeing.
    void signInAs(const QString &account, const QString &password)
    {
        const ModelFixture::Session s = fx->signIn(account, password);
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(user);
        QMUserCenterManager::setUserIDString(s.userId);
    }
    // The node ID is looked up in the model by owner and path, so the topic has to exist there
    // under this name. Status and follow status are whatever the caller passes and need not match
    // the model: layouts() shows one and the same topic with seven different statuses.
    std::shared_ptr<Folder> topicRecord(const QString &owner, const QString &name, int status, int follow)
    {
        auto t = std::make_shared<Folder>();
        t->mUserId = owner;
        t->mNodeId = fx->nodeId(owner, "/" + name);
        t->mName = name;
        t->mDirStatus = status;
        t->mFollowStatus = follow;
        return t;
    }
    // Question and answer are filled in for every category and status. That lets layouts() check
    // that the two fields depend on the topic's status and not on the record having values for
    // them.
    std::shared_ptr<FolderProp> propRecord(int category, const QString &desc)
    {
        auto p = std::make_shared<FolderProp>();
        p->mCategoryId = category;
        p->mDesc = desc;
        p->question = QStringLiteral("一加一等于几？");
        p->answer = QStringLiteral("二");
        return p;
    }
    // The delegate is set before the dialog is shown, because "willAppear" is already expected in
    // the list when this returns. The tracked pointer is replaced too, so helpers such as
    // pickCategory() act on the dialog shown last.
    CreateOrModifyTopicController *show(CreateOrModifyTopicController *d)
    {
        dialog = d;
        d->setDelegate(&opener);
        ZorvUIManager::showModelViewControllerInTopView(d, false);
        return d;
    }
    // The toasts shown since the last clearHints(), faded or not, as "text|seconds". A toast cuts a
    // long text to its two lines: such a text is given whole when its cut matches `expected`.
    QStringList hints(const QString &expected = QString()) const
    {
        QStringList out;
        // Line breaks go first, so a wrapped toast compares like plain text. With `expected`
        // "abcdef" a toast "abc…" loses its last character, "abc" matches the start, and the whole
        // text is reported. If it does not match, the cut text stays and the caller's comparison
        // shows it. Seconds print in short form: 1.5 as "1.5", 1.0 as "1".
        for (const HintRecorder::Shown &h : mHints.shown()) {
            QString text = QString(h.text).remove(u'\n');
            if (text.endsWith(QChar(0x2026)) && !expected.isEmpty() && expected.startsWith(text.chopped(1)))
                text = expected;
            out << text + u'|' + QString::number(h.seconds);
        }
        return out;
    }
    void clearHints()
    {
        for (HintView *h : host->view()->window()->findChildren<HintView *>())
            delete h;
        mHints.clear();
    }
    QList<RecordedRequest> requests(const QString &path) { return fx->server.requestsTo(path); }
    // ASCII through key presses, other text as an input method's commit.
    static void keys(QWidget *field, const QString &text)
    {
        // One character outside ASCII sends the entire text down the input-method route, so mixed
        // text is not split. An empty text counts as ASCII and sends no key.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(field, text);
            return;
        }
        // The commit arrives as one insertion, where key presses arrive character by character.
        // sendEvent() delivers it before returning, so the caller can check the field at once.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    }
    void typeInto(ZorvTextInput *field, const QString &text)
    {
        field->setFocus();
        keys(field, text);
    }
    // Replaces the system clipboard's content. The field receives the text as a single insertion,
    // which the length tests need: a text that is too long has to be judged as a whole.
    void pasteInto(ZorvTextInput *field, const QString &text)
    {
        field->setFocus();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
    }
    // The row counts from 0 and is not the category's ID: with the list made in initTestCase(),
    // row 0 is ID 1 and row 1 is ID 3. The popover stays open after the pick, so a test that goes
    // on to tap the form calls closePopover() first.
    void pickCategory(int row)
    {
        QTest::mouseClick(dialog->selectCategoryButton, Qt::LeftButton);
        // A failed check in a helper returns from the helper alone. The test function goes on,
        // though it is already marked as failed.
        QVERIFY(dialog->popOver);
        auto *picker = qobject_cast<TopicSelectCategoryController *>(dialog->popOver->contentViewController());
        QVERIFY(picker);
        // The categories come from the server, so neither the list nor its cells need exist right
        // after the tap. Both are waited for in turn, since asking for a cell needs the list.
        QTRY_VERIFY(picker->categoryPicker());
        QTRY_VERIFY(picker->categoryPicker()->cellForRow(row));
        QTest::mouseClick(picker->categoryPicker()->cellForRow(row), Qt::LeftButton);
    }
    void closePopover()
    {
        // The tap lands near the bottom right corner of the 1024 by 768 screen, well clear of the
        // dialog, whose panel ends at x 810. With no dialog or no popover there is no tap, so
        // cleanup() can call this after any test.
        if (dialog && dialog->popOver)
            QTest::mouseClick(dialog->popOver->layer(), Qt::LeftButton, {}, QPoint(1000, 740));
        // It fades out: the next tap comes after.
        QVERIFY(dismissalsDone());
    }

private slots:
    void initTestCase()
    {
        // Made once for the run. Every test function signs in against it and sees the model as
        // earlier tests left it.
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        {
            // The model has its own mutex, which must be held while its state is changed or read.
            // The inner block releases it again before the rest of the setup.
            QMutexLocker lock(&fx->model.mutex());
            // The IDs skip numbers, so a row index mistaken for an ID would show: the second row
            // has index 1 and ID 3.
            fx->model.state().topicCategories << QVariantMap{{"id", 1}, {"name", "摄影"}}
                                              << QVariantMap{{"id", 3}, {"name", "旅行"}}
                                              << QVariantMap{{"id", 5}, {"name", "读书"}};
        }
        // Durations run at a fifth of their length: 0.1 s becomes 20 ms.
        ZorvTimeScale::setFactor(kTimeScale);
        ZorvReachability::setSimulatedStatus(1);
    }
    // The app is launched before the sign-in, and the host is shown last, when there is a user.
    // The opener's and the recorder's lists are emptied first, so what a test reads there comes
    // from its own run.
    void init()
    {
        opener.calls.clear();
        opener.newInfo.clear();
        mHints.clear();
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        signInAs("alice@zorv.test", "alice-1001");
        host = new ZorvViewController;
        // Every fixed position in the tests rests on this size: the panel's left edge at 212, the
        // keyboard's top at 768 - 352, the tap that closes the popover.
        host->view()->setGeometry(0, 0, 1024, 768);
        ZorvUIManager::showViewControllerWithNavigationController(host, false);
        // Comes after launch and sign-in, so their requests are dropped and a test may claim that
        // nothing was sent to a path. Clearing the faults keeps one that a failed test did not use
        // up from hitting the next.
        fx->server.clearRequests();
        fx->server.clearFaults();
    }
    // Goes from the top down: alerts, popover, dialog, then the app. It also runs after a failed
    // check, so it has to cope with whatever is still open.
    void cleanup()
    {
        // Button 0 is the cancel button of the delete confirmation, so closing a leftover alert
        // this way does not start a delete.
        for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(0);
        closePopover();
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        // The user is removed after the app is gone, so nothing that runs during the app's
        // teardown finds itself without one.
        app.reset();
        QFSystem::setUser(nullptr);
        // Objects handed to deleteLater() would otherwise wait for an event loop. Destroying them
        // here keeps a closed dialog from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void layouts_data()
    {
        // In each row the panel is 60 higher than the inner area, which is the title band: 349 is
        // 289 + 60. A change to one of the two numbers needs the other changed with it.
        QTest::addColumn<int>("form");      // 0 create, 1 modify
        QTest::addColumn<int>("status");    // the topic's access status
        QTest::addColumn<int>("follow");    // the viewer's follow status
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("inner");
        QTest::addColumn<bool>("row");
        QTest::addColumn<bool>("questions");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<int>("tile");      // type of the tile shown chosen, 0 without a row
        QTest::addColumn<QString>("tip");
        QTest::newRow("create") << 0 << 0 << 0 << 0 << 349 << 289 << true << false << false << 1 << "所有人都可以访问";
        QTest::newRow("owner, public") << 1 << 1 << 1 << 4 << 415 << 355 << true << false << true << 1
                                       << "所有人都可以访问";
        QTest::newRow("owner, apply") << 1 << 3 << 1 << 5 << 415 << 355 << true << false << true << 3
                                      << "只有被批准查看的人可以查看";
        // Status 5 shares layout, tile and tip with status 3, yet the dialog keeps the 5:
        // layouts() expects topicType() to return the status itself while the tile of type 3 looks
        // chosen.
        QTest::newRow("owner, status 5") << 1 << 5 << 1 << 5 << 415 << 355 << true << false << true << 3
                                         << "只有被批准查看的人可以查看";
        QTest::newRow("owner, question") << 1 << 4 << 1 << 6 << 520 << 460 << true << true << true << 4
                                         << "用户需要回答您的问题才可访问";
        QTest::newRow("owner, private") << 1 << 2 << 1 << 4 << 415 << 355 << true << false << true << 2
                                        << "只有您和您邀请的人可以查看";
        // A curated topic has no access-type row, so there is no tile to look for and 0 marks
        // that. The dialog still has its tip text and, for the owner, the delete button.
        QTest::newRow("owner, curated") << 1 << 100 << 1 << 7 << 317 << 257 << false << false << true << 0
                                        << "精品主题为公开主题，无法修改权限";
        // A status the dialog does not know gets the plain owner layout with the private tile
        // chosen and an empty tip. topicType() still returns 9.
        QTest::newRow("owner, unknown status") << 1 << 9 << 1 << 4 << 415 << 355 << true << false << true << 2 << "";
        // The same layout 2, with a panel of 462, that the create form takes when the question
        // tile is tapped; typeChangeSwitchesTheLayout() relies on those numbers as well.
        QTest::newRow("collaborator, question") << 1 << 4 << 22 << 2 << 462 << 402 << true << true << false << 4
                                                << "用户需要回答您的问题才可访问";
        QTest::newRow("collaborator, curated") << 1 << 100 << 22 << 3 << 253 << 193 << false << false << false << 0
                                               << "精品主题为公开主题，无法修改权限";
    }
    void layouts()
    {
        QFETCH(int, form);
        QFETCH(int, status);
        QFETCH(int, follow);
        QFETCH(int, layout);
        QFETCH(int, panel);
        QFETCH(int, inner);
        QFETCH(bool, row);
        QFETCH(bool, questions);
        QFETCH(bool, deletes);
        QFETCH(int, tile);
        QFETCH(QString, tip);
        // The topic and its properties stay the same through the table. Status and follow status
        // alone pick the layout, so a wrong one points at that choice.
        auto *d = form == 0 ? new CreateOrModifyTopicController(0)
                            : new CreateOrModifyTopicController(1, topicRecord("1001", "猜谜", status, follow),
                                                                propRecord(3, QStringLiteral("描述")));
        show(d);
        // Compares the whole list, so opening the dialog must not report a result or a
        // disappearance either.
        QCOMPARE(opener.calls, QStringList{"willAppear"});
        QCOMPARE(d->viewType, layout);
        // The panel is centred on the 1024 points of the host: (1024 - 599) / 2 is 212.5, cut to
        // 212.
        QCOMPARE(d->contentView()->geometry(), QRect(212, 100, 599, panel));
        QCOMPARE(d->createContentView->geometry(), QRect(0, 60, 599, inner));
        QCOMPARE(d->titleLabel->text(), form == 0 ? QStringLiteral("新建主题") : QStringLiteral("修改主题信息"));
        QCOMPARE(d->topicTypeView != nullptr, row);
        QCOMPARE(bool(d->question), questions);
        QCOMPARE(bool(d->answer), questions);
        QCOMPARE(bool(d->deleteButton), deletes);
        QCOMPARE(d->topicStatusTipsView->text(), tip);
        if (row) {
            // Exactly the tile of type `tile` may look chosen. The image for its current state
            // must also exist in the resources, since a missing one would leave an empty tile
            // without any other sign.
            for (TopicTypeImageView *t : d->topicTypeView->topicTypeImageViewArray()) {
                QCOMPARE(t->selected(), t->topicType() == tile);
                QVERIFY(!ZorvImage::named(TopicTypeImageView::imageName(t->topicType(), t->selected())).isNull());
            }
            // Compared with the status and not with `tile`: for statuses 5 and 9 the two differ,
            // and the status is what has to survive until saving.
            QCOMPARE(d->topicTypeView->topicType(), form == 0 ? 1 : status);
        }
        // The fields, the category button's right edge and the access-type row line up: the row's
        // four tiles, 148 apart and 132 wide, take 576 of the panel's 599 points, centred.
        QList<QWidget *> fields{d->topicName, d->topicDes};
        if (questions)
            fields << d->question << d->answer;
        for (QWidget *field : fields) {
            // QRect::right() is the last point inside, hence the - 1: 11 + 576 - 1 is 586. The 576
            // is four tiles of 132 and three gaps of 16, and (599 - 576) / 2 is 11.5, cut to 11.
            QCOMPARE(field->geometry().left(), 11);
            QCOMPARE(field->geometry().right(), 11 + 576 - 1);
        }
        QCOMPARE(d->topicCategory->geometry().left(), 11);
        QCOMPARE(d->selectCategoryButton->geometry().right(), 11 + 576 - 1);
        QVERIFY(d->topicCategory->geometry().right() < d->selectCategoryButton->geometry().left());
        if (row)
            QCOMPARE(d->topicTypeView->geometry(), QRect(11, 140, 576, 109));
        // Every control lies inside the inner area and the panel.
        for (QWidget *w : d->createContentView->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(d->createContentView) && w != d->bkgView)
                QVERIFY2(w->geometry().bottom() < inner, qPrintable(w->objectName()));
        if (questions && form == 1) {
            QCOMPARE(d->question->text(), QStringLiteral("一加一等于几？"));
            QCOMPARE(d->answer->text(), QStringLiteral("二"));
        }
        if (form == 1) {
            // The category's name arrives with the list; the save button waits for a change.
            QTRY_COMPARE(d->topicCategory->text(), QStringLiteral("旅行"));
            QCOMPARE(d->theCategoryId, 3);
            QVERIFY(!d->commitButton->isEnabled());
            QCOMPARE(d->topicName->text(), QStringLiteral("猜谜"));
            QCOMPARE(d->topicDes->text(), QStringLiteral("描述"));
        } else {
            QVERIFY(!d->commitButton->isEnabled());
        }
        // Keyed by layout number. Layouts 4, 5 and 7 are checked but get no picture; rows that
        // share a layout write to the same file name.
        const QMap<int, QString> shots{{0, "create"}, {3, "curated"}, {6, "owner-question"}, {2, "collaborator-question"}};
        if (shots.contains(layout))
            saveScreen(d->view()->window(), QStringLiteral("topic-dialog-layout%1-%2.png").arg(layout).arg(shots[layout]));
    }

    void typeChangeSwitchesTheLayout()
    {
        auto *d = show(new CreateOrModifyTopicController(0));
        // Finds a tile by its type because the order in the row is another one: index 1 has type 3
        // and index 2 has type 4. The result is null if no tile has the type.
        auto tile = [&](int type) {
            for (TopicTypeImageView *t : d->topicTypeView->topicTypeImageViewArray())
                if (t->topicType() == type)
                    return t;
            return static_cast<TopicTypeImageView *>(nullptr);
        };
        // The switch happens within the click, so it is checked without waiting. The create form
        // goes from layout 0 to layout 2 and the panel from 349 to 462, making room for the two
        // new fields.
        QTest::mouseClick(tile(4), Qt::LeftButton);
        QCOMPARE(d->viewType, 2);
        QVERIFY(d->question && d->answer);
        QCOMPARE(d->topicStatusTipsView->text(), QStringLiteral("用户需要回答您的问题才可访问"));
        QCOMPARE(d->contentView()->height(), 462);
        QTest::mouseClick(tile(2), Qt::LeftButton);
        QCOMPARE(d->viewType, 0);
        // The members go back to null when the question layout is left, so code that runs after a
        // type change has to check them before use.
        QVERIFY(!d->question && !d->answer);
        QCOMPARE(d->topicTypeView->topicType(), 2);
        QCOMPARE(d->contentView()->height(), 349);
        // A tap on the chosen tile changes nothing.
        QTest::mouseClick(tile(2), Qt::LeftButton);
        QCOMPARE(d->topicTypeView->topicType(), 2);
    }

    // The limits count UTF-16 units: 60 for the name, 140 for the description. Input that would
    // pass the limit is refused whole and not shortened to fit, so a pasted 61 leaves an empty
    // name empty.
    void limits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("after");
        const QString a59(59, u'字');
        // One visible character made of two units. After 59 units it would end at 61 and is
        // refused altogether, without leaving half a pair behind; after 58 it ends at exactly 60
        // and is accepted.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("name: the 60th unit") << "name" << a59 << "x" << false << a59 + "x";
        QTest::newRow("name: the 61st unit") << "name" << a59 + "x" << "y" << false << a59 + "x";
        QTest::newRow("name: a pasted 61 as a whole") << "name" << "" << QString(61, u'a') << true << "";
        QTest::newRow("name: a pasted 60") << "name" << "" << QString(60, u'a') << true << QString(60, u'a');
        QTest::newRow("name: a surrogate pair past 60") << "name" << a59 << emoji << true << a59;
        QTest::newRow("name: a surrogate pair to 60") << "name" << QString(58, u'字') << emoji << true
                                                      << QString(58, u'字') + emoji;
        QTest::newRow("description: 140") << "desc" << QString(139, u'述') << "x" << false << QString(139, u'述') + "x";
        QTest::newRow("description: not 141") << "desc" << QString(140, u'述') << "x" << false << QString(140, u'述');
    }
    void limits()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, after);
        auto *d = show(new CreateOrModifyTopicController(0));
        ZorvTextField *f = field == "name" ? d->topicName : d->topicDes;
        // An empty starting text skips the paste, as there is nothing to put on the clipboard. The
        // comparison after it makes sure the starting text itself was accepted, or the result
        // below would mean little.
        if (!before.isEmpty())
            pasteInto(f, before);
        QCOMPARE(f->text(), before);
        // Moves the cursor to the end without selecting, so the new text is added and does not
        // replace the old.
        f->end(false);
        if (paste)
            pasteInto(f, typed);
        else
            typeInto(f, typed);
        QCOMPARE(f->text(), after);
    }

    // One dialog is taken through the whole rule, so each step builds on the state left by the one
    // before. Saving needs a name that is not blank, a category and, in the question layout, a
    // question and an answer too.
    void saveButtonRule()
    {
        auto *d = show(new CreateOrModifyTopicController(0));
        QVERIFY(!d->commitButton->isEnabled());
        QVERIFY(d->commitButton->drawsDimmed()); // looks disabled too
        typeInto(d->topicName, QStringLiteral("新主题"));
        QVERIFY2(!d->commitButton->isEnabled(), "no category yet");
        pickCategory(1);
        QCOMPARE(d->topicCategory->text(), QStringLiteral("旅行"));
        QCOMPARE(d->theCategoryId, 3);
        QVERIFY(d->commitButton->isEnabled());
        QVERIFY(!d->commitButton->drawsDimmed());
        saveScreen(d->view()->window(), QStringLiteral("topic-dialog-category-popover.png"));
        // A second tap while the popover is held does nothing.
        QPointer<ZorvPopover> held = d->popOver;
        // QTest sends the click straight to the button and not through the window, so the button
        // gets it even though the popover lies above. The comparison then shows that the same
        // popover is still held and no second one was made.
        QTest::mouseClick(d->selectCategoryButton, Qt::LeftButton);
        QCOMPARE(d->popOver, held);
        closePopover();
        QVERIFY(!d->popOver);
        // A description that trims to nothing disables saving until another field is edited.
        typeInto(d->topicDes, QStringLiteral("  "));
        QVERIFY(!d->commitButton->isEnabled());
        // The description still holds its two spaces, yet saving is possible again: the edit of
        // the name is judged by the name, not by the description.
        typeInto(d->topicName, QStringLiteral("一"));
        QVERIFY(d->commitButton->isEnabled());
        // A name of spaces only.
        d->topicName->selectAll();
        // The name was selected just before, so the spaces replace it. Typed after the old text
        // they would be trimmed away and the name would still count.
        QTest::keyClicks(d->topicName, QStringLiteral("   "));
        QVERIFY(!d->commitButton->isEnabled());
        // The question layout needs its question and answer.
        d->topicName->selectAll();
        keys(d->topicName, QStringLiteral("问答"));
        QVERIFY(d->commitButton->isEnabled());
        // Index 2 is the question tile. Changing the layout applies the rule again at once, and
        // the new fields are empty, so a button that was enabled goes off without any typing.
        QTest::mouseClick(d->topicTypeView->topicTypeImageViewArray().at(2), Qt::LeftButton);
        QVERIFY(!d->commitButton->isEnabled());
        typeInto(d->question, QStringLiteral("问题"));
        QVERIFY(!d->commitButton->isEnabled());
        typeInto(d->answer, QStringLiteral("答案"));
        QVERIFY(d->commitButton->isEnabled());
        // The return key walks the fields.
        d->topicName->setFocus();
        // The order is name, description, question, answer. The last two steps are possible
        // because the question tile was chosen above.
        QTest::keyClick(d->topicName, Qt::Key_Return);
        QVERIFY(d->topicDes->hasFocus());
        QTest::keyClick(d->topicDes, Qt::Key_Return);
        QVERIFY(d->question->hasFocus());
        QTest::keyClick(d->question, Qt::Key_Return);
        QVERIFY(d->answer->hasFocus());
    }

    void createSendsTheTrimmedNameAndAnswers_data()
    {
        // The hint column has the form that hints() returns, text and seconds: "主题创建成功|1.5". The
        // forbidden word is the one row with a toast of 1 second.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault"); // none, timeout
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("success");
        QTest::newRow("created") << "  新的主题 " << "none" << "主题创建成功|1.5" << true;
        QTest::newRow("forbidden words: the stand-in's word") << "有违禁词的名字" << "none"
                                                              << "主题名中包含非法字符:违禁词|1" << false;
        // Needs the topic of this name to be in the signed-in user's model still, so this test has
        // to run before the one that renames it.
        QTest::newRow("name clash") << "旅行照片" << "none" << "对不起，已有相同主题名|1.5" << false;
        QTest::newRow("refused name: the service's message") << "a\\b" << "none"
                                                             << "名称不能为空，也不能包含 / \\ 等字符|1.5" << false;
        QTest::newRow("time-out") << "慢主题" << "timeout" << "主题创建失败|1.5" << false;
    }
    void createSendsTheTrimmedNameAndAnswers()
    {
        // Goes through the whole save: fill in the form, tap, wait for the toast, then check what
        // reached the server, what the opener was told and whether the dialog stayed.
        QFETCH(QString, name);
        QFETCH(QString, fault);
        QFETCH(QString, hint);
        QFETCH(bool, success);
        if (fault == "timeout")
            fx->server.setFault("/folder/mkdir", {StandInFault::NoAnswer, 0}, 1);
        auto *d = show(new CreateOrModifyTopicController(0));
        pasteInto(d->topicName, name);
        pickCategory(0);
        // The description and the save button are used next, so the popover has to be gone by
        // then.
        closePopover();
        // The spaces are there on purpose of the check below: the description is sent as typed,
        // while the name is sent trimmed.
        typeInto(d->topicDes, QStringLiteral(" 描述 "));
        // The request's time-out is 36 s: shortened while it starts, to 0.36 s, long enough for the
        // request to reach the stand-in on a loaded machine.
        ZorvTimeScale::setFactor(fault == "timeout" ? 0.01 : kTimeScale);
        // The request starts inside this click, so its time-out is worked out with the factor set
        // just above.
        QTest::mouseClick(d->commitButton, Qt::LeftButton);
        // Put back right away, so that the toast and the closing of the dialog run at the usual
        // test speed; the time-out already started keeps its short length.
        ZorvTimeScale::setFactor(kTimeScale);
        // The button goes off while the request is under way, so a second tap cannot send the
        // topic twice.
        QVERIFY(!d->commitButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!hints().isEmpty(), 10000);
        // The text before the bar is handed over so that a toast cut to two lines still compares
        // whole. The list must have exactly one entry, so a second toast fails the test.
        QCOMPARE(hints(hint.section(u'|', 0, 0)), QStringList{hint});
        QVERIFY(!requests("/folder/mkdir").isEmpty());
        const RecordedRequest r = requests("/folder/mkdir").last();
        // The name "  新的主题 " has to arrive as the path "/新的主题".
        QCOMPARE(r.query.value("path"), "/" + name.trimmed());
        QCOMPARE(r.query.value("desc"), QStringLiteral(" 描述 "));
        QCOMPARE(r.query.value("status"), QStringLiteral("1"));
        QCOMPARE(r.query.value("category"), QStringLiteral("1"));
        // The form was in the layout without questions, so the key must be absent altogether and
        // not sent empty.
        QVERIFY(!r.query.contains("question"));
        // Exactly one result per save. The comparison stops after the second part because the
        // message follows it and, for the forbidden word, has a colon of its own.
        QCOMPARE(opener.calls.filter(QStringLiteral("create:")).size(), 1);
        QCOMPARE(opener.calls.filter(QStringLiteral("create:")).first().section(u':', 0, 1),
                 QStringLiteral("create:%1").arg(success));
        if (QByteArray(QTest::currentDataTag()).startsWith("forbidden"))
            saveScreen(d->view()->window(), QStringLiteral("topic-dialog-502-hint.png"));
        if (success) {
            // A successful save closes the dialog and leaves `d` dangling, so this branch looks at
            // the model instead.
            QTRY_VERIFY(!dialog);
            QMutexLocker lock(&fx->model.mutex());
            QVERIFY(fx->model.nodeByPath("1001", "/新的主题"));
        } else {
            // After a failure the dialog stays with the save button enabled and no busy indicator
            // showing, so the user can correct the name and try again.
            QVERIFY(dialog);
            QVERIFY(d->commitButton->isEnabled());
            QVERIFY(!d->indicator() || !d->indicator()->isVisible());
        }
    }

    // Saving a changed description must send the status the topic came with, although 100 has no
    // tile and 5 is shown by the tile of type 3. A status taken from the chosen tile would turn 5
    // into 3 without the user having asked for it.
    void modifyKeepsCuratedAndStatus5()
    {
        for (const int status : {100, 5}) {
            const QString name = status == 100 ? QStringLiteral("精选壁纸") : QStringLiteral("设计稿");
            const QString owner = status == 100 ? QStringLiteral("1003") : QStringLiteral("1002");
            auto *d = show(new CreateOrModifyTopicController(1, topicRecord(owner, name, status, 22), propRecord(3, "")));
            QTRY_COMPARE(d->topicCategory->text(), QStringLiteral("旅行"));
            typeInto(d->topicDes, QStringLiteral("新的描述"));
            QVERIFY(d->commitButton->isEnabled());
            QTest::mouseClick(d->commitButton, Qt::LeftButton);
            // Waits for an answer of either kind, because the test is about what was sent. The
            // opener's list is not emptied between the rounds, so the total is 1 after status 100
            // and 2 after status 5.
            QTRY_COMPARE(opener.calls.count(QStringLiteral("modify:0")) + opener.calls.count(QStringLiteral("modify:1")),
                         status == 100 ? 1 : 2);
            const RecordedRequest r = requests("/folder/editProp").last();
            QCOMPARE(r.query.value("status"), QString::number(status));
            // An unchanged name goes as none: no "newName" in the new values.
            QVERIFY(!r.query.contains("newname"));
            QVERIFY(!opener.newInfo.contains("newName"));
            QCOMPARE(opener.newInfo.value("newStatus").toInt(), status);
            QCOMPARE(opener.newInfo.value("newDes").toString(), QStringLiteral("新的描述"));
            QCOMPARE(opener.newInfo.value("newCategoryId").toInt(), 3);
            // Clears the dialog away before the next round opens its own, whether or not the save
            // has already closed it. The second call destroys it at once.
            ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Another tile and back to apply gives 3.
        auto *d = show(new CreateOrModifyTopicController(1, topicRecord("1001", "读书笔记", 5, 1), propRecord(3, "")));
        // Leaves the apply tile and returns to it. The 5 is given up at the first tap, and index 1
        // stands for type 3, so an explicit choice does not bring the 5 back.
        QTest::mouseClick(d->topicTypeView->topicTypeImageViewArray().at(3), Qt::LeftButton);
        QTest::mouseClick(d->topicTypeView->topicTypeImageViewArray().at(1), Qt::LeftButton);
        QCOMPARE(d->topicTypeView->topicType(), 3);
    }

    // The hints are given without seconds, since in this form all three toasts last 1.5 s, the
    // forbidden word included; the create form shows that one for 1 s.
    void modifyAnswersByCode_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("success");
        QTest::newRow("forbidden") << "forbidden" << "主题名中包含非法字符:forbidden" << false;
        QTest::newRow("clash") << "猜谜" << "对不起，已有相同主题名" << false;
        QTest::newRow("renamed") << "旅途" << "主题修改成功" << true; // last: the topic's name changes
    }
    void modifyAnswersByCode()
    {
        QFETCH(QString, newName);
        QFETCH(QString, hint);
        QFETCH(bool, success);
        auto *d = show(new CreateOrModifyTopicController(1, topicRecord("1001", "旅行照片", 1, 1), propRecord(3, "")));
        // Waits until the category is in place, as the save button needs one and the tap below is
        // made without checking the button first.
        QTRY_COMPARE(d->theCategoryId, 3);
        d->topicName->setFocus();
        // The old name has to be selected so that the typed one replaces it and is not added to
        // it.
        d->topicName->selectAll();
        keys(d->topicName, newName);
        QTest::mouseClick(d->commitButton, Qt::LeftButton);
        QTRY_COMPARE(opener.calls.filter(QStringLiteral("modify:")), QStringList{QStringLiteral("modify:%1").arg(success)});
        QCOMPARE(hints(hint), QStringList{hint + "|1.5"});
        // The opener gets the new name even when the server refused it, so it has to look at the
        // success flag before using the values. The request spells the key "newname", the values
        // "newName".
        QCOMPARE(opener.newInfo.value("newName").toString(), newName);
        QCOMPARE(requests("/folder/editProp").last().query.value("newname"), newName);
        if (success) {
            QTRY_VERIFY(!dialog);
            QMutexLocker lock(&fx->model.mutex());
            QVERIFY(fx->model.nodeByPath("1001", "/旅途"));
        } else {
            QVERIFY(d->commitButton->isEnabled());
        }
    }

    // The same button leads to two different requests: the owner deletes the topic's files, while
    // anyone else gives up their part in it. The dialog tells them apart by the topic's owner, as
    // both rows pass the same status and follow status.
    void deleteOrLeave_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("owner deletes") << "1001" << "私人文档" << "/file/commit";
        QTest::newRow("collaborator leaves") << "1002" << "设计稿" << "/folder/changeCollaboratorStatus";
    }
    void deleteOrLeave()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(QString, path);
        // Counts the notifications. It is declared before `context`, so it is destroyed after the
        // object the observer is registered for.
        int posted = 0;
        QObject context;
        ZorvNotificationCenter::defaultCenter().addObserver(&context, CreateOrModifyTopicController::kDeleteTopicDoneNotification,
                                                            [&](const ZorvNotification &) { ++posted; });
        auto *d = show(new CreateOrModifyTopicController(1, topicRecord(owner, name, 1, 1), propRecord(3, "")));
        QVERIFY(d->deleteButton);
        // Cancelling the confirmation sends nothing and disables saving.
        typeInto(d->topicDes, QStringLiteral("x"));
        // Waits until earlier views have finished fading, so the coming tap meets just the dialog.
        // The same wait stands before each tap on the button or in the alert.
        QVERIFY(dismissalsDone());
        QTest::mouseClick(d->deleteButton, Qt::LeftButton);
        QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
        QCOMPARE(ZorvAlertView::visibleAlerts().first()->message(), QStringLiteral("主题删除后将无法恢复，确认删除？"));
        QVERIFY(dismissalsDone());
        // The first button cancels, the one at index 1 confirms.
        QTest::mouseClick(ZorvAlertView::visibleAlerts().first()->buttons().first(), Qt::LeftButton);
        QVERIFY(!d->commitButton->isEnabled());
        // Checked after the cancel and before the second round, since the confirmed delete sends
        // to this very path.
        QVERIFY(requests(path).isEmpty());
        QVERIFY(dismissalsDone());
        QTest::mouseClick(d->deleteButton, Qt::LeftButton);
        QVERIFY(dismissalsDone());
        QTest::mouseClick(ZorvAlertView::visibleAlerts().first()->buttons().at(1), Qt::LeftButton);
        // The request is answered later, so this waits. On failure the message lists the opener's
        // calls and the toasts, which tells a refused delete from one that was not sent.
        QTRY_VERIFY2(opener.calls.contains("delete:1"), qPrintable(opener.calls.join(',') + ' ' + hints().join(',')));
        QCOMPARE(hints(), QStringList{"删除主题成功|1.5"});
        // One for the confirmed delete and none for the cancelled one, since the count covers both
        // rounds.
        QCOMPARE(posted, 1);
        QTRY_VERIFY(!dialog);
        // Leaving is sent as a change of the collaborator's status to 99; the owner's request has
        // no such value to check.
        if (owner == "1002")
            QCOMPARE(requests(path).last().query.value("status"), QStringLiteral("99"));
        QMutexLocker lock(&fx->model.mutex());
        QCOMPARE(fx->model.nodeByPath("1001", "/" + name) != nullptr, false);
    }

    // The server answers the delete with an error 500. The opener must hear of the failure, and
    // the dialog must stay open so that the user can try again.
    void failedDeleteStays()
    {
        fx->server.setFault("/file/commit", {StandInFault::Status500, 0}, 1);
        auto *d = show(new CreateOrModifyTopicController(1, topicRecord("1001", "读书笔记", 3, 1), propRecord(3, "")));
        QVERIFY(dismissalsDone());
        QTest::mouseClick(d->deleteButton, Qt::LeftButton);
        QVERIFY(dismissalsDone());
        QTest::mouseClick(ZorvAlertView::visibleAlerts().first()->buttons().at(1), Qt::LeftButton);
        QTRY_VERIFY(opener.calls.contains("delete:0"));
        QCOMPARE(hints(), QStringList{"删除主题失败|1.5"});
        QVERIFY(dialog);
    }

    void keyboardShortensTheInnerArea()
    {
        QObject context;
        auto *d = show(new CreateOrModifyTopicController(1, topicRecord("1001", "猜谜", 4, 1), propRecord(3, "")));
        // The owner's question layout is the tallest, with an inner area of 460. Its answer field
        // lies low enough to need scrolling once the keyboard is up.
        QCOMPARE(d->viewType, 6);
        // The keyboard covers the bottom 352 points, so its top edge is at 768 - 352 = 416.
        const QRect keyboard(0, 768 - 352, 1024, 352);
        d->answer->setFocus();
        ZorvKeyboard::post(ZorvKeyboard::WillShow, keyboard);
        ZorvKeyboard::post(ZorvKeyboard::DidShow, keyboard);
        // What is left between the title band and the keyboard: the keyboard's top at 416, less
        // 100 above the panel, less the 60 of the band, makes 256.
        QCOMPARE(d->createContentView->height(), 416 - 100 - 60);
        // The answer is scrolled into view.
        QTRY_VERIFY(d->answer->y() + d->answer->height() - d->createContentView->contentOffset().y()
                    <= d->createContentView->height());
        // Hidden and shown again within 0.1 s: still short.
        ZorvKeyboard::post(ZorvKeyboard::WillHide, keyboard);
        // The dialog waits a moment after a hide before it grows back, and this second show falls
        // inside that wait. Without it the area would jump to full height and back whenever the
        // focus moves from one field to another.
        ZorvKeyboard::post(ZorvKeyboard::WillShow, keyboard);
        bool settled = false; // a timer of the same delay, started after the dialog's, fires after it
        // The settle time is scaled like the dialog's own, so both timers have the same length.
        // `context` ties the timer to this test: if a check fails and the function returns, it
        // does not fire into a variable that is gone.
        QTimer::singleShot(ZorvTimeScale::scaledMs(CreateOrModifyTopicController::kKeyboardSettleSeconds), &context,
                           [&] { settled = true; });
        QTRY_VERIFY(settled);
        QCOMPARE(d->createContentView->height(), 256);
        ZorvKeyboard::post(ZorvKeyboard::WillHide, keyboard);
        // This time no show follows, so the wait runs out and the area takes back the frame it had
        // before the keyboard.
        QTRY_COMPARE(d->createContentView->geometry(), d->createContentViewFrame);
    }

    // Typing in the name, a tap on 选择分类 and Escape: the popover closes and the name field has the
    // keys again, as before the tap that opened the popover; the field behind the dialog gets none.
    void escapeOnTheCategoryPopoverGivesTheNameFieldTheKeys()
    {
        QWidget *window = host->view()->window();
        // A real candidate for the focus outside the dialog. Without it, keys that go astray would
        // simply vanish and the test could not tell where they went.
        auto *behind = new ZorvTextInput(host->view());
        behind->setGeometry(10, 700, 200, 40);
        behind->show();
        // Keys sent to the window reach the widget with the focus, which needs the window to be
        // active. Keys sent straight to a field would pass even with the focus elsewhere.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        behind->setFocus();
        QTRY_VERIFY(behind->hasFocus());
        auto *d = show(new CreateOrModifyTopicController(0));
        QTest::mouseClick(d->topicName, Qt::LeftButton);
        QTRY_VERIFY(d->topicName->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QTest::keyClick(window->windowHandle(), Qt::Key_B);
        QTest::mouseClick(d->selectCategoryButton, Qt::LeftButton);
        QVERIFY(d->popOver && d->popOver->isPopoverVisible());
        // Typed while the popover is open, this key must not reach the name, which still reads
        // "ab" on the next line.
        QTest::keyClick(window->windowHandle(), Qt::Key_C);
        QCOMPARE(d->topicName->text(), QStringLiteral("ab"));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!d->popOver);
        QVERIFY(d->topicName->hasFocus());
        // Typing proves more than hasFocus(): "abd" shows that the key arrives and that the cursor
        // is still at the end with nothing selected.
        QTest::keyClick(window->windowHandle(), Qt::Key_D);
        QCOMPARE(d->topicName->text(), QStringLiteral("abd"));
        QCOMPARE(behind->text(), QString());
    }

    // Typing in the name, then a 249-point drag or a flick on the form: the name keeps the keys. A tap
    // at the drag's start then ends its editing.
    void dragOnTheFormKeepsTheNameFieldEditing_data()
    {
        // Both starts lie on bare parts of the panel, which begins at (212, 100): y 125 is inside
        // the title band, from 100 to 160, and x 217 is left of the fields, which start at 212 +
        // 11 = 223.
        QTest::addColumn<QPoint>("from"); // the dialog's points
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("msPerStep");
        QTest::newRow("across the title band") << QPoint(300, 125) << QPoint(549, 125) << 10 << 50;
        QTest::newRow("down the left margin") << QPoint(217, 170) << QPoint(217, 419) << 10 << 50;
        // The same path in 4 steps of 10 ms, about 62 points at a time, where the slow drags take
        // 10 steps of 50 ms.
        QTest::newRow("a flick down the left margin") << QPoint(217, 170) << QPoint(217, 419) << 4 << 10;
    }
    void dragOnTheFormKeepsTheNameFieldEditing()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, steps);
        QFETCH(int, msPerStep);
        QWidget *window = host->view()->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *d = show(new CreateOrModifyTopicController(0));
        // The positions in the table hold for this panel alone. If the layout moves, this fails
        // first and not the drag.
        QCOMPARE(d->contentView()->geometry(), QRect(212, 100, 599, 349));
        QTest::mouseClick(d->topicName, Qt::LeftButton);
        QTRY_VERIFY(d->topicName->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        // Taken just before the drag, because earlier clicks may have counted already. The checks
        // below look at the difference.
        const int taps = d->backgroundTapCount();
        slideFinger(d->view(), from, to, steps, msPerStep);
        QCOMPARE(d->backgroundTapCount(), taps);
        QVERIFY(d->topicName->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_B);
        QCOMPARE(d->topicName->text(), QStringLiteral("ab"));
        // The same point as the drag's start, so the spot does react to a tap and it was the
        // movement that kept the drag from counting as one.
        clickUnder(d->view(), from);
        QCOMPARE(d->backgroundTapCount(), taps + 1);
        QVERIFY(!d->topicName->hasFocus());
        // With the focus gone from the name this key must not change it, so the text is still
        // "ab".
        QTest::keyClick(window->windowHandle(), Qt::Key_C);
        QCOMPARE(d->topicName->text(), QStringLiteral("ab"));
    }

    // Typing in the name, then a drag that starts inside 描述: the name keeps the keys, 描述 stays
    // empty. A tap on 描述 then gives it the keys.
    void dragFromATextFieldKeepsTheFocus_data()
    {
        // An offset from the middle and then a distance, so the table does not depend on where the
        // field lies in the dialog.
        QTest::addColumn<QPoint>("from"); // from the description field's middle
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("msPerStep");
        QTest::newRow("down 160 points") << QPoint(0, 0) << QPoint(0, 160) << 10 << 50;
        QTest::newRow("along it, 250 points") << QPoint(-120, 0) << QPoint(250, 0) << 10 << 50;
        QTest::newRow("a flick up 200 points") << QPoint(60, 5) << QPoint(0, -200) << 4 << 10;
    }
    void dragFromATextFieldKeepsTheFocus()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, by);
        QFETCH(int, steps);
        QFETCH(int, msPerStep);
        QWidget *window = host->view()->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *d = show(new CreateOrModifyTopicController(0));
        QTest::mouseClick(d->topicName, Qt::LeftButton);
        QTRY_VERIFY(d->topicName->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        const QPoint start = d->topicDes->mapTo(d->view(), d->topicDes->rect().center()) + from;
        // Makes sure the finger really starts on the description field. If another widget covered
        // the point, the checks below would pass without testing anything.
        QCOMPARE(widgetUnder(d->view(), start), d->topicDes);
        // Through the window, as the window system delivers a finger (a press there gives the focus
        // by the widgets' focus policies).
        QWindow *handle = window->windowHandle();
        const QPoint at = d->view()->mapTo(window, start);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        // The distance is multiplied before it is divided, so the positions are spread evenly and
        // the last step lands on exactly `by`: with 250 points in 10 steps the third is at 75.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(handle, at + by * i / steps, msPerStep);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at + by);
        QVERIFY(d->topicName->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_B);
        QCOMPARE(d->topicName->text(), QStringLiteral("ab"));
        QCOMPARE(d->topicDes->text(), QString());
        // A plain tap at the drag's starting point does move the focus, which shows that the drag
        // was told from a tap and that the field was not just ignoring the finger.
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QTRY_VERIFY(d->topicDes->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_C);
        QCOMPARE(d->topicDes->text(), QStringLiteral("c"));
        QCOMPARE(d->topicName->text(), QStringLiteral("ab"));
    }

    // With the keyboard up the inner area scrolls, and holds a press until it knows: a finger that
    // strays 40 points sideways there and comes back before it lifts is no tap, and the name keeps
    // the keys.
    void strayAndBackInTheScrollingInnerAreaIsNoTap()
    {
        QWidget *window = host->view()->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *d = show(new CreateOrModifyTopicController(0));
        QTest::mouseClick(d->topicName, Qt::LeftButton);
        QTRY_VERIFY(d->topicName->hasFocus());
        // The keyboard is announced by hand, which shortens the inner area from 289 to 256 and so
        // makes it scroll.
        const QRect keyboard(0, 768 - 352, 1024, 352);
        ZorvKeyboard::post(ZorvKeyboard::WillShow, keyboard);
        ZorvKeyboard::post(ZorvKeyboard::DidShow, keyboard);
        QCOMPARE(d->createContentView->height(), 256);
        const int taps = d->backgroundTapCount();
        // The gap between the access-type row's first two tiles.
        const QList<TopicTypeImageView *> tiles = d->topicTypeView->topicTypeImageViewArray();
        // Tiles are 132 wide and 148 apart, which leaves a gap of 16; 8 past the first tile's
        // right edge is its middle. A press there hits the row itself and no tile.
        const QRect first = tiles.at(0)->geometry();
        const QPoint gap(first.right() + 8, first.center().y());
        const QPoint at = d->topicTypeView->mapTo(d->view(), gap);
        QCOMPARE(widgetUnder(d->view(), at), d->topicTypeView);
        // The events carry made-up times, 30 ms apart, so the whole touch lasts 90 ms however slow
        // the machine is. It is short enough in time that the movement has to decide.
        ulong time = 5000000;
        // The position is fixed on the screen and turned into the row's own coordinates for each
        // event, so it stays right if the row is scrolled in between.
        const auto send = [&](QEvent::Type type, QPoint dx, Qt::MouseButton button, Qt::MouseButtons buttons) {
            const QPointF global = d->view()->mapToGlobal(QPointF(at + dx));
            QMouseEvent e(type, d->topicTypeView->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
            e.setTimestamp(time += 30);
            QApplication::sendEvent(d->topicTypeView, &e);
        };
        // Press, 40 to the right, back, lift. The finger lifts where it went down, so comparing
        // just those two points would call this a tap; the way in between has to count.
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, {40, 0}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, {}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(d->backgroundTapCount(), taps);
        QVERIFY(d->topicName->hasFocus());
        // The touch must not have chosen a tile either: the create form still has its initial type
        // 1.
        QCOMPARE(d->topicTypeView->topicType(), 1);
        // Ends the keyboard's state, so that the next test does not begin with one that is still
        // up.
        ZorvKeyboard::post(ZorvKeyboard::WillHide, keyboard);
    }

    void cancelClosesAndSendsNothing()
    {
        auto *d = show(new CreateOrModifyTopicController(0));
        typeInto(d->topicName, QStringLiteral("不要了"));
        QTest::mouseClick(d->cancelButton, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // The full list in order: no create result may appear in it, as cancelling is not reported
        // as a failed save.
        QCOMPARE(opener.calls, (QStringList{"willAppear", "willDisappear"}));
        QVERIFY(requests("/folder/mkdir").isEmpty());
    }
};

// Makes the QApplication, runs the test functions in the order they are declared and returns the
// number of failures. The class with Q_OBJECT is declared in a .cpp, so its generated moc code has
// to be included after it.
QTEST_MAIN(tst_TopicDialog)
#include "tst_topicdialog.moc"
