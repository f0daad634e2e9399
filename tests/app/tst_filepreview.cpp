#include "DismissalsDone.h"
#include "Barrier.h"
#include "ClickUnder.h"
#include "Comment.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "CompoundedListingFileView.h"
#include "DocConsumer.h"
#include "File.h"
#include "FileConsumer.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileInfoView.h"
#include "FileList.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "GrabShown.h"
#include "HomeChannelController.h"
#include "HomePageViewController.h"
#include "MainTitleView.h"
#include "PhotoConsumer.h"
#include "QFImageAlbum.h"
#include "QFImageAlbumCell.h"
#include "HintView.h"
#include "ShownScreen.h"
#include "TxtConsumer.h"
#include "ZorvActionSheet.h"
#include "ZorvPagingView.h"
#include "ZorvPopoverController.h"
#include "ZorvSettings.h"
#include "ModalViewController.h"
#include "ModelFixture.h"
#include "NotificationSpy.h"
#include "PhotoConsumer.h"
#include "QFImageAlbum.h"
#include "QFThumbnailPreview.h"
#include "QFSystem.h"
#include "User.h"
#include "UserMainRoom.h"
#include "UserPortraitView.h"
#include "UserThemeRoom.h"
#include "WrapAnywhereLabel.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvImageView.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTextView.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QtTest>
#include <algorithm>

namespace {
// The album's picture on show has been read and drawn.
bool pictureShown(PhotoConsumer *photos)
{
    // Callers pass the result of a cast, which is null when the viewer is of another type.
    // Answering false lets a waiting check fail in the normal way instead of crashing.
    if (!photos)
        return false;
    QFImageAlbum *album = photos->imageAlbum();
    // Neighbouring pages can be among the visible cells, so the cell is picked by the album's
    // current index. If that page has no cell yet, the loop falls through to false and a polling
    // caller tries again.
    for (QFImageAlbumCell *c : album->visiblePages())
        if (int(c->index()) == album->curIndex())
            return c->isSuccessLoadImage();
    return false;
}

// The strip's tiles in view show their thumbnails.
bool stripShown(PhotoConsumer *photos)
{
    // An empty strip has to be refused here, because std::all_of over an empty range is true and
    // would report a strip with no tiles as shown.
    if (!photos || !photos->preview() || photos->preview()->imageArray().isEmpty())
        return false;
    const auto &tiles = photos->preview()->imageArray();
    return std::all_of(tiles.cbegin(), tiles.cend(), [](const QFThumbnailPreviewCell *c) {
        // A tile scrolled out of sight has an empty visible region and passes without a picture.
        // Tiles at least partly in view must have theirs.
        return c->visibleRegion().isEmpty() || (c->imageView() && c->imageView()->hasPicture());
    });
}

void saveScreen(const QString &name)
{
    // The folder is a sibling of the one holding the binary: a test run from /build/tests writes
    // to /build/screens. mkpath also succeeds when the folder exists already.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
    QDir().mkpath(dir);
    grabShown(ZorvApplication::delegate()->window()).save(dir + QLatin1Char('/') + name);
}

// Callers compare the whole list, so one check proves both the wording and that no second alert is
// up.
QStringList visibleAlertTexts()
{
    QStringList out;
    for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
        out << a->message();
    return out;
}

// Typed text as an input method commits it (the Chinese answers have no key of their own).
void typeText(QWidget *field, const QString &text)
{
    // The event is delivered directly and synchronously, so the text is in the field when the call
    // returns. A commit string goes in at the cursor and does not clear what the field held
    // before.
    field->setFocus();
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(field, &e);
}

// Matches the whole text of a label, not a part of it. isVisible() is also false for a label whose
// parent is hidden, so leftovers in closed views do not count.
bool windowShows(const QString &text)
{
    for (QLabel *l : ZorvApplication::delegate()->window()->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == text)
            return true;
    return false;
}
} // namespace

class TestFilePreview : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // Declared after the fixture, so it would be destroyed before it. cleanupTestCase() already
    // lets it go earlier, while the fixture still stands.
    std::unique_ptr<zorv_ipadAppDelegate> app;
    ModelFixture::Session alice, bob;

    // Asks for the folder's listing with whatever session is in use, so the caller picks the
    // session first. The result is null both when the answer gives no list and when no entry has
    // the name. The shared pointer keeps the record alive after the list is gone.
    std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        const auto list = FileList::createFileListFromDictionary(
            fx->get("/file/getUserFileList?onlyjson=1", {{"userId", owner}, {"path", folder}}));
        if (!list)
            return nullptr;
        for (const auto &f : list->mList)
            if (f->mName == name)
                return f;
        return nullptr;
    }
    // A record as the tile of a room holds it (the owner's listing, read by the owner).
    std::shared_ptr<File> tileRecord(const QString &owner, const QString &path)
    {
        // An owner other than "1001" is read with Bob's session, so this helper serves the files
        // of these two accounts.
        const ModelFixture::Session who = owner == "1001" ? alice : bob;
        // The owner's session stays in use after the return. A case must call signInAs()
        // afterwards, or the page would be opened as the owner.
        ModelFixture::use(who);
        // The folder keeps its closing slash: "/旅行照片/古镇.jpg" splits into "/旅行照片/" and "古镇.jpg".
        const qsizetype slash = path.lastIndexOf('/');
        auto f = listed(owner, path.left(slash + 1), path.mid(slash + 1));
        // The owner's id is written in here and does not depend on the listing carrying it. A
        // missing file is passed on as null for the caller to check.
        if (f)
            f->mUserId = owner;
        return f;
    }
    // Switches the session used for requests and the user the application knows, which have to
    // agree. A default-made session has an empty user id and stands for a guest, for whom the
    // application's user is null.
    void signInAs(const ModelFixture::Session &s)
    {
        ModelFixture::use(s);
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(s.userId.isEmpty() ? nullptr : user);
    }
    // The record is handed over before the page is shown, and the push is not animated. The caller
    // gets a plain pointer it does not own: closing the page may delete it, so a case that leaves
    // the page has to guard its pointer.
    FilePreviewController *open(const std::shared_ptr<File> &f)
    {
        auto *page = new FilePreviewController;
        page->launchWithFileItem(f);
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        return page;
    }
    // Bob on Alice's picture, the page shown with its like button; the hints last their real 1.5 s.
    // Null when the page or its button did not come up.
    FilePreviewController *openPictureAsBob()
    {
        // At the usual 0.05 the hints would be gone before windowShows() could find them. init()
        // puts the short scale back for the next case.
        ZorvTimeScale::setFactor(1);
        auto f = tileRecord("1001", "/旅行照片/古镇.jpg");
        signInAs(bob);
        FilePreviewController *page = open(f);
        // The like button can come up later than the shown state, so both are awaited. The limit
        // is 10 s, twice the default, because time runs at its real pace here.
        const bool up = QTest::qWaitFor([page] {
            return page->state() == FilePreviewController::State::Shown && page->filePreview()
                && page->filePreview()->likeBtn()->isVisible();
        }, 10000);
        // QVERIFY leaves its function with a bare return, which a function returning a pointer
        // cannot use. Failure is therefore told by null, and callers verify the pointer.
        return up ? page : nullptr;
    }
    void closeAll()
    {
        for (ZorvAlertView *a : ZorvAlertView::visibleAlerts()) {
            // With the delegate gone first, the forced dismissal by button 0 is not reported to a
            // page, which could otherwise act on it while being closed.
            a->setDelegate(nullptr);
            a->dismissWithClickedButtonIndex(0);
        }
        // Not animated, so that no transition is still running when the next case opens its page.
        ZorvUIManager::gotoRootViewWithAnimated(false);
        // A toast of the case before (some last their real 1.5 s) is not carried into the next one's screens.
        qDeleteAll(ZorvApplication::delegate()->window()->findChildren<HintView *>());
        // Objects released with deleteLater() go only when such events are delivered. Sending them
        // now, for any receiver, keeps the remains of this case out of the next one's searches
        // through the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    // Runs once, and the order matters: the server side exists before the application launches,
    // and the time scale and the network status are set before it can read them.
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        ZorvTimeScale::setFactor(0.05);
        // A simulated status keeps the outcome independent of the network of the machine the tests
        // run on.
        ZorvReachability::setSimulatedStatus(1);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        // Both accounts sign in once. Cases then switch between the two kept sessions instead of
        // signing in again.
        alice = fx->signIn("alice@zorv.test", "alice-1001");
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        // The guide shows once; the cases below run without it, the guide case clears the key.
        ZorvFileSystemUtility::persistString("consume_firstlaunch", "consume_firstlaunch");
    }
    // Qt Test calls this before every test function and data row, which undoes the factor of 1
    // that some cases set.
    void init() { ZorvTimeScale::setFactor(0.05); }
    // Runs after a failed case as well, so an early return from a check does not leave its page or
    // alert behind.
    void cleanup() { closeAll(); }
    // Pages are closed while the application still exists, then the user is cleared, the delegate
    // destroyed and the application reset. The last line delivers the deletions these steps
    // queued.
    void cleanupTestCase()
    {
        closeAll();
        QFSystem::setUser(nullptr);
        app.reset();
        ZorvApplication::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A converted document waits for the conversion's answer with the page's spinner over the empty
    // viewer, not a blank page.
    void documentWaitsWithTheSpinner()
    {
        auto f = tileRecord("1002", "/美食/文档/菜单说明.pdf");
        QVERIFY(f);
        signInAs(bob);
        // Set before the page opens, so the page's own request for the conversion is the one that
        // meets it.
        fx->server.setFault("/conversion/geturl", {StandInFault::NoAnswer, 0}, 1);
        FilePreviewController *page = open(f);
        // The viewer is made only after the file's detail has been answered, hence the wait. From
        // then on the page has a viewer but no pages to put in it.
        QTRY_VERIFY(dynamic_cast<DocConsumer *>(page->consumer()));
        auto *doc = dynamic_cast<DocConsumer *>(page->consumer());
        QTRY_COMPARE(fx->server.requestsTo("/conversion/geturl").size(), 1);
        // Checked after the request has been recorded, so the spinner is proved to run during the
        // wait for the conversion and not merely during the first request.
        QVERIFY(page->indicator() && page->indicator()->isAnimating());
        QVERIFY(page->indicator()->isVisible());
        QCOMPARE(doc->imageAlbum()->imageCount(), 0u);
        saveScreen("FilePreviewController-document-waiting.png");
        // The server is shared by the whole run, so the fault is taken off before another case
        // opens a document.
        fx->server.clearFaults();
    }

    // The first answer decides what the page shows.
    void firstAnswers_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("path");
        // A mark of 0 leaves the file as the sample data has it. Another value is written into the
        // server's model as the file's status before the page opens and taken back at the end of
        // the row.
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("likeShown");
        // Access to the topic is separate from access to the file. The 603 and 606 rows refuse the
        // file but keep the topic open, while the 605 and "auth 2" rows lose both.
        QTest::addColumn<bool>("topicAuth");
        using S = FilePreviewController::State;
        QTest::newRow("auth 1, another's picture") << "bob" << "1001" << "/旅行照片/海边日落.jpg" << 0 << int(S::Shown) << "" << true << true;
        // An owner's picture reaches the same state as another's, but without a like button. The
        // two rows together show that the button depends on who is looking.
        QTest::newRow("one's own file") << "alice" << "1001" << "/旅行照片/湖面.png" << 0 << int(S::Shown) << "" << false << true;
        QTest::newRow("601 away") << "alice" << "1002" << "/美食/文档/旧菜单.doc" << 0 << int(S::NotAtHome) << "" << false << true;
        QTest::newRow("603 filtered") << "alice" << "1002" << "/美食/火锅.jpg" << 603 << int(S::Refused) << "文件已被过滤，请查看其他文件" << false << true;
        QTest::newRow("605 private") << "bob" << "1001" << "/私人文档/日记.txt" << 0 << int(S::Refused) << "您没有查看该文件的权限，请查看其他文件" << false << false;
        QTest::newRow("606 under review") << "alice" << "1002" << "/美食/饺子.jpg" << 606 << int(S::Refused) << "文件正在审核，请稍后查看" << false << true;
        QTest::newRow("auth 2") << "bob" << "1001" << "/读书笔记/第一章.txt" << 0 << int(S::Refused) << "权限正在审核，请稍后查看" << false << false;
    }
    void firstAnswers()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, owner);
        QFETCH(QString, path);
        QFETCH(int, mark);
        QFETCH(int, state);
        QFETCH(QString, alert);
        QFETCH(bool, likeShown);
        QFETCH(bool, topicAuth);
        auto f = tileRecord(owner, path);
        QVERIFY(f);
        // Kept because the same id is needed again at the end to take the mark back.
        const QString id = f->mNodeId;
        // The listing was read before the status changes, so the page starts from an unmarked
        // record and can learn of the mark only from the server's answer.
        if (mark)
            QVERIFY(fx->model.setFileStatus(id.toLongLong(), mark));
        signInAs(viewer == "bob" ? bob : alice);
        FilePreviewController *page = open(f);
        // Can be checked without waiting: the answer is handled by the event loop, which has not
        // run for it yet.
        QCOMPARE(int(page->state()), int(FilePreviewController::State::Loading));
        QVERIFY(page->indicator() && page->indicator()->isAnimating());
        if (QTest::currentDataTag() == QByteArray("auth 1, another's picture"))
            saveScreen("FilePreviewController-loading.png");
        // Waits only for the loading state to end. A wrong outcome then fails in the next
        // comparison with both values printed, instead of as a bare timeout.
        QTRY_VERIFY(page->state() != FilePreviewController::State::Loading);
        QCOMPARE(int(page->state()), state);
        // A shown file's viewer may still be fetching it: the indicator stops once the viewer has it.
        QTRY_VERIFY(!page->indicator()->isAnimating());
        QCOMPARE(visibleAlertTexts(), alert.isEmpty() ? QStringList() : QStringList{alert});
        FilePreview *panel = page->filePreview();
        QTRY_COMPARE(panel->likeBtn()->isVisible(), likeShown);
        QCOMPARE(page->haveTopicAuth(), topicAuth);
        if (state == int(FilePreviewController::State::Shown)) {
            QVERIFY(page->consumer());
            // The flag goes down once a viewer is up. The other branch below expects it still set,
            // because there no viewer was made.
            QVERIFY(!page->isFirstLaunch());
            // The title drops the last extension only: "海边日落.jpg" is shown as "海边日落", and a name
            // such as "a.b.jpg" would be "a.b".
            QCOMPARE(panel->titleLabel()->text(), QFileInfo(path).completeBaseName());
            QVERIFY(panel->moreBtn() && panel->moreBtn()->isVisible()); // pictures
            // The count and the owner's name arrive after the page is shown. Only the ending is
            // checked here, so the row does not depend on how many likes the picture has.
            QTRY_VERIFY(panel->infoView()->likeLabel()->text().endsWith("次"));
            QTRY_VERIFY(!panel->infoView()->userNameLabel()->text().isEmpty());
            // Among the rows that end in the shown state, this holds for another's picture alone,
            // so the screen is saved once, with the album and the strip both drawn.
            if (likeShown) {
                QTRY_VERIFY(pictureShown(qobject_cast<PhotoConsumer *>(page->consumer())));
                QTRY_VERIFY(stripShown(qobject_cast<PhotoConsumer *>(page->consumer())));
                saveScreen("FilePreviewController-shown.png");
            }
        } else {
            // A refused or absent file gets no viewer, and its comment button stays off since
            // there is no file on show to write on.
            QVERIFY(!page->consumer());
            QVERIFY(page->isFirstLaunch());
            QVERIFY(!panel->addCommentBtn()->isEnabled());
        }
        if (state == int(FilePreviewController::State::NotAtHome)) {
            QVERIFY(page->fileOutsideView());
            QCOMPARE(page->fileOutsideView()->geometry(), QRect(320, 135, 655, 576));
            QVERIFY(windowShows("文件不在家，请浏览其他文件"));
            saveScreen("FilePreviewController-notathome.png");
        }
        if (QTest::currentDataTag() == QByteArray("605 private"))
            saveScreen("FilePreviewController-refused.png");
        // Sets the status back in the shared model, since later cases open and list files of the
        // same accounts.
        if (mark)
            QVERIFY(fx->model.setFileStatus(id.toLongLong(), 0));
    }

    // View status 3 (open on an approved application) through the apply dialog; the topic button then says the application waits.
    void applyForATopic()
    {
        ZorvTimeScale::setFactor(1); // the hints last their real 1.5 s
        auto f = tileRecord("1001", "/读书笔记/讲义.pdf");
        const QString topic = fx->nodeId("1001", "/读书笔记");
        {
            // The model's state is read by the server as well, so it is changed under the model's
            // mutex. The inner braces release the lock before the page sends its first request.
            QMutexLocker lock(&fx->model.mutex());
            // Takes away an application Bob may already have for this topic. With one waiting, the
            // page would report it as under review instead of offering the dialog.
            fx->model.state().applications.remove({bob.userId, topic.toLongLong()});
        }
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_VERIFY(page->alertView());
        QCOMPARE(page->alertViewType(), int(FilePreviewController::ApplyAlert));
        QCOMPARE(page->alertView()->message(), QString("该文件所在的主题需要申请后才可查看"));
        QCOMPARE(page->alertView()->buttonTitles(), (QStringList{"取消", "申请访问"}));
        QCOMPARE(page->fileDetail()->mViewStatus, 3);
        saveScreen("FilePreviewController-apply.png");
        // A click made while an earlier surface is still closing reaches nothing, as
        // aSecondTapWhileASurfaceClosesGoesNowhere() shows. That is why this call stands ahead of
        // the simulated clicks.
        dismissalsDone();
        // Button 1 is "申请访问" and button 0 is "取消", in the order of the titles compared above.
        QTest::mouseClick(page->alertView()->buttons().at(1), Qt::LeftButton);
        // The same value the "auth 2" row starts from: the detail held by the page is updated by
        // the application's answer, so the page knows the application is waiting.
        QTRY_COMPARE(page->fileDetail()->mAuth, 2);
        QTRY_VERIFY(windowShows("申请成功,等待审核"));
        // A node is sent as the owner's id, a colon and the node's own id, so an application names
        // the topic and not the file that led to it.
        QCOMPARE(fx->server.requestsTo("/folder/apply").last().query.value("node"), "1001:" + topic);
        // The topic button without access.
        dismissalsDone();
        // The page decides from the detail it holds, so the alert is up as soon as the click
        // returns. The exact list also proves that the apply dialog has closed.
        QTest::mouseClick(page->filePreview()->infoView()->topicButton(), Qt::LeftButton);
        QCOMPARE(visibleAlertTexts(), QStringList{"申请正在审核，请稍后查看"});
    }

    // A topic of view status 5 (a guest here): the apply dialog, view status 3; the topic button opens it again.
    void statusFiveAsksForAnApplication()
    {
        auto f = tileRecord("1002", "/设计稿/首页.png");
        signInAs(ModelFixture::Session());
        FilePreviewController *page = open(f);
        QTRY_VERIFY(page->alertView());
        QCOMPARE(page->alertViewType(), int(FilePreviewController::ApplyAlert));
        // The page's detail holds 3 although the topic has status 5, so the rest of the page
        // follows the same path as for a topic that takes applications.
        QCOMPARE(page->fileDetail()->mViewStatus, 3);
        QVERIFY(!page->haveTopicAuth());
        dismissalsDone();
        QTest::mouseClick(page->alertView()->buttons().at(0), Qt::LeftButton);
        // Cancelling clears the page's pointer at once, so the alert found after the topic
        // button's click must be a new one.
        QVERIFY(!page->alertView());
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->infoView()->topicButton(), Qt::LeftButton);
        QVERIFY(page->alertView());
        QCOMPARE(page->alertViewType(), int(FilePreviewController::ApplyAlert));
    }

    // View status 4 (a question): a wrong answer, the wrong-answer dialog, a new try with the right answer, then the file.
    void answerTheQuestion()
    {
        auto f = tileRecord("1001", "/猜谜/提示.txt");
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_VERIFY(page->alertView());
        QCOMPARE(page->alertViewType(), int(FilePreviewController::QuestionAlert));
        QCOMPARE(page->alertView()->title(), QString("回答问题"));
        QCOMPARE(page->alertView()->message(), QString("问题: 一加一等于几？\n\n\n"));
        QLineEdit *field = page->answerTxt();
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->placeholderText(), QString("答案"));
        QVERIFY(field->isClearButtonEnabled());
        QWidget *panel = page->alertView()->panel();
        // QRect::center() rounds down. A panel 280 wide has its centre at 139, and adding 1 gives
        // 140, its true half, so the sum is 512. For 281 the centre is 140 and adding 1 gives 141,
        // one more than the half rounded down, which the remainder by 2 allows for on the other
        // side.
        QCOMPARE(panel->mapTo(ZorvApplication::delegate()->window(), panel->rect().center()) + QPoint(1, 1),
                 QPoint(512, 360) + QPoint(panel->width() % 2, panel->height() % 2));
        // The field's left margin is counted twice, so this holds only when the margins on both
        // sides are equal.
        QCOMPARE(field->width(), panel->width() - 2 * field->x());
        saveScreen("FilePreviewController-question.png");
        typeText(field, "三");
        dismissalsDone();
        QTest::mouseClick(page->alertView()->buttons().at(1), Qt::LeftButton);
        // The verdict on the answer comes back later, so the change of dialog is awaited. The step
        // from the wrong-answer dialog back to the question, below, happens within the click.
        QTRY_COMPARE(page->alertViewType(), int(FilePreviewController::WrongAnswerAlert));
        QCOMPARE(page->alertView()->title(), QString("回答错误"));
        dismissalsDone();
        QTest::mouseClick(page->alertView()->buttons().at(1), Qt::LeftButton);
        QCOMPARE(page->alertViewType(), int(FilePreviewController::QuestionAlert));
        // The new field must start empty. typeText() adds at the cursor, so a leftover "三" would
        // turn the right answer into a wrong one. The field is asked from the page again because
        // the first one belonged to the dialog that has closed.
        QVERIFY(page->answerTxt()->text().isEmpty());
        typeText(page->answerTxt(), "二");
        dismissalsDone();
        QTest::mouseClick(page->alertView()->buttons().at(1), Qt::LeftButton);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        QVERIFY(page->haveTopicAuth());
        QVERIFY(page->consumer());
    }

    // A grant after the topic button asked: the topic room opens, the detail is not asked again.
    void grantFromTheTopicButtonOpensTheTopic()
    {
        const QString topic = fx->nodeId("1001", "/猜谜");
        {
            QMutexLocker lock(&fx->model.mutex());
            // The case before answers this topic's question as Bob, which can leave him a member.
            // Without removing him the page would open the file and no question would come up.
            fx->model.state().members.removeIf([&](const ModelMember &m) {
                return m.userId == bob.userId && m.topicId == topic.toLongLong();
            });
        }
        auto f = tileRecord("1001", "/猜谜/谜底.jpg");
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_VERIFY(page->alertView());
        dismissalsDone();
        // The dialog the page raised by itself is cancelled, so that the next one comes from the
        // topic button. Which of them asked decides where a right answer leads: to the file or to
        // the topic's room.
        QTest::mouseClick(page->alertView()->buttons().at(0), Qt::LeftButton);
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->infoView()->topicButton(), Qt::LeftButton);
        QCOMPARE(page->alertViewType(), int(FilePreviewController::QuestionAlert));
        // Counted just before the answer is sent. An equal count at the end proves that the grant
        // did not make the page load the file's detail again.
        const qsizetype details = fx->server.requestsTo("/fileContent/getFile").size();
        typeText(page->answerTxt(), "二");
        dismissalsDone();
        QTest::mouseClick(page->alertView()->buttons().at(1), Qt::LeftButton);
        QTRY_VERIFY(dynamic_cast<UserThemeRoom *>(ZorvUIManager::getNavigationControllerTopViewController()));
        // Access is noted on the page under the room too, although it did not reload.
        QVERIFY(page->haveTopicAuth());
        QCOMPARE(fx->server.requestsTo("/fileContent/getFile").size(), details);
    }

    // Relies on the sample data, where this picture has one like and it is Bob's. The case ends
    // with the like gone from the server, which the next case allows for.
    void likeTwiceAndAFailingLike()
    {
        FilePreviewController *page = openPictureAsBob();
        QVERIFY(page);
        FilePreview *panel = page->filePreview();
        // Bob likes this picture already: the detail's like state shows.
        QVERIFY(panel->likeBtn()->isChecked());
        QTRY_COMPARE(panel->infoView()->likeLabel()->text(), QString("1次"));
        dismissalsDone();
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        // The button changes within the click, before the server has answered. The count below
        // follows only once the answer is in, so it has to be awaited.
        QVERIFY(!panel->likeBtn()->isChecked());
        QTRY_VERIFY(windowShows("已取消喜欢"));
        QTRY_COMPARE(panel->infoView()->likeLabel()->text(), QString("0次"));
        dismissalsDone();
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        QVERIFY(panel->likeBtn()->isChecked());
        QTRY_VERIFY(windowShows("喜欢成功"));
        QTRY_COMPARE(panel->infoView()->likeLabel()->text(), QString("1次"));
        // No case clears the server's record, so these counts cover the run so far. An earlier
        // case that sent a like would break both lines.
        QCOMPARE(fx->server.requestsTo("/visit/addLike").size(), 1);
        QCOMPARE(fx->server.requestsTo("/visit/delLike").size(), 1);
        // A failing like: the button stays as toggled, the count stays.
        dismissalsDone();
        // First a successful unlike, bringing the count to 0. The failing like after it can then
        // be told from a successful one, which would show "1次".
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        QTRY_COMPARE(panel->infoView()->likeLabel()->text(), QString("0次"));
        // Set only now, so that the like sent earlier in the case goes through normally.
        fx->server.setFault("/visit/addLike", {StandInFault::Status500, 0}, 1);
        dismissalsDone();
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        QTRY_VERIFY(windowShows("操作失败,请重试"));
        QVERIFY(panel->likeBtn()->isChecked());
        QCOMPARE(panel->infoView()->likeLabel()->text(), QString("0次"));
    }

    // A detail asked before a like tap answers after it: the tap stands.
    void lateDetailAfterALikeTap()
    {
        FilePreviewController *page = openPictureAsBob();
        QVERIFY(page);
        FilePreview *panel = page->filePreview();
        if (!panel->likeBtn()->isChecked()) { // an earlier case may have left it unliked
            dismissalsDone();
            QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
            QTRY_VERIFY(windowShows("喜欢成功"));
        }
        QVERIFY(panel->likeBtn()->isChecked());
        // The detail is read 200 ms after it is asked, while the unlike is still held: it says "liked".
        fx->server.setFault("/fileContent/getFile", {StandInFault::Delay, 200}, 1);
        // The unlike is held longer than the detail. At about 200 ms the detail is answered and
        // still says "liked", at about 600 ms the unlike goes through. A page that took over the
        // older answer would check the button again in between.
        fx->server.setFault("/visit/delLike", {StandInFault::Delay, 600}, 1);
        // The detail is asked before the tap, which makes its answer older than what the user has
        // chosen since.
        page->refreshFileInfo();
        dismissalsDone();
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        QVERIFY(!panel->likeBtn()->isChecked());
        // Made while the detail is still being held for its 200 ms, so its signal cannot be
        // missed.
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        // Each entry of the spy is the list of the signal's arguments, here one path. Looking for
        // this path tells the detail's answer from the unlike's, which is delayed too.
        QTRY_VERIFY(written.contains(QVariantList{QStringLiteral("/fileContent/getFile")}));
        QTRY_VERIFY(windowShows("已取消喜欢"));
        // Both answers are in by now, so the button is checked after each had its chance to change
        // it.
        QVERIFY(!panel->likeBtn()->isChecked());
        QTRY_COMPARE(panel->infoView()->likeLabel()->text(), QString("0次"));
    }

    void countAnswerForAnotherFileIsDropped()
    {
        auto f = tileRecord("1001", "/旅行照片/雪山.jpg");
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        // The page's own count has to arrive first. Coming later, it would overwrite the 99 that
        // the end of the case looks for.
        QTRY_VERIFY(page->filePreview()->infoView()->likeLabel()->text().endsWith("次"));
        auto count = std::make_shared<FileCount>();
        count->mLikeCount = 99;
        // The answer is given to the page by hand, with the id of the file it was asked for. This
        // id belongs to no file, as if the user had moved on to another picture in the meantime.
        QString other = "previous";
        page->getCountAboutFileRet(count, 0, &other);
        QVERIFY(page->filePreview()->infoView()->likeLabel()->text() != "99次");
        // The same answer under the id of the file on show is taken, which proves that the id
        // alone made the difference.
        QString mine = page->consumer()->fileModel()->fileItem()->mNodeId;
        page->getCountAboutFileRet(count, 0, &mine);
        QCOMPARE(page->filePreview()->infoView()->likeLabel()->text(), QString("99次"));
    }

    void answerAfterLeaving()
    {
        auto f = tileRecord("1001", "/旅行照片/田野.jpg");
        signInAs(bob);
        fx->server.setFault("/fileContent/getFile", {StandInFault::Delay, 200}, 1);
        // A guarded pointer, because the page may be deleted after the back button. It turns null
        // then, and the checks below are skipped.
        QPointer<FilePreviewController> page = open(f);
        dismissalsDone();
        // Pressed while the detail is held back for 200 ms, so the answer finds a page that has
        // already been left.
        QTest::mouseClick(page->filePreview()->backButton(), Qt::LeftButton);
        QVERIFY(page->isControllerDidBack());
        QVERIFY(quietFor(6)); // the late answer has come within 6 s of scaled time
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The page may or may not outlive its leaving. If it does, the late answer must not have
        // started a viewer or left the spinner running.
        if (page) {
            QVERIFY(!page->consumer());
            QVERIFY(!page->indicator()->isAnimating());
        }
        QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    }

    // A guest opens a document: a sign-in is asked for, and the viewer follows it.
    void guestOpensADocument()
    {
        auto f = tileRecord("1002", "/美食/菜谱.txt");
        signInAs(ModelFixture::Session());
        // Made before the page opens, so that a request for a sign-in is counted whenever it is
        // posted.
        NotificationSpy asked("NOTIFICATION_LOGIN");
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::WaitingForSignIn));
        QCOMPARE(asked.count(), 1);
        QVERIFY(!page->consumer());
        // The user is switched before the notification is posted, because the page goes on within
        // the post itself, as the checks made right after it show.
        signInAs(bob);
        ZorvNotificationCenter::defaultCenter().postNotification("NOTIFICATION_LOGIN_FINISH");
        QCOMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        QVERIFY(page->consumer());
    }

    // The owner's portrait and nickname open the owner's home room.
    void ownerPortraitAndNicknameOpenTheOwnersRoom()
    {
        auto f = tileRecord("1001", "/旅行照片/雪山.jpg");
        signInAs(bob);
        QObject listener;
        QStringList jumps;
        // Records the id carried by each jump, in order, so the end of the case can tell that
        // either tap posted exactly one.
        ZorvNotificationCenter::defaultCenter().addObserver(&listener, "Jump_to_User_Notification",
                                                            [&](const ZorvNotification &n) { jumps << n.object.toString(); });
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        FileInfoView *info = page->filePreview()->infoView();
        QTRY_COMPARE(info->userImageView()->userId(), QString("1001"));
        QVERIFY(info->userImageView()->hasPicture());
        QTRY_COMPARE(info->userNameLabel()->text(), QString("爱丽丝"));
        dismissalsDone();
        QTest::mouseClick(info->userImageView(), Qt::LeftButton, {}, QPoint(15, 15));
        auto *room = qobject_cast<UserMainRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        QCOMPARE(room->mUserId, QString("1001"));
        // Without animation the room is gone when the call returns, and the page can be compared
        // as the top controller straight away.
        ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
        QCOMPARE(ZorvUIManager::getNavigationControllerTopViewController(), page);
        dismissalsDone();
        QTest::mouseClick(info->userNameLabel(), Qt::LeftButton, {}, QPoint(5, 9));
        room = qobject_cast<UserMainRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(room);
        QCOMPARE(room->mUserId, QString("1001"));
        QCOMPARE(jumps, (QStringList{"1001", "1001"}));
    }

    // The comment panel lists the shown file's comments; its button writes a new one there.
    void commentButtonWritesOnTheShownFile()
    {
        auto f = tileRecord("1001", "/旅行照片/海边日落.jpg");
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        FilePreview *panel = page->filePreview();
        CommentView *list = panel->commentController()->commentView();
        QCOMPARE(list->geometry(), QRect(28, 464, 263, 267));
        QCOMPARE(panel->commentController()->cellSize(), QSize(260, 246));
        QTRY_COMPARE(list->itemList().size(), 2);
        QCOMPARE(list->nodeId(), f->mNodeId);
        QVERIFY(panel->addCommentBtn()->isEnabled());
        dismissalsDone();
        QTest::mouseClick(panel->addCommentBtn(), Qt::LeftButton);
        // The writing dialog is kept by the modal manager and not on the navigation stack, so this
        // is where to look for it.
        const auto dialogs = ZorvModalViewManager::instance()->presentedDialogs();
        QCOMPARE(dialogs.size(), 1);
        auto *writer = dialogs.first()->view()->findChild<CommentWriteView *>();
        QVERIFY(writer);
        // A null id marks a comment on the file itself and not a reply to another user's comment.
        QVERIFY(writer->replytoUserId().isNull());
        QCOMPARE(writer->fileOwnerUserId(), QString("1001"));
        typeText(writer->textView(), "夕阳真美");
        dismissalsDone();
        QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
        // Two comments come from the sample data, and the sent one makes three. It is looked for
        // at the front, so the list is expected to start with the newest.
        QTRY_COMPARE(list->itemList().size(), 3);
        QCOMPARE(list->itemList().first().as<Comment>()->mContent, QString("夕阳真美"));
        const RecordedRequest add = fx->server.requestsTo("/comment/add").last();
        QCOMPARE(add.query.value("node"), "1001:" + f->mNodeId);
        saveScreen("FilePreviewController-comments.png");
    }

    // A picture opens for a guest without a sign-in, unlike the document in guestOpensADocument().
    // The question comes only when the guest wants to write, and no dialog is opened behind it.
    void aGuestsCommentButtonAsksForASignIn()
    {
        auto f = tileRecord("1001", "/旅行照片/雪山.jpg");
        signInAs(ModelFixture::Session());
        NotificationSpy asked("NOTIFICATION_LOGIN");
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->addCommentBtn(), Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        QVERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
    }

    // Flicks in a burst, each one starting while the last one settles, the last pushed into the
    // first picture, then into the last one in full screen: the title, the page pill, the file
    // information, the comments and the like all name the picture on show.
    void burstOfFlicksNamesThePictureOnShow()
    {
        auto f = tileRecord("1001", "/旅行照片/山间小路.jpg");
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        FilePreview *panel = page->filePreview();
        auto *photos = dynamic_cast<PhotoConsumer *>(page->consumer());
        QVERIFY(photos);
        QFImageAlbum *album = photos->imageAlbum();
        QTRY_COMPARE(album->imageCount(), 6u);
        QTRY_VERIFY(panel->likeBtn()->isVisible());
        // A copy of the list, so that the expected names do not move with whatever the page does
        // to its own.
        const auto list = *photos->fileModel()->fileItemList();
        // Positions count from 0 and the page pill from 1, so a picture at index 2 of the six
        // reads "3/6".
        const int at = album->curIndex();
        QCOMPARE(list[at]->mName, QStringLiteral("山间小路.jpg"));
        QCOMPARE(panel->pageLabel()->text(), QStringLiteral("%1/6").arg(at + 1));

        // What the page names once the album rests on picture `shown`, `pill` on its page pill.
        const auto namesShown = [&](int shown, const QString &pill) {
            // A failing check inside this lambda returns from the lambda only. The case therefore
            // asks currentTestFailed() after the calls and stops by itself.
            ZorvScrollView *paging = album->pagingScrollView();
            QTRY_VERIFY(!paging->isDecelerating() && !paging->isDragging());
            // At rest the offset is a whole number of page widths, so picture 5 lies at exactly
            // five of them. Anything else means that the album stopped between two pictures.
            QCOMPARE(paging->contentOffset(), QPoint(paging->width() * shown, 0));
            QCOMPARE(album->curIndex(), shown);
            QCOMPARE(photos->fileModel()->fileItem()->mNodeId, list[shown]->mNodeId);
            QCOMPARE(panel->pageLabel()->text(), pill);
            QCOMPARE(panel->titleLabel()->text(), QFileInfo(list[shown]->mName).completeBaseName());
            QCOMPARE(panel->commentController()->commentView()->nodeId(), list[shown]->mNodeId);
            QCOMPARE(panel->infoView()->fileDescLabel()->text(), list[shown]->mDesc);
            QCOMPARE(photos->preview()->activeIndex(), shown);
        };
        const auto burst = [&](int flicks, int travel) {
            ZorvScrollView *paging = album->pagingScrollView();
            // The flick starts 100 points from the edge it moves away from, which leaves room for
            // its travel: to the right from 100 to 500, to the left from the width less 100 to the
            // width less 500. A positive travel leads to earlier pictures.
            const QPoint from(travel > 0 ? 100 : paging->width() - 100, 200);
            for (int i = 0; i < flicks; ++i)
                ZorvScrollViewDriver::swipe(paging, from, from + QPoint(travel, 0));
        };
        // From index `at`, that many flicks reach the first picture. The extra one pushes against
        // the edge and must leave the album there.
        burst(at + 1, 400);
        namesShown(0, QStringLiteral("1/6"));
        if (QTest::currentTestFailed())
            return;

        // The like names the picture on show.
        const auto likes = [&] {
            // The two lists are joined only to be counted: likes come before unlikes whatever
            // their times, so the last element need not be the latest request.
            return fx->server.requestsTo("/visit/addLike") + fx->server.requestsTo("/visit/delLike");
        };
        const qsizetype before = likes().size();
        dismissalsDone();
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        QTRY_COMPARE(likes().size(), before + 1);
        // Which of the two requests the tap sends depends on the like state left by earlier cases.
        // The full record is therefore walked from the newest back to the first of either kind.
        // With none found, an empty record makes the comparison below fail.
        const auto sent = [&] {
            const auto all = fx->server.requests();
            for (auto it = all.crbegin(); it != all.crend(); ++it)
                if (it->path == "/visit/addLike" || it->path == "/visit/delLike")
                    return *it;
            return RecordedRequest();
        }();
        QCOMPARE(sent.query.value("node"), "1001:" + list[0]->mNodeId);

        // Full screen: into the last picture; the album's title follows, and so does the page.
        clickUnder(album->pagingScrollView(), QPoint(300, 200));
        QVERIFY(album->isFullScreen());
        QVERIFY(album->titleLabel());
        QCOMPARE(album->titleLabel()->text(), QStringLiteral("1/6"));
        // Five flicks lead from the first picture to the last, and the sixth pushes against the
        // end.
        burst(6, -400);
        namesShown(5, QStringLiteral("6/6"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(album->titleLabel()->text(), QStringLiteral("6/6"));
        dismissalsDone();
        QTest::mouseClick(album->buttonItem()->button(), Qt::LeftButton);
        QVERIFY(!album->isFullScreen());
        // Checked again after full screen is left, because the album must come back on the same
        // picture and the page must still name it.
        namesShown(5, QStringLiteral("6/6"));
        if (QTest::currentTestFailed())
            return;
    }

    // Two taps in a quick pair on a surface that goes away on a tap: the first closes it, the second
    // reaches nothing while it goes (not what lay under it), as the wire and the screen stack show.
    void aSecondTapWhileASurfaceClosesGoesNowhere_data()
    {
        QTest::addColumn<QString>("surface");
        // Compared with the text that seen() gives: a count of requests, the class of the
        // controller on top, or the state of the menu.
        QTest::addColumn<QString>("after"); // what the pair leaves
        QTest::newRow("the file page's guide, over the like button") << "file guide" << "likes 0";
        QTest::newRow("the followed updates' guide, over a tile") << "feed guide" << "HomePageViewController";
        QTest::newRow("a user room's guide, over 关注") << "room guide" << "follows 0";
        // In the full-screen rows the first tap on 返回 returns to the page. A second one getting
        // through could leave the page as well, and another controller would then be on top.
        QTest::newRow("a picture's full screen, 返回") << "picture" << "FilePreviewController";
        QTest::newRow("a document's pages full screen, 返回") << "pages" << "FilePreviewController";
        QTest::newRow("a document's original full screen, 返回") << "original" << "FilePreviewController";
        // Here only the guide goes away. The full-screen controller has to stay on top, since 返回
        // under the guide must not get the second tap.
        QTest::newRow("the pages' first full-screen guide, over 返回") << "pages guide" << "FullScreenViewController";
        QTest::newRow("a text's full screen, 返回") << "text" << "FilePreviewController";
        QTest::newRow("the title menu, a tap outside it on the title") << "title menu" << "menu closed";
    }
    void aSecondTapWhileASurfaceClosesGoesNowhere()
    {
        QFETCH(QString, surface);
        QFETCH(QString, after);
        QWidget *window = ZorvApplication::delegate()->window();
        const auto top = [] {
            ZorvViewController *vc = ZorvUIManager::getNavigationControllerTopViewController();
            return vc ? QString::fromLatin1(vc->metaObject()->className()) : QString();
        };
        // The taps are sent to the window and not to a widget, so the point has to be in the
        // window's coordinates.
        const auto centre = [window](QWidget *w) { return w->mapTo(window, w->rect().center()); };
        const auto likes = [this] {
            return fx->server.requestsTo("/visit/addLike").size() + fx->server.requestsTo("/visit/delLike").size();
        };
        QPoint at;                     // both taps land here
        // Every surface has its own branch below, which opens it and fills in the point and these
        // two functions. The pair of taps and the checks at the end are common to them.
        std::function<QString()> seen; // what the user sees of the second tap
        std::function<bool()> closed;  // the first tap closed the surface
        FilePreviewController *page = nullptr;
        const auto openPage = [&](const QString &owner, const QString &path, const ModelFixture::Session &as) {
            auto f = tileRecord(owner, path);
            QVERIFY(f);
            signInAs(as);
            page = open(f);
            QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        };
        // The picture must be drawn before the tap that asks for full screen. The toolbar is
        // checked too, because its button is what the taps will aim at.
        const auto pagesFullScreen = [&](PhotoConsumer *viewer) {
            QTRY_VERIFY(pictureShown(viewer));
            clickUnder(viewer->imageAlbum()->pagingScrollView(), QPoint(300, 200));
            QTRY_VERIFY(viewer->imageAlbum()->isFullScreen());
            QVERIFY(!viewer->imageAlbum()->isToolbarHide());
        };
        // The server's record grows over the whole run, so the rows count from here and not from
        // zero.
        const qsizetype likesBefore = likes();
        const qsizetype followsBefore = fx->server.requestsTo("/fans/newUserFollower").size();
        if (surface == "file guide") {
            // The guide comes only while this key is missing, so it is removed before the page
            // opens.
            ZorvFileSystemUtility::removeStringForKey("consume_firstlaunch");
            openPage("1001", "/旅行照片/山间小路.jpg", bob);
            QTRY_VERIFY(page->guideView());
            QTRY_VERIFY(page->filePreview()->likeBtn()->isVisible());
            at = centre(page->filePreview()->likeBtn());
            seen = [&] { return QStringLiteral("likes %1").arg(likes() - likesBefore); };
            // A closed guide may already be deleted or only hidden until it is, so both count as
            // closed.
            closed = [page] { return !page->guideView() || !page->guideView()->isVisible(); };
        } else if (surface == "feed guide") {
            signInAs(alice);
            ZorvFileSystemUtility::removeStringForKey(HomePageViewController::kGuideKey);
            auto *feed = static_cast<HomePageViewController *>(HomeChannelController::createChannel(HomeChannelController::kFollowedTitle));
            ZorvUIManager::showViewControllerWithNavigationController(feed, false);
            QVERIFY(feed->guideView());
            CompoundedListingFileView *tile = nullptr;
            // The search is written as a lambda called in place, so that the macro can repeat it
            // until the feed has loaded a tile that is in view. The tile found is kept for its
            // position.
            QTRY_VERIFY((tile = [feed]() -> CompoundedListingFileView * {
                for (auto *t : feed->mPagingView()->findChildren<CompoundedListingFileView *>())
                    if (!t->visibleRegion().isEmpty())
                        return t;
                return nullptr;
            }()));
            at = centre(tile);
            seen = top;
            closed = [feed] { return !feed->guideView() || !feed->guideView()->isVisible(); };
        } else if (surface == "room guide") {
            signInAs(bob);
            ZorvFileSystemUtility::removeStringForKey(UserMainRoom::kGuideKey);
            auto *room = new UserMainRoom("1003", "Carol");
            ZorvUIManager::showViewControllerWithNavigationController(room, false);
            QTRY_VERIFY(room->guideView());
            QTRY_VERIFY(room->mFollowingView() && room->mFollowingView()->isVisible());
            at = centre(room->mFollowingView());
            seen = [&] {
                return QStringLiteral("follows %1").arg(fx->server.requestsTo("/fans/newUserFollower").size() - followsBefore);
            };
            closed = [room] { return !room->guideView() || !room->guideView()->isVisible(); };
        } else if (surface == "original") {
            openPage("1002", "/美食/文档/菜单说明.pdf", alice);
            auto *doc = dynamic_cast<DocConsumer *>(page->consumer());
            QVERIFY(doc);
            // The full-screen guide of documents is marked as seen, or it would lie over the
            // button the taps are meant for.
            ZorvFileSystemUtility::persistString(DocConsumer::kGuideKey, DocConsumer::kGuideKey);
            pagesFullScreen(doc);
            if (QTest::currentTestFailed())
                return;
            // 高质预览: the original, full screen in its turn.
            QTest::mouseClick(doc->imageAlbum()->modeSwitchItem()->button(), Qt::LeftButton);
            // The original has its own full screen with its own toolbar. The taps wait until its
            // view is up and the progress of the switch has gone.
            QTRY_VERIFY(doc->inFullScreen() && doc->webView() && doc->webView()->isVisible());
            QTRY_VERIFY(!doc->switchProgressView());
            at = centre(doc->toolbar()->items().first()->button());
            seen = top;
            closed = [doc] { return !doc->inFullScreen(); };
        } else if (surface == "picture" || surface == "pages" || surface == "pages guide") {
            if (surface == "picture")
                openPage("1001", "/旅行照片/山间小路.jpg", bob);
            else
                openPage("1002", "/美食/文档/菜单说明.pdf", alice);
            // A document's viewer is also a picture viewer, so one branch serves photos and
            // converted pages alike.
            auto *viewer = dynamic_cast<PhotoConsumer *>(page->consumer());
            QVERIFY(viewer);
            QFImageAlbum *album = viewer->imageAlbum();
            // Only the guide row wants the guide. The others mark it as seen so that the first tap
            // reaches 返回.
            if (surface == "pages guide")
                ZorvFileSystemUtility::removeStringForKey(DocConsumer::kGuideKey);
            else
                ZorvFileSystemUtility::persistString(DocConsumer::kGuideKey, DocConsumer::kGuideKey);
            pagesFullScreen(viewer);
            if (QTest::currentTestFailed())
                return;
            at = centre(album->buttonItem()->button());
            seen = top;
            if (surface == "pages guide") {
                auto *doc = dynamic_cast<DocConsumer *>(viewer);
                // Once the toolbar has come, the guide lies over it too.
                QTRY_VERIFY(doc->guideView() && widgetUnder(window, at) == doc->guideView());
                closed = [doc] { return !doc->guideView(); };
            } else {
                closed = [album] { return !album->isFullScreen(); };
            }
        } else if (surface == "text") {
            openPage("1002", "/美食/菜谱.txt", alice);
            auto *reader = dynamic_cast<TxtConsumer *>(page->consumer());
            QVERIFY(reader);
            QTRY_VERIFY(reader->webView() && reader->webView()->isVisible());
            clickUnder(reader->webView()->viewport(), QPoint(300, 200));
            QTRY_VERIFY(reader->inFullScreen() && reader->toolbar() && reader->toolbar()->isVisible());
            // Full screen is itself entered by a transition, which has to be over so that the pair
            // meets only the closing one.
            QTRY_VERIFY(!ZorvUIManager::mainNavigationController()->isTransitioning());
            at = centre(reader->toolbar()->items().first()->button());
            seen = top;
            closed = [reader] { return !reader->inFullScreen(); };
        } else if (surface == "title menu") {
            signInAs(bob);
            auto *wall = static_cast<HomePageViewController *>(HomeChannelController::createChannel(HomeChannelController::kAllLikeTitle));
            ZorvUIManager::showViewControllerWithNavigationController(wall, false);
            MainTitleView *bar = wall->mTitleView();
            QVERIFY(dismissalsDone());
            QTest::mouseClick(bar->mTitleBtn(), Qt::LeftButton);
            QVERIFY(bar->mMenuPopover() && bar->mMenuPopover()->isPresented());
            // The title button lies outside the menu it opens. The first tap there closes the
            // menu, and a second one reaching the button would open it again, which seen() would
            // report as "menu open".
            at = centre(bar->mTitleBtn());
            seen = [bar] { return QString::fromLatin1(bar->mMenuPopover() && bar->mMenuPopover()->isPresented() ? "menu open" : "menu closed"); };
            closed = [bar] { return !bar->mMenuPopover() || !bar->mMenuPopover()->isPresented(); };
        }
        // An unset function means that no branch prepared this surface. Checked here, it fails the
        // row, while calling it would throw.
        QVERIFY(seen);
        QVERIFY(dismissalsDone());
        // Without this, a surface that never came up would pass for one closed by the first tap.
        QVERIFY(!closed());
        QWindow *handle = window->windowHandle();
        // Sent to the window handle, so Qt finds the receiver under the point just as for a real
        // tap. A click given to a widget would go past anything lying over it.
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        QVERIFY(closed());
        // Follows without any waiting, so it lands while the surface is still on its way out.
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        // Everything is allowed to finish before the result is read, so that a late effect of the
        // second tap would show as well.
        QVERIFY(dismissalsDone());
        QTRY_VERIFY(!ZorvUIManager::mainNavigationController()->isTransitioning());
        QCoreApplication::processEvents();
        QCOMPARE(seen(), after);
        // The guide row removed this key. It is put back so that later cases open their pages
        // without the guide.
        ZorvFileSystemUtility::persistString("consume_firstlaunch", "consume_firstlaunch");
    }

    void guideOnceOverAnotherUsersFile()
    {
        ZorvFileSystemUtility::removeStringForKey("consume_firstlaunch");
        auto f = tileRecord("1001", "/旅行照片/山间小路.jpg");
        signInAs(bob);
        FilePreviewController *page = open(f);
        QTRY_COMPARE(int(page->state()), int(FilePreviewController::State::Shown));
        QTRY_VERIFY(page->guideView());
        QCOMPARE(page->guideView()->geometry(), QRect(0, -20, 1024, 768));
        saveScreen("FilePreviewController-guide.png");
        dismissalsDone();
        QTest::mouseClick(page->guideView(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!page->guideView());
        // Closing the guide stores the key again, which is what keeps the guide away the next
        // time.
        QCOMPARE(ZorvFileSystemUtility::getPersistStringForKey("consume_firstlaunch"), QString("consume_firstlaunch"));
    }

    void infoPanelTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        // Eight letters are cut to five and two dots, while the four of "jpeg" stay whole. The
        // extension is put in capitals either way.
        QTest::newRow("long unsupported extension") << "archive.abcdefgh" << "ABCDE..";
        QTest::newRow("picture") << "photo.jpeg" << "JPEG";
        QTest::newRow("no extension") << "readme" << "";
        QTest::newRow("short unknown") << "data.bin" << "BIN";
    }
    void infoPanelTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(FileInfoView::typeText(name), type);
        FileInfoView view(QRect(28, 75, 263, 336));
        auto f = std::make_shared<File>();
        f->mName = name;
        f->mReadableSize = "1.0KB";
        // With an empty folder name, the topic is taken from the path: the first part of
        // "/Travel/2012/" is "Travel".
        f->mFolderNodeName = "";
        f->mPath = "/Travel/2012/";
        view.setFileInfo(f);
        // The panel itself is not shown in this case, so isVisible() would be false for every
        // label. isHidden() tells what the panel decided for this one.
        QCOMPARE(view.fileTypeLabel()->isHidden(), type.isEmpty());
        if (!type.isEmpty())
            QCOMPARE(view.fileTypeLabel()->text(), " " + type + " | 1.0KB");
        QCOMPARE(view.topicButton()->title(), QString("Travel"));
        // Without a description the block below starts at 68. The next case shows by how much a
        // description moves it down.
        QCOMPARE(view.userAndTopicSubview()->y(), 68);
    }

    void infoPanelSourcesAndSizes()
    {
        File f;
        f.mUploadFromType = 7;
        f.mPageUrl = "http://www.Example.com/page";
        QCOMPARE(FileInfoView::sourceText(f), QString("example.com"));
        f.mPageUrl.clear();
        QCOMPARE(FileInfoView::sourceText(f), QString("采集而来"));
        f.mUploadFromType = 4;
        QCOMPARE(FileInfoView::sourceText(f), QString("Android客户端"));
        f.mUploadFromType = 9;
        QCOMPARE(FileInfoView::sourceText(f), QString("未知来源"));
        // This field goes before the upload type, which still holds the unknown value 9 from the
        // line above.
        f.mFromType = 1;
        f.mSrcFolderStatus = 1;
        QCOMPARE(FileInfoView::sourceText(f), QString("转存"));
        // With the status back at 0, the name of the source folder is shown in place of the
        // general "转存".
        f.mSrcFolderStatus = 0;
        f.mFromFolderNodeName = "美食";
        QCOMPARE(FileInfoView::sourceText(f), QString("美食"));
        // A path without a leading slash gives no folder name. The comparison with QString() would
        // accept an empty string too, so the null path below is checked with isNull().
        QCOMPARE(FileInfoView::getFolderNameFromPath("Travel/x"), QString());
        QCOMPARE(FileInfoView::getFolderNameFromPath("/a"), QString("a"));
        QVERIFY(FileInfoView::getFolderNameFromPath(QString()).isNull());
        // The text is cut without dots, and a text exactly as long as the limit stays as it is.
        QCOMPARE(FileInfoView::cutString("abcdef", 3), QString("abc"));
        QCOMPARE(FileInfoView::cutString("abc", 3), QString("abc"));

        FileInfoView view(QRect(28, 75, 263, 336));
        auto rec = std::make_shared<File>();
        rec->mName = "a.txt";
        rec->mDesc = "一行";
        view.setFileInfo(rec);
        const QFont font = view.fileDescLabel()->font();
        const int line = int(WrapAnywhereLabel::heightOf("一行", font, 223, 78));
        // The block moves down by the height of the description and a gap of 15 under it.
        QCOMPARE(view.userAndTopicSubview()->y(), 68 + line + 15);
        // A text far longer than the label can hold. Its height stops at 78, which puts the block
        // at 68 + 78 + 15 = 161.
        rec->mDesc = QString(400, QChar(0x5b57));
        view.setFileInfo(rec);
        QCOMPARE(view.fileDescLabel()->height(), 78);
        QCOMPARE(view.userAndTopicSubview()->y(), 68 + 78 + 15);
        view.setFromString("iPad客户端");
        // QRect::right() is one less than the true edge, hence the added 1. The source text ends
        // 20 short of the panel's width, at 243, and its caption ends 5 before the text begins.
        QCOMPARE(view.fromLabel()->geometry().right() + 1, 263 - 20);
        QCOMPARE(view.staticFromLabel()->geometry().right() + 1, view.fromLabel()->x() - 5);
        view.setLikeCount(3, 4);
        QCOMPARE(view.likeLabel()->text(), QString("3次"));
        QCOMPARE(view.saveNo(), 4);
        view.emptyAllInfo();
        QVERIFY(!view.topicButton()->isEnabled());
        QVERIFY(view.likeLabel()->text().isEmpty());
        const QString local = fx->env.dataFolder() + "/local.pdf";
        QFile lf(local);
        QVERIFY(lf.open(QIODevice::WriteOnly));
        lf.write("12345");
        // Closing writes the five bytes out, so the panel reads a size of 5. That size is shown as
        // a plain number here, not in the readable form a server record carries.
        lf.close();
        view.setInfoWithFilePath(local, "说明", "alice", "本地");
        QCOMPARE(view.fileTypeLabel()->text(), QString("PDF | 5"));
        QCOMPARE(view.topicButton()->title(), QString("本地"));
    }

    // The panel holds texts and links, nothing that takes keys: Tab never puts the focus (and its frame)
    // on one of them, whatever starts with the focus, and a click on the link leaves the focus where it is.
    void infoPanelTakesNoFocus()
    {
        QWidget window;
        window.resize(400, 500);
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 30);
        auto *view = new FileInfoView(QRect(28, 75, 263, 336), &window);
        auto rec = std::make_shared<File>();
        rec->mName = "a.txt";
        rec->mDesc = "一行";
        view->setFileInfo(rec);
        view->setFromString("iPad客户端");
        window.show();
        window.activateWindow();
        // Keys sent to the window reach the focused widget only while the window is active, so the
        // case waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            // The focus may be on no widget at all. isAncestorOf() answers false for null, and the
            // message is guarded for the same case.
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(!view->isAncestorOf(focus), focus ? focus->metaObject()->className() : "");
        }
        dismissalsDone();
        QTest::mouseClick(view->fromButton(), Qt::LeftButton);
        QVERIFY(!view->isAncestorOf(QApplication::focusWidget()));
    }

    // The panel's open-in menu: shown, closed by a second call, refused for a program.
    void panelOpenIn()
    {
        QList<QUrl> handed;
        // Takes the place of the real opener, so no program is started on the machine and the case
        // can see which files were handed on.
        ZorvUrlOpener::setHandler([&](const QUrl &url, ZorvUrlOpener::Kind) {
            handed << url;
            return true;
        });
        FilePreview panel(QRect(0, 0, 1024, 768));
        const QString plain = fx->env.dataFolder() + "/open/notes.txt";
        const QString program = fx->env.dataFolder() + "/open/setup.exe";
        QDir().mkpath(fx->env.dataFolder() + "/open");
        for (const QString &p : {plain, program}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The program has the extension of one and the "MZ" bytes a Windows executable starts
            // with.
            f.write(p == program ? "MZ.." : "words");
        }
        panel.openLocalFileWithOtherApp(plain);
        QVERIFY(panel.docIsActivity());
        QVERIFY(panel.openInSheet());
        QCOMPARE(panel.openInSheet()->buttonTitles(), QStringList{"用默认应用打开"});
        // The same call a second time closes the sheet, and nothing may have been handed on by
        // that.
        panel.openLocalFileWithOtherApp(plain);
        QVERIFY(!panel.docIsActivity());
        QVERIFY(handed.isEmpty());
        // Delivers the deletion of the closed sheet, so that the sheet used below is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        panel.openLocalFileWithOtherApp(plain);
        dismissalsDone();
        QTest::mouseClick(panel.openInSheet()->buttons().at(0), Qt::LeftButton);
        QCOMPARE(handed, QList<QUrl>{QUrl::fromLocalFile(plain)});
        panel.openLocalFileWithOtherApp(program);
        QVERIFY(!panel.docIsActivity());
        QCOMPARE(visibleAlertTexts(), QStringList{"该文件是可执行程序或脚本，不能用其他应用打开"});
        // Still the one file from before: the refused program did not reach the handler.
        QCOMPARE(handed.size(), 1);
        // The handler refers to a local list, so it is taken off before that list goes out of
        // scope.
        ZorvUrlOpener::setHandler({});
    }

    // The "…" button of a picture's page offers the album; the choice copies the picture on show into
    // the album folder and says so.
    void moreMenuSavesToTheAlbum()
    {
        FilePreviewController *page = openPictureAsBob();
        QVERIFY(page);
        FilePreview *panel = page->filePreview();
        QTRY_VERIFY(page->consumer() && !page->indicator()->isAnimating());
        // The button acts once the picture on show is stored; the picture waits for it to show.
        QTRY_VERIFY(QFileInfo::exists(page->consumer()->currentLocalPath()));
        auto *photos = qobject_cast<PhotoConsumer *>(page->consumer());
        QVERIFY(photos);
        QTRY_VERIFY(pictureShown(photos));
        const QString album = ZorvSettings::albumFolder();
        // The album folder may not exist before the first save, which counts as no files.
        const auto count = [&] { return QDir(album).exists() ? QDir(album).entryList(QDir::Files).size() : 0; };
        const qsizetype before = count();
        dismissalsDone();
        QTest::mouseClick(panel->moreBtn(), Qt::LeftButton);
        ZorvActionSheet *sheet = nullptr;
        // Closed sheets can still be children of the window, so only a visible one is taken.
        for (ZorvActionSheet *s : ZorvApplication::delegate()->window()->findChildren<ZorvActionSheet *>())
            if (s->isVisible())
                sheet = s;
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles(), QStringList{"保存到系统相册"});
        QVERIFY(saveScreenShowing(ScreenShot::sheetPanel(sheet), "FilePreviewController-more-menu.png"));
        dismissalsDone();
        QTest::mouseClick(sheet->buttons().first(), Qt::LeftButton);
        // One file more means that the picture was added next to the existing ones and did not
        // replace any.
        QTRY_COMPARE(count(), before + 1);
        // Toasts of earlier cases may still be fading out.
        const auto savedToast = [] {
            for (HintView *h : ZorvApplication::delegate()->window()->findChildren<HintView *>())
                if (h->hintLabel()->text() == QStringLiteral("已保存至系统相册"))
                    return h;
            // The cast gives both return statements the same type, which the compiler needs to
            // work out what the lambda returns.
            return static_cast<HintView *>(nullptr);
        };
        // openPictureAsBob() has set the time scale to 1, so the toast stays long enough to be
        // found and drawn.
        QTRY_VERIFY(savedToast());
        QVERIFY(saveScreenShowing(savedToast(), "FilePreviewController-saved-to-album.png"));
    }

    void panelCounterAndButtons()
    {
        FilePreview panel(QRect(0, 0, 1024, 768));
        panel.setCurrentPage(3, 10);
        QCOMPARE(panel.pageLabel()->text(), QString("3/10"));
        QVERIFY(!panel.pageLabel()->isHidden());
        // A current page of 0 is shown as it is. Only a total of 0, below, hides the label
        // together with its background.
        panel.setCurrentPage(0, 5);
        QCOMPARE(panel.pageLabel()->text(), QString("0/5"));
        panel.setCurrentPage(1, 0);
        QVERIFY(panel.pageLabel()->isHidden() && panel.pageBgImage()->isHidden());
        QCOMPARE(panel.likeBtn()->geometry(), QRect(830, 91, 32, 32));
        QCOMPARE(panel.saveBtn()->geometry(), QRect(887, 91, 32, 32));
        QCOMPARE(panel.rightView()->geometry(), QRect(301, 75, 695, 656));
        panel.addMoreBtn();
        // The three buttons stand 57 apart, at 830, 887 and 944. The third is added on request and
        // ends at 976, which is 20 before the right edge of the viewer's area at 301 + 695 = 996.
        QCOMPARE(panel.moreBtn()->geometry(), QRect(944, 91, 32, 32));
        panel.hideAllButtons();
        QVERIFY(panel.likeBtn()->isHidden() && panel.saveBtn()->isHidden() && panel.moreBtn()->isHidden());
        // Hiding the buttons also turns commenting off, the state firstAnswers() expects for a
        // refused file.
        QVERIFY(!panel.addCommentBtn()->isEnabled());
    }
};

// Makes the application object and runs the private slots in the order of their declaration, on
// which the cases that share server data depend. The include after it is needed because a class
// with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestFilePreview)
#include "tst_filepreview.moc"
