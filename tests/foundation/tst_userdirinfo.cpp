// Measuring and clearing the local store off the main thread.
#include "FileManager.h"
#include "HeldMeasure.h"
#include "QFUserDirInfoManager.h"
#include "TestEnv.h"

#include <QtTest>

namespace {

class SizeWaiter : public QPUserDirManagerGetRootDirSizeDelegate
{
public:
    QList<quint64> sizes;
    void UserDirQueryManagerGetRootDirSizeCallBack(qint32 code, quint64 size) override
    {
        QCOMPARE(code, 0);
        sizes << size;
    }
};

class ClearWaiter : public UserDirClearRootDirDelegate
{
public:
    QList<qint32> results;
    void UserDirClearRootDirRet(qint32 result) override { results << result; }
};

bool writeFile(const QString &path, qsizetype bytes)
{
    if (!FileManager::createFile(path))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray(bytes, 'x')) == bytes;
}

} // namespace

class TestUserDirInfo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QString root;

    // A store of a few files in folders.
    void fillStore()
    {
        QVERIFY(writeFile(root + "/1001/a.txt", 1000));
        QVERIFY(writeFile(root + "/1001/t/b.png", 2000));
        QVERIFY(writeFile(root + "/usericon/1001", 3000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        root = FileManager::manager().rootDir();
        QVERIFY(root.endsWith("/Documents/FeedZorv"));
    }
    void init() { fillStore(); }

    // 0 at once, then the measured size to the waiter; a waiter asking twice is told once.
    void measuring()
    {
        const quint64 expected = FileManager::manager().getRootDirSize();
        QVERIFY(expected >= 6000);
        QFUserDirInfoManager m;
        SizeWaiter waiter;
        QCOMPARE(m.queryRootDirSize(&waiter), 0ull);
        // The size is kept when its answer arrives on this thread, not when its thread ends.
        QCOMPARE(m.queryRootDirSize(&waiter), 0ull);
        QCOMPARE(m.sizeWaiterCount(), 1);
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(waiter.sizes, QList<quint64>{expected});
        QCOMPARE(m.mRootSize(), expected);
        QCOMPARE(m.sizeWaiterCount(), 0);
        QCOMPARE(m.queryRootDirSize(nullptr), expected);
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(waiter.sizes.size(), 1);
    }

    // Cleared: 0 to the clear waiters, and a new measurement (0) to the size waiters still listed.
    // A link inside the store is removed as a link: its target outside stays.
    void clearing()
    {
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath("keep/kept.txt"), 10));
        QVERIFY(QFile::link(outside.filePath("keep"), root + "/1001/dirlink"));
        QVERIFY(QFile::link(outside.filePath("keep/kept.txt"), root + "/1001/filelink"));

        QFUserDirInfoManager m;
        ClearWaiter clear;
        SizeWaiter size;
        m.clearRootDir(&clear);
        m.clearRootDir(&clear);
        QCOMPARE(m.clearWaiterCount(), 1);
        QTRY_COMPARE(clear.results.size(), 1);
        QCOMPARE(clear.results.first(), 0);
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFile::exists(outside.filePath("keep/kept.txt")));
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(clear.results.size(), 1); // the second clearing found no waiter listed
        QCOMPARE(m.mRootSize(), 0ull);

        // A size waiter listed while the clearing runs hears the measurement that follows it.
        fillStore();
        m.queryRootDirSize(nullptr);
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QVERIFY(m.mRootSize() > 0);
        m.clearRootDir(nullptr);
        QVERIFY(m.queryRootDirSize(&size) > 0);
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QVERIFY(!size.sizes.isEmpty());
        QCOMPARE(m.queryRootDirSize(&size), m.mRootSize());
        QTRY_COMPARE(size.sizes.size(), 2);
        QCOMPARE(size.sizes.last(), 0ull);
    }

    // A store outside the data folder is refused: 1, nothing removed, no measurement follows.
    void clearingRefused()
    {
        QTemporaryDir elsewhere;
        QFUserDirInfoManager m;
        m.setDataFolder(elsewhere.path());
        ClearWaiter clear;
        SizeWaiter size;
        m.queryRootDirSize(&size);
        QTRY_COMPARE(size.sizes.size(), 1);
        m.queryRootDirSize(nullptr);
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QVERIFY(m.queryRootDirSize(&size) > 0); // listed again, measured again
        QTRY_COMPARE(size.sizes.size(), 2);
        m.clearRootDir(&clear);
        QTRY_COMPARE(clear.results, QList<qint32>{1});
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QVERIFY(QFile::exists(root + "/1001/a.txt"));
        QCOMPARE(size.sizes.size(), 2);
    }

    void clearableRoots_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("clearable");
        QTest::newRow("the store") << "/h/zorv/Documents/FeedZorv" << "/h/zorv" << true;
        QTest::newRow("trailing separators") << "/h/zorv/Documents/FeedZorv/" << "/h/zorv/" << true;
        QTest::newRow("empty root") << "" << "/h/zorv" << false;
        QTest::newRow("no data folder") << "/h/zorv/Documents/FeedZorv" << "" << false;
        QTest::newRow("another name") << "/h/zorv/Documents" << "/h/zorv" << false;
        QTest::newRow("outside the data folder") << "/h/other/FeedZorv" << "/h/zorv" << false;
        QTest::newRow("a sibling sharing the prefix") << "/h/zorv2/FeedZorv" << "/h/zorv" << false;
        QTest::newRow("climbing out") << "/h/zorv/../FeedZorv" << "/h/zorv" << false;
        QTest::newRow("relative") << "zorv/FeedZorv" << "zorv" << false;
    }
    void clearableRoots()
    {
        QFETCH(QString, root);
        QFETCH(QString, data);
        QFETCH(bool, clearable);
        QCOMPARE(QFUserDirInfoManager::canClearRootDir(root, data), clearable);
    }

    // A measurement and a clearing at once: each waiter told once; in the end the store is gone.
    void measuringWhileClearing()
    {
        QFUserDirInfoManager m;
        SizeWaiter size;
        ClearWaiter clear;
        m.queryRootDirSize(&size);
        m.clearRootDir(&clear);
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(size.sizes, QList<quint64>{0}); // the one that may have counted the store is dropped
        QCOMPARE(clear.results, QList<qint32>{0});
        QVERIFY(!QFileInfo::exists(root));
        m.queryRootDirSize(&size);
        QTRY_COMPARE(size.sizes.size(), 2);
        QCOMPARE(size.sizes.last(), 0ull);
    }

    // A measurement that counted the store before it was cleared, answering after the clearing and
    // the measurement that followed it, is dropped: the size stays the cleared one.
    void measurementOlderThanTheClearing()
    {
        const quint64 full = FileManager::manager().getRootDirSize();
        QVERIFY(full >= 6000);
        QFUserDirInfoManager m;
        HeldMeasure held; // goes first: releases what m joins
        m.setMeasure(held.measure());
        SizeWaiter size;
        ClearWaiter clear;
        m.queryRootDirSize(&size);
        QTRY_VERIFY(held.hasMeasured());
        m.clearRootDir(&clear);
        QTRY_COMPARE(clear.results, QList<qint32>{0});
        QCOMPARE(m.queryRootDirSize(nullptr), 0ull);
        QTRY_COMPARE(m.runningThreadCount(), 1); // only the held measurement is left
        QCOMPARE(size.sizes, QList<quint64>{0});
        held.release();
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(held.calls(), 3);
        QCOMPARE(m.mRootSize(), 0ull);
        QCOMPARE(size.sizes, QList<quint64>{0});
        QCOMPARE(m.queryRootDirSize(nullptr), 0ull);
        QTRY_COMPARE(m.runningThreadCount(), 0);
    }

    // Of two measurements, one that answers after a newer one has answered is dropped.
    void olderMeasurementAnsweringLate()
    {
        QFUserDirInfoManager m;
        HeldMeasure held; // goes first: releases what m joins
        m.setMeasure(held.measure());
        SizeWaiter size;
        m.queryRootDirSize(&size);
        QTRY_VERIFY(held.hasMeasured());
        QVERIFY(QFile::remove(root + "/usericon/1001"));
        const quint64 smaller = FileManager::manager().getRootDirSize();
        m.queryRootDirSize(&size);
        QTRY_COMPARE(size.sizes, QList<quint64>{smaller});
        held.release();
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(m.mRootSize(), smaller);
        QCOMPARE(size.sizes, QList<quint64>{smaller});
    }

    // Waiters that have gone are never called, for the size or for the clearing.
    void goneWaitersAreNotCalled()
    {
        QFUserDirInfoManager m;
        auto size = std::make_unique<SizeWaiter>();
        auto clear = std::make_unique<ClearWaiter>();
        SizeWaiter stays;
        m.queryRootDirSize(size.get());
        m.queryRootDirSize(&stays);
        m.clearRootDir(clear.get());
        size.reset();
        clear.reset();
        QTRY_COMPARE(m.runningThreadCount(), 0);
        QCOMPARE(stays.sizes.size(), 1);
    }

    // Threads waiting for the main thread when it goes are released; their results are dropped.
    void releasedAtQuit_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("released") << false;
        QTest::newRow("manager destroyed") << true;
    }
    void releasedAtQuit()
    {
        QFETCH(bool, destroy);
        auto m = std::make_unique<QFUserDirInfoManager>();
        SizeWaiter size;
        ClearWaiter clear;
        m->queryRootDirSize(&size);
        m->clearRootDir(&clear);
        if (destroy) {
            m.reset(); // joins its threads without the main thread running their hand-over
        } else {
            m->releaseWaitingThreads();
            QTRY_COMPARE(m->runningThreadCount(), 0);
            m->queryRootDirSize(&size); // nothing starts any more
            QCOMPARE(m->runningThreadCount(), 0);
        }
        QCoreApplication::processEvents();
        QVERIFY(size.sizes.isEmpty());
        QVERIFY(clear.results.isEmpty());
    }

    void oneSharedManager()
    {
        QCOMPARE(QFUserDirInfoManager::instance(), QFUserDirInfoManager::instance());
        QCOMPARE(QFUserDirInfoManager::instance()->parent(), QCoreApplication::instance());
    }
};

QTEST_MAIN(TestUserDirInfo)
#include "tst_userdirinfo.moc"
