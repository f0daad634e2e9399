// The comment panel and the write dialog against the stand-in's sample data, with real clicks and keys.
#include "DismissalsDone.h"
#include "Comment.h"
#include "CommentMoreCell.h"
#include "CommentTextCount.h"
#include "CommentView.h"
#include "CommentViewCell.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "File.h"
#include "GrabShown.h"
#include "HintRecorder.h"
#include "StartPageView.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImageView.h"
#include "ModalViewController.h"
#include "ModelFixture.h"
#include "NotificationSpy.h"
#include "QFSystem.h"
#include "User.h"
#include "UserMainRoom.h"
#include "UserPortraitView.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvViewController.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QtTest>

namespace {
// Saves the whole window that holds the widget, not just the widget, so whatever lies over or
// beside it is in the picture too.
void saveScreen(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/screens");
    QDir().mkpath(dir);
    grabShown(w->window()).save(dir + u'/' + name + QStringLiteral(".png"));
}

// Joins text and button titles into one string, so a single comparison covers both: a message with
// one button reads "message|button", and further titles follow after commas.
QStringList alertMessages()
{
    QStringList out;
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        out << a->message() + u'|' + a->buttonTitles().join(u',');
    return out;
}

void closeAlerts()
{
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        a->dismissWithClickedButtonIndex(0);
}
} // namespace

// The fixture is built once, so comments added by one case stay in the model for the next. Cases
// that add comments use files whose counts no other case relies on; the sunset photo is only read
// and keeps its two.
class TestCommentPanel : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    HintRecorder mHints;
    QPointer<ZorvViewController> host;
    QPointer<CommentViewController> panel;
    // Listens for the whole run; init() empties what it has collected, so counts belong to a
    // single case.
    NotificationSpy logins{QStringLiteral("NOTIFICATION_LOGIN")};

    // Makes a new object on each call with just the owner and node id set. Two calls for the same
    // path give distinct objects that name the same file.
    std::shared_ptr<File> file(const QString &owner, const QString &path)
    {
        auto f = std::make_shared<File>();
        f->mUserId = owner;
        f->mNodeId = fx->nodeId(owner, path);
        return f;
    }
    // The session is opened with the fixture first, because the user id the application is then
    // given comes from it. This replaces the user that init() signed in.
    void signInAs(const QString &account, const QString &password)
    {
        const ModelFixture::Session s = fx->signIn(account, password);
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(user);
    }
    // Adds `count` comments by `writer` on the node, oldest first.
    void addComments(const QString &owner, const QString &path, const QString &writer, int count)
    {
        // Held over both the lookup and the additions, so nobody else who takes this mutex sees
        // the node or the list halfway through.
        QMutexLocker lock(&fx->model.mutex());
        const ModelNode *n = fx->model.nodeByPath(owner, path);
        // The "0" marks a comment that answers nobody, the same value the panel sends as replyTo
        // for a plain comment. Texts are numbered from 1, so the last of 23 reads "评论 23".
        for (int i = 0; i < count; ++i)
            fx->model.state().comments << ModelComment{fx->model.newId(), n->id, writer, QStringLiteral("0"),
                                                       QStringLiteral("评论 %1").arg(i + 1), ServiceModel::now()};
    }
    // A panel of the given row width in a screen of its own, as the hosts place it.
    CommentView *openPanel(int width, const QRect &frame)
    {
        host = new ZorvViewController;
        host->view()->setGeometry(0, 0, 1024, 768);
        // An opaque page, so that the screen under it does not show through in the screenshots.
        QPalette page = host->view()->palette();
        page.setColor(QPalette::Window, QColor(240, 240, 240));
        host->view()->setPalette(page);
        host->view()->setAutoFillBackground(true);
        // The host is put on top without animation, so the list is in its final place when clicks
        // are aimed at it.
        ZorvUIManager::showViewControllerWithNavigationController(host, false);
        panel = new CommentViewController(host);
        panel->setCanReply(true);
        // The width is what the cases vary. The height given here is not what a row ends up with:
        // aReplyShowsWhomItAnswers() measures 100.
        panel->setCellSize(QSize(width, 246));
        CommentView *list = panel->commentView();
        // setParent() hides a widget, so show() has to follow. No file is set yet; the first page
        // is requested once the case calls setFileInfo().
        list->setParent(host->view());
        list->setGeometry(frame);
        list->show();
        return list;
    }
    int shownComments(CommentView *list) { return int(list->itemList().size()); }
    // Counts from the end of init(), which clears the request log last.
    int listRequests() { return int(fx->server.requestsTo("/comment/getList").size()); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        // At this factor an animation of one second takes 20 ms.
        ZorvTimeScale::setFactor(0.02);
        ZorvReachability::setSimulatedStatus(1);
    }
    void init()
    {
        mHints.clear();
        logins.objects.clear();
        // The start page's first-use guide seen: it would lie over the panel in the screenshots.
        ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        signInAs("bob@zorv.test", "bob-1002");
        // Cleared after the launch and the sign-in, so their requests do not enter the counts that
        // the cases compare.
        fx->server.clearRequests();
    }
    void cleanup()
    {
        // Alerts and dialogs are closed while the application still exists; the user is taken away
        // only after it is gone. The deferred deletes come last, so that no widget of this case
        // survives into the next.
        closeAlerts();
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        app.reset();
        QFSystem::setUser(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A Chinese character weighs 1 and an ASCII letter one half, so 128 letters weigh 64. Up to 64
    // the height stays at 100; above that the expected heights grow by 1.25 per unit with the
    // fraction dropped: 65 gives 101 and 80 gives 100 + 16 * 1.25 = 120.
    void rowHeightsFollowTheWeightedCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("empty") << QString() << 0.0f << 100;
        QTest::newRow("64 Chinese") << QString(64, QChar(0x597D)) << 64.0f << 100;
        QTest::newRow("128 ASCII") << QString(128, u'a') << 64.0f << 100;
        QTest::newRow("65 Chinese") << QString(65, QChar(0x597D)) << 65.0f << 101;
        QTest::newRow("80 Chinese") << QString(80, QChar(0x597D)) << 80.0f << 120;
        // One visible sign, but a surrogate pair in UTF-16. Each half weighs 1, hence 2.
        QTest::newRow("an emoji counts its two units") << QString::fromUtf8("\xF0\x9F\x98\x80") << 2.0f << 100;
    }
    void rowHeightsFollowTheWeightedCount()
    {
        QFETCH(QString, text);
        QFETCH(float, count);
        QFETCH(int, height);
        QCOMPARE(zorvExtractTextCharacterCount(text), count);
        QCOMPARE(CommentViewCell::heightForText(text), height);
    }

    // 23 comments: pages of 10, the narrow panel's load-more button, then the wide panel's row.
    void loadMoreButtonAndRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("narrow preview panel") << 260 << true << "/旅行照片/古镇.jpg";
        QTest::newRow("wide guestbook") << 685 << false << "/旅行照片/湖面.png";
    }
    void loadMoreButtonAndRow()
    {
        QFETCH(int, width);
        QFETCH(bool, button);
        QFETCH(QString, path);
        // Added before the panel opens, so the first page already comes from the full set of 23.
        addComments("1001", path, "1003", 23);
        CommentView *list = openPanel(width, button ? QRect(10, 70, 260, 600) : QRect(5, 70, 685, 491));
        panel->setFileInfo(file("1001", path));
        QTRY_COMPARE(shownComments(list), 10);
        auto *more = qobject_cast<CommentMoreCell *>(list->moreCell());
        QVERIFY(more);
        QCOMPARE(more->width(), width);
        QCOMPARE(bool(more->moreButton()), button);
        saveScreen(list, button ? QStringLiteral("comment-panel-narrow") : QStringLiteral("comment-panel-wide"));
        for (int page = 2; page <= 3; ++page) {
            // The load-more row is the last one, row 10 after the first page and row 20 after the
            // second. It has to be scrolled into view before it has a cell on screen to click.
            list->tableView()->scrollToRow(list->tableView()->numberOfRows() - 1);
            // Waits until the scroll has settled and checks that the same cell object is used
            // again on each page, which is why the pointer taken above stays good.
            QTRY_VERIFY(list->tableView()->cellForRow(list->tableView()->numberOfRows() - 1) == more);
            // The narrow panel loads through a button inside the row; the wide one has no button,
            // and a click on the row itself does it.
            if (button)
                QTest::mouseClick(more->moreButton(), Qt::LeftButton);
            else
                QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(width / 2, 25));
            QTRY_COMPARE(shownComments(list), page == 2 ? 20 : 23);
        }
        QVERIFY(!list->needShowMoreInfoCell());
        // With nothing left to load the extra row is gone, so rows equal comments: 23, where 10
        // loaded comments had made 11.
        QCOMPARE(list->tableView()->numberOfRows(), 23);
        // Comparing the whole sequence also shows that no page was asked for twice or skipped.
        QStringList pages;
        for (const RecordedRequest &r : fx->server.requestsTo("/comment/getList"))
            pages << r.query.value("pageNo");
        QCOMPARE(pages, (QStringList{"1", "2", "3"}));
        // The same file again reloads nothing.
        panel->setFileInfo(file("1001", path));
        QCOMPARE(listRequests(), 3);
    }

    void aReplyShowsWhomItAnswers()
    {
        CommentView *list = openPanel(685, QRect(5, 70, 685, 491));
        panel->setFileInfo(file("1001", "/旅行照片/海边日落.jpg"));
        QTRY_COMPARE(shownComments(list), 2);
        auto *cell = qobject_cast<CommentViewCell *>(list->tableView()->cellForRow(0));
        QVERIFY(cell);
        QCOMPARE(cell->commentTextLabel()->text(), QStringLiteral("回复小波:谢谢"));
        QCOMPARE(cell->nicknameLabel()->text(), QStringLiteral("爱丽丝"));
        QCOMPARE(cell->height(), 100);
        // right() is the last pixel inside, so the name may touch the time but not run into it.
        // The time in turn has to end by 685 - 40 = 645.
        QVERIFY(cell->nicknameLabel()->geometry().right() < cell->timeLabel()->geometry().left());
        QVERIFY(cell->timeLabel()->geometry().right() <= 685 - 40);
        // The writer's portrait opens the writer's room.
        QTest::mouseClick(cell->portraitView(), Qt::LeftButton);
        auto *room = qobject_cast<UserMainRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        QCOMPARE(room->mUserId, QStringLiteral("1001"));
    }

    void signedOutWritingAsksForASignIn()
    {
        // Undoes the sign-in from init() before the panel opens. The comments still load, so
        // reading needs no user and only writing is turned away.
        QFSystem::setUser(nullptr);
        CommentView *list = openPanel(685, QRect(5, 70, 685, 491));
        panel->setFileInfo(file("1001", "/旅行照片/海边日落.jpg"));
        QTRY_COMPARE(shownComments(list), 2);
        panel->writeCommentToReplyUserId(QString(), QString());
        // Back from the sign-in screen that slid in.
        ZorvNavigationController *nav = ZorvUIManager::mainNavigationController();
        // The running slide is ended first, then the sign-in screen is popped. With the host on
        // top again, the reply button in the list can take the second attempt's click.
        nav->finishTransition();
        nav->popToViewController(host, false);
        auto *cell = qobject_cast<CommentViewCell *>(list->tableView()->cellForRow(1));
        QTest::mouseClick(cell->replyButton(), Qt::LeftButton);
        // One notification for each attempt, the direct call and the reply button, and neither has
        // opened a write dialog.
        QCOMPARE(logins.count(), 2);
        QVERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
    }

    // Typing stops at 255 units; a paste over a selection may pass it, then sending is refused
    // with the text kept; empty text is refused too.
    void writingGuardsTheLength()
    {
        CommentView *list = openPanel(685, QRect(5, 70, 685, 491));
        panel->setFileInfo(file("1001", "/旅行照片/海边日落.jpg"));
        QTRY_COMPARE(shownComments(list), 2);
        auto *cell = qobject_cast<CommentViewCell *>(list->tableView()->cellForRow(1));
        QTest::mouseClick(cell->replyButton(), Qt::LeftButton);
        QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
        auto *writer = ZorvModalViewManager::instance()->presentedDialogs().first()->view()->findChild<CommentWriteView *>();
        QVERIFY(writer);
        // The reply button passes on the writer of its own row; the second comment is by user
        // 1002, whose nickname the tip shows.
        QCOMPARE(writer->replytoUserId(), QStringLiteral("1002"));
        QCOMPARE(writer->inputTip()->text(), QStringLiteral("回复\"小波\"的评论"));
        QVERIFY(writer->inputTip()->isVisible());
        // Shot once the fade-in has ended: the dialog then draws without its fading effect.
        QWidget *dialogView = ZorvModalViewManager::instance()->presentedDialogs().first()->view();
        QTRY_VERIFY(!dialogView->graphicsEffect());
        // The panel's 50-point title band (the background's top cap: the band and one stretched row)
        // holds the two buttons whole.
        auto *bg = writer->findChild<ZorvImageView *>(QStringLiteral("commentWriteBackground"));
        QVERIFY(bg);
        // 50 points of band plus the 1 stretched row make 51. A button's bottom() is y + height -
        // 1, so one at y 10 and 40 high ends at 49 and still fits.
        QCOMPARE(bg->image().topCapHeight(), 51);
        for (ZorvButton *b : {writer->cancelButton(), writer->sendButton()})
            QVERIFY(b->geometry().bottom() < 50);
        saveScreen(writer, QStringLiteral("comment-write-reply"));

        QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
        QCOMPARE(alertMessages(), QStringList{"内容不能为空,说点什么吧|确定"});
        closeAlerts();

        ZorvTextView *text = writer->textView();
        text->setFocus();
        text->setText(QString(253, u'a'));
        // Puts the cursor behind the 253 letters, so that the typed ones are added at the end. Two
        // more make exactly 255, which is still allowed without an alert.
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral("ab"));
        QCOMPARE(text->text().size(), 255);
        QCOMPARE(writer->textViewLen()->text(), QStringLiteral("255/255"));
        QVERIFY(alertMessages().isEmpty());
        QTest::keyClicks(text, QStringLiteral("c"));
        QCOMPARE(text->text().size(), 255);
        // The alert for typing has the button "确认", the one for sending further down has "确定". The
        // strings differ only there, so the comparison also tells which of the two checks spoke.
        QCOMPARE(alertMessages(), QStringList{"内容太长,请不要超过255字|确认"});
        closeAlerts();

        // The text is at its limit of 255. Replacing 5 letters with 10 pasted ones gives 255 - 5 +
        // 10 = 260, so the paste passes where a single key was refused.
        text->setSelectedRange({0, 5});
        QApplication::clipboard()->setText(QString(10, u'x'));
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text->text().size(), 260);
        QCOMPARE(writer->textViewLen()->text(), QStringLiteral("260/255"));
        QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
        QCOMPARE(alertMessages(), QStringList{"内容太长,请不要超过255字|确定"});
        closeAlerts();
        QCOMPARE(text->text().size(), 260);
        QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
        // Neither the empty nor the overlong text has reached the service; both were stopped in
        // the dialog.
        QVERIFY(fx->server.requestsTo("/comment/add").isEmpty());
        QTest::mouseClick(writer->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
    }

    // The dialog opens with the keys in its text view: what is typed at once is the comment. The
    // reply tip stays until text comes; the field behind gets the keys back once the dialog closes.
    void writeDialogTakesTheKeysAsItOpens_data()
    {
        QTest::addColumn<QString>("replyTo");
        // A null name stands for a plain comment; the case tests isNull() to choose the user id
        // and to decide whether a tip is expected.
        QTest::newRow("new comment") << QString();
        QTest::newRow("reply") << QStringLiteral("小波");
    }
    void writeDialogTakesTheKeysAsItOpens()
    {
        QFETCH(QString, replyTo);
        CommentView *list = openPanel(685, QRect(5, 70, 685, 491));
        // Another field first in the tab order: a dialog that hid without giving the keys back would
        // leave the focus to it.
        auto *first = new QLineEdit(host->view());
        first->setGeometry(320, 20, 300, 30);
        first->show();
        auto *behind = new QLineEdit(host->view());
        behind->setGeometry(5, 20, 300, 30);
        behind->show();
        QWidget *window = host->view()->window();
        // A widget gets hasFocus() only in an active window, so activation has to be complete
        // before any focus check means something.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        behind->setFocus();
        QTRY_VERIFY(behind->hasFocus());
        panel->setFileInfo(file("1001", "/旅行照片/海边日落.jpg"));
        QTRY_COMPARE(shownComments(list), 2);
        panel->writeCommentToReplyUserId(replyTo.isNull() ? QString() : QStringLiteral("1002"), replyTo);
        auto *writer = ZorvModalViewManager::instance()->presentedDialogs().last()->view()->findChild<CommentWriteView *>();
        QVERIFY(writer);
        // Checked without waiting, because the dialog has to hold the keys as soon as the call
        // returns, not just after its fade-in.
        QVERIFY(writer->textView()->hasFocus());
        if (!replyTo.isNull())
            QVERIFY(writer->inputTip()->isVisible());
        // Keys are sent to the window and not to a widget, so they land wherever the focus really
        // is. Sent to the text view directly, they would arrive even if the dialog had failed to
        // take the focus.
        for (char c : QByteArray("hello"))
            QTest::keyClick(window->windowHandle(), c);
        QCOMPARE(writer->textView()->text(), QStringLiteral("hello"));
        QCOMPARE(behind->text(), QString());
        QCOMPARE(writer->textViewLen()->text(), QStringLiteral("5/255"));
        if (!replyTo.isNull())
            QVERIFY(!writer->inputTip()->isVisible());
        QTest::mouseClick(writer->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
        // Holds as soon as the dialog is no longer presented. The "x" typed next proves it, as it
        // must land in this field and not in the one that comes first in the tab order.
        QVERIFY(behind->hasFocus());
        QTest::keyClick(window->windowHandle(), 'x');
        QCOMPARE(behind->text(), QStringLiteral("x"));
        QCOMPARE(first->text(), QString());
        delete first;
    }

    // A post comes first on page 1; a second one right after is refused by the service.
    void postingAndPostingTooFast()
    {
        CommentView *list = openPanel(685, QRect(5, 70, 685, 491));
        panel->setFileInfo(file("1001", "/旅行照片/山间小路.jpg"));
        QTRY_COMPARE(listRequests(), 1);
        for (const QString &typed : {QStringLiteral("第一条"), QStringLiteral("第二条")}) {
            panel->writeCommentToReplyUserId(QString(), QString());
            // last() picks the newest dialog, as the one from the first round may still be on its
            // way out.
            auto *writer = ZorvModalViewManager::instance()->presentedDialogs().last()->view()->findChild<CommentWriteView *>();
            QVERIFY(writer);
            writer->textView()->setFocus();
            // Chinese text comes through the input method.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(writer->textView(), &commit);
            QVERIFY(dismissalsDone());
            QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
            // The second post also reaches the service, so the count rises to 2; the refusal comes
            // from there and not from a check in the panel.
            QTRY_COMPARE(fx->server.requestsTo("/comment/add").size(), typed == QStringLiteral("第一条") ? 1 : 2);
            // The first comment has to be listed before the second is written. That reload is the
            // second list request, after the one made when the file was set, and the count must
            // still be 2 after the refusal.
            if (typed == QStringLiteral("第一条"))
                QTRY_COMPARE(shownComments(list), 1);
        }
        QTRY_COMPARE(alertMessages(), QStringList{"您的操作太快了，请休息一会儿再试|知道了"});
        QCOMPARE(listRequests(), 2); // no reload after the refusal
        QCOMPARE(shownComments(list), 1);
        QCOMPARE(list->itemList().first().as<Comment>()->mContent, QStringLiteral("第一条"));
        const RecordedRequest add = fx->server.requestsTo("/comment/add").first();
        // Empty ids were given to the write call, yet the request carries "0", the service's mark
        // for a comment that answers nobody.
        QCOMPARE(add.query.value("replyTo"), QStringLiteral("0"));
        QCOMPARE(add.query.value("comment"), QStringLiteral("第一条"));
    }

    void aCommentTheServiceRefusesLeavesTheList()
    {
        CommentView *list = openPanel(685, QRect(5, 70, 685, 491));
        panel->setFileInfo(file("1001", "/私人文档/简历.pdf"));
        QTRY_COMPARE(listRequests(), 1);
        // The first listing has to be finished, or a late answer could be mistaken for a reload
        // after the post.
        QTRY_VERIFY(!list->indicator());
        // Calls the panel directly, without the write dialog, so only the handling of the
        // service's answer is tested.
        panel->sendComment(QStringLiteral("看不到的文件"), QStringLiteral("1001"), QString());
        QTRY_COMPARE(fx->server.requestsTo("/comment/add").size(), 1);
        // This refusal shows up as a passing hint, whereas posting too fast brings an alert. In
        // both cases the list is neither requested again nor changed.
        QTRY_COMPARE(mHints.last().text, QStringLiteral("评论提交失败"));
        QCOMPARE(listRequests(), 1);
        QCOMPARE(shownComments(list), 0);
    }
};

QTEST_MAIN(TestCommentPanel)
#include "tst_commentpanel.moc"
