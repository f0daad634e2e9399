/*
 * Drives the file viewer's controller and model against a local HTTP server and checks what
 * reaches their delegates. Listing cases get their answer from one shared node list, download
 * cases fetch served bytes through the shared download center, and the model cases call the model
 * directly. Setup starts the server and fills it once, and each case or data row begins through
 * beginCase. Injected faults delay or break a chosen number of answers, which holds a transfer
 * open long enough to cancel it, join it or count its progress.
 */
#include "Barrier.h"
#include "FeedZorvThread.h"
#include "File.h"
#include "FileManager.h"
#include "FileTaskInfo.h"
#include "QFDownloadCenter.h"
#include "QFFileGroup.h"
#include "QFFileViewerController.h"
#include "QFFileViewerModel.h"
#include "QFLinearDownloadManager.h"
#include "FileServingHost.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "ZorvSettings.h"
#include "ZorvTimeScale.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

// What a viewer hears from its base.
class ViewerSpy : public QFFileViewerControllerDelegate
{
public:
    // A failed listing is kept as nullopt, so a case can tell it from a listing that succeeded
    // with no files.
    QList<std::optional<QStringList>> lists;
    QList<QPair<QString, qint32>> results; // node id, code
    QList<QString> progress;               // node ids
    void viewerControllerGetFileListRet(const std::optional<QFFileItems> &list) override
    {
        if (!list) {
            lists.append(std::nullopt);
            return;
        }
        QStringList names;
        for (const auto &f : *list)
            names << f->mName;
        lists.append(names);
    }
    // The task info is dropped: the cases count how often progress is told and to whom, not how
    // many bytes had come.
    void viewerControllerProgressForFile(const std::shared_ptr<File> &file, const std::shared_ptr<FileTaskInfo> &) override
    {
        progress << file->mNodeId;
    }
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override
    {
        results.append({file->mNodeId, retCode});
    }
};

class ModelSpy : public QFFileViewerModelDelegate
{
public:
    QList<QPair<QString, qint32>> results;
    // A null error marks a picture that was saved, a non-empty one a save that failed.
    QList<QPair<QString, QString>> saves; // path, error
    void fileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override
    {
        results.append({file->mNodeId, retCode});
    }
    void image(const QString &path, const QString &error, void *) override { saves.append({path, error}); }
};

// A viewer base with its spy as delegate.
struct Viewer {
    // Declared before the controller and therefore destroyed after it, so the delegate pointer
    // stays valid while the controller is torn down.
    ViewerSpy spy;
    std::unique_ptr<QFFileViewerController> controller = std::make_unique<QFFileViewerController>();
    Viewer() { controller->setDelegate(&spy); }
};

// One entry of the listing answer. The name is cut from the path, so "/t/a.png" gives "a.png". A
// null url is replaced by a loopback address that the node id makes distinct; an empty but
// non-null one would be kept.
QVariantMap node(const QString &path, const QString &nodeId, int type = 1, int status = 0, const QString &url = QString())
{
    return QVariantMap{{"name", QFileInfo(path).fileName()}, {"path", path}, {"nodeId", nodeId}, {"type", type},
                       {"status", status}, {"url", url.isNull() ? QStringLiteral("http://127.0.0.1:1/x?") + nodeId : url}};
}

} // namespace

class TestViewerModel : public QObject, protected FileServingHost
{
    Q_OBJECT
    QVariantList listing;
    // Not reset between cases, so each record in the run gets a folder of its own and a file
    // cached by one case is not found by the next.
    int serial = 0;

    // A record of a served file under a fresh cloud folder.
    std::shared_ptr<File> record(const QString &served, const QString &nodeId)
    {
        auto f = std::make_shared<File>();
        f->mUserId = "1001";
        // The number is raised here and used again for the address below, so the path has to be
        // set first: the first record gets "/v1/" and "?n=1".
        f->mPath = QStringLiteral("/v%1/").arg(++serial);
        f->mName = QFileInfo(served).fileName();
        f->mNodeId = nodeId;
        // The query gives two records of one served file different addresses, while fileRequests
        // still lists both under the same name because it reads the request's path.
        f->mDownloadURL = files->fileUrl(served) + QStringLiteral("?n=%1").arg(serial);
        return f;
    }
    // A record in "/t/", the folder the listing route answers for. It has no download address, so
    // it suits the listing and index cases but not a transfer.
    std::shared_ptr<File> listed(const QString &name, const QString &nodeId)
    {
        auto f = std::make_shared<File>();
        f->mUserId = "1001";
        f->mPath = "/t/";
        f->mName = name;
        f->mNodeId = nodeId;
        // Values a listed record does not carry. The grouping case expects an empty topic id and
        // status 0, which shows that the record now current is the listed one and not this one.
        f->mTopicNodeId = "77";
        f->mTopicStatus = 4;
        return f;
    }
    // The served files asked for, in the order the server recorded them; listing requests are
    // filtered out by the path prefix. Cases compare totals counted from zero, so requests of an
    // earlier case must be gone when one starts.
    QStringList fileRequests() const
    {
        QStringList out;
        for (const auto &r : fx->server.requests())
            if (r.path.startsWith("/files/"))
                out << QFileInfo(r.path).fileName();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The factor shortens the client's timers: the 10 ms progress tick noted further down is
        // 200 ms unscaled. The delays given to setFault are written in real milliseconds.
        startServing(0.05);
        // Lengths run from 3000 to 3005 bytes, so no two of these files have the same size. The
        // bytes are not pictures; the viewer goes by the extension.
        for (int i = 0; i < 6; ++i)
            files->put(QStringLiteral("e%1.png").arg(i), QByteArray(3000 + i, 'e'));
        files->put("a.bin", QByteArray(5000, 'a'));
        // The lambda reads the member when a request comes in, so the nodes may be assigned after
        // the route is set.
        fx->server.route("/file/getUserFileList", [this](const RecordedRequest &) {
            return StandInReply::json({{"rtn", 0}, {"data", QVariantMap{{"nodes", listing}}}});
        });
        // Nine nodes, of which seven pass the filter: "sub" has type 2 and "away.png" status 601.
        // The two images left have a dropped node before each or between them, so an index counted
        // before filtering would be wrong: b.jpg is node 2 here but file 1 in the result.
        listing = {node("/t/a.png", "1"), node("/t/sub", "2", 2), node("/t/b.jpg", "3"), node("/t/away.png", "4", 1, 601),
                   node("/t/c.pdf", "5"), node("/t/d.mp3", "6"), node("/t/e.mp4", "7"), node("/t/f.zip", "8"),
                   node("/t/g.bin", "9")};
    }

    void init() { beginCase(); }
    void cleanupTestCase() { endServing(); }

    // The rows cover an upper-case extension, a lyrics file counted as a document, and two ways
    // into KindOther: an extension outside the groups and a name with no extension.
    void nameKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("audio") << "song.FLAC" << int(QFFileGroup::KindAudio);
        QTest::newRow("video") << "clip.f4v" << int(QFFileGroup::KindVideo);
        QTest::newRow("image") << "pic.tiff" << int(QFFileGroup::KindImage);
        QTest::newRow("archive") << "pack.torrent" << int(QFFileGroup::KindArchive);
        QTest::newRow("document") << "notes.lrc" << int(QFFileGroup::KindDocument);
        QTest::newRow("application") << "setup.exe" << int(QFFileGroup::KindOther);
        QTest::newRow("none") << "readme" << int(QFFileGroup::KindOther);
    }
    void nameKinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(QFFileGroup::getFileGroupTypeWithName(name)), kind);
    }

    // The listing keeps plain files of status 0, stamps them, and the kind of the current file picks.
    void groupingOverTheService_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("currentId");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("index");
        // The listing in its own order without the folder and the node of status 601, which puts
        // f.zip at 5 and g.bin at 6.
        const QStringList all{"a.png", "b.jpg", "c.pdf", "d.mp3", "e.mp4", "f.zip", "g.bin"};
        QTest::newRow("image") << "b.jpg" << "3" << QStringList{"a.png", "b.jpg"} << 1;
        QTest::newRow("document") << "c.pdf" << "5" << QStringList{"c.pdf"} << 0;
        QTest::newRow("audio") << "d.mp3" << "6" << QStringList{"d.mp3"} << 0;
        QTest::newRow("video") << "e.mp4" << "7" << QStringList{"e.mp4"} << 0;
        QTest::newRow("archive: every file") << "f.zip" << "8" << all << 5;
        QTest::newRow("other: every file") << "g.bin" << "9" << all << 6;
        // The kind comes from the name alone, so z.png still picks the two images, although no
        // listed record has its id.
        QTest::newRow("not in the list: index -1") << "z.png" << "99" << QStringList{"a.png", "b.jpg"} << -1;
    }
    void groupingOverTheService()
    {
        QFETCH(QString, current);
        QFETCH(QString, currentId);
        QFETCH(QStringList, names);
        QFETCH(int, index);
        Viewer v;
        // The current file has to be set before listing: its user and folder go into the request,
        // and its name decides the group.
        v.controller->setFileItem(listed(current, currentId));
        v.controller->getFileList();
        QTRY_COMPARE(v.spy.lists.size(), 1);
        QCOMPARE(v.spy.lists[0], std::optional<QStringList>(names));
        const auto req = fx->server.requestsTo("/file/getUserFileList");
        QCOMPARE(req.size(), 1);
        QCOMPARE(req[0].query.value("userId"), QString("1001"));
        QCOMPARE(req[0].query.value("path"), QString("/t/"));
        QFFileViewerModel *m = v.controller->fileModel();
        QCOMPARE(m->currentFileIndex(), index);
        QCOMPARE(m->fileItemList()->size(), names.size());
        QCOMPARE(m->fileLocalPathList().size(), names.size());
        // Records and local paths run in parallel, so position i in one belongs to position i in
        // the other. The nodes carry no user id, so "1001" must have been copied from the current
        // file.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto &f = m->fileItemList()->at(i);
            QCOMPARE(f->mUserId, QString("1001"));
            QVERIFY(f->mTopicNodeId.isEmpty());
            QCOMPARE(f->mTopicStatus, 0);
            QCOMPARE(m->fileLocalPathList().at(i), QFDownloadCenter::localPathWithFile(f));
        }
        if (index >= 0) {
            // The freshly listed record becomes current.
            QCOMPARE(m->fileItem(), m->fileItemList()->at(index));
        } else {
            // The current file stays; downloading "the current file" takes it.
            QCOMPARE(m->fileItem()->mName, current);
        }
        // With the list held, a second listing is answered at once, without a request.
        v.controller->getFileList();
        // Compared without waiting, so the second answer has to arrive inside the call itself.
        QCOMPARE(v.spy.lists.size(), 2);
        QCOMPARE(fx->server.requestsTo("/file/getUserFileList").size(), 1);
    }

    // Two calls in a row give one request and one answer: the second is absorbed while the first
    // is under way. A failure must clear that state, or the later call would be swallowed as well.
    void oneListingAtATimeAndFailedListing()
    {
        Viewer v;
        v.controller->setFileItem(listed("a.png", "1"));
        // The last argument limits the fault to one request, which leaves the route working for
        // the third call.
        fx->server.setFault("/file/getUserFileList", {StandInFault::Status500, 0}, 1);
        v.controller->getFileList();
        v.controller->getFileList();
        QTRY_COMPARE(v.spy.lists.size(), 1);
        QCOMPARE(v.spy.lists[0], std::optional<QStringList>());
        QCOMPARE(fx->server.requestsTo("/file/getUserFileList").size(), 1);
        // A failed listing leaves the model as it was: no list, and index 0 for the single current
        // file.
        QVERIFY(!v.controller->fileModel()->fileItemList());
        QCOMPARE(v.controller->fileModel()->currentFileIndex(), 0);
        // It may list again after a failure.
        v.controller->getFileList();
        QTRY_COMPARE(v.spy.lists.size(), 2);
        QCOMPARE(v.spy.lists[1], std::optional<QStringList>(QStringList{"a.png", "b.jpg"}));
    }

    void releasedWhileListingHearsNothing()
    {
        fx->server.setFault("/file/getUserFileList", {StandInFault::Delay, 100}, 1);
        // Outlives the controller below, so a late answer would be recorded here rather than
        // written to a dead object.
        ViewerSpy spy;
        {
            QFFileViewerController c;
            c.setDelegate(&spy);
            c.setFileItem(listed("a.png", "1"));
            // The answer is held for 100 ms, so the controller is destroyed at the closing brace
            // with its request still open.
            c.getFileList();
        }
        QTRY_COMPARE(fx->server.requestsTo("/file/getUserFileList").size(), 1);
        // The spy is read after a further request has gone through, so an empty list does not
        // merely mean it was read too early.
        QVERIFY(barrierRequest(*fx) >= 0);
        QVERIFY(spy.lists.isEmpty());
    }

    void modelIndexRules()
    {
        QFFileViewerModel m;
        QFFileItems list{listed("a.png", "1"), listed("b.png", "2")};
        m.setFileItemList(list, 2); // not a position: ignored
        QVERIFY(!m.fileItemList());
        m.setFileItemList(list, -1);
        QVERIFY(!m.fileItemList());
        // Two records allow the positions 0 and 1. An accepted index also selects the current
        // record, here the one with id "2".
        m.setFileItemList(list, 1);
        QCOMPARE(m.fileItem()->mNodeId, QString("2"));
        m.changeCurrentIndexTo(2); // equal to the number of paths
        QCOMPARE(m.currentFileIndex(), 1);
        m.changeCurrentIndexTo(0);
        QCOMPARE(m.fileItem()->mNodeId, QString("1"));
        // A null record and a null path are looked up without harm and give -1, as for anything
        // not found.
        QCOMPARE(m.indexInFileList(nullptr), -1);
        QCOMPARE(m.indexInLocalPathList(m.fileLocalPathList().at(1)), 1);
        QCOMPARE(m.indexInLocalPathList(QString()), -1);
        // With no user, folder or name set there is nothing to build a cache path from, and the
        // result is null.
        auto nameless = std::make_shared<File>();
        QVERIFY(m.localPathOfFile(nameless).isNull());
        // One path entry per record, also for a record without a cache path.
        m.setFileItemList({nameless, list[0]}, 1);
        QCOMPARE(m.fileLocalPathList().size(), 2);
        QVERIFY(m.fileLocalPathList().at(0).isNull());
    }

    // Controllers made from local paths hold no records, so fileItemList and fileItem are null and
    // the index moves over the path list. Those made from records fill both.
    void localFileModes()
    {
        QFFileViewerController one(QStringLiteral("/tmp/x.png"));
        QCOMPARE(one.fileModel()->fileLocalPathList(), QStringList{"/tmp/x.png"});
        QCOMPARE(one.fileModel()->currentFileIndex(), 0);
        QVERIFY(!one.fileModel()->fileItemList());
        QFFileViewerController many(QStringList{"/a", "/b", "/c"}, 2);
        QCOMPARE(many.fileModel()->currentFileIndex(), 2);
        many.fileModel()->changeCurrentIndexTo(1);
        QCOMPARE(many.fileModel()->currentFileIndex(), 1);
        QVERIFY(!many.fileModel()->fileItem());
        // Replaces the three paths by one and moves the index from 1 to 0; kept at 1 it would lie
        // past the end of the new list.
        many.setLocalPath("/d");
        QCOMPARE(many.fileModel()->fileLocalPathList(), QStringList{"/d"});
        QCOMPARE(many.fileModel()->currentFileIndex(), 0);
        QFFileViewerController listMode(QFFileItems{listed("a.png", "1"), listed("b.png", "2")}, 1);
        QCOMPARE(listMode.fileModel()->fileItem()->mNodeId, QString("2"));
        QFFileViewerController fileMode(listed("a.png", "1"));
        QCOMPARE(fileMode.fileModel()->currentFileIndex(), 0);
        // A record alone does not make the file exist: nothing has been written at the cache path
        // of "/t/a.png".
        QVERIFY(!fileMode.isCurrentFileExist());
    }

    void cachedFileAnswersAtOnce()
    {
        Viewer v;
        auto file = record("a.bin", "c1");
        const QString local = QFDownloadCenter::localPathWithFile(file);
        QDir().mkpath(QFileInfo(local).absolutePath());
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Six bytes, where the served a.bin has 5000: the presence of a file at the cache path
        // decides, not its size.
        f.write("cached");
        f.close();
        v.controller->setFileItem(file);
        QVERIFY(v.controller->isCurrentFileExist());
        v.controller->downloadCurrentFile();
        // Checked without waiting: for a cached file the result is delivered before
        // downloadCurrentFile returns.
        QCOMPARE(v.spy.results, (QList<QPair<QString, qint32>>{{"c1", 0}}));
        QVERIFY(v.spy.progress.isEmpty());
        QCOMPARE(v.controller->progressListenerCount(), 0);
        // Lets a transfer started by mistake show up at the server before the requests are
        // counted.
        transferBarrier();
        QVERIFY(fileRequests().isEmpty());
        QVERIFY(v.controller->fileModel()->pendingAsks().isEmpty());
    }

    void progressAtOnceThenEveryTickUntilTheResult()
    {
        Viewer v;
        auto file = record("a.bin", "p1");
        // Holds the answer for 200 ms, room for about twenty ticks of 10 ms, of which the case
        // demands four reports in all.
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 200}, 1);
        v.controller->setFileItem(file);
        v.controller->downloadCurrentFile();
        QCOMPARE(v.spy.progress.size(), 1); // at once
        v.controller->downloadCurrentFile(); // a second ask reuses the listener
        QCOMPARE(v.controller->progressListenerCount(), 1);
        QTRY_VERIFY(v.spy.progress.size() >= 4); // every 10 ms at this scale
        QTRY_COMPARE(v.spy.results, (QList<QPair<QString, qint32>>{{"p1", 0}}));
        QCOMPARE(v.controller->progressListenerCount(), 0);
        const qsizetype seen = v.spy.progress.size();
        // Six ticks long. A listener still registered after the result would raise the count in
        // that time.
        QTest::qWait(60);
        QCOMPARE(v.spy.progress.size(), seen);
        // The two asks share one transfer.
        QCOMPARE(fileRequests().size(), 1);
        QVERIFY(QFile::exists(QFDownloadCenter::localPathWithFile(file)));
    }

    void queuedDownloadReportsOnlyItsResult()
    {
        QFDownloadCenter *center = QFDownloadCenter::defaultCenter();
        // As many delayed answers as the center runs transfers at once. With a concurrency of 3,
        // for example, three blockers take the slots and q1 is fourth in line.
        fx->server.setFault("/files/e0.png", {StandInFault::Delay, 150}, int(center->mFileConcurrency()));
        QList<std::shared_ptr<File>> blockers;
        for (quint32 i = 0; i < center->mFileConcurrency(); ++i) {
            // The same served file each time, but record() gives each its own folder and address,
            // so every blocker is a transfer of its own.
            blockers << record("e0.png", QStringLiteral("b%1").arg(i));
            QVERIFY(center->requestFile(blockers.last()).isNull());
        }
        // The slots are known to be taken once each blocker's request has reached the server;
        // asking for q1 earlier could find one free.
        QTRY_COMPARE(fileRequests().size(), int(center->mFileConcurrency()));
        Viewer v;
        auto file = record("a.bin", "q1");
        v.controller->setFileItem(file);
        v.controller->downloadCurrentFile();
        // A waiting transfer has no progress to tell, so no listener is registered now, and none
        // is added when the transfer starts later.
        QVERIFY(v.spy.progress.isEmpty());
        QCOMPARE(v.controller->progressListenerCount(), 0);
        QTRY_COMPARE(v.spy.results, (QList<QPair<QString, qint32>>{{"q1", 0}}));
        QVERIFY(v.spy.progress.isEmpty());
    }

    // An HTTP 500 reaches the viewer as -1, and the failure removes the progress listener just as
    // a success does.
    void failedDownloadReportsMinusOne()
    {
        Viewer v;
        auto file = record("a.bin", "f1");
        fx->server.setFault("/files/a.bin", {StandInFault::Status500, 0}, 1);
        v.controller->setFileItem(file);
        v.controller->downloadCurrentFile();
        QTRY_COMPARE(v.spy.results.size(), 1);
        QCOMPARE(v.spy.results[0].second, -1);
        QCOMPARE(v.controller->progressListenerCount(), 0);
    }

    void preDownloadAsksOneAtATime()
    {
        Viewer v;
        QFFileItems list;
        for (int i = 0; i < 6; ++i)
            list << record(QStringLiteral("e%1.png").arg(i), QStringLiteral("r%1").arg(i));
        v.controller->setFileItemList(list, 0);
        // At each request, how many earlier neighbours have been reported.
        QList<qsizetype> doneAtRequest;
        // Samples the number of results as each request arrives. The expected 0, 1, 2 means e4 was
        // asked for after e3 had been reported, and e5 after two reports; requests sent together
        // would give 0, 0, 0.
        auto conn = connect(&fx->server, &StandInServer::requestRecorded, this, [&] {
            doneAtRequest << v.spy.results.size();
        });
        // Of the six records at positions 0 to 5, a start of 3 leaves e3, e4 and e5.
        v.controller->preDownloadFileWithRange(3, 5);
        QTRY_COMPARE(v.spy.results.size(), 3);
        disconnect(conn);
        QCOMPARE(fileRequests(), (QStringList{"e3.png", "e4.png", "e5.png"}));
        QCOMPARE(doneAtRequest, (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(v.spy.results, (QList<QPair<QString, qint32>>{{"r3", 0}, {"r4", 0}, {"r5", 0}}));
        // Neighbours fetched ahead report their result but no progress, unlike the current file.
        QVERIFY(v.spy.progress.isEmpty());
        // A start past the list asks for nothing.
        v.controller->preDownloadFileWithRange(6, 5);
        transferBarrier();
        QCOMPARE(fileRequests().size(), 3);
    }

    // A picture with a thumb address is fetched as a 640 by 640 thumbnail. Without a thumb, or for
    // a .tif, the plain download address is used.
    void picturesGetTheirSizedAddress()
    {
        auto png = listed("p.png", "1");
        png->mThumb = "http://h/thumb/p.png";
        png->mDownloadURL = "http://h/files/p.png";
        QCOMPARE(QFFileViewerModel::imageDownloadURL(*png),
                 QFDownloadCenter::thumbURLForBase(png->mThumb, QSizeF(640, 640)));
        auto tif = listed("p.tif", "2");
        // The .tif gets a thumb too, so it is the extension that sends it to the full file.
        tif->mThumb = png->mThumb;
        tif->mDownloadURL = "http://h/files/p.tif";
        QCOMPARE(QFFileViewerModel::imageDownloadURL(*tif), tif->mDownloadURL);
        auto bare = listed("q.png", "3");
        bare->mDownloadURL = "http://h/files/q.png";
        QCOMPARE(QFFileViewerModel::imageDownloadURL(*bare), bare->mDownloadURL);
    }

    // Another viewer's cancel or release never takes a download away from a viewer that waits.
    void cancelSparesOtherViewersDownload_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("cancel twice") << "twice";
        QTest::newRow("release") << "release";
        QTest::newRow("cancel without asking") << "stranger";
    }
    void cancelSparesOtherViewersDownload()
    {
        QFETCH(QString, how);
        auto file = record("a.bin", "s1");
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 150}, 1);
        Viewer waiting;
        // Each viewer has its own copy of the record, so the center has to match them by content
        // and not by pointer.
        waiting.controller->setFileItem(std::make_shared<File>(*file));
        auto other = std::make_unique<Viewer>();
        other->controller->setFileItem(std::make_shared<File>(*file));
        // Except for "stranger", the other viewer asks first and so starts the transfer that the
        // waiting one then joins. Letting go of it must not end it.
        if (how != "stranger")
            other->controller->downloadCurrentFile();
        waiting.controller->downloadCurrentFile();
        if (how == "cancel" || how == "stranger") {
            other->controller->cancelCurrentDownload();
        } else if (how == "twice") {
            // The second cancel has no ask of its own left to withdraw and must not use up the
            // waiting viewer's.
            other->controller->cancelCurrentDownload();
            other->controller->cancelCurrentDownload();
        } else {
            other.reset();
        }
        QTRY_COMPARE(waiting.spy.results, (QList<QPair<QString, qint32>>{{"s1", 0}}));
        // One request shows that the running transfer was kept, not stopped and started again.
        QCOMPARE(fileRequests().size(), 1);
        // In the "release" row the viewer is gone and there is nothing to ask.
        if (other)
            QCOMPARE(other->controller->progressListenerCount(), 0);
    }

    void ownCancelStopsTheDownload()
    {
        auto file = record("a.bin", "k1");
        fx->server.setFault("/files/a.bin", {StandInFault::Delay, 100}, 1);
        Viewer v;
        v.controller->setFileItem(file);
        v.controller->downloadCurrentFile();
        // Waits until the server has the request, so the cancel meets a running transfer and not
        // one still in the queue.
        QTRY_COMPARE(fileRequests().size(), 1);
        v.controller->cancelCurrentDownload();
        QCOMPARE(v.controller->progressListenerCount(), 0);
        QVERIFY(v.controller->fileModel()->pendingAsks().isEmpty());
        transferBarrier();
        // A cancelled viewer hears nothing at all, not even a failure code, and the center has
        // forgotten the file.
        QVERIFY(v.spy.results.isEmpty());
        QVERIFY(!QFDownloadCenter::defaultCenter()->isFileInRequest(file));
    }

    // Hands the model a successful result for an address its file does not have. The model
    // compares before reporting, since a result can belong to another download.
    void unrelatedResultIsNotReported()
    {
        ModelSpy spy;
        QFFileViewerModel m(record("a.bin", "u1"));
        m.setDelegate(&spy);
        auto ret = std::make_shared<QFDownloadRet>();
        ret->mRetCode = 0;
        ret->mDownloadURL = "http://elsewhere/thumb.png?s=96X";
        m.downloadCompleted(ret);
        QVERIFY(spy.results.isEmpty());
    }

    void pictureIntoTheAlbum()
    {
        const QString album = fx->env.dataFolder() + "/album";
        fx->env.setSetting("library/album", album);
        // The names contradict the contents: a real PNG called .data here, plain text called .png
        // below. The outcome shows that the content decides.
        const QString picture = fx->env.dataFolder() + "/pic.data";
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(picture, "PNG"));
        const QString text = fx->env.dataFolder() + "/notes.png";
        QFile t(text);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("not a picture");
        t.close();

        ModelSpy spy;
        QFFileViewerModel m;
        m.setDelegate(&spy);
        m.imageWriteToAlbum(picture);
        // The same picture again: it must become a second file beside the first, not replace it,
        // which gives two files from three calls.
        m.imageWriteToAlbum(picture);
        m.imageWriteToAlbum(text);
        QVERIFY(spy.saves.isEmpty()); // queued
        QTRY_COMPARE(spy.saves.size(), 3);
        QVERIFY(spy.saves[0].second.isNull());
        QVERIFY(spy.saves[1].second.isNull());
        QVERIFY(!spy.saves[2].second.isEmpty());
        const QFileInfoList saved = QDir(album).entryInfoList(QDir::Files);
        QCOMPARE(saved.size(), 2);
        for (const QFileInfo &info : saved) {
            QCOMPARE(info.suffix(), QString("png"));
            // Masks out the execute bits and the write bits of group and others; the empty set
            // means none of them is on.
            QCOMPARE(info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::WriteGroup
                                           | QFile::WriteOther),
                     QFile::Permissions());
            QVERIFY(!QImage(info.filePath()).isNull());
        }
        // Without an album folder the save fails and says so.
        fx->env.setSetting("library/album", "");
        m.imageWriteToAlbum(picture);
        QTRY_COMPARE(spy.saves.size(), 4);
        QVERIFY(!spy.saves[3].second.isEmpty());
    }
};

QTEST_MAIN(TestViewerModel)
#include "tst_viewermodel.moc"
