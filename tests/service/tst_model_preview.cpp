/*
 * Drives the client's preview and streaming requests against the fixture's service and checks both
 * the answers and the addresses they carry. A request goes out through the shared FeedZorv object,
 * its callback lands in a Spy, and the test then fetches the returned address to see what is
 * really served. The client needs two sessions, the account's and the storage one, which are set
 * together before each test function. Some tests change the model directly, under its mutex, to
 * create files or alter rights. The last test repeats a conversion against the separate service
 * process.
 */
#include "ModelFixture.h"
#include "ServiceProcess.h"

#include "AudioVodPlayInfo.h"
#include "CompressFile.h"
#include "DocPreviewInfo.h"
#include "FeedZorvListeners.h"
#include "ModelPreviewRoutes.h"
#include "ModelSamples.h"
#include "Pellivo.h"
#include "VideoVodPlayInfo.h"
#include "VideoWriter.h"
#include "XMLParser.h"
#include "ZorvSettings.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QtTest>

namespace {

// One listener for both callback interfaces. Each callback counts itself and keeps the result code
// with whatever came along. Nothing is ever cleared, so every request needs a fresh Spy, which
// must outlive the callback.
struct Spy : PreviewListener, FileListener {
    int calls = 0;
    // Differs from 0, so a request that was never answered cannot pass for a success.
    qint32 code = -999;
    // Holds whichever info object the callback delivered, with its type erased.
    std::shared_ptr<void> record;
    // Stays without a value when the service refuses, which is different from an archive with an
    // empty list.
    std::optional<QList<std::shared_ptr<CompressFile>>> entries;
    QString url;

    // Runs the event loop until a callback has arrived, for ten seconds at most, and returns false
    // on timeout. It returns at once if the answer is already there.
    bool wait() { return QTest::qWaitFor([this] { return calls > 0; }, 10000); }
    // The cast is unchecked: T must be the type that the awaited callback stores. A null record
    // stays null.
    template <class T>
    std::shared_ptr<T> as() const { return std::static_pointer_cast<T>(record); }

    void getDocPreviewInfoRet(const std::shared_ptr<DocPreviewInfo> &i, qint32 c, void *) override
    {
        ++calls, code = c, record = i;
    }
    void getCompressFilePreviewInfoRet(const std::optional<QList<std::shared_ptr<CompressFile>>> &l, qint32 c,
                                       void *) override
    {
        ++calls, code = c, entries = l;
    }
    void getAudioDetailRet(qint32 c, const QString &u, void *) override { ++calls, code = c, url = u; }
    void getVideoVodPlayURLRet(const std::shared_ptr<VideoVodPlayInfo> &i, qint32 c, void *) override
    {
        ++calls, code = c, record = i;
    }
    void getAudioVodPlayURLRet(const std::shared_ptr<AudioVodPlayInfo> &i, qint32 c, void *) override
    {
        ++calls, code = c, record = i;
    }
};

} // namespace

// Converted pages, archive listings, audio detail and the streaming answers of the model, through
// the client's requests over real HTTP; rights as the model's.
class TestModelPreview : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    // The client's shared instance, not owned by the test. State set on it carries over to the
    // next test until init replaces it.
    FeedZorv *fz = nullptr;
    ModelFixture::Session alice, bob;

    QString idOf(const QString &owner, const QString &path) { return fx->nodeId(owner, path); }
    // Switches the client to a session together with its storage session. A default Session, used
    // for a guest, is not found among the accounts and leaves the storage id empty. The new
    // Pellivo also drops an id that a test has overwritten.
    void useWithStorage(const ModelFixture::Session &s)
    {
        ModelFixture::use(s);
        const auto session = fx->accounts.session(s.sessionId);
        fz->mPellivo = std::make_shared<Pellivo>();
        fz->mPellivo->mSessionID = session ? session->storageSession : QString();
    }
    // Signs in to the storage session too, as the client's chain does.
    ModelFixture::Session signInFully(const QString &account, const QString &password)
    {
        // The XML login needs the account session id, so the ordinary sign-in has to come first.
        const ModelFixture::Session s = fx->signIn(account, password);
        const ModelFixture::Raw xml = fx->fetch(ZorvSettings::xmlUrl(),
                                                XMLParser::loginRequestEnvelope(s.userId, "peer", "pad", s.sessionId),
                                                {{"sessionid", s.sessionId}});
        if (xml.status != 200)
            qFatal("storage sign-in failed");
        return s;
    }
    // Asks for a document's preview as the current user and waits for the answer. The result of
    // the wait is not returned: after a timeout the code is still -999 and the caller's comparison
    // fails.
    Spy docInfo(const QString &owner, const QString &path)
    {
        Spy spy;
        fz->getDocPreviewInfoForFolderUser(owner, idOf(owner, path), nullptr, &spy);
        spy.wait();
        return spy;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        fz = FeedZorv::instance();
        alice = signInFully("alice@zorv.test", "alice-1001");
        bob = signInFully("bob@zorv.test", "bob-1002");
    }

    // Every test function and data row starts with the seeded model and with bob signed in. Tests
    // that need the owner of the 1001 files switch to alice themselves.
    void init()
    {
        fx->model.reset();
        useWithStorage(bob);
    }

    void pdfPagesAreRead()
    {
        // The reader must return the text of each page in order, including the parentheses, which
        // delimit strings in PDF and so need escaping. Input that is no PDF gives an empty list,
        // not an error.
        const QStringList pages = ModelPreviewRoutes::pdfPages(ModelSamples::document("Notes (draft)", 3));
        QCOMPARE(pages, (QStringList{"Notes (draft) - page 1", "Notes (draft) - page 2", "Notes (draft) - page 3"}));
        QVERIFY(ModelPreviewRoutes::pdfPages("not a pdf").isEmpty());
    }

    void documentPages()
    {
        useWithStorage(alice);
        const Spy spy = docInfo("1001", "/读书笔记/讲义.pdf");
        QCOMPARE(spy.code, 0);
        const auto info = spy.as<DocPreviewInfo>();
        QVERIFY(info);
        QCOMPARE(info->mTotalNum, 3);
        QList<QByteArray> pages;
        // Page numbers start at 1, so for three pages both 0 and 4 must give 404.
        for (int p = 1; p <= 3; ++p) {
            const ModelFixture::Raw page = fx->fetch(info->getPreViewUrlForPageNo(p));
            QCOMPARE(page.status, 200);
            const QImage image = QImage::fromData(page.body, "PNG");
            QCOMPARE(image.size(), QSize(ModelPreviewRoutes::kPageWidth, ModelPreviewRoutes::kPageHeight));
            // Pages must differ from one another; serving the first page under each number would
            // fail here.
            QVERIFY(!pages.contains(page.body));
            pages << page.body;
        }
        QCOMPARE(fx->fetch(info->getPreViewUrlForPageNo(4)).status, 404);
        QCOMPARE(fx->fetch(info->getPreViewUrlForPageNo(0)).status, 404);
    }

    void conversionRights_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("public document, guest") << "" << "1002" << "/美食/文档/菜单.doc" << 0;
        // The same document appears again below with its owner, so the pair shows that the refusal
        // depends on who asks and not on the file.
        QTest::newRow("private document, other user") << "bob" << "1001" << "/私人文档/简历.pdf" << ServiceModel::kNoRight;
        QTest::newRow("application pending") << "bob" << "1001" << "/读书笔记/讲义.pdf" << ServiceModel::kNoRight;
        QTest::newRow("private document, owner") << "alice" << "1001" << "/私人文档/简历.pdf" << 0;
        // bob owns this picture, so the refusal comes from the kind of file and not from missing
        // rights.
        QTest::newRow("a picture is not converted") << "bob" << "1002" << "/美食/火锅.jpg" << ServiceModel::kBadRequest;
    }
    void conversionRights()
    {
        QFETCH(QString, who);
        QFETCH(QString, owner);
        QFETCH(QString, path);
        QFETCH(int, code);
        // Any name other than alice or bob, here the empty one, means a guest without a session.
        useWithStorage(who == "alice" ? alice : who == "bob" ? bob : ModelFixture::Session());
        QCOMPARE(docInfo(owner, path).code, code);
    }

    // The node exists but belongs to 1002. Asking for it under 1001 must give not found, so a node
    // id is of no use without its right owner.
    void conversionChecksOwnerAndNode()
    {
        const QString menu = idOf("1002", "/美食/文档/菜单.doc");
        Spy spy;
        fz->getDocPreviewInfoForFolderUser("1001", menu, nullptr, &spy); // not the owner
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, ServiceModel::kNotFound);
    }

    // The address is issued while the folder is visible and fetched again after the folder's
    // status has changed. Going from 200 to 403 shows that rights are checked at each fetch and
    // not just when the address is made. A key that was never issued gives 404.
    void pageAddressesServeOnlyWhileTheFileMayBeSeen()
    {
        useWithStorage(alice);
        const Spy spy = docInfo("1002", "/美食/文档/菜单.doc");
        QCOMPARE(spy.code, 0);
        const QString page1 = spy.as<DocPreviewInfo>()->getPreViewUrlForPageNo(1);
        QCOMPARE(fx->fetch(page1).status, 200);
        {
            // The lock covers just the change and ends with the block, before the next request is
            // sent.
            QMutexLocker lock(&fx->model.mutex());
            fx->model.node(idOf("1002", "/美食").toLongLong())->dirStatus = 2;
        }
        QCOMPARE(fx->fetch(page1).status, 403);
        QCOMPARE(fx->fetch(ZorvSettings::conversionBase() + "/page?key=guess&p=1").status, 404);
    }

    void archiveListing()
    {
        useWithStorage(alice);
        Spy spy;
        QCOMPARE(fz->getCompressFilePreviewInfo("1001", idOf("1001", "/读书笔记/资料.zip"), nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        QVERIFY(spy.entries);
        // The expected order after sorting is the folder first, then the file beside it.
        const auto sorted = CompressFile::sortCompressFile(*spy.entries);
        QCOMPARE(sorted.size(), 2);
        QVERIFY(sorted.at(0)->mIsDir);
        QCOMPARE(sorted.at(0)->mName, QStringLiteral("资料"));
        QCOMPARE(sorted.at(0)->mSubFileNum, 2);
        // A folder's size is the sum of the files in it, counted in UTF-8 bytes and not
        // characters: 33 for the first text and 13 for the second, 46 in all.
        QCOMPARE(sorted.at(0)->mSize, quint64(QByteArray("目录\n1. 第一章\n2. 第二章\n").size() + QByteArray("图表说明\n").size()));
        QVERIFY(!sorted.at(1)->mIsDir);
        QCOMPARE(sorted.at(1)->mName, QStringLiteral("readme.txt"));
        QCOMPARE(sorted.at(1)->mSize, quint64(15));

        // The same archive asked for by bob: the code says why, and no list is delivered at all.
        useWithStorage(bob);
        Spy refused;
        fz->getCompressFilePreviewInfo("1001", idOf("1001", "/读书笔记/资料.zip"), nullptr, &refused);
        QVERIFY(refused.wait());
        QCOMPARE(refused.code, ServiceModel::kNoRight);
        QVERIFY(!refused.entries);
    }

    // bob, set by init, plays a file of user 1001. The address must deliver the stored bytes
    // unchanged, and RIFF is how a WAV file begins.
    void audioDetailStreamsTheSample()
    {
        Spy spy;
        QCOMPARE(fz->getAudioDetail("1001", idOf("1001", "/旅行照片/视频/海浪声.wav"), nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        const ModelFixture::Raw stream = fx->fetch(spy.url);
        QCOMPARE(stream.status, 200);
        QVERIFY(stream.body.startsWith("RIFF"));
        QMutexLocker lock(&fx->model.mutex());
        QCOMPARE(stream.body, fx->model.nodeByPath("1001", "/旅行照片/视频/海浪声.wav")->bytes);
    }

    // A picture is readable for bob but is not audio, so the request fails as a bad one and the
    // address stays null.
    void audioDetailOfAnythingElse()
    {
        Spy spy;
        fz->getAudioDetail("1001", idOf("1001", "/旅行照片/海边日落.jpg"), nullptr, &spy);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, ServiceModel::kBadRequest);
        QVERIFY(spy.url.isNull());
    }

    void audioStream_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("public audio") << "bob" << "1001" << "/旅行照片/视频/海浪声.wav" << 0;
        QTest::newRow("own audio") << "bob" << "1002" << "/音乐/A 调.wav" << 0;
        QTest::newRow("no such file") << "bob" << "1001" << "/旅行照片/没有.wav" << ServiceModel::kNotFound;
        QTest::newRow("not audio") << "bob" << "1001" << "/旅行照片/海边日落.jpg" << ServiceModel::kBadRequest;
        // The path is the one from the first row, which succeeds, so the storage session is all
        // that differs.
        QTest::newRow("wrong storage session") << "stale" << "1001" << "/旅行照片/视频/海浪声.wav"
                                               << ServiceModel::kSessionError;
    }
    void audioStream()
    {
        QFETCH(QString, who);
        QFETCH(QString, owner);
        QFETCH(QString, path);
        QFETCH(int, code);
        // Overwrites just the storage session id; the account session is still bob's. The next
        // init puts a valid id back.
        if (who == "stale")
            fz->mPellivo->mSessionID = QStringLiteral("0123");
        Spy spy;
        QCOMPARE(fz->getAudioVodPlayURLForPath(path, owner, nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, code);
        const auto info = spy.as<AudioVodPlayInfo>();
        QVERIFY(info);
        // Even a failed request delivers an info object naming the path asked for, so the client
        // can tell which file the answer belongs to. Only its address is empty.
        QCOMPARE(info->mCloudPath, path);
        if (code != 0) {
            QVERIFY(info->mVodURL.isEmpty());
            return;
        }
        const ModelFixture::Raw stream = fx->fetch(info->mVodURL);
        QCOMPARE(stream.status, 200);
        QVERIFY(stream.body.startsWith("RIFF"));
    }

    void videoStream()
    {
        // An uploaded video plays from its own bytes; a seeded one without them has no stream.
        {
            // Three clips are added under one lock: one with bytes, one without, and one in a
            // private folder.
            QMutexLocker lock(&fx->model.mutex());
            const ModelNode *dir = fx->model.nodeByPath("1001", "/旅行照片/视频");
            ModelNode clip;
            clip.ownerId = "1001";
            clip.parentId = dir->id;
            clip.topicId = dir->topicId;
            clip.name = "海浪.mp4";
            clip.kind = "video";
            // The literal is split because f is a hexadecimal digit and would otherwise be read as
            // part of the \x18 escape. The length is given because the leading zero bytes would
            // end a plain C string: 4 bytes of box size and 8 of text make 12.
            clip.bytes = QByteArray("\0\0\0\x18" "ftypmp42", 12);
            fx->model.addNode(clip);
            // The same struct is used again for the next clip, so its id goes back to 0 to have it
            // added as a new node.
            clip.id = 0;
            clip.name = "空.mp4";
            clip.bytes.clear();
            fx->model.addNode(clip);
            clip.id = 0;
            clip.parentId = fx->model.nodeByPath("1001", "/私人文档")->id;
            // This clip lies directly in a top folder, so the folder is its parent and its topic
            // at once. Above, the parent is a subfolder and the topic is taken from it.
            clip.topicId = clip.parentId;
            clip.name = "私人.mp4";
            fx->model.addNode(clip);
        }
        Spy spy;
        QCOMPARE(fz->getVideoVodPlayURLForPath("/旅行照片/视频/海浪.mp4", "1001", "1001", 1024, 768, "mp4", nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        const auto info = spy.as<VideoVodPlayInfo>();
        QCOMPARE(info->mTranslateStatus, 5);
        QCOMPARE(info->mCloudPath, QStringLiteral("/旅行照片/视频/海浪.mp4"));
        QVERIFY(info->mGCId.startsWith("gc"));
        const ModelFixture::Raw stream = fx->fetch(info->mVodURL);
        QCOMPARE(stream.status, 200);
        // An MP4 file starts with a four-byte box size, so the type ftyp is found at offset 4.
        QCOMPARE(stream.body.mid(4, 4), QByteArray("ftyp"));

        // Missing bytes do not fail the request: the answer has code 0 and an address, and only
        // fetching that address gives 404.
        Spy empty;
        fz->getVideoVodPlayURLForPath("/旅行照片/视频/空.mp4", "1001", "1001", 1024, 768, "mp4", nullptr, &empty);
        QVERIFY(empty.wait());
        QCOMPARE(empty.code, 0);
        QCOMPARE(fx->fetch(empty.as<VideoVodPlayInfo>()->mVodURL).status, 404);

        // bob is still signed in, so the private folder of 1001 is closed to him although the path
        // is right.
        Spy refused;
        fz->getVideoVodPlayURLForPath("/私人文档/私人.mp4", "1001", "1001", 1024, 768, "mp4", nullptr, &refused);
        QVERIFY(refused.wait());
        QCOMPARE(refused.code, ServiceModel::kNoRight);

        // An audio file is refused here just as a picture is refused by the audio request.
        Spy audio;
        fz->getVideoVodPlayURLForPath("/旅行照片/视频/海浪声.wav", "1001", "1001", 1024, 768, "mp4", nullptr, &audio);
        QVERIFY(audio.wait());
        QCOMPARE(audio.code, ServiceModel::kBadRequest);
    }

    // The seeded videos: an MP4 file with a 320 x 240 MPEG-TS stream, looked up in its owner's space
    // whoever asks; a poster for the thumbnail; one not transcoded yet; one collected from a web page.
    void seededVideos()
    {
        const QString clip = "/旅行照片/视频/浪花.mp4";
        Spy spy;
        QCOMPARE(fz->getVideoVodPlayURLForPath(clip, "1002", "1001", 320, 240, "ts", nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        const auto info = spy.as<VideoVodPlayInfo>();
        QCOMPARE(info->mTranslateStatus, 5);
        QVERIFY2(info->mVodURL.endsWith(".ts"), qPrintable(info->mVodURL));
        QByteArray file, stream;
        QString thumbUrl;
        {
            // Bytes and address are copied out under the lock, so the checks and fetches below run
            // without it.
            QMutexLocker lock(&fx->model.mutex());
            const ModelNode *n = fx->model.nodeByPath("1001", clip);
            QVERIFY(n);
            file = n->bytes;
            stream = n->stream;
            thumbUrl = fx->model.thumbUrl(*n);
        }
        QCOMPARE(file.mid(4, 4), QByteArray("ftyp"));
        // Transport packets of 188 bytes, each led by the sync byte.
        QVERIFY(stream.size() > 188 * 10);
        QCOMPARE(stream.size() % 188, 0);
        for (qsizetype at = 0; at < stream.size(); at += 188)
            QCOMPARE(stream.at(at), char(0x47));
        const ModelFixture::Raw served = fx->fetch(info->mVodURL);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, stream);
        // Its own bytes stay at the file's address.
        const QString own = info->mVodURL.chopped(3) + ".mp4";
        QCOMPARE(fx->fetch(own).body, file);

        // The thumbnail is the poster, scaled.
        const ModelFixture::Raw thumb = fx->fetch(thumbUrl + "&s=200X150");
        QCOMPARE(thumb.status, 200);
        QCOMPARE(QImage::fromData(thumb.body).size(), QSize(200, 150));

        // A video still waiting is answered with code 0 as well. The status, 4 instead of 5, and
        // the empty address are what tell the client that it cannot play yet.
        Spy waiting;
        fz->getVideoVodPlayURLForPath("/旅行照片/视频/潮汐.mp4", "1002", "1001", 320, 240, "ts", nullptr, &waiting);
        QVERIFY(waiting.wait());
        QCOMPARE(waiting.code, 0);
        QCOMPARE(waiting.as<VideoVodPlayInfo>()->mTranslateStatus, 4);
        QVERIFY(waiting.as<VideoVodPlayInfo>()->mVodURL.isEmpty());

        const QVariantMap collected = ModelFixture::data(
            fx->get("/file/getNodeByPath?onlyjson=1", {{"userId", "1001"}, {"path", "/旅行照片/视频/网页视频.mp4"}}));
        QCOMPARE(collected.value("from").toInt(), 7);
        QVERIFY(collected.value("pageUrl").toString().startsWith("http://"));

        // Encoded once into the data folder and kept there whole.
        const QDir cache(ModelSamples::videoCache());
        // Finished files must be present in both containers, with no .part- file left beside them.
        QVERIFY(cache.entryList({"*.part-*"}, QDir::Files).isEmpty());
        QVERIFY(!cache.entryList({"video-*.mp4"}, QDir::Files).isEmpty());
        QVERIFY(!cache.entryList({"video-*.ts"}, QDir::Files).isEmpty());
    }

    // A clip is encoded into the folder under a name made from its description; what an earlier run
    // left there is used as it stands.
    void videoCacheIsReused()
    {
        QTemporaryDir folder;
        VideoWriter::Clip clip;
        clip.seconds = 0.4;
        clip.seed = 9;
        // The folder is empty, so this call has to encode. The returned bytes must match the size
        // of the one file it leaves under the expected name.
        const QByteArray made = VideoWriter::cached(clip, VideoWriter::Container::Mp4, folder.path());
        QCOMPARE(made.mid(4, 4), QByteArray("ftyp"));
        const QString kept = folder.filePath(VideoWriter::cacheName(clip, VideoWriter::Container::Mp4));
        QCOMPARE(QFileInfo(kept).size(), made.size());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(kept).fileName()});

        // The seed is part of the description, so another seed must give another file name;
        // otherwise the first clip would be returned for the second.
        clip.seed = 10;
        const QString earlier = folder.filePath(VideoWriter::cacheName(clip, VideoWriter::Container::Mp4));
        QVERIFY(earlier != kept);
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("left by an earlier run");
        f.close();
        // The planted text is no video. Getting it back unchanged proves that an existing file is
        // read and neither checked nor encoded again.
        QCOMPARE(VideoWriter::cached(clip, VideoWriter::Container::Mp4, folder.path()), QByteArray("left by an earlier run"));
    }

    // init has signed bob in, so the sign-out here takes effect first. The file is the one that
    // bob can play in audioStream, which leaves the missing session as the cause of the refusal.
    void signedOutStreamIsRefused()
    {
        ModelFixture::signOut();
        Spy spy;
        fz->getAudioVodPlayURLForPath("/旅行照片/视频/海浪声.wav", "1001", nullptr, &spy);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, ServiceModel::kSessionError);
    }

    // zorv-service itself converts a document of its sample data into page images.
    void serviceServesConvertedPages()
    {
        // The service is a separate program that may not have been built, so the test is skipped
        // then instead of failing.
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        QVERIFY(service.start());
        // From here the client talks to the started process and not to the fixture's server. No
        // session is needed, as this document is open to guests.
        fx->env.pointServiceAt(service.port());
        ModelFixture::signOut();
        // The node id has to be asked from the process itself, since idOf would look in the
        // fixture's model. The path is not ASCII and must be percent-encoded in the query.
        const ModelFixture::Raw found = fx->fetch(
            service.base + "/file/getNodeByPath?onlyjson=1&userId=1002&path="
            + QString::fromLatin1(QUrl::toPercentEncoding("/美食/文档/菜单.doc")));
        const QString node = QJsonDocument::fromJson(found.body)["data"]["nodeId"].toString();
        QVERIFY(!node.isEmpty());
        Spy spy;
        QCOMPARE(fz->getDocPreviewInfoForFolderUser("1002", node, nullptr, &spy), 0);
        QVERIFY(spy.wait());
        QCOMPARE(spy.code, 0);
        const auto info = spy.as<DocPreviewInfo>();
        QCOMPARE(info->mTotalNum, 1);
        // Shows that the page addresses point to the started process and not to the fixture.
        QVERIFY(info->mUrl.startsWith(service.base));
        const ModelFixture::Raw page = fx->fetch(info->getPreViewUrlForPageNo(1));
        QCOMPARE(page.status, 200);
        QVERIFY(!QImage::fromData(page.body, "PNG").isNull());
        // Points the client back at the fixture's server, which the other tests rely on.
        fx->env.pointServiceAt(fx->server.port());
    }
};

QTEST_MAIN(TestModelPreview)
#include "tst_model_preview.moc"
