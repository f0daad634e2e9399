/*
 * Checks that the shipped sample data loads and is rich enough to be shown to a user. One test
 * walks the model's nodes directly and looks at access statuses and the first bytes of each kind
 * of file, and the other signs in as two users and goes through the request path. Both use the one
 * fixture, and neither changes the data in a way that the other depends on.
 */
#include "ModelFixture.h"

#include <QImage>
#include <QtTest>

// The sample data that zorv-service serves: it loads, holds topics of every access status and
// files of the main kinds, and answers the client's requests end to end.
class TestModelSamples : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray accounts = ModelFixture::sample("accounts.json");
        const QByteArray model = ModelFixture::sample("model.json");
        // Both files are checked first, so a missing sample is reported here and not as odd
        // failures later.
        QVERIFY(!accounts.isEmpty() && !model.isEmpty());
        fx = std::make_unique<ModelFixture>(accounts, model);
    }

    void everyStatusAndKindIsThere()
    {
        // The lock is held to the end because the loop and the checks read live state; no request
        // is sent meanwhile.
        QMutexLocker lock(&fx->model.mutex());
        QSet<int> statuses;
        QMap<QString, QByteArray> firstOfKind;
        int files = 0;
        for (const ModelNode &n : fx->model.state().nodes) {
            // A node with parent 0 is a topic, and only topics add their status to the set.
            if (n.parentId == 0)
                statuses.insert(n.dirStatus);
            if (!n.isDir) {
                ++files;
                QVERIFY2(!n.bytes.isEmpty(), qPrintable(n.name));
                if (!firstOfKind.contains(n.kind))
                    firstOfKind.insert(n.kind, n.bytes);
            }
        }
        // The sets must be equal, so an unknown status fails as well as a missing one.
        QCOMPARE(statuses, (QSet<int>{1, 2, 3, 4, 5, 100}));
        QVERIFY(files >= 30);
        QImage image;
        // value() gives empty bytes for a kind that never occurred, so an absent kind fails these
        // checks too.
        QVERIFY(image.loadFromData(firstOfKind.value("picture")));
        QVERIFY(firstOfKind.value("document").startsWith("%PDF-1.4"));
        QVERIFY(firstOfKind.value("document").trimmed().endsWith("%%EOF"));
        QVERIFY(firstOfKind.value("archive").startsWith("PK\x03\x04"));
        QVERIFY(firstOfKind.value("audio").startsWith("RIFF"));
        QVERIFY(!firstOfKind.value("text").isEmpty());
        QVERIFY(!fx->model.state().comments.isEmpty());
        QVERIFY(!fx->model.state().likes.isEmpty());
        QVERIFY(!fx->model.state().messages.isEmpty());
    }

    void signedInUserSeesHisSpace()
    {
        fx->signIn("alice@zorv.test", "alice-1001");
        const QVariantMap root = fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/"}});
        const QStringList topics = ModelFixture::names(root);
        QVERIFY(topics.contains(QStringLiteral("私人文档")));
        // The names from the root listing are turned back into paths: each topic must open for its
        // owner and hold something.
        for (const QString &t : topics) {
            const QVariantMap listing = fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/" + t}});
            QCOMPARE(ModelFixture::rtn(listing), 0);
            QCOMPARE(ModelFixture::data(listing).value("auth").toInt(), 1);
            QVERIFY2(!ModelFixture::names(listing).isEmpty(), qPrintable(t));
        }
        QVERIFY(ModelFixture::data(fx->get("/message/getCount?onlyjson=1")).value("count").toInt() > 0);
        const QVariantMap feed = ModelFixture::data(fx->get("/waterfall/newsFeed?onlyjson=1&needWidthHeight=1",
                                                            {{"userId", "1001"}, {"feedIdMax", ""}}));
        QVERIFY(!feed.value("nodes").toList().isEmpty());

        // Someone else does not see the private topic.
        fx->signIn("bob@zorv.test", "bob-1002");
        QVERIFY(!ModelFixture::names(fx->get("/file/getUserFileList?onlyjson=1", {{"userId", "1001"}, {"path", "/"}}))
                     .contains(QStringLiteral("私人文档")));
    }
};

QTEST_MAIN(TestModelSamples)
#include "tst_model_samples.moc"
