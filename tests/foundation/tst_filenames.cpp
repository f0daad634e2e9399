/*
 * Pins down the results of static helpers that classify and check file names, format sizes and
 * speeds, create unique names, scale photos, persist strings and compute paths and widget frames.
 * Most cases are tables: a _data slot fills the rows and the slot of the same name runs once per
 * row. Type codes run from 1 to 49, with 0 for unknown, and the expected groups are kept here as
 * sets of codes. Cases that touch the disk use the shared TestEnv data folder or a temporary
 * directory of their own.
 */
#include "QFUIViewUtility.h"
#include "QFZorvFileNameUtility.h"
#include "TestEnv.h"
#include "ZorvExtend.h"
#include "ZorvExtention.h"
#include "ZorvFileSystemUtility.h"

#include <QtTest>
#include <QImageReader>
#include <QPainter>
#include <QWidget>

using FN = QFZorvFileNameUtility;
using FS = ZorvFileSystemUtility;

namespace {
// The groups as code sets, written independently of the table in the code.
QSet<int> codes(std::initializer_list<std::pair<int, int>> ranges)
{
    // Both ends of a range are included, so {1, 7} gives seven codes and {27, 27} gives one.
    QSet<int> s;
    for (auto [a, b] : ranges)
        for (int i = a; i <= b; ++i)
            s.insert(i);
    return s;
}
const QSet<int> kImage = codes({{1, 7}});
const QSet<int> kAudio = codes({{11, 18}, {43, 44}});
const QSet<int> kVideo = codes({{8, 10}, {27, 27}, {32, 41}, {45, 45}});
const QSet<int> kDocument = codes({{19, 26}, {42, 42}});
// A subset of the document codes: txt (19) and lrc (42) are documents without a preview.
const QSet<int> kPreview = codes({{20, 26}});
const QSet<int> kArchive = codes({{28, 31}});
const QSet<int> kApp = codes({{46, 49}});

// Position decides the code: the entry at index i has code i + 1, so png is 1 and zip, at index
// 28, is 29. Inserting an entry anywhere but at the end shifts the codes after it and breaks the
// sets above.
const char *const kExtensions[] = {
    "png", "jpg", "gif", "bmp", "jpeg", "tif", "tiff", "m4v", "mov", "mp4", "mp3", "ra", "ram",
    "wav", "ape", "acc", "ogg", "aac", "txt", "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx",
    "flv", "rar", "zip", "7z", "torrent", "rmvb", "3gp", "rm", "wmv", "avi", "ts", "asf", "mpg",
    "mkv", "mpv", "lrc", "wma", "flac", "f4v", "exe", "msi", "bat", "com"};

// One uniform colour lets a test recognise the image after it has been scaled or stretched.
QImage solid(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return img;
}
} // namespace

class TestFileNames : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    // Each extension gets a lower-case row inside a folder and an upper-case row without one. The
    // named rows cover how the extension is found: it is what follows the last dot of the file
    // name, so archive.tar.gz is judged by gz and a dot in a folder name does not count.
    void typeCodeAndGroups_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        for (int code = 1; code <= 49; ++code) {
            const QString ext = QString::fromLatin1(kExtensions[code - 1]);
            QTest::addRow("%s", qPrintable(ext)) << QStringLiteral("folder/file.") + ext << code;
            QTest::addRow("%s upper", qPrintable(ext)) << QStringLiteral("FILE.") + ext.toUpper() << code;
        }
        QTest::newRow("mixed case JPG") << "/a/b/Photo.JpG" << 2;
        QTest::newRow("several dots") << "archive.tar.gz" << 0;
        QTest::newRow("several dots known last") << "my.backup.v2.zip" << 29;
        QTest::newRow("no dot") << "README" << 0;
        QTest::newRow("trailing dot") << "name." << 0;
        QTest::newRow("dot in folder only") << "/a.jpg/readme" << 0;
        // The whole extension has to match: docm begins like doc but stays unknown.
        QTest::newRow("unknown") << "x.docm" << 0;
        QTest::newRow("acc is audio") << "song.acc" << 16;
        QTest::newRow("FLAC") << "song.FLAC" << 44;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("null") << QString() << 0;
    }
    // The code sets do not contain 0, so for an unknown, empty or null name every group check has
    // to answer false.
    void typeCodeAndGroups()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(FN::detectFileType(name), code);
        QCOMPARE(FN::isImageFile(name), kImage.contains(code));
        QCOMPARE(FN::isAudioFile(name), kAudio.contains(code));
        QCOMPARE(FN::isVedioFile(name), kVideo.contains(code));
        QCOMPARE(FN::isDocumentFile(name), kDocument.contains(code));
        QCOMPARE(FN::isArchiveFile(name), kArchive.contains(code));
        QCOMPARE(FN::isAppFile(name), kApp.contains(code));
        QCOMPARE(FN::isSupportedDocPreview(name), kPreview.contains(code));
        QCOMPARE(FN::isSupportedImageFile(name), FN::isImageFile(name));
        QCOMPARE(FN::isSupportedAudioFile(name), FN::isAudioFile(name));
        QCOMPARE(FN::isSupportedVedioFile(name), FN::isVedioFile(name));
        QCOMPARE(FN::isSupportedDocumentFile(name), FN::isDocumentFile(name));
        // Everything known is supported except applications.
        QCOMPARE(FN::isSupportedFile(name), code != 0 && !kApp.contains(code));
    }

    // The preview set is left out of the sum because it overlaps the documents and would count
    // pdf, for one, twice.
    void everyCodeHasOneGroup()
    {
        for (int code = 1; code <= 49; ++code) {
            const int memberships = kImage.contains(code) + kAudio.contains(code) + kVideo.contains(code)
                + kDocument.contains(code) + kArchive.contains(code) + kApp.contains(code);
            QVERIFY2(memberships == 1, qPrintable(QString::number(code)));
            QVERIFY(FN::groupOfType(code) != FN::GroupNone);
        }
        // 0 and 50 lie just outside the known range on either side.
        QCOMPARE(FN::groupOfType(0), FN::GroupNone);
        QCOMPARE(FN::groupOfType(50), FN::GroupNone);
    }

    void nameCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("legal");
        QTest::newRow("plain") << "report.pdf" << true;
        QTest::newRow("chinese and blanks") << QStringLiteral("我的 文件 2013.txt") << true;
        QTest::newRow("leading dot") << ".hidden" << true;
        QTest::newRow("dots inside") << "a..b" << true;
        const char *bad[] = {"/", "\\", ":", "*", "?", "\"", "<", ">", "|"};
        for (const char *c : bad)
            QTest::addRow("forbidden %s", c) << QStringLiteral("ab%1cd").arg(QLatin1String(c)) << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("null") << QString() << false;
        // The explicit length of 5 is needed: without it the conversion would stop at the NUL and
        // test the legal name "ab".
        QTest::newRow("nul") << QString::fromUtf16(u"ab\0cd", 5) << false;
        QTest::newRow("newline") << "ab\ncd" << false;
        QTest::newRow("tab") << "ab\tcd" << false;
        // The literal is split because c and d are hex digits and would otherwise be read as part
        // of the \x escape.
        QTest::newRow("del") << "ab\x7f" "cd" << false;
        QTest::newRow("c1 control") << QString::fromUtf16(u"ab\u0085cd") << false;
    }
    void nameCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, legal);
        QCOMPARE(FN::checkFileNameLegeal(name), legal);
    }

    void sizeText_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // As a quint64 it keeps the products below in 64 bits; in 32-bit arithmetic the larger
        // ones would overflow.
        const quint64 K = 1024;
        QTest::newRow("0") << quint64(0) << "0B";
        QTest::newRow("1023") << quint64(1023) << "1023B";
        QTest::newRow("1024") << K << "1.0K";
        QTest::newRow("1536") << quint64(1536) << "1.5K";
        // The unit is chosen before rounding. 1048575 is still below 1M, so it is divided by 1024
        // to 1023.999 and shown as 1024.0K.
        QTest::newRow("1048575") << quint64(1048575) << "1024.0K";
        QTest::newRow("1M") << K * K << "1.0M";
        QTest::newRow("1G-1") << K * K * K - 1 << "1024.0M";
        QTest::newRow("1G") << K * K * K << "1.0G";
        QTest::newRow("5G") << 5 * K * K * K << "5.0G";
        QTest::newRow("1T") << K * K * K * K << "1.0T";
        QTest::newRow("1P") << K * K * K * K * K << "1.0P";
        // Just below 2^60, neighbouring doubles are 128 apart. Subtracting 1024 therefore stays
        // below the limit, whereas 2^60 - 1 would round up to 2^60 and fall into the range that
        // has no text.
        QTest::newRow("just below 1E") << K * K * K * K * K * K - K << "1024.0P"; // compared as doubles
        QTest::newRow("1E") << K * K * K * K * K * K << QString();
        QTest::newRow("max") << std::numeric_limits<quint64>::max() << QString();
    }
    void sizeText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        const QString got = FS::formattedFileSize(bytes);
        QCOMPARE(got, text);
        // QCOMPARE treats a null and an empty string as equal, so nullness needs its own check.
        QCOMPARE(got.isNull(), text.isNull());
    }

    void speedText_data()
    {
        QTest::addColumn<qint32>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0B/s";
        // A negative speed is not divided and keeps the plain byte unit.
        QTest::newRow("negative") << -5 << "-5B/s";
        QTest::newRow("1023") << 1023 << "1023B/s";
        QTest::newRow("1024") << 1024 << "1.0KB/s";
        QTest::newRow("1536") << 1536 << "1.5KB/s";
        QTest::newRow("1M-1") << 1048575 << "1024.0KB/s";
        QTest::newRow("1M") << 1048576 << "1.0MB/s";
        QTest::newRow("1G") << 1073741824 << "1.0GB/s";
        // 2147483647 divided by 2^30 is just under 2 and rounds to 2.0.
        QTest::newRow("max") << std::numeric_limits<qint32>::max() << "2.0GB/s";
    }
    void speedText()
    {
        QFETCH(qint32, speed);
        QFETCH(QString, text);
        QCOMPARE(FS::formattedSpeedToString(speed), text);
    }

    void randomNamesFormatAndFolder()
    {
        // The trailing slash checks that the folder and the name are joined without doubling it.
        const QString folder = env->dataFolder() + "/up/";
        const QString path = FN::createRandomFileName(folder, "jpg");
        QVERIFY2(!path.contains("//"), qPrintable(path));
        const QString prefix = QDir::cleanPath(env->dataFolder() + "/up") + "/";
        QVERIFY(path.startsWith(prefix));
        const QString name = path.mid(prefix.size());
        // The first 14 digits are the date and the remaining one to four are a number. The date
        // has a fixed width, so the split is unambiguous although no separator stands between
        // them.
        const QRegularExpression re("^(\\d{14})(\\d{1,4})\\.jpg$");
        const auto m = re.match(name);
        QVERIFY2(m.hasMatch(), qPrintable(name));
        // The date digits are the UTC time of the call.
        QDateTime when = QDateTime::fromString(m.captured(1), "yyyyMMddHHmmss");
        QVERIFY(when.isValid());
        // fromString() yields local time. This relabels the same digits as UTC without shifting
        // them; otherwise the difference below would include the time zone offset.
        when.setTimeSpec(Qt::UTC);
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) < 5);
    }

    // No file is written here, so a look at the disk cannot keep the names apart. The helper has
    // to remember the names it has already handed out.
    void randomNamesUniqueInABurst()
    {
        QTemporaryDir dir;
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString path = FN::createRandomFileName(dir.path(), "png");
            QVERIFY2(!seen.contains(path), qPrintable(path));
            QVERIFY(!QFileInfo::exists(path));
            seen.insert(path);
        }
        // Queued, not yet written: a later call in another folder spelling still avoids them.
        for (const QString &p : std::as_const(seen))
            QVERIFY(FN::createRandomFileName(dir.path() + "/", "png") != p);
    }

    void randomNameAvoidsExistingFiles()
    {
        // Fill every number of the current and the next second; the name must still be fresh.
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int s = 0; s < 2; ++s) {
            const QString date = now.addSecs(s).toString("yyyyMMddHHmmss");
            // This creates 5000 files for each of the two seconds. The odd numbers stay free, so
            // the 50 calls below have names left to find.
            for (int n = 0; n < 10000; n += 2) { // every even number taken
                QFile f(dir.path() + "/" + date + QString::number(n) + ".mov");
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        for (int i = 0; i < 50; ++i) {
            const QString path = FN::createRandomFileName(dir.path(), "mov");
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        }
    }

    // Names of up to 12 characters stay whole. Longer ones keep the first 4 and the last 6
    // characters around three dots: holiday-photos-2013.zip becomes holi...13.zip. At 13
    // characters the result is as long as the input.
    void newsfeedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12") << "abcdefghijkl" << "abcdefghijkl";
        QTest::newRow("13") << "abcdefghijklm" << "abcd...hijklm";
        QTest::newRow("long") << "holiday-photos-2013.zip" << "holi...13.zip";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("null") << QString() << QString();
    }
    void newsfeedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(FN::filenameForNewsfeedDisplay(name), shown);
    }

    // A width above 1024 is scaled to 1024 and the height follows; only otherwise is a height
    // above 768 scaled to 768. So 2048x4096 becomes 1024x2048, still taller than 768, while
    // 500x1536 becomes 250x768. Images within both limits are not enlarged.
    void photoScaling_data()
    {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        QTest::newRow("2048x1536") << QSize(2048, 1536) << QSize(1024, 768);
        QTest::newRow("1000x1000") << QSize(1000, 1000) << QSize(768, 768);
        QTest::newRow("800x600") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("1024x768 limit") << QSize(1024, 768) << QSize(1024, 768);
        QTest::newRow("tall and wide: width wins") << QSize(2048, 4096) << QSize(1024, 2048);
        // The height works out at 10 * 1024 / 1025 = 9.99 and is rounded to 10, not cut to 9.
        QTest::newRow("1025x10") << QSize(1025, 10) << QSize(1024, 10);
        QTest::newRow("500x1536") << QSize(500, 1536) << QSize(250, 768);
    }
    void photoScaling()
    {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        QCOMPARE(FS::resizePhoto(solid(in.width(), in.height())).size(), out);
        QVERIFY(FS::resizePhoto(QImage()).isNull());
    }

    // The helper returns the scaled image and also overwrites the file. Both are checked, the file
    // by reading it back, and it must keep its format.
    void photoScalingInPlace()
    {
        const QString dir = env->dataFolder();
        const QString png = dir + "/big.png";
        // The upper-case suffix checks that the type test ignores case.
        const QString jpg = dir + "/big.JPEG";
        QVERIFY(solid(2048, 1536).save(png));
        QVERIFY(solid(1000, 1000).save(jpg, "jpeg"));
        QCOMPARE(FS::resizePhotoAndStore(png).size(), QSize(1024, 768));
        QCOMPARE(QImage(png).size(), QSize(1024, 768));
        QCOMPARE(QImageReader(png).format(), QByteArray("png"));
        QCOMPARE(FS::resizePhotoAndStore(jpg).size(), QSize(768, 768));
        QCOMPARE(QImageReader(jpg).format(), QByteArray("jpeg"));
        QCOMPARE(QImage(jpg).size(), QSize(768, 768));

        // Refused: missing file, other types, unreadable content; the file is left as it was.
        QVERIFY(FS::resizePhotoAndStore(dir + "/missing.png").isNull());
        const QString gif = dir + "/big.gif";
        // PNG data under a .gif name, since Qt can read GIF but not write it. The content is
        // readable, so the refusal comes from the name.
        QVERIFY(solid(2048, 1536).save(gif, "png"));
        QVERIFY(FS::resizePhotoAndStore(gif).isNull());
        QCOMPARE(QImage(gif).size(), QSize(2048, 1536));
        const QString broken = dir + "/broken.jpg";
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not an image");
        }
        QVERIFY(FS::resizePhotoAndStore(broken).isNull());
        QFile f(broken);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not an image"));
    }

    void persistedStrings()
    {
        FS::persistString("NO", "isFirstTime");
        QCOMPARE(FS::getPersistStringForKey("isFirstTime"), QString("NO"));
        // Storing a null string leaves the key as if it had never been written.
        FS::persistString(QString(), "isFirstTime");
        QVERIFY(FS::getPersistStringForKey("isFirstTime").isNull());
        FS::persistString("consume_firstlaunch", "consume_firstlaunch");
        FS::removeStringForKey("consume_firstlaunch");
        QVERIFY(FS::getPersistStringForKey("consume_firstlaunch").isNull());
        QVERIFY(FS::getPersistStringForKey("never_written").isNull());
    }

    void pathHelpers()
    {
        // Folders count as existing files too. The QVariant overload answers for a path held as a
        // string and gives false for a number or an empty variant.
        QVERIFY(FS::isFileExist(env->dataFolder()));
        QVERIFY(FS::isFileExist(QVariant(env->dataFolder())));
        QVERIFY(!FS::isFileExist(QVariant(42)));
        QVERIFY(!FS::isFileExist(QVariant()));
        QVERIFY(!FS::isFileExist(QString()));
        QVERIFY(!FS::isFileExist(env->dataFolder() + "/nothing-here"));
        QCOMPARE(FS::appDocumentPath(), QDir::cleanPath(env->dataFolder()) + "/Documents");
        QVERIFY(FS::absolutePathToRemotePath("/any/path").isNull());
        // The marker goes before the last extension, whose case is kept, and the dot in the folder
        // b.c is left alone. A relative path also gains a leading slash.
        QCOMPARE(FS::getThumbnailPathWithImagePath("a/b.c/photo.JPG"), QString("/a/b.c/photo.thumbnail.JPG"));
        QVERIFY(FS::getThumbnailPathWithImagePath("a/notes.txt").isNull());
        QVERIFY(FS::getThumbnailPathWithImagePath(QString()).isNull());
    }

    void siteName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("site");
        QTest::newRow("www") << "http://www.Example.COM/a/b?c=1" << "example.com";
        QTest::newRow("no www") << "https://news.example.org/x" << "news.example.org";
        QTest::newRow("www without dot") << "http://wwwexample.com/" << "wwwexample.com";
        QTest::newRow("no host") << "just some text" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void siteName()
    {
        QFETCH(QString, url);
        QFETCH(QString, site);
        const QString got = ZorvExtention::getSiteFirstLevelRealmName(url);
        QCOMPARE(got, site);
        QCOMPARE(got.isNull(), site.isNull());
    }

    // The offsets of the widgets between the two are added up. The leaf at (1, 2) plus inner at
    // (5, 7) gives (6, 9) in mid, and adding mid at (10, 20) gives (16, 29) in top. The size stays
    // that of the leaf.
    void frameInAncestor()
    {
        QWidget top;
        top.setGeometry(100, 100, 800, 600);
        // Children are declared after their parents so that they are destroyed first. In the other
        // order a parent would delete a child that lives on the stack.
        QWidget mid(&top);
        mid.setGeometry(10, 20, 400, 400);
        QWidget inner(&mid);
        inner.setGeometry(5, 7, 200, 200);
        QWidget leaf(&inner);
        leaf.setGeometry(1, 2, 30, 40);
        QCOMPARE(QFUIViewUtility::getSubViewFrameWithSubview(&leaf, &mid), QRect(6, 9, 30, 40));
        QCOMPARE(QFUIViewUtility::getSubViewFrameWithSubview(&leaf, &top), QRect(16, 29, 30, 40));
        // Without an ancestor the walk includes the window's own position: (16, 29) plus (100,
        // 100) is (116, 129).
        QCOMPARE(QFUIViewUtility::getSubViewFrameWithSubview(&leaf, nullptr), QRect(116, 129, 30, 40));
        QCOMPARE(QFUIViewUtility::getSubViewFrameWithSubview(nullptr, &top), QRect());
    }

    void resizableImage()
    {
        const auto r = ZorvExtend::zorvResizableImageWithCapInsets(solid(20, 20), QMarginsF(3.9, 1.2, 4.5, 2.7));
        // The fractions are cut off, not rounded: 3.9 becomes 3 and 2.7 becomes 2.
        QCOMPARE(r.capInsets, QMargins(3, 1, 4, 2));
        QImage canvas(100, 50, QImage::Format_RGB32);
        // On a white background, the image colour at the centre shows that the 20x20 image was
        // stretched over the middle of the larger canvas.
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        r.draw(&p, canvas.rect());
        p.end();
        QCOMPARE(canvas.pixelColor(50, 25), QColor(Qt::darkCyan));
        QVERIFY(ZorvExtend::imageWithFileName("no_such_image.png").isNull());
        QVERIFY(ZorvExtend::imageWithFileName("../etc/passwd").isNull());
        QVERIFY(ZorvExtend::imageWithFileName(QString()).isNull());
    }
};

// The frame case creates widgets, which need the QApplication that this macro sets up before the
// slots run.
QTEST_MAIN(TestFileNames)
#include "tst_filenames.moc"
