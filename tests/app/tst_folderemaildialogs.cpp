// The folder dialog and the e-mail invitation and sharing dialogs, against the stand-in's model with
// real clicks and keys.
#include "CreateOrModifyDirController.h"
#include "EmailInviteModalViewController.h"
#include "EmailSendView.h"
#include "EmailShareModalViewController.h"
#include "File.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "ModelFixture.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "ScreenShot.h"
#include "User.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTextField.h"
#include "ZorvTextView.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvViewController.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

namespace {
// Stands in for whatever opens the folder dialog and turns delegate calls into strings, so a case
// can compare outcome and number of calls in one go. A successful creation reads "create:1", a
// failed rename to x reads "rename:x:0". The controller and result arguments are not recorded.
class DirOpener : public QObject, public CreateOrModifyDirControllerDelegate
{
public:
    QStringList calls;
    void onCreateDirResult(CreateOrModifyDirController *, bool success, const QVariant &) override
    {
        calls << QStringLiteral("create:%1").arg(success);
    }
    void onModifyDirResult(CreateOrModifyDirController *, const QString &newName, bool success,
                           const QVariant &) override
    {
        calls << QStringLiteral("rename:%1:%2").arg(newName).arg(success);
    }
};

// A toast cuts a long text to its two lines, ending the cut with an ellipsis.
bool sameHint(const QString &shown, const QString &expected)
{
    // The ellipsis is taken off before comparing: a toast showing "abc…" matches an expected
    // "abcdef" because "abc" is its beginning. A text shown uncut has to be equal in full.
    return shown == expected || (shown.endsWith(QChar(0x2026)) && expected.startsWith(shown.chopped(1)));
}

// Puts text into a widget the way an input method does, in a single edit, which suits Chinese
// names that have no key of their own. As with typing, a selection is replaced. The event is
// delivered synchronously, so callers can check the widget on the next line.
void commit(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

// Qt Test runs the slots in the order they are declared, with init() and cleanup() around each
// data row. The model in fx is built once for the whole run, so folders created or renamed by one
// row are still there for later ones. The app, the host controller and the records of calls and
// hints start afresh per row.
class tst_FolderEmailDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    QPointer<ZorvViewController> host;
    DirOpener opener;
    HintRecorder mHints;

    // The hints shown in this case, faded or not.
    QStringList hints() const
    {
        // Line breaks are taken out so that a toast wrapped over two lines compares equal to the
        // expected text written as one.
        QStringList out;
        for (const HintRecorder::Shown &h : mHints.shown())
            out << QString(h.text).remove(u'\n');
        return out;
    }
    static QStringList alerts()
    {
        // Flattens an open alert to "title|message|button,button", so one comparison covers its
        // wording and buttons, and the list's size shows how many are up. An alert without a title
        // begins with the bar, as in "|message|button".
        QStringList out;
        for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
            out << a->title() + u'|' + a->message() + u'|' + a->buttonTitles().join(u',');
        return out;
    }
    static void closeAlerts()
    {
        for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(0);
    }
    // Builds the file record a rename starts from. The path and node id are those of the topic
    // that holds the folder, not of the folder itself: for topic t and name n the path is "/t/"
    // and the name n. The name is not looked up in the model, so a case that really renames has to
    // pass one that exists there.
    std::shared_ptr<File> folderNode(const QString &topic, const QString &name)
    {
        auto f = std::make_shared<File>();
        f->mIsDir = true;
        f->mName = name;
        f->mPath = "/" + topic + "/";
        f->mFolderUserId = "1001";
        f->mFolderNodeId = fx->nodeId("1001", "/" + topic);
        f->mUserId = "1001";
        return f;
    }
    // Returns the dialog with its own type, so a case can create, show and keep it in one
    // expression and still reach its fields.
    template <class D>
    D *show(D *d)
    {
        ZorvUIManager::showModelViewControllerInTopView(d, false);
        return d;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        ZorvTimeScale::setFactor(0.2); // short animations; hints are read from the recorder
        ZorvReachability::setSimulatedStatus(1);
    }
    void init()
    {
        opener.calls.clear();
        // The app has to be launched before the host controller is shown, since the dialogs open
        // over its window. Signing in then supplies the user id that both QFSystem and
        // QMUserCenterManager are given.
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        const ModelFixture::Session s = fx->signIn("alice@zorv.test", "alice-1001");
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(user);
        QMUserCenterManager::setUserIDString(s.userId);
        host = new ZorvViewController;
        host->view()->setGeometry(0, 0, 1024, 768);
        ZorvUIManager::showViewControllerWithNavigationController(host, false);
        // Comes last, so that requests made while launching and signing in do not count. Cases can
        // then take the number of requests to a path as their own. Faults are cleared too, so one
        // set by an earlier case cannot reach this one.
        fx->server.clearRequests();
        fx->server.clearFaults();
    }
    void cleanup()
    {
        // The order matters: alerts and dialogs are closed and the toasts deleted while the app's
        // window still exists, because the toasts are found through it. Only then are the recorder
        // emptied and the app destroyed.
        closeAlerts();
        ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
        for (HintView *h : app->window()->findChildren<HintView *>())
            delete h;
        mHints.clear();
        app.reset();
        QFSystem::setUser(nullptr);
        // Objects given to deleteLater() normally wait for an event loop. Delivering their delete
        // events here makes them go now instead of in the middle of the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- folder dialog

    void missingIdentifiersGiveNoDialog()
    {
        // A directory needs both a path and a node id, and a rename needs a file record; with one
        // of them missing the factory returns null, so callers must check its result before
        // showing it.
        QVERIFY(!CreateOrModifyDirController::createWithDirPath(QString(), "5001", "1001"));
        QVERIFY(!CreateOrModifyDirController::createWithDirPath("/旅行照片", QString(), "1001"));
        QVERIFY(!CreateOrModifyDirController::createModifyWithFileInfo(nullptr));
        QVERIFY(!EmailInviteModalViewController::create(QRect(250, 30, 599, 340), QString(), "1", "1001", false));
        QVERIFY(!EmailInviteModalViewController::create(QRect(250, 30, 599, 340), "t", QString(), "1001", false));
        QVERIFY(!EmailShareModalViewController::create(QRect(250, 30, 599, 340), "t", "1", QString(), 1));
        // A share may lack a name, unlike an invitation; shareMessage checks the wording used
        // then. This dialog is never shown, so the unique_ptr is what deletes it.
        std::unique_ptr<EmailShareModalViewController> nameless(
            EmailShareModalViewController::create(QRect(250, 30, 599, 340), QString(), "1", "1001", 1));
        QVERIFY(nameless);
    }

    void createPaths_data()
    {
        QTest::addColumn<QString>("dirPath");
        QTest::addColumn<QString>("name");
        // The value expected in the request's "path" parameter. Empty means that no request may be
        // made at all.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("success");
        // The spaces around the name are kept: " 新目录 " goes out as "/旅行照片/ 新目录 ". The rename
        // dialog differs in that it trims before deciding whether the name has changed.
        QTest::newRow("topic's top, name as typed") << "/旅行照片" << " 新目录 " << "/旅行照片/ 新目录 " << "创建成功" << true;
        QTest::newRow("inside a folder") << "/旅行照片/2012 春天" << "子目录" << "/旅行照片/2012 春天/子目录"
                                         << "创建成功" << true;
        QTest::newRow("clash") << "/旅行照片" << "视频" << "/旅行照片/视频" << "对不起，已有相同名称" << false;
        QTest::newRow("forbidden words") << "/旅行照片" << "违禁词" << "/旅行照片/违禁词" << "目录名中包含非法字符:违禁词"
                                         << false;
        // The slash is refused before anything is sent, yet the delegate still hears a failure and
        // a hint still appears, as in the rows the server refuses.
        QTest::newRow("a slash is not sent") << "/旅行照片" << "a/b" << "" << "目录名中包含非法字符:/" << false;
    }
    // Follows one creation from the typed name through the request to the delegate call, the hint
    // and the state of the dialog afterwards.
    void createPaths()
    {
        QFETCH(QString, dirPath);
        QFETCH(QString, name);
        QFETCH(QString, sent);
        QFETCH(QString, hint);
        QFETCH(bool, success);
        auto *d = CreateOrModifyDirController::createWithDirPath(dirPath, fx->nodeId("1001", "/旅行照片"), "1001");
        d->setDelegate(&opener);
        // A successful creation closes and deletes the dialog, which sets this guarded pointer to
        // null. The raw pointer d may be used after the answer only in the failure branch.
        QPointer<CreateOrModifyDirController> guard(show(d));
        QCOMPARE(d->titleLabel->text(), QStringLiteral("新建目录"));
        QCOMPARE(d->contentView()->geometry(), QRect(200, 100, 599, 355));
        QVERIFY(!d->commitButton->isEnabled());
        QVERIFY(d->commitButton->drawsDimmed());
        d->dirNameField->setFocus();
        commit(d->dirNameField, name);
        QVERIFY(d->commitButton->isEnabled());
        QVERIFY(!d->commitButton->drawsDimmed());
        QTest::mouseClick(d->commitButton, Qt::LeftButton);
        // Waits for the answer while events are processed. Comparing the whole list also rejects a
        // second delegate call that has already arrived.
        QTRY_COMPARE(opener.calls, QStringList{QStringLiteral("create:%1").arg(success)});
        // Read without waiting, so the hint has to be recorded by the time the delegate call is
        // seen.
        QCOMPARE(hints().size(), 1);
        QVERIFY2(sameHint(hints().first(), hint), qPrintable(hints().first()));
        const QList<RecordedRequest> made = fx->server.requestsTo("/folder/mkdir");
        QCOMPARE(made.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(made.first().query.value("path"), sent);
            QCOMPARE(made.first().query.value("userId"), QStringLiteral("1001"));
        }
        if (success) {
            QTRY_VERIFY(!guard);
        } else {
            // A failed creation keeps the button off until the next edit.
            QVERIFY(!d->commitButton->isEnabled());
            commit(d->dirNameField, QStringLiteral("x"));
            QVERIFY(d->commitButton->isEnabled());
            if (QByteArray(QTest::currentDataTag()) == "clash")
                saveScreen(d->view()->window(), "folder-dialog-clash.png");
        }
    }

    void nameRule()
    {
        auto *d = show(CreateOrModifyDirController::createModifyWithFileInfo(folderNode("旅行照片", "视频")));
        QCOMPARE(d->titleLabel->text(), QStringLiteral("修改目录信息"));
        QCOMPARE(d->dirNameField->text(), QStringLiteral("视频"));
        QVERIFY(!d->commitButton->isEnabled());
        d->dirNameField->setFocus();
        // Puts the cursor at the end without selecting, so the space that follows is appended to
        // the name instead of replacing it.
        d->dirNameField->end(false);
        // The same name with spaces around it trims to the current name: no save.
        commit(d->dirNameField, QStringLiteral(" "));
        QVERIFY(!d->commitButton->isEnabled());
        // An emptied field turns saving off as well, and it leaves the field blank for the paste
        // checks below.
        d->dirNameField->selectAll();
        QTest::keyClick(d->dirNameField, Qt::Key_Delete);
        QVERIFY(!d->commitButton->isEnabled());
        // 60 units go in, the 61st is refused.
        QGuiApplication::clipboard()->setText(QString(61, u'a'));
        QTest::keySequence(d->dirNameField, QKeySequence::Paste);
        // A paste that is too long is refused whole, not cut to the first 60, so the field stays
        // as empty as the deletion left it.
        QCOMPARE(d->dirNameField->text(), QString());
        QGuiApplication::clipboard()->setText(QString(60, u'a'));
        QTest::keySequence(d->dirNameField, QKeySequence::Paste);
        // QString::size() counts UTF-16 units, so a character outside the basic plane takes up two
        // of the 60.
        QCOMPARE(d->dirNameField->text().size(), 60);
        QTest::keyClick(d->dirNameField, Qt::Key_B);
        QCOMPARE(d->dirNameField->text().size(), 60);
        QVERIFY(d->commitButton->isEnabled());
    }

    // The dialog as it opens: renaming shows the folder's name, creating an empty field with its
    // placeholder; the save button is off until the name is edited.
    void dialogOpens_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shot");
        QTest::newRow("rename") << true << "修改目录信息" << "视频" << "folder-dialog-rename.png";
        QTest::newRow("create, name empty") << false << "新建目录" << "" << "folder-dialog-empty-name.png";
    }
    void dialogOpens()
    {
        QFETCH(bool, rename);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, shot);
        auto *d = show(rename ? CreateOrModifyDirController::createModifyWithFileInfo(folderNode("旅行照片", "视频"))
                              : CreateOrModifyDirController::createWithDirPath("/旅行照片", fx->nodeId("1001", "/旅行照片"), "1001"));
        QCOMPARE(d->titleLabel->text(), title);
        QCOMPARE(d->dirNameField->text(), name);
        QCOMPARE(d->dirNameField->placeholderText(), QStringLiteral("60字以内"));
        QVERIFY(!d->commitButton->isEnabled());
        QVERIFY(d->commitButton->drawsDimmed());
        // The result of this screenshot helper is part of the case, whereas the results of the
        // saveScreen calls elsewhere are ignored.
        QVERIFY(saveScreenShowing(d->contentView(), shot));
    }

    // The rows form a chain on the shared model: 视频 becomes 视频X, then 视频x, and the three refused
    // rows leave 视频x in place. Reordering them, or running a later row alone, makes "from" name a
    // folder that is not there. The "clash" row of createPaths needs 视频 as well, so it has to run
    // before these.
    void renameAnswers_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("success");
        QTest::newRow("case only") << "视频" << "视频X" << "重命名成功" << true;
        QTest::newRow("case only, then back") << "视频X" << "视频x" << "重命名成功" << true;
        QTest::newRow("clash") << "视频x" << "2012 春天" << "对不起，已有相同名称" << false;
        QTest::newRow("forbidden") << "视频x" << "forbidden" << "目录名中包含非法字符:forbidden" << false;
        // The backslash passes the dialog and does go out in a request, unlike the slash in
        // createPaths; the hint shown is the message for the refused name.
        QTest::newRow("refused name: its message") << "视频x" << "a\\b" << "名称不能为空，也不能包含 / \\ 等字符" << false;
    }
    void renameAnswers()
    {
        QFETCH(QString, from);
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        QFETCH(bool, success);
        // The observer writes here by reference. Declared before context, the list is destroyed
        // after it.
        QList<QVariant> posted;
        QObject context;
        ZorvNotificationCenter::defaultCenter().addObserver(&context, CreateOrModifyDirController::kModifyDirDoneNotification,
                                                            [&](const ZorvNotification &n) { posted << n.object; });
        auto *d = CreateOrModifyDirController::createModifyWithFileInfo(folderNode("旅行照片", from));
        d->setDelegate(&opener);
        QPointer<CreateOrModifyDirController> guard(show(d));
        d->dirNameField->setFocus();
        d->dirNameField->selectAll();
        commit(d->dirNameField, typed);
        QVERIFY(d->commitButton->isEnabled());
        QTest::mouseClick(d->commitButton, Qt::LeftButton);
        QTRY_COMPARE(opener.calls.size(), 1);
        // The delegate is given the name that was typed even when the rename fails; only the flag
        // tells the two apart.
        QCOMPARE(opener.calls.first(), QStringLiteral("rename:%1:%2").arg(typed).arg(success));
        const QString shown = hints().value(0);
        QVERIFY2(sameHint(shown, hint), qPrintable(shown));
        const RecordedRequest r = fx->server.requestsTo("/file/commit").last();
        // The request carries the folder as its parent path, old name and new name, so "path" is
        // the topic with a trailing slash and does not contain the folder's name.
        QCOMPARE(r.query.value("name"), from);
        QCOMPARE(r.query.value("newname"), typed);
        QCOMPARE(r.query.value("path"), QStringLiteral("/旅行照片/"));
        if (success) {
            // The notification carries the node id of the topic that holds the folder, the one
            // folderNode() stored, so a listener learns which listing has changed. It is posted
            // once, and only on success.
            QCOMPARE(posted, QList<QVariant>{fx->nodeId("1001", "/旅行照片")});
            QTRY_VERIFY(!guard);
            QVERIFY(!fx->nodeId("1001", "/旅行照片/" + typed).isEmpty());
        } else {
            QVERIFY(posted.isEmpty());
            // A refused rename leaves the dialog open and the button on, so the same name can be
            // sent again without an edit. A refused creation needs an edit first.
            QVERIFY(guard);
            QVERIFY(d->commitButton->isEnabled()); // again at once after a failed rename
        }
    }

    // ---- e-mail

    void addresses_data()
    {
        // The columns are the text of the address field, the addresses expected from it, and the
        // alert in the form alerts() gives. An empty alert means that the text is accepted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QString>("alert");
        QTest::newRow("two with spaces and breaks") << " a@b.cn ;\n c.d-e@mail.example.com \n" << QStringList{"a@b.cn", "c.d-e@mail.example.com"} << "";
        QTest::newRow("duplicates kept") << "a@b.cn;a@b.cn" << QStringList{"a@b.cn", "a@b.cn"} << "";
        QTest::newRow("unicode word characters") << "张三@example.com" << QStringList{"张三@example.com"} << "";
        QTest::newRow("empty") << " \n " << QStringList{} << "发送失败|邮箱地址为空,请输入邮箱地址再发送!|确定";
        // The semicolon leaves an empty second piece, which is reported as address 2 with nothing
        // between the quotes. Text that is blank altogether gets the other message, as in the row
        // above.
        QTest::newRow("trailing semicolon") << "a@b.cn;" << QStringList{}
                                            << "发送失败|第2邮箱地址''为非法地址,请确认输入正确的邮箱地址!|确定";
        QTest::newRow("bare host") << "a@localhost" << QStringList{}
                                   << "发送失败|第1邮箱地址'a@localhost'为非法地址,请确认输入正确的邮箱地址!|确定";
        QTest::newRow("first bad stops") << "x@y.z;bad;worse" << QStringList{}
                                         << "发送失败|第2邮箱地址'bad'为非法地址,请确认输入正确的邮箱地址!|确定";
        QTest::newRow("unicode host") << "a@例子.cn" << QStringList{}
                                      << "发送失败|第1邮箱地址'a@例子.cn'为非法地址,请确认输入正确的邮箱地址!|确定";
        QTest::newRow("dot before at") << "a.@b.cn" << QStringList{}
                                       << "发送失败|第1邮箱地址'a.@b.cn'为非法地址,请确认输入正确的邮箱地址!|确定";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, result);
        QFETCH(QString, alert);
        EmailSendView view(QRect(0, 0, 599, 330));
        view.mEmailsText->setText(text);
        // An empty optional means refused, with the alert already up. One bad address gives up the
        // whole list; the good ones are not returned.
        const std::optional<QStringList> got = view.getEmailArray();
        QCOMPARE(got.has_value(), alert.isEmpty());
        if (got)
            QCOMPARE(*got, result);
        QCOMPARE(alerts(), alert.isEmpty() ? QStringList() : QStringList{alert});
    }

    // The status is what the invitation request sends for the chosen role: 21 for a viewer, 22 for
    // an editor. Merely allowing editors does not change it, since the viewer role is preselected.
    void inviteStatuses_data()
    {
        QTest::addColumn<bool>("editorAllowed");
        QTest::addColumn<bool>("tapEditor");
        QTest::addColumn<QString>("status");
        QTest::newRow("viewers only") << false << false << "21";
        QTest::newRow("editor allowed, viewer kept") << true << false << "21";
        QTest::newRow("editor chosen") << true << true << "22";
    }
    void inviteStatuses()
    {
        QFETCH(bool, editorAllowed);
        QFETCH(bool, tapEditor);
        QFETCH(QString, status);
        const QString node = fx->nodeId("1001", "/旅行照片");
        QPointer<EmailInviteModalViewController> d =
            show(EmailInviteModalViewController::create(QRect(250, 30, 599, 340), "旅行照片", node, "1001", editorAllowed));
        QCOMPARE(d->mEamilSendView->mTitleLabel->text(),
                 editorAllowed ? QStringLiteral("邀请") : QStringLiteral("邀请好友成为浏览者"));
        QCOMPARE(d->mEamilSendView->mTipLable->text(),
                 editorAllowed ? QStringLiteral("请输入好友邮箱,用“;”分隔:")
                               : QStringLiteral("请输入好友邮箱,用“;”分隔(他只能查看主题中的文件):"));
        // The address view is 80 points shorter when editors are allowed, which is also when the
        // role buttons exist; without them it takes 330 of the dialog's 340 points.
        QCOMPARE(d->mEamilSendView->height(), editorAllowed ? 250 : 330);
        QCOMPARE(bool(d->mInviteEditerBtn), editorAllowed);
        if (editorAllowed) {
            QCOMPARE(d->mInviteTypeDescription->text(), QStringLiteral("他只能查看主题中的文件"));
            // The checked state is the reverse of what one might expect: the role in force has its
            // button unchecked. On opening, the viewer role applies, so the editor button is the
            // checked one, and a tap on it swaps the two.
            QVERIFY(d->mInviteEditerBtn->isChecked() && !d->mInviteFollowerBtn->isChecked());
            if (tapEditor) {
                QTest::mouseClick(d->mInviteEditerBtn, Qt::LeftButton);
                QCOMPARE(d->mInviteTypeDescription->text(), QStringLiteral("他可以在主题中上传和删除文件"));
                QVERIFY(!d->mInviteEditerBtn->isChecked() && d->mInviteFollowerBtn->isChecked());
                saveScreen(d->view()->window(), "email-invite-dialog.png");
                // Back and forth.
                QTest::mouseClick(d->mInviteFollowerBtn, Qt::LeftButton);
                QCOMPARE(d->mInviteTypeDescription->text(), QStringLiteral("他只能查看主题中的文件"));
                // Ends on the editor role again, so the request below has to carry 22.
                QTest::mouseClick(d->mInviteEditerBtn, Qt::LeftButton);
            }
        }
        // The tip hides while editing and comes back over an empty text.
        d->mEamilSendView->mEmailsText->setFocus();
        QVERIFY(!d->mEamilSendView->mTipLable->isVisible());
        commit(d->mEamilSendView->mEmailsText, QStringLiteral("friend1@zorv.test; friend2@zorv.test"));
        QTest::mouseClick(d->mEamilSendView->mSendBtn, Qt::LeftButton);
        // The dialog closes itself once the invitation succeeds; the guarded pointer turning null
        // is the sign that the answer has been handled.
        QTRY_VERIFY(!d);
        QCOMPARE(hints(), QStringList{"邮件邀请成功"});
        const RecordedRequest r = fx->server.requestsTo("/invite/inviteByEmail").last();
        QCOMPARE(r.query.value("status"), status);
        // The second address has to be in this same request, so one invitation covers the whole
        // list.
        QVERIFY(r.rawQuery.contains("friend2"));
    }

    // The address view's send button shows the pictures "send_normal" and "send_hover", which read
    // "发送" (send), as the button does: its glyphs are those of the text drawn at the picture's place.
    void sendPictureReadsSend_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("normal") << "send_normal";
        QTest::newRow("pressed") << "send_hover";
    }
    void sendPictureReadsSend()
    {
        QFETCH(QString, picture);
        QPointer<EmailShareModalViewController> d = show(EmailShareModalViewController::create(
            QRect(250, 30, 599, 340), "旅行照片", fx->nodeId("1001", "/旅行照片"), "1001", 1));
        const ZorvButton::State state = picture == "send_normal" ? ZorvButton::Normal : ZorvButton::Highlighted;
        QCOMPARE(d->mEamilSendView->mSendBtn->backgroundImage(state).name(), picture);
        // Paints on a black 90 by 33 image and returns, row by row, which pixels are nearly white.
        // The darkest channel decides: (200, 220, 100) has a minimum of 100 and is not ink, so a
        // coloured button background drops out and only the white glyphs remain. Both images use
        // the same order, so equal indexes mean the same pixel.
        const auto ink = [](const std::function<void(QPainter &)> &paint) {
            QImage img(90, 33, QImage::Format_ARGB32);
            img.fill(Qt::black);
            QPainter p(&img);
            paint(p);
            // Painting has to be finished before the pixels are read.
            p.end();
            QList<bool> out;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    out << (std::min({qRed(img.pixel(x, y)), qGreen(img.pixel(x, y)), qBlue(img.pixel(x, y))}) > 128);
            return out;
        };
        const QList<bool> drawn = ink([&](QPainter &p) { ZorvImage::named(picture).draw(&p, QRectF(0, 0, 90, 33)); });
        const QList<bool> text = ink([](QPainter &p) {
            QFont font(QStringLiteral("WenQuanYi Zen Hei"));
            font.setPixelSize(15);
            font.setHintingPreference(QFont::PreferNoHinting);
            p.setFont(font);
            p.setPen(Qt::white);
            const QString word = QStringLiteral("发送");
            // Centres the word on x = 45, half the picture's width, with its baseline at y = 22. A
            // word 30 wide starts at 45 - 15 = 30.
            p.drawText(QPointF(45 - QFontMetricsF(font).horizontalAdvance(word) / 2, 22), word);
        });
        // Counts the pixels that are ink in both images and those that are ink in at least one;
        // their ratio is the overlap of the two drawings.
        int both = 0, either = 0;
        for (int i = 0; i < drawn.size(); ++i) {
            both += drawn[i] && text[i];
            either += drawn[i] || text[i];
        }
        // Without this, two blank images would pass the next check, as 0 >= 0.
        QVERIFY(either > 0);
        // The overlap must be at least nine tenths: 90 of 100 passes with 900 >= 900, 89 of 100
        // fails with 890. The integer form avoids a division, and the slack allows for slightly
        // different glyph edges.
        QVERIFY2(both * 10 >= either * 9, qPrintable(QStringLiteral("%1 of %2").arg(both).arg(either)));
    }

    // Two ways for an invitation to fail with the dialog left open: an address refused before
    // sending, where the good address beside it is not sent either, and an error from the server.
    void invalidAddressSendsNothing()
    {
        QPointer<EmailInviteModalViewController> d = show(EmailInviteModalViewController::create(
            QRect(250, 30, 599, 340), "旅行照片", fx->nodeId("1001", "/旅行照片"), "1001", false));
        d->mEamilSendView->mEmailsText->setFocus();
        commit(d->mEamilSendView->mEmailsText, QStringLiteral("friend@zorv.test;nobody"));
        QTest::mouseClick(d->mEamilSendView->mSendBtn, Qt::LeftButton);
        QCOMPARE(alerts().size(), 1);
        saveScreen(d->view()->window(), "email-invalid-address-alert.png");
        // The alert is closed first so that the next click on the send button is not made
        // underneath it.
        closeAlerts();
        QVERIFY(d);
        QVERIFY(fx->server.requestsTo("/invite/inviteByEmail").isEmpty());
        // A refused invitation keeps the dialog with its text.
        fx->server.setFault("/invite/inviteByEmail", {StandInFault::Status500, 0}, 1);
        d->mEamilSendView->mEmailsText->setText(QStringLiteral("friend@zorv.test"));
        QTest::mouseClick(d->mEamilSendView->mSendBtn, Qt::LeftButton);
        QTRY_COMPARE(hints(), QStringList{"邮件邀请失败"});
        QVERIFY(d);
        QCOMPARE(d->mEamilSendView->mEmailsText->text(), QStringLiteral("friend@zorv.test"));
        // After the failure the dialog still responds, and cancelling is what finally closes it.
        QTest::mouseClick(d->mEamilSendView->mCancelBtn, Qt::LeftButton);
        QTRY_VERIFY(!d);
    }

    void shareMessage()
    {
        const QString node = fx->nodeId("1001", "/旅行照片");
        QPointer<EmailShareModalViewController> d =
            show(EmailShareModalViewController::create(QRect(250, 30, 599, 340), "旅行照片", node, "1001", 1));
        QCOMPARE(d->mEamilSendView->mTitleLabel->text(), QStringLiteral("分享"));
        QCOMPARE(d->mEamilSendView->mTipLable->text(), QStringLiteral("请输入好友邮箱,用\";\"分隔:"));
        const QString prefill = QStringLiteral("我在OmbrixPellivo发现了\"旅行照片\"推荐给您,快来看看吧!");
        QCOMPARE(d->mMessage->text(), prefill);
        // The counter starts at the length of the prefilled text, here 35, so it reads "35/250"
        // before anything is typed.
        QCOMPARE(d->mMessageLen->text(), QStringLiteral("%1/250").arg(prefill.size()));
        // The panel's title band ends where the 50-point bar does and the white address area begins.
        QWidget *panel = d->contentView();
        const QImage shot = panel->grab().toImage();
        const QPoint area = d->mEamilSendView->mEmailsText->mapTo(panel, QPoint(0, 0));
        QCOMPARE(area.y(), 50);
        // Takes the band's colour near the left edge, halfway down. Row 49 must still have it and
        // row 50 must not, both at that edge and 20 points inside the address area, so a band one
        // pixel too long or too short fails.
        const QColor band = shot.pixelColor(6, 25);
        QCOMPARE(shot.pixelColor(6, 49), band);
        QVERIFY2(shot.pixelColor(6, 50) != band && shot.pixelColor(area.x() + 20, 50) != band,
                 qPrintable(shot.pixelColor(area.x() + 20, 50).name()));
        saveScreen(d->view()->window(), "email-share-dialog.png");
        // Typing up to 250, then an insertion is refused with the alert.
        d->mMessage->setFocus();
        d->mMessage->moveCursor(QTextCursor::End);
        // Fills up exactly to the limit: with 35 characters prefilled, 215 are added.
        commit(d->mMessage, QString(250 - prefill.size(), u'好'));
        QCOMPARE(d->mMessage->text().size(), 250);
        QCOMPARE(d->mMessageLen->text(), QStringLiteral("250/250"));
        // One more character is refused: the text stays at 250 and the alert, which has no title,
        // comes up.
        QTest::keyClick(d->mMessage, Qt::Key_A);
        QCOMPARE(d->mMessage->text().size(), 250);
        QCOMPARE(alerts(), QStringList{"|内容太长,请不要超过250字|确认"});
        closeAlerts();
        // A paste over a selection may make it longer; it is sent at that length.
        d->mMessage->setSelectedRange({0, 2});
        QGuiApplication::clipboard()->setText(QStringLiteral("很长的一段"));
        QTest::keySequence(d->mMessage, QKeySequence::Paste);
        // Five characters replace two, so 250 - 2 + 5 = 253. The limit holds back plain
        // insertions, not replacements, and the counter shows the excess.
        QCOMPARE(d->mMessage->text().size(), 253);
        QCOMPARE(d->mMessageLen->text(), QStringLiteral("253/250"));
        // A deletion is allowed.
        d->mMessage->moveCursor(QTextCursor::End);
        QTest::keyClick(d->mMessage, Qt::Key_Backspace);
        // Still over the limit after the deletion, which is why deleting must not be tested
        // against 250; otherwise a text that is too long could not be shortened step by step.
        QCOMPARE(d->mMessage->text().size(), 252);
        d->mEamilSendView->mEmailsText->setFocus();
        commit(d->mEamilSendView->mEmailsText, QStringLiteral("friend@zorv.test"));
        QTest::mouseClick(d->mEamilSendView->mSendBtn, Qt::LeftButton);
        QTRY_VERIFY(!d);
        QCOMPARE(hints(), QStringList{"邮件分享成功"});
        const RecordedRequest r = fx->server.requestsTo("/share/shareByEmail").last();
        // The message is sent as it stands, neither cut to 250 nor refused.
        QCOMPARE(r.query.value("content").size(), 252);
        QCOMPARE(r.query.value("isDir"), QStringLiteral("1"));
        // Without a name.
        QPointer<EmailShareModalViewController> nameless =
            show(EmailShareModalViewController::create(QRect(250, 30, 599, 340), QString(), node, "1001", 1));
        // With no name to quote, the message falls back to a general wording. This second dialog
        // is left open for cleanup() to dismiss.
        QCOMPARE(nameless->mMessage->text(), QStringLiteral("我在OmbrixPellivo发现了一些新东西,推荐给您,快来看看吧!"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_FolderEmailDialogs)
#include "tst_folderemaildialogs.moc"
