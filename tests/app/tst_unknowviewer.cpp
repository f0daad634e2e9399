#include "DismissalsDone.h"
#include "Barrier.h"
#include "ClippedImageView.h"
#include "ScreenShot.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileAdapterInfo.h"
#include "FileList.h"
#include "LocalFileHandOff.h"
#include "ModelFixture.h"
#include "QFDownloadCenter.h"
#include "UnknowConsumer.h"
#include "UnknowFileView.h"
#include "ViewerPage.h"
#include "ZorvActionSheet.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUrlOpener.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

namespace {

// What went out through the outside opener.
struct OpenerLog {
    QList<QPair<QUrl, ZorvUrlOpener::Kind>> calls;
    // Read at the moment of each call, so a test can switch from success to failure halfway
    // through. The call is recorded in both cases.
    bool answer = true;
    // The handler is global and keeps a pointer to this object. The log must therefore not be
    // copied or moved, and its destructor takes the handler out again.
    OpenerLog()
    {
        ZorvUrlOpener::setHandler([this](const QUrl &url, ZorvUrlOpener::Kind kind) {
            calls.append({url, kind});
            return answer;
        });
    }
    ~OpenerLog() { ZorvUrlOpener::setHandler({}); }
};

// Holds the page for as long as the object lives; leaving the scope releases the viewer, which
// stopAndReleaseWhileCaching() uses.
struct Page : ViewerPage<UnknowConsumer> {
    using ViewerPage::ViewerPage;
    UnknowFileView *view() const { return viewer->fileView(); }
};

// Makes the folders on the way and replaces an existing file. A failing QVERIFY leaves only this
// helper: the test is marked as failed but runs on in the caller. The bytes are on disk on return,
// as the QFile closes at the end of its scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestUnknowViewer : public QObject, protected ViewerSession
{
    Q_OBJECT
    void closeAlerts()
    {
        for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(0);
    }

private Q_SLOTS:
    void initTestCase() { startViewers(); }
    void init() { beginViewerCase(); }
    void cleanup()
    {
        // Alerts left open by a case, such as the refusal alert, are closed and their deferred
        // deletes done before the next case begins.
        closeAlerts();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { endViewers(); }

    // The width belongs to the button picture of that status. The bars show while caching and
    // after it, but not before.
    void layoutAndStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("bars");
        QTest::newRow("not cached") << 0 << "该文件不支持在线预览." << "save_to_local_normal" << 197 << false;
        QTest::newRow("caching") << 1 << "正在缓存..." << "stop_normal" << 197 << true;
        QTest::newRow("cached") << 2 << "文件缓存成功！" << "open_with_normal" << 217 << true;
    }
    void layoutAndStatuses()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, image);
        QFETCH(int, width);
        QFETCH(bool, bars);
        // The rectangle passed in has no effect: the view takes its own place and size.
        UnknowFileView view(QRect(5, 5, 10, 10));
        QCOMPARE(view.geometry(), QRect(0, 0, 655, 576));
        QCOMPARE(view.titleLabel()->geometry(), QRect(0, 118, 655, 22));
        QCOMPARE(view.tipLabel()->text(), QString("您可以选择缓存到本地后使用其他本地应用打开"));
        QCOMPARE(view.statusViewBkg()->geometry(), QRect(235, 160, 185, 10));
        QCOMPARE(view.recommandLabel()->geometry(), QRect(0, 490, 370, 20));
        QCOMPARE(view.appstoreButton()->geometry(), QRect(375, 471, 194, 64));
        QCOMPARE(view.titleLabel()->textFormat(), Qt::PlainText);
        view.changeStatus(status);
        QCOMPARE(view.curStatus(), status);
        QCOMPARE(view.titleLabel()->text(), title);
        QCOMPARE(view.downloadButton()->image().name(), image + ".png");
        // The button stays centred as its picture changes: (655 - 197) / 2 = 229, and (655 - 217)
        // / 2 = 219 once cached.
        QCOMPARE(view.downloadButton()->geometry(), QRect((655 - width) / 2, 250, width, 49));
        QCOMPARE(!view.statusViewBkg()->isHidden(), bars);
        QCOMPARE(!view.progressSlider()->isHidden(), bars);
        // 185 is the whole width of the track, so status 2 shows a full bar and status 1 begins
        // with an empty one.
        QCOMPARE(view.filledWidth(), status == 2 ? 185.0 : 0.0);
    }

    void progressTexts()
    {
        UnknowFileView view;
        view.changeStatus(UnknowFileView::Caching);
        // Arguments are bytes done, bytes in total and bytes per second. 512 of 2048 is 25%, 185 x
        // 0.25 = 46.25, and the widget takes the whole number 46. 4096 bytes a second read as
        // 4KB/s.
        view.setProgress(512, 2048, 4096);
        QCOMPARE(view.filledWidth(), 46.25);
        QCOMPARE(view.progressSlider()->width(), 46);
        QCOMPARE(view.titleLabel()->text(), QString("正在缓存...已完成25%, 4KB/s"));
        // The last report, done equal to total, leaves the title until the end sets status 2.
        view.setProgress(2048, 2048, 9000);
        QCOMPARE(view.titleLabel()->text(), QString("正在缓存...已完成25%, 4KB/s"));
        QCOMPARE(view.filledWidth(), 185.0);
        // A total of zero gives an empty bar instead of a division by zero.
        view.setProgress(0, 0, 0);
        QCOMPARE(view.filledWidth(), 0.0);
    }

    void recommendationAnswers()
    {
        // The two answers can come in either order, so they are fed in by hand here. An adapter
        // with both a name and a referer is final: it replaces the service's suggestion and swaps
        // the action button for the store button.
        UnknowFileView view;
        auto adapter = std::make_shared<FileAdapterInfo>();
        adapter->mAppName = "阅读器";
        // A name without a referer: the action button, no recommendation.
        view.getFileAdapterInfoRet(0, adapter, nullptr);
        QVERIFY(!view.downloadButton()->isHidden());
        QVERIFY(view.recommandLabel()->text().isEmpty());
        QVERIFY(!view.tipLabel()->isHidden());
        // The service's suggestion fills the label because the adapter above had no referer and so
        // recommended nothing.
        view.getRecommendAppRet(0, "看图", "http://apps/see", nullptr);
        QCOMPARE(view.recommandLabel()->text(), QString("我们推荐您使用看图打开该文件"));
        adapter->mRefererUrl = "http://apps/reader";
        view.getFileAdapterInfoRet(0, adapter, nullptr);
        QCOMPARE(view.recommandLabel()->text(), QString("我们推荐您使用阅读器"));
        QCOMPARE(view.appStoreURL(), QString("http://apps/reader"));
        QVERIFY(view.downloadButton()->isHidden());
        QVERIFY(!view.appstoreButton()->isHidden());
        // Later answers change nothing.
        view.getRecommendAppRet(0, "别的", "http://apps/other", nullptr);
        view.getFileAdapterInfoRet(-1, nullptr, nullptr);
        QCOMPARE(view.recommandLabel()->text(), QString("我们推荐您使用阅读器"));
        QVERIFY(view.downloadButton()->isHidden());
    }

    // A document with an application of its own: the adapter answer names it, the button goes, the
    // store button opens only its http(s) page.
    void adapterAnswerOverTheService()
    {
        // Declared before the page, so the handler is in place when the page starts and is removed
        // only after the page has gone.
        OpenerLog opener;
        auto file = listed("1002", "/美食/文档/", "菜单.doc");
        QVERIFY(file);
        Page page(file);
        UnknowFileView *v = page.view();
        QTRY_COMPARE(v->recommandLabel()->text(), QString("我们推荐您使用文档阅读器"));
        QVERIFY(v->downloadButton()->isHidden());
        QVERIFY(v->appstoreButton()->isVisible());
        QTest::mouseClick(v->appstoreButton(), Qt::LeftButton);
        QCOMPARE(opener.calls.size(), 1);
        QCOMPARE(opener.calls[0].second, ZorvUrlOpener::Kind::Link);
        QCOMPARE(opener.calls[0].first.toString(), QString("http://127.0.0.1:8642/apps/doc-reader"));
        saveScreen(&page.host.area, "UnknowFileView-recommended.png");
        // The gcid and the screen went to the adapter request.
        const auto adapt = fx->server.requestsTo("/adapt/adaptApp");
        QVERIFY(!adapt.isEmpty());
        QCOMPARE(adapt.last().query.value("gcid"), file->mGCId);
    }

    // Cache an unknown-type file with progress, then hand it to the opener once confirmed.
    void cacheThenOpenWithTheDefaultApplication()
    {
        OpenerLog opener;
        auto file = listed("1002", "/美食/文档/", "配方.dat");
        QVERIFY(file);
        // The file must not be there yet, since a page opened on a file already stored locally
        // starts at status 2.
        QVERIFY(!QFile::exists(QFDownloadCenter::localPathWithFile(file)));
        Page page(file);
        UnknowFileView *v = page.view();
        QCOMPARE(v->curStatus(), 0);
        QTRY_VERIFY(v->downloadButton()->isVisible()); // the answers came: neither names an application
        QVERIFY(v->tipLabel()->isVisible());
        saveScreen(&page.host.area, "UnknowFileView-notcached.png");
        // Delays the next download request once, so that the caching state lasts long enough to be
        // checked and pictured.
        fx->server.setFault("/content/file", {StandInFault::Delay, 150}, 1);
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QCOMPARE(v->curStatus(), 1);
        // The device must not go to sleep during a download. The other tests check that this is
        // undone after a failure, a stop and a release.
        QVERIFY(ZorvApplication::isIdleTimerDisabled());
        QVERIFY(v->titleLabel()->text().startsWith("正在缓存..."));
        saveScreen(&page.host.area, "UnknowFileView-caching.png");
        QTRY_COMPARE(v->curStatus(), 2);
        QCOMPARE(v->titleLabel()->text(), QString("文件缓存成功！"));
        const QString local = QFDownloadCenter::localPathWithFile(file);
        QVERIFY(QFile::exists(local));
        QCOMPARE(v->filledWidth(), 185.0);
        // The press shows the choice; a second press closes it without handing anything on.
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QVERIFY(v->openInSheet());
        QVERIFY(v->docIsActivity());
        QCOMPARE(v->openInSheet()->buttonTitles(), QStringList{"用默认应用打开"});
        saveScreen(&page.host.area, "UnknowFileView-cached-choice.png");
        // With the choice open, the press goes to the sheet at the place where the button lies. It
        // counts as a press outside the choices and closes the sheet.
        QTest::mouseClick(v->openInSheet(), Qt::LeftButton, {}, v->downloadButton()->geometry().center());
        QVERIFY(!v->docIsActivity());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(opener.calls.isEmpty());
        // Confirmed: one call with the local file, which carries no execute bits.
        QFile(local).setPermissions(QFile(local).permissions() | QFile::ExeOwner | QFile::ExeUser);
        // The sheet closed before may still be on its way out; a press before it has gone would
        // not reach the button as intended.
        QVERIFY(dismissalsDone());
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QVERIFY(v->openInSheet());
        QTest::mouseClick(v->openInSheet()->buttons().at(0), Qt::LeftButton);
        QCOMPARE(opener.calls.size(), 1);
        QCOMPARE(opener.calls[0].second, ZorvUrlOpener::Kind::LocalFile);
        QCOMPARE(opener.calls[0].first, QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath()));
        // The execute bits were set on purpose before the press. Comparing with an empty set
        // proves that none of the four is left on the file handed on.
        QCOMPARE(QFile(local).permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        // Nothing opens it: the sheet says so.
        opener.answer = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dismissalsDone());
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QVERIFY(v->openInSheet());
        QTest::mouseClick(v->openInSheet()->buttons().at(0), Qt::LeftButton);
        QVERIFY(v->noAppsActionSheet());
        QCOMPARE(v->noAppsActionSheet()->buttonTitles(), QStringList{"OK"});
        QVERIFY(windowShows("没有程序可以打开此文件"));
        QVERIFY(dismissalsDone());
        QTest::mouseClick(v->noAppsActionSheet()->buttons().at(0), Qt::LeftButton);
        QVERIFY(!v->docIsActivity());
        // The failed attempt was passed to the opener as well, so the count is 2: one call that
        // succeeded and one that found no program.
        QCOMPARE(opener.calls.size(), 2);
    }

    void failedCacheGoesBackWithAToast()
    {
        auto file = listed("1002", "/美食/", "菜谱.txt");
        QVERIFY(file);
        Page page(file);
        UnknowFileView *v = page.view();
        QTRY_VERIFY(v->downloadButton()->isVisible());
        // One failure only, so the second press meets a working server and can finish.
        fx->server.setFault("/content/file", {StandInFault::Status500, 0}, 1);
        ZorvTimeScale::setFactor(1); // the toast lasts its real 1.5 s
        QVERIFY(dismissalsDone());
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QTRY_COMPARE(v->curStatus(), 0);
        // Failing has to let the device sleep again, just as stopping does.
        QVERIFY(!ZorvApplication::isIdleTimerDisabled());
        QCOMPARE(v->titleLabel()->text(), QString("该文件不支持在线预览."));
        QTRY_VERIFY(windowShows("文件下载失败，请重试"));
        saveScreen(ZorvApplication::delegate()->window(), "UnknowFileView-failed.png");
        // Back to fast time for the retry; real time was needed only to see the toast.
        ZorvTimeScale::setFactor(0.05);
        // It can try again.
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QTRY_COMPARE(v->curStatus(), 2);
    }

    void stopAndReleaseWhileCaching()
    {
        auto file = listed("1002", "/美食/文档/", "安装程序.exe");
        QVERIFY(file);
        // Two requests are delayed because the test starts two downloads, one that is stopped by
        // hand and one that is still running when the page goes.
        fx->server.setFault("/content/file", {StandInFault::Delay, 300}, 2);
        {
            Page page(file);
            UnknowFileView *v = page.view();
            QTRY_VERIFY(v->downloadButton()->isVisible());
            // One button does both jobs: the first press starts the download, the next withdraws
            // it, the third starts it afresh. The centre's request list follows at once each time,
            // without waiting.
            QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
            QVERIFY(QFDownloadCenter::defaultCenter()->isFileInRequest(file));
            QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
            QCOMPARE(v->curStatus(), 0);
            QVERIFY(!ZorvApplication::isIdleTimerDisabled());
            QVERIFY(!QFDownloadCenter::defaultCenter()->isFileInRequest(file));
            QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
            QVERIFY(QFDownloadCenter::defaultCenter()->isFileInRequest(file));
        }
        // Released mid-download: the download is withdrawn, the device may sleep again.
        QVERIFY(!QFDownloadCenter::defaultCenter()->isFileInRequest(file));
        QVERIFY(!ZorvApplication::isIdleTimerDisabled());
        QVERIFY(quietFor(8)); // nothing is written within 8 s of scaled time
        QVERIFY(!QFile::exists(QFDownloadCenter::localPathWithFile(file)));
    }

    // Programs are never handed on, whatever the opener would say.
    void programsAreRefused_data()
    {
        // A file is refused for its name or for its first bytes; either is enough. The archive
        // game.jar begins like the pack.zip accepted further down, so there the name decides, and
        // for notes the bytes do. Lengths are given where the data holds a zero byte, which would
        // end the array early. The string "\x7f" "ELF" is in two parts because E would otherwise
        // be read as part of the hex escape.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ\x90\x00", 4);
        QTest::newRow("script by its first line") << "run.sh" << QByteArray("#!/bin/sh\necho hi\n");
        QTest::newRow("ELF bytes under another name") << "data.bin" << QByteArray("\x7f" "ELF\x02\x01\x01", 7);
        QTest::newRow("desktop entry") << "app.desktop" << QByteArray("[Desktop Entry]\nExec=true\n");
        QTest::newRow("script by name") << "tool.py" << QByteArray("print(1)\n");
        QTest::newRow("java archive") << "game.jar" << QByteArray("PK\x03\x04", 4);
        QTest::newRow("installer") << "pack.msi" << QByteArray("data");
        QTest::newRow("program without a telling name") << "notes" << QByteArray("MZ rest");
    }
    void programsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        OpenerLog opener;
        auto file = std::make_shared<File>();
        file->mUserId = "1002";
        file->mPath = "/refused/";
        file->mName = name;
        file->mNodeId = "r-" + name;
        // Written before the page is made, so the view finds the file and starts as cached, with
        // no download and no entry on the server.
        writeFile(QFDownloadCenter::localPathWithFile(file), bytes);
        QVERIFY(LocalFileHandOff::isRefused(QFDownloadCenter::localPathWithFile(file), name));
        Page page(file);
        UnknowFileView *v = page.view();
        QCOMPARE(v->curStatus(), 2);
        // Plays the part of an adapter request that failed, so no application is recommended and
        // the action button stays the way forward.
        v->getFileAdapterInfoRet(-1, nullptr, nullptr);
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QVERIFY(!v->openInSheet());
        QVERIFY(v->refusalAlert());
        QVERIFY(v->refusalAlert()->isVisibleAlert());
        QCOMPARE(v->refusalAlert()->message(), QString("该文件是可执行程序或脚本，不能用其他应用打开"));
        QCOMPARE(v->refusalAlert()->buttonTitles(), QStringList{"确定"});
        if (name == "setup.exe")
            saveScreen(ZorvApplication::delegate()->window(), "UnknowFileView-refused.png");
        // The hand-off refuses by itself too, not only through the view, so a caller that skips
        // the view's alert still cannot pass a program on.
        QVERIFY(!LocalFileHandOff::open(QFDownloadCenter::localPathWithFile(file), name));
        QVERIFY(opener.calls.isEmpty());
    }

    // The counterpart of the refusals: data.bin passes here with ordinary bytes, though the same
    // name was refused above with program bytes.
    void plainFilesAreHandedOn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << "readme.txt" << QByteArray("hello\n");
        QTest::newRow("unknown data") << "data.bin" << QByteArray("\x01\x02\x03", 3);
        QTest::newRow("zip archive") << "pack.zip" << QByteArray("PK\x03\x04", 4);
    }
    void plainFilesAreHandedOn()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Only the decision is tested; the files are written to the data folder and not opened.
        const QString path = fx->env.dataFolder() + "/plain/" + name;
        writeFile(path, bytes);
        QVERIFY(!LocalFileHandOff::isRefused(path, name));
    }

    // The stand-in's detail answers for topics one may ask to enter, and for files away from home.
    void standInDetailCodes_data()
    {
        // A mark other than 0 is set as the file's status before the request; 0 leaves the fixture
        // as it is. rtn is the answer's code and auth the access to the topic, which are
        // independent: a filtered file answers 603 with auth 1.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("rtn");
        QTest::addColumn<int>("auth");
        QTest::newRow("view status 3, application waiting") << "1001" << "/读书笔记/第一章.txt" << 0 << 0 << 2;
        QTest::newRow("view status 4, no access") << "1001" << "/猜谜/提示.txt" << 0 << 0 << 0;
        QTest::newRow("private") << "1001" << "/私人文档/日记.txt" << 0 << 605 << 0;
        QTest::newRow("away in the fixtures") << "1002" << "/美食/文档/旧菜单.doc" << 0 << 601 << 1;
        QTest::newRow("filtered") << "1002" << "/美食/火锅.jpg" << 603 << 603 << 1;
        QTest::newRow("under review") << "1002" << "/美食/饺子.jpg" << 606 << 606 << 1;
    }
    void standInDetailCodes()
    {
        QFETCH(QString, owner);
        QFETCH(QString, path);
        QFETCH(int, mark);
        QFETCH(int, rtn);
        QFETCH(int, auth);
        // Requests are made as bob, so auth tells what he may do in the owner's topic.
        ModelFixture::use(bob);
        const QString id = fx->nodeId(owner, path);
        QVERIFY(!id.isEmpty());
        if (mark)
            QVERIFY(fx->model.setFileStatus(id.toLongLong(), mark));
        const QVariantMap a = fx->get("/fileContent/getFile?onlyjson=1", {{"node", owner + ":" + id}});
        QCOMPARE(ModelFixture::rtn(a), rtn);
        const QVariantMap data = ModelFixture::data(a);
        QCOMPARE(data.value("theme").toMap().value("auth").toInt(), auth);
        const QVariantMap file = data.value("file").toMap();
        QVERIFY(!file.isEmpty());
        // A file's addresses may be given only with rtn 0 and auth 1. The file's entry itself is
        // still there, so the page can show what it is about.
        if (rtn != 0 || auth != 1) {
            QVERIFY(!file.contains("url"));
            QVERIFY(!file.contains("thumb"));
        }
        if (mark || rtn == 601) {
            // The folder keeps its closing slash: "/美食/火锅.jpg" gives "/美食/".
            const QString folder = path.left(path.lastIndexOf('/') + 1);
            const QVariantMap list = fx->get("/file/getUserFileList?onlyjson=1", {{"userId", owner}, {"path", folder}});
            int status = 0;
            QString url;
            for (const QVariant &n : ModelFixture::data(list).value("nodes").toList())
                if (n.toMap().value("nodeId").toString() == id) {
                    status = n.toMap().value("status").toInt();
                    url = n.toMap().value("url").toString();
                }
            // The folder listing must report the same code as the detail answer. The listing does
            // carry an address, but fetching it is refused with 403.
            QCOMPARE(status, rtn);
            QCOMPARE(fx->fetch(url).status, 403);
            if (mark) {
                // Clearing the mark opens the same address again, which shows that the refusal
                // follows the file's present status. It also leaves the model as it was found.
                QVERIFY(fx->model.setFileStatus(id.toLongLong(), 0));
                QCOMPARE(ModelFixture::rtn(fx->get("/fileContent/getFile?onlyjson=1", {{"node", owner + ":" + id}})), 0);
                QCOMPARE(fx->fetch(url).status, 200);
            }
        }
    }

    void pendingApplicationAnswersAuthTwo()
    {
        ModelFixture::use(bob);
        const QString id = fx->nodeId("1001", "/读书笔记/讲义.pdf");
        const QString topic = fx->nodeId("1001", "/读书笔记");
        {
            // An earlier case may have applied for this topic, so any such entry is removed first.
            // The lock is held for the removal alone and released before the requests, which are
            // answered from the same model.
            QMutexLocker lock(&fx->model.mutex());
            fx->model.state().applications.remove({bob.userId, topic.toLongLong()});
        }
        QVariantMap a = fx->get("/fileContent/getFile?onlyjson=1", {{"node", "1001:" + id}});
        QCOMPARE(ModelFixture::rtn(a), 0);
        QCOMPARE(ModelFixture::data(a).value("theme").toMap().value("viewStatus").toInt(), 3);
        QCOMPARE(ModelFixture::data(a).value("theme").toMap().value("auth").toInt(), 0);
        // The application names the topic, not the file. It is what turns auth from 0 into 2,
        // while the file's address stays withheld.
        QCOMPARE(ModelFixture::rtn(fx->get("/folder/apply?onlyjson=1", {{"node", "1001:" + topic}})), 0);
        a = fx->get("/fileContent/getFile?onlyjson=1", {{"node", "1001:" + id}});
        QCOMPARE(ModelFixture::rtn(a), 0);
        QCOMPARE(ModelFixture::data(a).value("theme").toMap().value("auth").toInt(), 2);
        QVERIFY(!ModelFixture::data(a).value("file").toMap().contains("url"));
        // The bytes stay refused.
        QCOMPARE(ModelFixture::rtn(fx->get("/aboutFile/getCount?onlyjson=1", {{"node", "1001:" + id}})), 605);
    }
};

QTEST_MAIN(TestUnknowViewer)
#include "tst_unknowviewer.moc"
