/*
 * Exercises the behaviour that file viewers share: which viewer class a file gets, the progress
 * and waiting panels, the toolbar, full screen, download lifetime and the download report. Viewers
 * are driven directly while a fake page stands in for the real host and records the progress sent
 * to it. Downloads and reports go to an in-process server fixture, and the launched application
 * supplies the navigation stack that full screen pushes onto. Server, application, time scale and
 * reachability are set up once and shared by the tests, so one that changes shared state, such as
 * the signed-in user, puts it back.
 */
#include "Barrier.h"
#include "ArchiveConsumer.h"
#include "ClippedImageView.h"
#include "ScreenShot.h"
#include "ConsumerFactory.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileConsumer.h"
#include "FileTaskInfo.h"
#include "FullScreenViewController.h"
#include "MovieConsumer.h"
#include "MusicConsumer.h"
#include "NotificationSpy.h"
#include "QFDownloadCenter.h"
#include "QFSystem.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "DocConsumer.h"
#include "PhotoConsumer.h"
#include "TxtConsumer.h"
#include "UnknowConsumer.h"
#include "User.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvImageView.h"
#include "ZorvApplication.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

namespace {

// A page that records what its viewer asks of it.
class FakeHost : public QObject, public FileConsumerHost
{
public:
    // One entry for each setProgress call, as (done, total) in call order, so tests can check both
    // that a report came and that none did.
    QList<QPair<quint64, quint64>> progress;
    QWidget area;
    // Must stay declared after area: members are built in declaration order and this initializer
    // takes area's address. Destruction runs in reverse, so the panel goes before the widget it
    // was given.
    DownloadProgressView panel{QRect(234, 219, 228, 209), &area};
    void addWaitingView() override {}
    void addWaitingViewOver(const QWidget *) override {}
    void removeWaitingView() override {}
    DownloadProgressView *progressView() override { return &panel; }
    // Records the raw values first, then passes them to the real panel, so a test can check both
    // the numbers and the bar they produce.
    void setProgress(quint64 done, quint64 total) override
    {
        progress.append({done, total});
        panel.setProgress(done, total);
    }
    void setCurrentPage(qint32, qint32) override {}
    void refreshFileInfo() override {}
    // A null viewer here, like the null file details and preview below, means code under test that
    // asks this page for them gets nothing back.
    FileConsumer *consumer() const override { return nullptr; }
    std::shared_ptr<FileDetail> fileDetail() const override { return nullptr; }
    std::shared_ptr<File> originFileItem() const override { return nullptr; }
    bool haveTopicAuth() const override { return false; }
    FilePreview *filePreview() const override { return nullptr; }
};

// A bare viewer with no file type of its own, used to test the shared base. It counts the calls
// made when full screen ends.
class ExitWatcher : public FileConsumer
{
public:
    int exits = 0;
    void onExitFullScreen() override { ++exits; }
};

// Builds a file for the fixed user 1001 in /docs/. Tests that must tell two files apart, or find
// one file's request, pass their own node id.
std::shared_ptr<File> fileNamed(const QString &name, const QString &nodeId = "n1")
{
    auto f = std::make_shared<File>();
    f->mUserId = "1001";
    f->mPath = "/docs/";
    f->mName = name;
    f->mNodeId = nodeId;
    return f;
}

// The parameter is QObject * so that the variant holds exactly that type whichever page is passed.
// A FakeHost also has a FileConsumerHost base, whose address can differ from that of its QObject
// base, so the receiver has to compare like with like.
void postDismissal(QObject *page)
{
    ZorvNotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(FileConsumerHost::kDidDismissNotification), QVariant::fromValue(page));
}

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase before them and
// cleanupTestCase after. A slot whose name ends in _data feeds rows to the slot it is named after,
// which then runs once for each row.
class TestConsumerBase : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    // Holds a pointer to the fixture's server, so it is declared after fx and is therefore
    // destroyed before it.
    std::unique_ptr<ServedFiles> files;
    std::unique_ptr<zorv_ipadAppDelegate> app;

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture comes first because the served files need its server. Time scale and
        // reachability are set before launch, so the application starts up under them. If the
        // launch check fails, QtTest runs none of the tests.
        fx = std::make_unique<ServiceFixture>();
        files = std::make_unique<ServedFiles>(&fx->server);
        files->put("big.bin", QByteArray(4000, 'b'));
        ZorvTimeScale::setFactor(0.05);
        ZorvReachability::setSimulatedStatus(1);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
    }
    void cleanupTestCase()
    {
        // The delegate is released before the application state is reset. No event loop is running
        // at this point, so objects queued with deleteLater are deleted by sending their events
        // explicitly.
        app.reset();
        ZorvApplication::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The from column goes into mUploadFromType and can outweigh the extension: a.png with 7
    // expects the Movie kind, whereas photo.JPEG with 1 expects Photo. The mixed-case names check
    // that extensions match regardless of case.
    void factoryChoices_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("kind");
        using K = ConsumerFactory::Kind;
        QTest::newRow("web page collected") << "page.html" << 7 << int(K::Movie);
        QTest::newRow("picture collected") << "a.png" << 7 << int(K::Movie);
        QTest::newRow("text, any case") << "notes.TXT" << 0 << int(K::Txt);
        QTest::newRow("lyrics") << "lyrics.lrc" << 0 << int(K::Doc);
        QTest::newRow("pdf") << "report.PDF" << 0 << int(K::Doc);
        QTest::newRow("application") << "setup.exe" << 0 << int(K::Unknow);
        QTest::newRow("no extension") << "readme" << 0 << int(K::Unknow);
        QTest::newRow("unknown extension") << "data.bin" << 0 << int(K::Unknow);
        QTest::newRow("audio") << "song.flac" << 0 << int(K::Music);
        QTest::newRow("video") << "clip.f4v" << 0 << int(K::Movie);
        QTest::newRow("archive") << "pack.torrent" << 0 << int(K::Archive);
        QTest::newRow("picture") << "photo.JPEG" << 1 << int(K::Photo);
    }
    void factoryChoices()
    {
        QFETCH(QString, name);
        QFETCH(int, from);
        QFETCH(int, kind);
        auto file = fileNamed(name);
        file->mUploadFromType = from;
        // Kind is decided in two steps: the file item yields a name, which takes the upload type
        // into account, and the name yields the kind. The viewer built from the same item must
        // then be of the class for that kind.
        QCOMPARE(int(ConsumerFactory::kindForFilename(ConsumerFactory::nameForFileItem(*file))), kind);
        std::unique_ptr<FileConsumer> viewer(ConsumerFactory::consumerForFileItem(file));
        QVERIFY(viewer);
        // Viewers still to come open their files as other types.
        if (kind == int(ConsumerFactory::Kind::Txt))
            QVERIFY(dynamic_cast<TxtConsumer *>(viewer.get()));
        else if (kind == int(ConsumerFactory::Kind::Doc))
            QVERIFY(dynamic_cast<DocConsumer *>(viewer.get()));
        else if (kind == int(ConsumerFactory::Kind::Photo))
            QVERIFY(dynamic_cast<PhotoConsumer *>(viewer.get()));
        else if (kind == int(ConsumerFactory::Kind::Archive))
            QVERIFY(dynamic_cast<ArchiveConsumer *>(viewer.get()));
        else if (kind == int(ConsumerFactory::Kind::Music))
            QVERIFY(dynamic_cast<MusicConsumer *>(viewer.get()));
        else if (kind == int(ConsumerFactory::Kind::Movie))
            QVERIFY(dynamic_cast<MovieConsumer *>(viewer.get()));
        else
            QVERIFY(dynamic_cast<UnknowConsumer *>(viewer.get()));
        // The factory uses the file only to choose the class. The viewer comes back without it, so
        // the caller still has to call setFileItem.
        QVERIFY(!viewer->fileModel()->fileItem());
    }

    // The full bar is 185 wide and the filled part is 185 * done / total, so 50 of 100 gives 92.5.
    void barWidths_data()
    {
        QTest::addColumn<quint64>("done");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<double>("width");
        QTest::newRow("0 of 0") << quint64(0) << quint64(0) << 0.0;
        // A total of zero gives an empty bar whatever done is, which keeps the division from being
        // reached with a zero divisor.
        QTest::newRow("5 of 0") << quint64(5) << quint64(0) << 0.0;
        QTest::newRow("50 of 100") << quint64(50) << quint64(100) << 92.5;
        QTest::newRow("all") << quint64(7) << quint64(7) << 185.0;
        QTest::newRow("huge") << quint64(1) << quint64(1) << 185.0;
        QTest::newRow("1 of 3") << quint64(1) << quint64(3) << 185.0 / 3;
    }
    void barWidths()
    {
        QFETCH(quint64, done);
        QFETCH(quint64, total);
        QFETCH(double, width);
        DownloadProgressView panel(QRect(234, 219, 228, 209));
        panel.setProgress(done, total);
        QCOMPARE(panel.filledWidth(), width);
        // The exact width stays fractional while the widget takes whole pixels: 92.5 becomes 93,
        // and 185 / 3, about 61.67, becomes 62. Only the width follows progress; position and
        // height stay fixed.
        QCOMPARE(panel.progressSlider()->width(), qRound(width));
        QCOMPARE(panel.progressSlider()->geometry().topLeft(), QPoint(22, 155));
        QCOMPARE(panel.progressSlider()->height(), 10);
    }

    void progressPanelParts()
    {
        FakeHost host;
        host.area.resize(695, 656);
        DownloadProgressView &panel = host.panel;
        QCOMPARE(panel.geometry(), QRect(234, 219, 228, 209));
        QCOMPARE(panel.textLabel()->text(), QString("正在缓存到本地..."));
        QCOMPARE(panel.textLabel()->geometry(), QRect(0, 177, 228, 20));
        QCOMPARE(panel.statusViewBkg()->geometry(), QRect(22, 155, 185, 10));
        QVERIFY(panel.activity()->isAnimating());
        panel.setProgress(50, 100);
        host.area.setStyleSheet("background: #6b6b6b;");
        saveScreen(&host.area, "DownloadProgressView-half.png");
        // Centring puts the 185 by 10 bar at 114 - 92.5 = 21.5, cut to 21, and 100 - 5 = 95. The
        // filled part moves along with it and drops to zero width, although 50 of 100 was set
        // before, so progress has to be set again after a move.
        panel.setProgressCenter(QPointF(114, 100));
        QCOMPARE(panel.statusViewBkg()->geometry(), QRect(21, 95, 185, 10));
        QCOMPARE(panel.progressSlider()->geometry(), QRect(21, 95, 0, 10));
        panel.setTipLabelFrame(QRect(0, 120, 228, 20), "x");
        QCOMPARE(panel.textLabel()->text(), QString("x"));
        // Hiding the activity indicator also stops its animation, and showing it starts the
        // animation again.
        panel.setActivityHidden(true);
        QVERIFY(!panel.activity()->isAnimating());
        panel.setActivityHidden(false);
        QVERIFY(panel.activity()->isAnimating());
        panel.setProgressHidden(true);
        QVERIFY(panel.statusViewBkg()->isHidden() && panel.progressSlider()->isHidden());
    }

    void waitingAndSignInPanels()
    {
        WaitingView waiting(QRect(0, 0, 228, 209));
        QCOMPARE(waiting.textLabel()->text(), QString("正在获取文件信息..."));
        QCOMPARE(waiting.textLabel()->geometry(), QRect(0, 137, 228, 20));
        // A 45-wide indicator centred in 228 starts at (228 - 45) / 2 = 91.5, cut to 91.
        QCOMPARE(waiting.activity()->geometry(), QRect(91, 32, 45, 45));
        UnloginView unlogin(QRect(0, 50, 695, 606));
        NotificationSpy asked("NOTIFICATION_LOGIN");
        unlogin.show();
        QCOMPARE(unlogin.loginButton()->geometry(), QRect(30, 50, 40, 30));
        QTest::mouseClick(unlogin.loginButton(), Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        // The sign-in request carries no object, so observers must not expect to learn from it who
        // asked.
        QVERIFY(!asked.objects.first().isValid());
    }

    // Progress notices can concern any file being downloaded. The viewer has to drop those for
    // other files, or its page would show a foreign download's progress.
    void progressOnlyForTheCurrentFile()
    {
        FakeHost host;
        ExitWatcher viewer;
        viewer.setFileItem(fileNamed("a.bin", "cur"));
        viewer.setController(&host);
        viewer.view();
        auto info = std::make_shared<FileTaskInfo>();
        info->mOperatedSize = 50;
        info->mFileSize = 100;
        viewer.viewerControllerProgressForFile(fileNamed("b.bin", "other"), info);
        QVERIFY(host.progress.isEmpty());
        viewer.viewerControllerProgressForFile(fileNamed("a.bin", "cur"), info);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(host.progress, (QList<QPair<quint64, quint64>>{{50, 100}}));
        QCOMPARE(host.panel.filledWidth(), 92.5);
    }

    void currentIndexInList()
    {
        ExitWatcher viewer;
        auto file = fileNamed("a.bin");
        viewer.setFileItem(file);
        const QString mine = FileConsumer::localPathForFile(file);
        // Viewer and download centre must agree on the local path; otherwise a viewer would look
        // for a file somewhere other than where the download puts it.
        QCOMPARE(mine, QFDownloadCenter::localPathWithFile(file));
        QCOMPARE(viewer.currentLocalPath(), mine);
        // An empty list and a list without the file both give 0, the same as a match in first
        // place. A result of 0 is therefore a usable default and no proof that the file is listed.
        QCOMPARE(viewer.currentIndexInList({}), 0);
        QCOMPARE(viewer.currentIndexInList({"/x", "/y"}), 0);
        QCOMPARE(viewer.currentIndexInList({"/x", "/y", mine}), 2);
    }

    // Each viewer hears of every page's dismissal, so it must compare the page in the notice with
    // its own controller. It lets go of the controller only on a match.
    void dismissalOfItsOwnPageOnly()
    {
        FakeHost mine, other;
        ExitWatcher viewer;
        viewer.setController(&mine);
        viewer.view();
        postDismissal(&other);
        QCOMPARE(viewer.controller(), &mine);
        postDismissal(&mine);
        QCOMPARE(viewer.controller(), nullptr);
    }

    // The page is left while the file downloads: the viewer no longer reaches it; releasing the
    // viewer withdraws its download.
    void leavingThePageMidDownload()
    {
        // The delayed answer keeps the download pending while first the page and then the viewer
        // goes away.
        fx->server.setFault("/files/big.bin", {StandInFault::Delay, 300}, 1);
        auto host = std::make_unique<FakeHost>();
        auto viewer = std::make_unique<ExitWatcher>();
        auto file = fileNamed("big.bin", "dl");
        file->mPath = "/leave/";
        file->mDownloadURL = files->fileUrl("big.bin");
        viewer->setFileItem(file);
        viewer->setController(host.get());
        viewer->view();
        viewer->downloadCurrentFile();
        // Starting the download reports progress to the page once, before any answer has arrived.
        QCOMPARE(host->progress.size(), 1);
        // The notice has to come before the page is destroyed: it makes the viewer drop its
        // pointer, so later progress cannot reach a deleted page.
        postDismissal(host.get());
        host.reset();
        QVERIFY(quietFor(0.8)); // still asked for 0.8 s of scaled time later
        // Losing the page does not cancel anything; the request belongs to the viewer's lifetime.
        // The test keeps its own reference to the file so it can still ask after the viewer is
        // gone.
        QVERIFY(QFDownloadCenter::defaultCenter()->isFileInRequest(file));
        viewer.reset();
        QVERIFY(!QFDownloadCenter::defaultCenter()->isFileInRequest(file));
        QVERIFY(quietFor(7)); // nothing is written within 7 s of scaled time
        QVERIFY(!QFile::exists(QFDownloadCenter::localPathWithFile(file)));
    }

    void toolbarMadeOnceWithItsItems()
    {
        ExitWatcher viewer;
        viewer.view()->resize(1024, 748);
        // Before showToolbar has built the bar, setting a title or adding the switch button does
        // nothing and creates no label or item.
        viewer.setTitle("ignored");
        QVERIFY(!viewer.titleLabel());
        viewer.addSwitchModeBtn();
        QVERIFY(!viewer.modeSwitchItem());
        // The mode is chosen before the bar is first shown, since that is when the items are made:
        // back, flexible space and the mode switch.
        viewer.setToolbarMode(FileConsumer::kToolbarModeSwitch);
        viewer.showToolbar();
        ZorvToolbar *bar = viewer.toolbar();
        QVERIFY(bar);
        QCOMPARE(bar->geometry(), QRect(0, 0, 1024, 40));
        QCOMPARE(bar->items().size(), 3);
        QCOMPARE(bar->items()[0]->title(), QString("返回"));
        QVERIFY(bar->items()[1]->isFlexibleSpace());
        QCOMPARE(viewer.modeSwitchItem()->title(), QString("普通预览"));
        // The flexible space puts the switch at the right edge.
        QCOMPARE(viewer.modeSwitchItem()->button()->geometry().right(), 1024 - 12 - 1);
        QCOMPARE(bar->items()[0]->button()->x(), 12);
        viewer.setSwitchModeItemTitle("高质预览");
        QCOMPARE(viewer.modeSwitchItem()->title(), QString("高质预览"));
        viewer.setSwitchModeItemEnabled(false);
        QVERIFY(!viewer.modeSwitchItem()->isEnabled());
        viewer.setTitle("报告.pdf");
        QCOMPARE(viewer.titleLabel()->text(), QString("报告.pdf"));
        // The title leaves 100 free on both sides of the bar: 1024 - 2 * 100 = 824.
        QCOMPARE(viewer.titleLabel()->geometry(), QRect(100, 0, 824, 40));
        // Plain text matters because titles are file names: one containing markup such as <b> must
        // appear as written, not be rendered.
        QCOMPARE(viewer.titleLabel()->textFormat(), Qt::PlainText);
        // A press on the back item leaves nothing by itself.
        viewer.view()->show();
        QTest::mouseClick(bar->items()[0]->button(), Qt::LeftButton);
        QVERIFY(!viewer.isToolbarHide());
        viewer.hideToolbar();
        QVERIFY(viewer.isToolbarHide() && bar->isHidden());
        viewer.showToolbar();
        // Hiding keeps the bar, and showing it again returns the same object, so pointers to it
        // and to its items stay valid.
        QCOMPARE(viewer.toolbar(), bar);
        QVERIFY(!viewer.isToolbarHide() && bar->isVisible());
        saveScreen(viewer.view(), "FileConsumer-toolbar.png");
    }

    void fullScreenLendsTheViewAndTakesItBack()
    {
        ZorvNavigationController *nav = ZorvUIManager::mainNavigationController();
        QVERIFY(nav);
        ZorvViewController *before = nav->topViewController();
        ExitWatcher viewer;
        // Owned by the viewer's view through Qt parenting. Full screen only borrows it, so parent
        // and geometry both have to be restored on return.
        auto *content = new QWidget(viewer.view());
        content->setGeometry(10, 20, 300, 200);
        // A null view is ignored and nothing is pushed onto the navigation stack.
        viewer.setViewToFullScreen(nullptr, false);
        QCOMPARE(nav->topViewController(), before);
        viewer.setViewToFullScreen(content, false);
        auto *full = dynamic_cast<FullScreenViewController *>(nav->topViewController());
        QVERIFY(full);
        QCOMPARE(full->view(), content);
        QCOMPARE(content->geometry(), QRect(0, 0, 1024, 748));
        // The full-screen container accepts landscape and refuses portrait, while the viewer
        // itself still accepts portrait.
        QVERIFY(full->shouldAutorotateToInterfaceOrientation(ZorvOrientationLandscapeLeft));
        QVERIFY(!full->shouldAutorotateToInterfaceOrientation(ZorvOrientationPortrait));
        QVERIFY(viewer.shouldAutorotateToInterfaceOrientation(ZorvOrientationPortrait));
        // During full screen the toolbar is attached to the lent view, since that is what is on
        // screen.
        viewer.showToolbar();
        QCOMPARE(viewer.toolbar()->parentWidget(), content);
        // In full screen the back button pops the container, returns the view to its old parent
        // and frame, hides the toolbar, clears the saved frame and calls onExitFullScreen once.
        viewer.onClickBackBtn();
        QCOMPARE(nav->topViewController(), before);
        QCOMPARE(content->parentWidget(), viewer.view());
        QCOMPARE(content->geometry(), QRect(10, 20, 300, 200));
        QVERIFY(viewer.isToolbarHide());
        QCOMPARE(viewer.originFrame(), QRect());
        QCOMPARE(viewer.exits, 1);
        // The container is deleted later, through a posted event. Sending that event here shows
        // that the viewer's pointer to it becomes null and that the deletion does not take the
        // lent view along.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer.fullScreenViewController());
        // The view survived the container.
        QCOMPARE(content->parentWidget(), viewer.view());
    }

    // The report is called twice, first with nobody signed in and then as user 1001, yet a single
    // request is expected. Earlier requests are cleared first so the count covers these calls
    // alone.
    void downloadReportOnlyWhenSignedIn()
    {
        ExitWatcher viewer;
        viewer.setFileItem(fileNamed("a.bin", "rep"));
        fx->server.clearRequests();
        viewer.reportDownload();
        auto user = std::make_shared<User>();
        user->mUserId = "1001";
        QFSystem::setUser(user);
        viewer.reportDownload();
        // The request is sent asynchronously, so the check polls while the event loop runs instead
        // of comparing at once.
        QTRY_COMPARE(fx->server.requestsTo("/stats/UPV").size(), 1);
        const auto r = fx->server.requestsTo("/stats/UPV").first();
        QCOMPARE(r.query.value("gs"), QString("filedownload"));
        QCOMPARE(r.query.value("fileid"), QString("rep"));
        QCOMPARE(r.query.value("uid"), QString("1001"));
        // The user is application-wide state, so it is cleared for whatever runs next.
        QFSystem::setUser(nullptr);
    }
};

// Supplies main() with an application object and runs the class. The generated moc source is
// included below because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestConsumerBase)
#include "tst_consumerbase.moc"
