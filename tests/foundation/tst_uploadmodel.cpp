// The upload queue end to end against the stand-in's stateful model: registration, the streamed
// body to the upload host, the status queries, then the files in the next listing and the quota.
#include "File.h"
#include "FileList.h"
#include "ModelFixture.h"
#include "QFUploadManager.h"
#include "QMUserCenterManager.h"
#include "UploadRoutes.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPhotoLibrary.h"
#include "ZorvTimeScale.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

// The user ids must match the topic owners in kModel. Alice's quota of 10,000,000 bytes matters
// below: the "no space" row asks for 20,000,000, more than the whole of it.
const QByteArray kAccounts = R"({
  "accounts": [
    {"userid": "1001", "account": "alice", "password": "pw-a", "nickname": "Alice", "username": "alice",
     "maxStorage": 10000000, "usedStorage": 1000},
    {"userid": "1002", "account": "bob", "password": "pw-b", "nickname": "Bob", "username": "bob",
     "maxStorage": 1000000, "usedStorage": 0}
  ]
})";

// The file old.txt is there so that a listing after the uploads can show that earlier content is
// still in the folder. Bob's topic stays empty and only gives Alice a place where she may not
// write.
const QByteArray kModel = R"({
  "topics": [
    {"owner": "1001", "name": "trip", "status": 1, "items": [
      {"name": "day1", "items": [{"name": "old.txt", "content": {"kind": "text", "text": "old"}}]}
    ]},
    {"owner": "1002", "name": "bobs", "status": 1, "items": []}
  ]
})";

// One delegate call of any kind. The code holds the failure code for "fail" and the result for
// "finished"; a field that a call does not carry stays empty or 0.
struct Call {
    QString kind;
    QString local;
    QString remote;
    qint32 code = 0;
    QString topic;
};

// Records the queue's calls in the order they come, so a test can check the sequence as well as
// the counts.
class DelegateSpy : public UploadManagerDelegate
{
public:
    QList<Call> calls;
    void uploadEnd(const QString &l, const QString &r, const QString &t) override { calls.append({"end", l, r, 0, t}); }
    void uploadFail(const QString &l, const QString &r, qint32 code, const QString &t) override
    {
        calls.append({"fail", l, r, code, t});
    }
    void uploadFinished(qint32 result) override { calls.append({"finished", {}, {}, result, {}}); }
    int count(const QString &kind) const
    {
        int n = 0;
        for (const Call &c : calls)
            n += c.kind == kind;
        return n;
    }
};

class ListSpy : public FileListener
{
public:
    bool done = false;
    // Starts at a value other than 0, because listing() takes 0 as success.
    qint32 code = -999;
    std::shared_ptr<FileList> list;
    // Runs when the answer arrives. The flag that listing() polls is set last, once the list and
    // the code are in place.
    void getUserFileListRet(const std::shared_ptr<FileList> &l, qint32 retCode, void *) override
    {
        list = l;
        code = retCode;
        done = true;
    }
};

} // namespace

class TestUploadModel : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    QTemporaryDir dir;
    ModelFixture::Session alice;
    int spaceNotifications = 0;
    QObject notificationContext;

    // The session goes both to the fixture's client setup and to the static user center. That
    // state is global, so init() writes it again before each test.
    void useInSessionStore(const ModelFixture::Session &s)
    {
        ModelFixture::use(s);
        QMUserCenterManager::setUserIDString(s.userId);
        QMUserCenterManager::setSessionIDString(s.sessionId);
        QMUserCenterManager::setJumpKey(s.jumpKey);
        QMUserCenterManager::setLoginCookie(s.cookie);
    }
    QVariantMap node(const QString &owner, const QString &path)
    {
        return ModelFixture::data(fx->get("/file/getNodeByPath?onlyjson=1", {{"userId", owner}, {"path", path}}));
    }
    // Asks the service itself for the charged bytes. QMUserCenterManager::getUserSpaceUsedSize()
    // gives the client's own copy, which follows only after the queue has refreshed it.
    quint64 usedOnService(const QString &userId)
    {
        return ModelFixture::data(fx->get("/userInfo/getUserStorage?onlyjson=1", {{"userid", userId}}))
            .value("_used_storage")
            .toULongLong();
    }
    // Turns the asynchronous listing into a blocking call by running the event loop until the spy
    // is answered. It returns null when the request is not started, when no answer comes within 10
    // seconds, or when the code is not 0.
    std::shared_ptr<FileList> listing(const QString &owner, const QString &path)
    {
        ListSpy spy;
        if (FeedZorv::instance()->getUserFileList(owner, path, nullptr, &spy) != 0)
            return nullptr;
        if (!QTest::qWaitFor([&] { return spy.done; }, 10000) || spy.code != 0)
            return nullptr;
        return spy.list;
    }
    std::shared_ptr<File> named(const std::shared_ptr<FileList> &list, const QString &name)
    {
        // A null list is replaced by an empty one, so a failed listing ends as "not found" and the
        // caller's QVERIFY reports it.
        for (const auto &f : list ? list->mList : QList<std::shared_ptr<File>>())
            if (f->mName == name)
                return f;
        return nullptr;
    }

private slots:
    // Runs once for the class. The fixture must exist before its settings are changed, and the
    // single sign-in here gives the session that init() puts back before each test. The observer
    // also stays for the whole class, which is why init() sets its counter to 0.
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
        QDir().mkpath(dir.filePath(QStringLiteral("photos")));
        fx->env.setSetting(QStringLiteral("library/photos"), dir.filePath(QStringLiteral("photos")));
        ZorvNotificationCenter::defaultCenter().addObserver(&notificationContext, QMUserCenterManager::kSpaceChangedNotification,
                                                            [this](const ZorvNotification &) { ++spaceNotifications; });
        ZorvTimeScale::setFactor(0.01);
        alice = fx->signIn(QStringLiteral("alice"), QStringLiteral("pw-a"));
        QVERIFY(!alice.sessionId.isEmpty() && !alice.cookie.isEmpty());
    }

    void init()
    {
        fx->model.reset();
        useInSessionStore(alice);
        spaceNotifications = 0;
    }

    // Follows one plain file and one library photo through a single run, then compares four views
    // of the result: the delegate calls, the entries, the folder listing and the quota.
    void fileAndLibraryPhotoAppearInTheFolder()
    {
        const QByteArray text = "notes of the first day\n";
        const QString localFile = dir.filePath(QStringLiteral("notes.txt"));
        {
            // The inner scope closes the file, so all 23 bytes are on disk before the queue looks
            // at its size.
            QFile f(localFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("photos/IMG_0001.png")), "PNG"));
        const auto assets = ZorvPhotoLibrary::enumerateAssets();
        QCOMPARE(assets.size(), 1);

        // Registration takes node ids as well as the path, so the ids of the folder and of its
        // topic are first looked up in the model.
        const QVariantMap folder = node("1001", "/trip/day1");
        const QString folderId = folder.value("nodeId").toString();
        const QString topicId = folder.value("themeNodeId").toString();
        QVERIFY(!folderId.isEmpty() && !topicId.isEmpty());
        const quint64 usedBefore = usedOnService("1001");
        const qint64 startedAt = QDateTime::currentSecsSinceEpoch();

        QFUploadManager queue;
        DelegateSpy spy;
        queue.setDelegate(&spy);
        const QString photoLocal = dir.filePath(QStringLiteral("upload_photo.png"));
        auto fileEntry = queue.uploadFileWithLocalPath(localFile, "1001", topicId, folderId, "/trip/day1/notes.txt");
        auto photoEntry = queue.uploadAssetsLibraryFileWithUrl(assets.first().url, photoLocal, "1001", topicId, folderId,
                                                              "/trip/day1/photo.png");
        QVERIFY(fileEntry && photoEntry);
        // Statuses from Done upward count as ended, so a failed entry stops the wait too and is
        // caught by the comparisons below instead of running into the timeout. "finished" is
        // waited for separately, as it follows the last "end".
        QTRY_VERIFY_WITH_TIMEOUT(fileEntry->status() >= UploadInfo::Done && photoEntry->status() >= UploadInfo::Done
                                     && spy.count("finished") > 0,
                                 30000);
        QCOMPARE(fileEntry->status(), qint32(UploadInfo::Done));
        QCOMPARE(photoEntry->status(), qint32(UploadInfo::Done));
        QCOMPARE(spy.count("fail"), 0);
        QCOMPARE(spy.count("end"), 2);
        QCOMPARE(spy.calls.at(0).remote, QStringLiteral("/trip/day1/notes.txt"));
        QCOMPARE(spy.calls.at(1).remote, QStringLiteral("/trip/day1/photo.png"));
        // For a library photo the local path is the PNG that the queue wrote, not the library URL
        // it was read from.
        QCOMPARE(spy.calls.at(1).local, photoLocal);
        QCOMPARE(spy.calls.at(1).topic, topicId);
        QCOMPARE(spy.calls.last().kind, QStringLiteral("finished"));

        // Both are in the next listing, as files of the iPad client, with their sizes and dates.
        const auto list = listing("1001", "/trip/day1/");
        QVERIFY(list);
        const auto notes = named(list, "notes.txt");
        const auto photo = named(list, "photo.png");
        QVERIFY(notes && photo && named(list, "old.txt"));
        QCOMPARE(notes->mSize, quint64(text.size()));
        QCOMPARE(photo->mSize, quint64(QFileInfo(photoLocal).size()));
        for (const auto &f : {notes, photo}) {
            QCOMPARE(f->mUploadFromType, 1);
            // One second of slack, since both times are in whole seconds and may be rounded
            // differently.
            QVERIFY(f->mLastModified.toSecsSinceEpoch() >= startedAt - 1);
        }
        // The id the entry kept from its upload must be the one the service lists, or later
        // actions on the entry would reach another node.
        QCOMPARE(notes->mNodeId, fileEntry->fileNodeID);
        QCOMPARE(photo->mNodeId, photoEntry->fileNodeID);
        QCOMPARE(fx->fetch(notes->mDownloadURL).body, text);
        QVERIFY(notes->mThumb.isEmpty());
        // The picture has a thumbnail.
        QVERIFY(photo->mThumb.startsWith(QStringLiteral("http://")));
        QImage thumb;
        // The suffix asks for the small square form: the 320x240 picture comes back as 72x72.
        QVERIFY(thumb.loadFromData(fx->fetch(photo->mThumb + QStringLiteral("&s=sqX72")).body));
        QCOMPARE(thumb.size(), QSize(72, 72));

        // The quota grew by both, and the queue's refresh after each upload brought the new figure.
        const quint64 grown = quint64(text.size()) + quint64(QFileInfo(photoLocal).size());
        QCOMPARE(usedOnService("1001"), usedBefore + grown);
        // The service's figure is already right at this point, but the client's copy arrives with
        // an asynchronous answer and has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(QMUserCenterManager::getUserSpaceUsedSize(), usedBefore + grown, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(spaceNotifications, 2, 5000);
        // The entry list is shared between managers, so entries left here would show up in the
        // next test's queue.
        queue.clearAllTask();
    }

    void refusedAndFullRegistrationsFail_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("size");
        // Into someone else's topic: no right; over the quota; no such folder.
        QTest::newRow("no right") << QStringLiteral("/bobs/x.txt") << QStringLiteral("1002") << 10;
        QTest::newRow("no space") << QStringLiteral("/trip/big.bin") << QStringLiteral("1001") << 20000000;
        QTest::newRow("no folder") << QStringLiteral("/nowhere/x.txt") << QStringLiteral("1001") << 10;
    }

    void refusedAndFullRegistrationsFail()
    {
        QFETCH(QString, remote);
        QFETCH(QString, owner);
        QFETCH(int, size);
        const QString local = dir.filePath(QStringLiteral("refused.bin"));
        {
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Sets the length without writing content, which makes the 20,000,000 byte row cheap.
            QVERIFY(f.resize(size));
        }
        const quint64 usedBefore = usedOnService("1001");
        // The upload host keeps the bodies of earlier tests, so the check compares the count
        // before and after rather than expecting 0.
        const qsizetype postsBefore = fx->uploads.uploads().size();
        fx->server.clearRequests();
        QFUploadManager queue;
        DelegateSpy spy;
        queue.setDelegate(&spy);
        auto entry = queue.uploadFileWithLocalPath(local, owner, "0", "0", remote);
        QTRY_COMPARE_WITH_TIMEOUT(entry->status(), qint32(UploadInfo::Failed), 10000);
        // A registration refused with a code other than 400 tells the delegate nothing; no body
        // is sent and nothing is charged.
        QCOMPARE(fx->server.requestsTo(QStringLiteral("/file/addFile")).size(), 1);
        QCOMPARE(spy.count("fail"), 0);
        QCOMPARE(spy.count("end"), 0);
        QCOMPARE(fx->uploads.uploads().size(), postsBefore);
        // Alice is the one signed in, so her figure is checked in each row, also where the path
        // belongs to Bob.
        QCOMPARE(usedOnService("1001"), usedBefore);
        queue.clearAllTask();
    }
};

QTEST_MAIN(TestUploadModel)
#include "tst_uploadmodel.moc"
