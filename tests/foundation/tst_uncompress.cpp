/*
 * Tests unpacking zip archives through QFUncompress, both by the direct call UnzipFrom, which
 * returns 0 or 1, and by the background job that reports to a delegate. Each test starts with a
 * new temporary folder, builds an archive there, sometimes alters its bytes, unpacks it and then
 * compares the files on disk with what is allowed. Refused archives must leave nothing outside the
 * target folder and no open file handle. The job tests run the event loop until the callback has
 * come or the count of running jobs is back to zero.
 */
#include "FileManager.h"
#include "QFUncompress.h"
#include "TestEnv.h"
#include "ZipMaker.h"

#include <QtTest>
#include <QDirIterator>
#include <QStringEncoder>

namespace {

bool patchFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray all = f.readAll();
    if (!all.contains(from))
        return false;
    // The result is written over the old bytes from the start and the file is not shortened, so
    // both patterns must have the same length. That also keeps the offsets stored inside a zip
    // valid.
    all.replace(from, to);
    f.seek(0);
    return f.write(all) == all.size();
}

bool archiveHeldOpen(const QString &archive)
{
    // On Linux the entries of /proc/self/fd are links to the resolved paths, so the archive's path
    // is resolved as well. The archive must exist, as the canonical path is empty otherwise.
    const QString canonical = QFileInfo(archive).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == canonical)
            return true;
    return false;
}

QByteArray gb(const QString &s)
{
    QStringEncoder enc("GB18030");
    return enc.encode(s);
}

struct RecordingDelegate : QFUncompressDelegate
{
    QStringList paths;
    int calls = 0;
    bool onMain = true;
    void onCompleteUncompress(const QString &path) override
    {
        ++calls;
        paths << path;
        // One call from another thread turns this false for good, whatever comes later.
        onMain = onMain && QThread::currentThread() == qApp->thread();
    }
};

} // namespace

class TestUncompress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
    void init()
    {
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        mZip = mDir->filePath(QStringLiteral("in.zip"));
        // The target lies two levels below the temporary folder and is not created here. An entry
        // such as ../x would land in box, where the comparison of the whole tree finds it.
        mOut = mDir->filePath(QStringLiteral("box/out"));
        QVERIFY(QDir().mkpath(mDir->filePath(QStringLiteral("box"))));
    }

    void refused_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QByteArray>("nulMarker"); // replaced by NUL in the written archive
        const QByteArray zeros(70 * 1024 * 1024, '\0');
        // A harmless entry stands first, so refusing at the second is not enough: the check must
        // have covered the names before ok.txt was written.
        QTest::newRow("dot-dot") << QList<ZipEntry>{{"ok.txt", "a"}, {"../x", "evil"}} << QByteArray();
        QTest::newRow("dot-dot backslash") << QList<ZipEntry>{{"..\\x", "evil"}} << QByteArray();
        QTest::newRow("absolute") << QList<ZipEntry>{{"/x", "evil"}} << QByteArray();
        QTest::newRow("drive") << QList<ZipEntry>{{"C:/x", "evil"}} << QByteArray();
        QTest::newRow("inner dot-dot") << QList<ZipEntry>{{"a/../../x", "evil"}} << QByteArray();
        QTest::newRow("dot") << QList<ZipEntry>{{"a/./x", "evil"}} << QByteArray();
        ZipEntry link{"l", "../../x"};
        link.link = true;
        QTest::newRow("link") << QList<ZipEntry>{{"ok.txt", "a"}, link} << QByteArray();
        // The literal is split because "\x01b" would be read as one hexadecimal escape. The marker
        // is as long as the name with the NUL that replaces it.
        QTest::newRow("nul") << QList<ZipEntry>{{"ok.txt", "a"}, {"a\x01" "b", "evil"}} << QByteArray("a\x01" "b");
        QTest::newRow("bomb honest") << QList<ZipEntry>{{"z", zeros}} << QByteArray();
        ZipEntry liar{"z", zeros};
        // The entry claims 1000 bytes but inflates to 70 MiB, so a check of the stated size lets
        // it through and the limit must also hold while inflating.
        liar.lieSize = 1000;
        QTest::newRow("bomb lying") << QList<ZipEntry>{{"ok.txt", "a"}, liar} << QByteArray();
        QList<ZipEntry> many;
        // The loop includes 65536, which makes 65537 entries.
        for (int i = 0; i <= 65536; ++i)
            many.append({QByteArray("f") + QByteArray::number(i), QByteArray()});
        QTest::newRow("too many entries") << many << QByteArray();
    }
    void refused()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QByteArray, nulMarker);
        QVERIFY(makeZip(mZip, entries));
        if (!nulMarker.isEmpty())
            QVERIFY(patchFile(mZip, nulMarker, QByteArray("a\0b", 3)));
        // The listing is taken after the archive is written and patched, so in.zip itself does not
        // count as a new file.
        const QStringList before = treeUnder(mDir->path());
        QCOMPARE(QFUncompress::UnzipFrom(mZip, mOut), 1);
        const QStringList after = treeUnder(mDir->path());
        // The lying bomb is only found while inflating: the entries before it may stay, nothing else.
        QStringList extra = after;
        for (const QString &p : before)
            extra.removeOne(p);
        for (const QString &p : extra)
            QVERIFY2(p == QLatin1String("/box/out") || p == QLatin1String("/box/out/ok.txt"), qPrintable(p));
        // In the other rows not even the target folder may appear, which means the refusal comes
        // before the first write.
        if (QTest::currentDataTag() != QByteArray("bomb lying"))
            QVERIFY(!QFileInfo::exists(mOut));
        QVERIFY(!archiveHeldOpen(mZip));
    }

    void names()
    {
        // This name is raw GB18030 with a backslash between folder and file, the next one UTF-8
        // with slashes. Both must come out as proper folders with readable names.
        ZipEntry gbName{gb(QStringLiteral("中文目录\\文件.txt")), "gb"};
        ZipEntry utf8Name{QStringLiteral("目录/子/歌.txt").toUtf8(), "utf8", true};
        ZipEntry folder{"empty/", QByteArray()};
        QVERIFY(makeZip(mZip, {gbName, utf8Name, folder}));
        QCOMPARE(QFUncompress::UnzipFrom(mZip, mOut), 0);
        QFile a(mOut + QStringLiteral("/中文目录/文件.txt"));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("gb"));
        QFile b(mOut + QStringLiteral("/目录/子/歌.txt"));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("utf8"));
        QVERIFY(QFileInfo(mOut + QStringLiteral("/empty")).isDir());
        // Modes are the client's own, never the archive's 0755 files.
        const auto file = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto dir = file | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // Here file is 0644 and dir is 0755. The mask adds the write bits of group and others so
        // that looser modes would show, and drops the bits Qt reports for the current user.
        const auto mask = file | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(a.fileName()) & mask, file);
        QCOMPARE(QFile::permissions(mOut + QStringLiteral("/目录/子")) & mask, dir);
        QCOMPARE(QFile::permissions(mOut + QStringLiteral("/empty")) & mask, dir);
        // A second run replaces what is there.
        QCOMPARE(QFUncompress::UnzipFrom(mZip, mOut), 0);
    }

    void existingLinkNotFollowed()
    {
        const QString elsewhere = mDir->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(mOut));
        QVERIFY(QFile::link(elsewhere, mOut + QStringLiteral("/sub")));
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/t"), mOut + QStringLiteral("/top")));
        // The order matters: top is replaced first, then sub/x fails because its folder is a link.
        // Had either link been followed, t or x would appear in elsewhere.
        QVERIFY(makeZip(mZip, {{"top", "replaced"}, {"sub/x", "evil"}}));
        QCOMPARE(QFUncompress::UnzipFrom(mZip, mOut), 1);
        QVERIFY(treeUnder(elsewhere).isEmpty());
        // The link entry itself was replaced by a plain file, its target untouched.
        QVERIFY(!QFileInfo(mOut + QStringLiteral("/top")).isSymLink());
    }

    void damagedEntry()
    {
        ZipEntry ok{"ok.txt", "fine"};
        QByteArray noise(4096, Qt::Uninitialized);
        // A fixed seed gives the same noise on each run. Noise hardly compresses, so the entry's
        // body stays near 4096 bytes and the position chosen below falls inside it.
        quint32 seed = 7;
        for (char &c : noise)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        QVERIFY(makeZip(mZip, {ok, {"bad.txt", noise}}));
        // Flip the compressed body of the second entry: its CRC fails.
        QFile f(mZip);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        // The first match is the name in front of the entry's data, seven bytes long; another 2000
        // bytes lead into the body.
        const qsizetype at = all.indexOf("bad.txt") + 7 + 2000;
        all[at] = char(all[at] ^ 0x55);
        all[at + 1] = char(all[at + 1] ^ 0x55);
        f.seek(0);
        f.write(all);
        f.close();
        QCOMPARE(QFUncompress::UnzipFrom(mZip, mOut), 1);
        QVERIFY(!archiveHeldOpen(mZip));
        // The good entry before the damaged one stays, while bad.txt must not be left behind, not
        // even in part.
        QCOMPARE(treeUnder(mOut), QStringList{QStringLiteral("/ok.txt")});
        QCOMPARE(QFUncompress::UnzipFrom(mDir->filePath(QStringLiteral("missing.zip")), mOut), 1);
        QVERIFY(patchFile(mZip, "PK", "XY"));
        QCOMPARE(QFUncompress::UnzipFrom(mZip, mOut), 1);
    }

    void jobOnMainThread()
    {
        FileManager fm = FileManager::manager();
        const QString cloud = QStringLiteral("/music/a.zip");
        const QString local = fm.getUserFilePath(QStringLiteral("1001"), cloud);
        QVERIFY(!local.isNull());
        QVERIFY(QDir().mkpath(QFileInfo(local).path()));
        QVERIFY(makeZip(local, {{"x.txt", "x"}}));
        RecordingDelegate d;
        QFUncompress u;
        u.setDelegate(&d);
        // An empty cloud path is answered inside the call, with a null path and before any event
        // loop runs, so the count is compared directly.
        u.uncompress(QStringLiteral("1001"), QString());
        QCOMPARE(d.calls, 1);
        QVERIFY(d.paths.at(0).isNull());
        u.uncompress(QStringLiteral("1001"), cloud);
        QTRY_COMPARE(d.calls, 2);
        QVERIFY(d.onMain);
        QCOMPARE(d.paths.at(1), u.getUncompressPath(QStringLiteral("1001"), cloud));
        QVERIFY(QFile::exists(d.paths.at(1) + QStringLiteral("/x.txt")));
        // A missing archive is reported through the same callback, again with a null path.
        u.uncompress(QStringLiteral("1001"), QStringLiteral("/music/none.zip"));
        QTRY_COMPARE(d.calls, 3);
        QVERIFY(d.paths.at(2).isNull());
        QTRY_COMPARE(QFUncompress::runningJobs(), 0);
    }

    void destroyedMidJob()
    {
        FileManager fm = FileManager::manager();
        const QString cloud = QStringLiteral("/big.zip");
        const QString local = fm.getUserFilePath(QStringLiteral("1001"), cloud);
        QVERIFY(QDir().mkpath(QFileInfo(local).path()));
        QList<ZipEntry> entries;
        // Forty files of 1 MiB give the job enough work to be still running when its owner is
        // deleted.
        for (int i = 0; i < 40; ++i)
            entries.append({QByteArray("f") + QByteArray::number(i), QByteArray(1 << 20, char('a' + i % 26))});
        QVERIFY(makeZip(local, entries));
        RecordingDelegate d;
        auto *u = new QFUncompress;
        u->setDelegate(&d);
        u->uncompress(QStringLiteral("1001"), cloud);
        // The folder is asked for now because the object is gone by the time it is searched.
        const QString folder = u->getUncompressPath(QStringLiteral("1001"), cloud);
        delete u;
        QTRY_COMPARE(QFUncompress::runningJobs(), 0);
        // A notification still queued would be delivered here, which makes the zero below
        // meaningful.
        QCoreApplication::processEvents();
        QCOMPARE(d.calls, 0);
        // Files already finished may stay, but no temporary part file may be left.
        for (const QString &p : treeUnder(folder))
            QVERIFY2(!p.contains(QLatin1String(".zorv-part-")), qPrintable(p));
    }

private:
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<QTemporaryDir> mDir;
    QString mZip;
    QString mOut;
};

QTEST_MAIN(TestUncompress)
#include "tst_uncompress.moc"
