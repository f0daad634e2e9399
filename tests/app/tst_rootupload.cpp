/*
 * Checks that the root controller keeps one upload queue, is its delegate, and moves the reaction
 * to upload reports onto the main thread. A recording request object notes the thread of each
 * space query, which shows where and how often the controller reacted.
 */
#include "QMUserCenterManager.h"
#include "TestEnv.h"
#include "ViewController.h"

#include <QApplication>
#include <QtTest>
#include <thread>

namespace {
class ThreadRecordingRequests : public QMSessionRequests
{
public:
    QList<QThread *> threads;
    int getUserSpaceInfo(const QString &, QMUserCenterManager *) override
    {
        threads << QThread::currentThread();
        return 0;
    }
    int logout() override { return 0; }
};
} // namespace

class TestRootUpload : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void ownsOneQueueAndIsItsDelegate()
    {
        ViewController root;
        QFUploadManager *queue = root.getGlobalUploadManager();
        QVERIFY(queue);
        QCOMPARE(root.getGlobalUploadManager(), queue);
        QCOMPARE(queue->delegate(), static_cast<UploadManagerDelegate *>(&root));
    }

    void reactionsMoveToTheMainThread()
    {
        auto requests = std::make_shared<ThreadRecordingRequests>();
        QMUserCenterManager::setSessionRequests(requests);
        ViewController root;
        std::thread worker([&root]() {
            root.uploadEnd(QStringLiteral("/l"), QStringLiteral("/r"), QStringLiteral("t"));
            root.uploadFinished(0);
        });
        // join() comes before the check, so both reports are over while the main event loop has
        // not run; what they queued is still waiting.
        worker.join();
        QVERIFY(requests->threads.isEmpty()); // nothing happened on the reporting thread
        // Of the two reports only one leads to a space query; the loop run by QTRY_COMPARE
        // delivers it.
        QTRY_COMPARE(requests->threads.size(), 1);
        QCOMPARE(requests->threads.first(), QThread::currentThread());
        // On the main thread the reaction is immediate.
        root.uploadEnd(QStringLiteral("/l"), QStringLiteral("/r"), QStringLiteral("t"));
        QCOMPARE(requests->threads.size(), 2);
        QMUserCenterManager::setSessionRequests(nullptr);
    }
};

QTEST_MAIN(TestRootUpload)
#include "tst_rootupload.moc"
