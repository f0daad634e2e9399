/*
 * Uploads generated two-colour pictures to the fixture's in-process service and checks what it
 * reports and serves for them. Each picture is encoded in memory, sent through the same steps a
 * client takes (announce the file, send its bytes, look up the node, read its detail), and then
 * its thumbnail address is fetched at several sizes. One fixture and one signed-in session are
 * shared by the test functions, while the model is reset before each run. The colours let a test
 * see scaling, cropping and rotation from a few pixels.
 */
#include "ModelFixture.h"
#include "TestPictures.h"
#include "UploadRoutes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QUrl>
#include <QtTest>

// Big photos uploaded to the stand-in: their size by the header and thumbnails read scaled, within Qt's own
// allocation check as the stand-in runs with it.

namespace {

// The first account must match the sign-in in initTestCase and the user id 1001 that upload sends.
const QByteArray kAccounts = R"({
  "accounts": [
    {"userid": "1001", "account": "alice", "password": "pw-a", "nickname": "Alice", "username": "alice",
     "maxStorage": 100000000, "usedStorage": 0},
    {"userid": "1002", "account": "bob", "password": "pw-b", "nickname": "Bob", "username": "bob",
     "maxStorage": 1000000, "usedStorage": 0}
  ]
})";

// The topic trip has to exist beforehand, since upload stores each picture directly under /trip.
const QByteArray kModel = R"({
  "topics": [{"owner": "1001", "name": "trip", "status": 1, "items": []}]
})";

// The two colours differ by 160 in red and 170 in blue, far beyond the tolerance of near. Green
// differs by just 20 and would not tell them apart.
const QColor kLeft(200, 40, 40);
const QColor kRight(40, 60, 210);

// A picture whose left half is one colour and its right half another: cheap to compress at any size,
// and a thumbnail shows whether it kept the halves where they were.
QImage halves(const QSize &size)
{
    // A failed allocation gives a null image, which then cannot be saved, so encoded returns no
    // bytes.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(kLeft);
    const int half = size.width() / 2;
    for (int y = 0; y < size.height(); ++y) {
        // Format_RGB32 keeps one 32-bit value per pixel, so a scan line can be written as QRgb.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(row + half, row + size.width(), kRight.rgb());
    }
    return image;
}

// Goes through a temporary file and returns its bytes, or an empty array if writing or reading
// failed. The file name has no suffix, so the format must be passed explicitly.
QByteArray encoded(const QSize &size, const QByteArray &format)
{
    QByteArray out;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    const bool written = format == "HEIC" ? TestPictures::writeTwoToneHeic(path, size, kLeft, kRight)
                                          : halves(size).save(path, format.constData(), 85);
    QFile file(path);
    if (written && file.open(QIODevice::ReadOnly))
        out = file.readAll();
    return out;
}

// Each channel may be off by at most 23, as lossy compression and scaling shift colours: a red of
// 200 matches 177 to 223.
bool near(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}

} // namespace

class TestModelPictures : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    ModelFixture::Session alice;

    // Uploads the bytes as alice into /trip through the upload host; the stored file as the file page's
    // detail gives it.
    QVariantMap upload(const QString &name, const QByteArray &body)
    {
        ModelFixture::use(alice);
        const QString path = "/trip/" + name;
        // The answer's data is a list with one entry per announced file. The first entry is
        // wrapped in a new map under data so that the same helper can unpack it.
        const QVariantMap p = ModelFixture::data(QVariantMap{
            {"data", fx->get("/file/addFile?onlyjson=1&type=ipad&option=rename",
                             {{"userId", "1001"}, {"nodeId", "0"}, {"path", path}, {"size", QString::number(body.size())}})
                         .value("data")
                         .toList()
                         .value(0)}});
        // A refused step returns an empty map, whose size reads as 0 and fails the caller's
        // comparison.
        if (p.value("_status").toInt() != 0)
            return {};
        const QString n = QString::number(body.size());
        // The whole file travels as a single chunk, so chunk size equals file size and the
        // sequence number is 0.
        const QMap<QString, QString> transfer{{"sessionid", alice.sessionId}, {"userid", alice.userId},
                                              {"transactionid", p.value("_transaction_id").toString()},
                                              {"nodeid", p.value("_nodeid").toString()}, {"encrypttype", "0"},
                                              {"iscompress", "0"}, {"filesize", n}, {"chunksize", n}, {"chunkseq", "0"}};
        // The slashes are encoded too: /trip/big.jpg becomes %2Ftrip%2Fbig.jpg, a single path
        // segment.
        const QString url = fx->uploads.uploadBase() + QString::fromLatin1(QUrl::toPercentEncoding(path));
        if (fx->fetch(url, body, transfer).status != 200)
            return {};
        const QVariantMap node =
            ModelFixture::data(fx->get("/file/getNodeByPath?onlyjson=1", {{"userId", "1001"}, {"path", path}}));
        return ModelFixture::data(fx->get("/fileContent/getFile?onlyjson=1", {{"node", "1001:" + node.value("nodeId").toString()}}))
            .value("file")
            .toMap();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's default: the stand-in never raises it for these formats.
        QImageReader::setAllocationLimit(128);
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
        alice = fx->signIn("alice", "pw-a");
    }
    // Runs before each test function and each data row, so an upload never meets a file left by an
    // earlier one.
    void init() { fx->model.reset(); }

    void bigPhotosHaveTheirSizeAndThumbnails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        // A 48 MP picture decodes into 183 MiB, above Qt's check.
        QTest::newRow("JPEG 8000 x 6000") << "big.jpg" << QByteArray("JPEG") << QSize(8000, 6000);
        QTest::newRow("PNG 8000 x 6000, as the client uploads") << "big.png" << QByteArray("PNG") << QSize(8000, 6000);
        QTest::newRow("HEIC 8000 x 6000") << "big.heic" << QByteArray("HEIC") << QSize(8000, 6000);
        // The small picture needs about 1.2 MB decoded, well within the limit, and must give the
        // same results as the big ones.
        QTest::newRow("PNG 640 x 480") << "small.png" << QByteArray("PNG") << QSize(640, 480);
    }
    void bigPhotosHaveTheirSizeAndThumbnails()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        const QByteArray bytes = encoded(size, format);
        QVERIFY(!bytes.isEmpty());
        const QVariantMap node = upload(name, bytes);
        QCOMPARE(node.value("size").toLongLong(), qint64(bytes.size()));
        QCOMPARE(QSize(node.value("thumbW").toInt(), node.value("thumbH").toInt()), size);

        const QString thumb = node.value("thumb").toString();
        QVERIFY(thumb.startsWith("http://"));
        // Every row is 4:3, so one table serves them all. A box of 640X640 is limited by width and
        // gives 640 x 480; 96X fixes the width and derives 96 * 3 / 4 = 72; sqX72 is a square. For
        // the 640 x 480 picture, 1024X means enlarging.
        const struct {
            const char *arg;
            QSize size;
        } asked[] = {{"640X640", QSize(640, 480)}, {"96X", QSize(96, 72)}, {"sqX72", QSize(72, 72)}, {"1024X", QSize(1024, 768)}};
        for (const auto &a : asked) {
            const ModelFixture::Raw raw = fx->fetch(thumb + "&s=" + a.arg);
            QCOMPARE(raw.status, 200);
            QImage image;
            QVERIFY2(image.loadFromData(raw.body), a.arg);
            QCOMPARE(image.size(), a.size);
            // The halves stay where they were.
            QVERIFY2(near(image.pixel(2, image.height() / 2), kLeft), a.arg);
            // Sampled a few pixels inside the edge and at mid height, away from the seam between
            // the halves.
            QVERIFY2(near(image.pixel(image.width() - 3, image.height() / 2), kRight), a.arg);
        }
    }

    void turnedPhotoIsShownUpright()
    {
        // Stored 800 x 600 with orientation tag 6: a quarter turn clockwise shows it 600 x 800, the left
        // half on top.
        QTemporaryDir dir;
        QVERIFY(TestPictures::writeOrientedJpeg(dir.filePath("turned.jpg"), halves(QSize(800, 600)), 6));
        QFile file(dir.filePath("turned.jpg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVariantMap node = upload("turned.jpg", file.readAll());
        QCOMPARE(QSize(node.value("thumbW").toInt(), node.value("thumbH").toInt()), QSize(600, 800));
        QImage image;
        QVERIFY(image.loadFromData(fx->fetch(node.value("thumb").toString() + "&s=640X640").body));
        // 600 x 800 in a box of 640 is limited by height: 600 * 640 / 800 = 480.
        QCOMPARE(image.size(), QSize(480, 640));
        QVERIFY(near(image.pixel(image.width() / 2, 2), kLeft));
        QVERIFY(near(image.pixel(image.width() / 2, image.height() - 3), kRight));
    }

    void picturesAboveTheBoundHaveNoThumbnail()
    {
        // A header that claims 20000 x 20000 (400 MP) and holds no pixels: nothing is decoded.
        QTemporaryDir dir;
        QVERIFY(TestPictures::writePngHeaderOnly(dir.filePath("bomb.png"), QSize(20000, 20000)));
        QFile file(dir.filePath("bomb.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QVariantMap node = upload("bomb.png", file.readAll());
        // The size is still reported, because it comes from the header; the thumbnail alone is
        // refused.
        QCOMPARE(QSize(node.value("thumbW").toInt(), node.value("thumbH").toInt()), QSize(20000, 20000));
        QCOMPARE(fx->fetch(node.value("thumb").toString() + "&s=96X").status, 404);
    }
};

// The class is declared in a source file, so its moc output has to be included here.
QTEST_MAIN(TestModelPictures)
#include "tst_model_pictures.moc"
