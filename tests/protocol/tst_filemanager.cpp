/*
 * Checks how user ids, cloud paths and thumbnail URLs map to files below one root folder, then
 * works on real files there. Expected paths are put together by hand from the root and an MD5
 * helper, so the mapping is compared with an independent result. The slots share that root on
 * disk: initTestCase() sets it up and cleanup() clears it, so a slot must create whatever files it
 * needs. Further slots cover size parameters in URLs, scaling arithmetic and the path helpers,
 * which need no files.
 */
#include "FileManager.h"
#include "PathOperator.h"
#include "TestEnv.h"
#include "ZorvPaths.h"

#include <QCryptographicHash>
#include <QtTest>

#include <sys/stat.h>

class TestFileManager : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Expected root without a trailing slash, so each expected path adds its own "/". Set once in
    // initTestCase().
    QString root;

    // Lower-case hex of the UTF-8 bytes, the form expected for thumbnail file and compress folder
    // names.
    static QString md5(const QString &s)
    {
        return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex());
    }
    // Leaves a file of exactly n bytes, replacing an old one. createFile() comes first because it
    // also makes missing parent folders, which QFile::open() doesn't. A failed QVERIFY here
    // returns only from this helper; the calling slot goes on. The QFile destructor flushes and
    // closes, so the size is right once this returns.
    static void writeBytes(const QString &path, int n)
    {
        QVERIFY(FileManager::createFile(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(n, 'x'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        root = ZorvPaths::documentsFolder() + "/FeedZorv";
        // If this comparison fails, QtTest skips all the test slots, so none of them writes below
        // a root other than the expected one.
        QCOMPARE(FileManager::manager().rootDir(), root);
    }
    // Runs after every slot and every data row, also after a failure, so files from one case can't
    // change the sizes counted in the next.
    void cleanup() { FileManager().clearRootDir(); }

    void layout()
    {
        const FileManager fm;
        QCOMPARE(fm.getUserDir("7"), root + "/Download/7/");
        QCOMPARE(fm.getUserFilePath("7", "/a/b.txt"), root + "/Download/7/a/b.txt");
        QCOMPARE(fm.getUserPath("7", "/a/b.txt"), root + "/Download/7/a/b.txt");
        QCOMPARE(fm.getUserTempFilePath("7", "/a/b.txt"), root + "/Download/7/a/b.txt~temp");
        // A null cloud path maps to the user's folder itself and is not treated as an error.
        QCOMPARE(fm.getUserFilePath("7", QString()), root + "/Download/7/");
        QCOMPARE(fm.getUserIconPath("18446744073709551615"), root + "/UserIcon/18446744073709551615");
        const QString url = "http://t.example.test/a.jpg?id=1";
        QCOMPARE(fm.getThumbFilePath(url), root + "/Thumb/" + md5(url));
        QCOMPARE(fm.getLocalIconPathByUrl(url), root + "/Thumb/" + md5(url));
        // The size parameter is added to the URL before hashing, so every size of one picture has
        // its own file. This URL already has a query, hence "&s=96X" and not "?s=96X".
        QCOMPARE(fm.getThumbFilePathForThumbType(url, 101), root + "/Thumb/" + md5(url + "&s=96X"));
        QCOMPARE(fm.getThumbFilePath(url, 120, 90), root + "/Thumb/" + md5(url + "&s=120X90"));
        QCOMPARE(fm.getThumbFilePathForThumbWidth(url, 120), root + "/Thumb/" + md5(url + "&s=120X"));
        QCOMPARE(fm.getSquareThumbFilePath(url, 50), root + "/Thumb/" + md5(url + "&s=sqX50"));
        QVERIFY(fm.getThumbFilePathForThumbType(url, 99).isNull());
        QVERIFY(fm.getThumbFilePath(QString()).isNull());
        const QString local = fm.getUserFilePath("7", "/z/a.zip");
        // The hash is taken over the local path, not the cloud path. That puts the user id into
        // it, so two users with the same cloud path get different folders.
        QCOMPARE(fm.getPathForCompressFile(local), root + "/Cache/Compress/" + md5(local) + "/");
        QCOMPARE(fm.getPathForCompressFileWithUser("7", "/z/a.zip"), root + "/Cache/Compress/" + md5(local) + "/");
        QCOMPARE(fm.getDirNameForCompressFileWithUser("7", "/z/a.zip"), md5(local));
        QCOMPARE(fm.getDocPreviewCloudPath("/docs/a.doc", 3), QStringLiteral("/docs/a.doc-preview~3"));
        QCOMPARE(fm.getDocPreviewFilePathForUser("7", "/docs/a.doc", 3),
                 root + "/Download/7/docs/a.doc-preview~3");
        // A doubled separator is legitimate and maps like a single one.
        QCOMPARE(fm.getUserFilePath("7", "//a//b"), fm.getUserFilePath("7", "/a/b"));
    }

    void readingLocalPathsBack()
    {
        const FileManager fm;
        const QString local = fm.getUserFilePath("7", "/a/b.txt");
        QCOMPARE(fm.getUserFromLocalFilePath(local), QStringLiteral("7"));
        // The leading slash is not restored: "/a/b.txt" goes in and "a/b.txt" comes back.
        QCOMPARE(fm.getCloudFilePathFromLocalFilePath(local), QStringLiteral("a/b.txt"));
        QVERIFY(fm.getUserFromLocalFilePath("/tmp/elsewhere/x").isNull());
        // The text starts with the Download folder, but ".." stands where the user id belongs, so
        // a plain prefix test would not be enough.
        QVERIFY(fm.getCloudFilePathFromLocalFilePath(root + "/Download/../x").isNull());
    }

    // Each row spoils one argument and keeps the other valid, as the "user" or "path" in its name
    // tells.
    void hostileInputs_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("cloudPath");
        QTest::newRow("user ..") << "../x" << "/a";
        QTest::newRow("user dot") << "." << "/a";
        QTest::newRow("user empty") << "" << "/a";
        QTest::newRow("user letters") << "7a" << "/a";
        QTest::newRow("user slash") << "7/8" << "/a";
        QTest::newRow("user negative") << "-7" << "/a";
        QTest::newRow("path ..") << "7" << "/..";
        QTest::newRow("path a/../../b") << "7" << "a/../../b";
        QTest::newRow("path deep escape") << "7" << "/../../../../etc/passwd";
        QTest::newRow("path dot") << "7" << "/./a";
        // The NUL is joined on as a QChar because a string literal holding it would be cut off
        // there.
        QTest::newRow("path NUL") << "7" << QString("/a") + QChar(0) + "b";
        // The value is /a\..\..\b, which is a single component when split at "/" only.
        QTest::newRow("path backslash") << "7" << "/a\\..\\..\\b";
    }
    void hostileInputs()
    {
        QFETCH(QString, userId);
        QFETCH(QString, cloudPath);
        const FileManager fm;
        const QStringList paths = {fm.getUserFilePath(userId, cloudPath), fm.getUserTempFilePath(userId, cloudPath),
                                   fm.getDocPreviewFilePathForUser(userId, cloudPath, 1),
                                   fm.getPathForCompressFileWithUser(userId, cloudPath)};
        for (const QString &p : paths) {
            // The temp and preview paths may be null or not, but any path returned must stay below
            // the root once ".." is resolved. The added "/" keeps a sibling folder whose name
            // merely starts like the root from passing.
            if (!p.isNull())
                QVERIFY2(QDir::cleanPath(p).startsWith(root + "/"), qPrintable(p));
        }
        QVERIFY(paths.at(0).isNull());
        QVERIFY(paths.at(3).isNull());
        // Skipped for the "path" rows: their user id is 7, which is valid, so these calls would
        // succeed.
        if (!FileManager::isValidUserId(userId)) {
            QVERIFY(fm.getUserDir(userId).isNull());
            QVERIFY(fm.getUserIconPath(userId).isNull());
            QVERIFY(!fm.createDirForUser(userId));
            QVERIFY(!fm.isUserIconExist(userId));
        }
    }

    void thumbUrls()
    {
        const FileManager fm;
        // The separator depends on the URL: "?" when it has no query yet, "&" when it has one.
        QCOMPARE(fm.getThumbUrlForThumbType("http://h/a.jpg", 101), QStringLiteral("http://h/a.jpg?s=96X"));
        QCOMPARE(fm.getThumbUrlForThumbType("http://h/a.jpg?id=1", 101), QStringLiteral("http://h/a.jpg?id=1&s=96X"));
        const QStringList fixed = {"s=sqX72", "s=96X", "s=180X", "s=240X", "s=500X", "s=640X"};
        // Types 100 to 105 are the whole range, and type t matches entry t - 100, so 101 gives
        // "s=96X". The checks on 99 and 106 hold both ends.
        for (int t = 100; t <= 105; ++t)
            QCOMPARE(fm.getThumbUrlForThumbType("u", t), "u?" + fixed.at(t - 100));
        QVERIFY(fm.getThumbUrlForThumbType("u", 99).isNull());
        QVERIFY(fm.getThumbUrlForThumbType("u", 106).isNull());
        QCOMPARE(fm.getThumbUrl("u", 120, 90), QStringLiteral("u?s=120X90"));
        QCOMPARE(fm.getThumbUrlForThumbWidth("u?x=1", 120), QStringLiteral("u?x=1&s=120X"));
        QCOMPARE(fm.getSquareThumbUrl("u", 50), QStringLiteral("u?s=sqX50"));
        QCOMPARE(fm.getGifUrlByThumbUrl("u?s=96X"), QStringLiteral("u?s=96X&fmt=gif"));
        // A URL that already has a size gets a second one.
        QCOMPARE(fm.getThumbUrlForThumbWidth("u?s=96X", 120), QStringLiteral("u?s=96X&s=120X"));
        QVERIFY(fm.getThumbUrl(QString(), 1, 2).isNull());
        QVERIFY(fm.getThumbUrlForThumbWidth(QString(), 1).isNull());
        QVERIFY(fm.getSquareThumbUrl(QString(), 1).isNull());
        QVERIFY(fm.getThumbUrlForThumbType(QString(), 101).isNull());
        QVERIFY(fm.getGifUrlByThumbUrl(QString()).isNull());

        // Undoes the size parameter together with its separator, "&" or "?", and leaves a URL
        // without one as it is.
        QCOMPARE(fm.getBaseThumbUrlByCompUrl("a.jpg?id=1&s=180X"), QStringLiteral("a.jpg?id=1"));
        QCOMPARE(fm.getBaseThumbUrlByCompUrl("a.jpg?s=180X"), QStringLiteral("a.jpg"));
        QCOMPARE(fm.getBaseThumbUrlByCompUrl("a.jpg?id=1"), QStringLiteral("a.jpg?id=1"));
        QCOMPARE(fm.getBaseThumbUrlFromGifUrl("a.jpg?s=96X&fmt=gif"), QStringLiteral("a.jpg?s=96X"));
        // Here "fmt=gif" follows "?" and is not at the end, so nothing is removed.
        QCOMPARE(fm.getBaseThumbUrlFromGifUrl("a.jpg?fmt=gif&x=1"), QStringLiteral("a.jpg?fmt=gif&x=1"));
    }

    void displaySize_data()
    {
        // fw and fh are the limits, w and h the picture's size, ow and oh the expected result.
        QTest::addColumn<int>("fw");
        QTest::addColumn<int>("fh"); // 0: fixed width only
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("ow");
        QTest::addColumn<int>("oh");
        // 300 * 100 / 400 = 75.
        QTest::newRow("width: scaled") << 100 << 0 << 400 << 300 << 100 << 75;
        QTest::newRow("width: fits") << 100 << 0 << 80 << 60 << 80 << 60;
        // A zero side gives 0 x 0, even though the other side is 60; the division by width must
        // not be reached.
        QTest::newRow("width: zero") << 100 << 0 << 0 << 60 << 0 << 0;
        // 200 * 100 / 300 is 66.67 and is cut to 66, not rounded up.
        QTest::newRow("width: truncated") << 100 << 0 << 300 << 200 << 100 << 66;
        QTest::newRow("box: wide") << 100 << 100 << 400 << 200 << 100 << 50;
        // Height is the tighter limit here: 200 * 100 / 400 gives a width of 50.
        QTest::newRow("box: tall") << 100 << 100 << 200 << 400 << 50 << 100;
        QTest::newRow("box: square") << 100 << 100 << 300 << 300 << 100 << 100;
        QTest::newRow("box: fits") << 100 << 100 << 50 << 80 << 50 << 80;
        QTest::newRow("box: zero") << 100 << 100 << 50 << 0 << 0 << 0;
        // The products exceed 32 bits; the comparison still picks the taller side.
        QTest::newRow("box: huge") << 70000 << 60000 << 80000 << 2000000000 << 2 << 60000;
    }
    void displaySize()
    {
        QFETCH(int, fw);
        QFETCH(int, fh);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, ow);
        QFETCH(int, oh);
        // No row expects -1, so an output that was never written fails the comparison.
        qint32 rw = -1, rh = -1;
        if (fh == 0)
            FileManager().getThumbWHByFixWidth(fw, w, h, &rw, &rh);
        else
            FileManager().getThumbWHByFixWidthHeight(fw, fh, w, h, &rw, &rh);
        QCOMPARE(rw, ow);
        QCOMPARE(rh, oh);
    }

    void existenceAndSizes()
    {
        const FileManager fm;
        QVERIFY(fm.clearRootDir()); // root absent: still YES
        QCOMPARE(fm.getRootDirSize(), quint64(0));
        QVERIFY(fm.createDirForUser("7"));
        QVERIFY(FileManager::isDirExist(fm.getUserDir("7")));
        QVERIFY(!FileManager::isFileExist(fm.getUserDir("7")));

        const QString url = "http://h/a.jpg";
        QVERIFY(!fm.isSquareThumbFileExist(url, 50));
        writeBytes(fm.getSquareThumbFilePath(url, 50), 10);
        QVERIFY(fm.isSquareThumbFileExist(url, 50));
        // The square and the fixed-width picture of the same number have different keys, "s=sqX50"
        // and "s=50X", so one must not be taken for the other.
        QVERIFY(!fm.isThumbFileExistForThumbWidth(url, 50));
        QVERIFY(!FileManager::isDirExist(fm.getSquareThumbFilePath(url, 50)));

        // Written under the literal preview name, so the lookup below has to arrive at the same
        // name from the document path and the number 2.
        writeBytes(fm.getUserFilePath("7", "/docs/a.doc-preview~2"), 100);
        QVERIFY(fm.isDocPreviewFileExist("7", "/docs/a.doc", 2));
        QVERIFY(!fm.isDocPreviewFileExist("7", "/docs/a.doc", 3));
        writeBytes(fm.getUserIconPath("7"), 1000);
        QVERIFY(fm.isUserIconExist("7"));
        QCOMPARE(FileManager::getFileSize(fm.getUserIconPath("7")), quint64(1000));
        QCOMPARE(FileManager::getFileSize(root + "/none"), quint64(0));

        QVERIFY(FileManager::mkDir(fm.getPathForCompressFileWithUser("7", "/z.zip")));
        QVERIFY(fm.isCompressFilePathExistWithUser("7", "/z.zip"));
        QVERIFY(fm.isCompressFilePathExist(fm.getUserFilePath("7", "/z.zip")));

        // Files count by their bytes; folders add their own entry size.
        const quint64 size = fm.getRootDirSize();
        // The files hold 10 + 100 + 1000 = 1110 bytes; the folders' own sizes vary with the file
        // system, so they are measured below.
        QVERIFY(size >= 1110);
        quint64 folders = 0;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // The iterator gives only what lies below the root, so the root's own entry is added
        // separately.
        folders += FileManager::getFileSize(root);
        while (it.hasNext())
            folders += FileManager::getFileSize(it.next());
        QCOMPARE(size, 1110 + folders);
        QCOMPARE(FileManager::getDirSize(fm.getUserIconPath("7")), quint64(0)); // not a folder

        QVERIFY(fm.clearRootDir());
        QVERIFY(!FileManager::isDirExist(root));
        QCOMPARE(fm.getRootDirSize(), quint64(0));
    }

    // Every entry counts its own size: hidden files, nested and empty folders, and links as links,
    // whatever they point at (a folder outside with a large file, a file, nothing).
    void folderSizeCountsEntriesNotLinkTargets()
    {
        // Lies outside the root and is removed with this object. Its 100000-byte file is far
        // larger than the rest, so following a link would be obvious in the total.
        QTemporaryDir outside;
        writeBytes(outside.filePath("big/large.bin"), 100000);
        writeBytes(root + "/a.txt", 10);
        writeBytes(root + "/.hidden", 20);
        writeBytes(root + "/d1/d2/d3/deep.txt", 30);
        QVERIFY(QDir().mkpath(root + "/empty"));
        QVERIFY(QFile::link(outside.filePath("big"), root + "/d1/dirlink"));
        QVERIFY(QFile::link(outside.filePath("big/large.bin"), root + "/d1/filelink"));
        QVERIFY(QFile::link(root + "/missing", root + "/d1/dangling"));

        // lstat() measures the link itself, while QFileInfo::size() would report the target.
        const auto lsize = [](const QString &path) {
            struct stat st;
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_size) : quint64(0);
        };
        // The three plain files: 10 + 20 + 30 bytes.
        quint64 expected = 60;
        for (const QString &entry : {root, root + "/d1", root + "/d1/d2", root + "/d1/d2/d3", root + "/empty",
                                     root + "/d1/dirlink", root + "/d1/filelink", root + "/d1/dangling"})
            expected += lsize(entry);
        // Makes the next comparison meaningful: a total that included the large file would be at
        // least 100000 and could not equal this one.
        QVERIFY(expected < 100000);
        QCOMPARE(FileManager::getDirSize(root), expected);
        // The starting folder counts its own entry too, so a subtree is d2, d3 and the 30 bytes of
        // deep.txt.
        QCOMPARE(FileManager::getDirSize(root + "/d1/d2"), lsize(root + "/d1/d2") + lsize(root + "/d1/d2/d3") + 30);
        QCOMPARE(FileManager::getDirSize(root + "/d1/dirlink"), quint64(0)); // a link, not a folder
        QCOMPARE(FileManager::getDirSize(root + "/none"), quint64(0));
    }

    void fileOperations()
    {
        const FileManager fm;
        const QString dir = fm.getUserDir("9");
        const QString a = dir + "x/a.txt";
        QVERIFY(!FileManager::createFile(QString()));
        writeBytes(a, 5);
        QVERIFY(FileManager::createFile(a)); // replaces: empty again
        QCOMPARE(FileManager::getFileSize(a), quint64(0));
        QVERIFY(!FileManager::renameFile(QString(), "b"));
        // The new name is placed in the old path's folder, so a path without a slash is refused.
        QVERIFY(!FileManager::renameFile("noslash", "b"));
        QVERIFY(FileManager::renameFile(a, "b.txt"));
        QVERIFY(FileManager::isFileExist(dir + "x/b.txt"));
        // The rename took a.txt away, so it is made again, now with 3 bytes.
        writeBytes(a, 3);
        QVERIFY(!FileManager::moveFile(a, dir + "x/b.txt")); // target exists: both stay
        QVERIFY(FileManager::isFileExist(a));
        // b.txt is the file that createFile() emptied before the rename; a size of 0 shows that
        // the 3 bytes of a.txt did not overwrite it.
        QCOMPARE(FileManager::getFileSize(dir + "x/b.txt"), quint64(0));
        // Moves a folder with its contents, so a.txt is then found under y.
        QVERIFY(FileManager::moveFile(dir + "x", dir + "y"));
        QVERIFY(FileManager::isFileExist(dir + "y/a.txt"));
        QVERIFY(FileManager::removeDir(dir + "y"));
        QVERIFY(!FileManager::isDirExist(dir + "y"));
        QVERIFY(!FileManager::removeFile(dir + "y"));
        QVERIFY(!FileManager::mkDir(QString()));
        QVERIFY(!FileManager::mkDir(""));
        // Only separators leaves no component to create, which counts as failure just like an
        // empty path.
        QVERIFY(!FileManager::mkDir("///"));
        QVERIFY(FileManager::mkDir(dir + "p/q"));
        QVERIFY(FileManager::mkDir(dir + "p/q")); // several components: existing is fine
    }

    void pathOperator()
    {
        // The casts are needed because QCOMPARE wants the same type on both sides. A character
        // that isn't found gives -1.
        QCOMPARE(PathOperator::firstIndexOfChar("a?b?c", '?'), qsizetype(1));
        QCOMPARE(PathOperator::lastIndexOfChar("a?b?c", '?'), qsizetype(3));
        QCOMPARE(PathOperator::firstIndexOfChar("abc", '?'), qsizetype(-1));
        QCOMPARE(PathOperator::lastIndexOfChar("", '?'), qsizetype(-1));
        QCOMPARE(PathOperator::stringByAppendingPathComponents("x", "/a/b"), QStringLiteral("x/a/b"));
        // Doubled and trailing separators are dropped from the joined part, and the base's own
        // trailing slash isn't doubled.
        QCOMPARE(PathOperator::stringByAppendingPathComponents("x/", "a//b/"), QStringLiteral("x/a/b"));
        QCOMPARE(PathOperator::stringByAppendingPathComponents("x", QString()), QStringLiteral("x"));
        QCOMPARE(PathOperator::lastPathComponent("/a/b.txt"), QStringLiteral("b.txt"));
        QCOMPARE(PathOperator::lastPathComponent("/a/"), QStringLiteral("a"));
        QCOMPARE(PathOperator::stringByDeletingLastPathComponent("/a/b.txt"), QStringLiteral("/a"));
        // The parent of a top-level entry stays "/", while a bare name has no parent and gives
        // empty text. QCOMPARE treats null and empty strings as equal, so the last check accepts
        // either.
        QCOMPARE(PathOperator::stringByDeletingLastPathComponent("/a.txt"), QStringLiteral("/"));
        QCOMPARE(PathOperator::stringByDeletingLastPathComponent("a.txt"), QStringLiteral(""));
    }
};

// Needs no display. QtTest calls initTestCase() first, then the slots in the order they are
// declared, and pairs each "_data" slot with its test.
QTEST_GUILESS_MAIN(TestFileManager)
#include "tst_filemanager.moc"
