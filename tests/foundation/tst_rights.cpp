/*
 * Checks which actions each role gets on a topic or folder, first as computed flags and then
 * against the service. QFChmod is compared with expectations written here, over a grid of statuses
 * and in a few literal rows, and the warnings it logs are compared too. ZorvUserAuthorityCheck is
 * checked with plain pairs of numbers. The last test signs in as each role, sends the requests
 * that the flags deny through FeedZorv, and expects an error and an unchanged model. Its fixture
 * and sessions are built on demand and kept between rows.
 */
#include "CatalogSpy.h"
#include "ModelFixture.h"
#include "QFChmod.h"
#include "ZorvUserAuthorityCheck.h"

#include <QtTest>

namespace {
// Log lines of the rights table written while a case runs.
QStringList *gLines = nullptr;
// Handler that was active before the capture. collect() passes on to it whatever it does not keep.
QtMessageHandler gPrevious = nullptr;
// A message handler is a plain function and cannot carry state, which is why the list and the
// previous handler are globals.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (gLines && context.category && QByteArray(context.category) == "zorv.foundation.rights") {
        gLines->append(message);
        return;
    }
    gPrevious(type, context, message);
}
// Captures for as long as the object lives. Captures must not overlap: a second one would store
// collect() itself as the previous handler, and a message of another category would then call
// collect() without end.
struct LogCapture {
    QStringList lines;
    LogCapture()
    {
        // The target is set before the handler goes in, and the destructor removes the handler
        // before clearing the target, so collect() has a list while it is installed.
        gLines = &lines;
        gPrevious = qInstallMessageHandler(collect);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(gPrevious);
        gLines = nullptr;
    }
};

// The flags in declaration order as a bit string, for readable failures.
QString flags(const QFChmod &c)
{
    // expectedFlags() and the literals in edgeCases_data() rely on this order, so a new flag needs
    // the same position in all three.
    const bool f[] = {c.ViewFileEnable(),         c.DeleteFileEnable(),        c.UploadFileEnable(),
                      c.DeleteDirEnable(),        c.NewDirEnable(),            c.EditeTopicInfoEnable(),
                      c.EmailInviteViewerEnable(), c.EmailInviteEditorEnable(), c.EmailShareEnable(),
                      c.TwitterShareEnable()};
    QString s;
    for (bool b : f)
        s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The capabilities by role, written from the roles' point of view: view, manage (delete and upload
// files, delete and create folders), edit, invite viewers, invite collaborators, share (both ways).
QString expectedFlags(int dir, int follow, bool topic, bool mine)
{
    // Ownership replaces the follow status before anything else is looked at, so an own topic with
    // follow 0, 11 or even the unknown 5 is treated as follow 1.
    if (mine)
        follow = 1;
    // Leaves out status 2 and unknown values such as 0 and 7. It decides sharing for each known
    // role, and viewing as well for follow 0 and 11.
    const bool open = dir == 1 || dir == 3 || dir == 4 || dir == 5 || dir == 100;
    bool view = false, manage = false, edit = false, invViewer = false, invEditor = false, share = false;
    switch (follow) {
    case 0:
    case 11:
        view = share = open;
        break;
    // An own topic with status 100 and follow 0 arrives here as follow 1: view, manage, edit and
    // share are on and both invitations are off, which gives 1111110011.
    case 1:
        view = manage = true;
        edit = topic;
        invViewer = invEditor = topic && dir != 100;
        share = open;
        break;
    case 21:
        view = true;
        share = open;
        break;
    // Unlike the owner's case, the viewer invitation does not depend on the status, so a
    // collaborator keeps it on a curated topic. Topic editing and collaborator invitations stay
    // off.
    case 22:
        view = manage = true;
        invViewer = topic;
        share = open;
        break;
    // An unknown follow status grants nothing, not even viewing a public topic.
    default:
        break;
    }
    QString s;
    for (bool b : {view, manage, manage, manage, manage, edit, invViewer, invEditor, share, share})
        s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// A null string means that no line is expected. The follow status is judged first: status 7 with
// follow 5 reports the follow status alone, and status 7 with follow 0 reports nothing.
QString expectedLog(int dir, int follow, bool mine)
{
    if (mine)
        follow = 1;
    // Status 2 counts as known although expectedFlags() does not treat it as open: private is a
    // valid status and logs nothing.
    const bool known = dir == 1 || dir == 2 || dir == 3 || dir == 4 || dir == 5 || dir == 100;
    switch (follow) {
    case 0:
        return QString();
    case 1:
    case 21:
    case 22:
        return known ? QString() : QStringLiteral("warning::the value of DirStatus is  invalid.DirStatus value = %1").arg(dir);
    case 11:
        // This text has a space before DirStatus that the one for 1, 21 and 22 lacks. The
        // comparison is exact, so the two cannot be merged.
        return known ? QString() : QStringLiteral("warning::the value of DirStatus is  invalid. DirStatus value = %1").arg(dir);
    default:
        return QStringLiteral("warning::the value of FollowStatus is invalid. FollowStatus value = %1").arg(follow);
    }
}

// The accounts begin with o, f, v, c and s in this order, and the password numbers follow it;
// deniedRequestsAreRefused() derives the password from that.
const QByteArray kAccounts = R"({
  "accounts": [
    {"userid": "1001", "account": "owner@x.test", "password": "pw-1", "nickname": "Owner", "username": "owner",
     "maxStorage": 100000000, "usedStorage": 0},
    {"userid": "1002", "account": "follower@x.test", "password": "pw-2", "nickname": "F", "username": "f",
     "maxStorage": 100000000, "usedStorage": 0},
    {"userid": "1003", "account": "viewer@x.test", "password": "pw-3", "nickname": "V", "username": "v",
     "maxStorage": 100000000, "usedStorage": 0},
    {"userid": "1004", "account": "collab@x.test", "password": "pw-4", "nickname": "C", "username": "c",
     "maxStorage": 100000000, "usedStorage": 0},
    {"userid": "1005", "account": "stranger@x.test", "password": "pw-5", "nickname": "S", "username": "s",
     "maxStorage": 100000000, "usedStorage": 0}
  ]
})";

// Node ids in order: Pub 5001, a.txt 5002, sub 5003, Priv 5004, p.txt 5005, Curated 5006, c.txt 5007.
const QByteArray kModel = R"({
  "topics": [
    {"owner": "1001", "name": "Pub", "status": 1,
     "items": [{"name": "a.txt", "content": {"text": "a"}}, {"name": "sub", "items": []}]},
    {"owner": "1001", "name": "Priv", "status": 2, "items": [{"name": "p.txt", "content": {"text": "p"}}]},
    {"owner": "1001", "name": "Curated", "status": 100, "items": [{"name": "c.txt", "content": {"text": "c"}}]}
  ],
  "members": [{"user": "1002", "owner": "1001", "topic": "/Pub", "status": 11},
              {"user": "1003", "owner": "1001", "topic": "/Pub", "status": 21},
              {"user": "1004", "owner": "1001", "topic": "/Pub", "status": 22},
              {"user": "1003", "owner": "1001", "topic": "/Priv", "status": 21},
              {"user": "1004", "owner": "1001", "topic": "/Priv", "status": 22},
              {"user": "1002", "owner": "1001", "topic": "/Curated", "status": 11}]
})";
} // namespace

class tst_Rights : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void table_data();
    void table();
    void edgeCases_data();
    void edgeCases();
    void refillClearsEarlierFlags();
    void accessAnswer_data();
    void accessAnswer();
    void editAuthority();
    void deniedRequestsAreRefused_data();
    void deniedRequestsAreRefused();

private:
    // Created by the first row of deniedRequestsAreRefused(), so the table tests run without it.
    std::unique_ptr<ModelFixture> fx;
    // Keyed by account, so a role that appears in several rows signs in once.
    QHash<QString, ModelFixture::Session> sessions;
};

void tst_Rights::initTestCase()
{
    // Messages of a disabled category do not reach the message handler, so the expected warnings
    // depend on this rule.
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.foundation.rights.warning=true"));
}

void tst_Rights::table_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("follow");
    QTest::addColumn<bool>("topic");
    QTest::addColumn<bool>("mine");
    // 8 statuses, 6 follow values, topic or folder, own or not: 192 rows. 0 and 7 are unknown
    // statuses; 5 is a valid status but an unknown follow value.
    for (int dir : {1, 2, 3, 4, 5, 100, 0, 7})
        for (int follow : {0, 1, 11, 21, 22, 5})
            for (bool topic : {true, false})
                for (bool mine : {false, true})
                    QTest::addRow("dir %d follow %d %s %s", dir, follow, topic ? "topic" : "folder",
                                  mine ? "own" : "other's")
                        << dir << follow << topic << mine;
}

void tst_Rights::table()
{
    QFETCH(int, dir);
    QFETCH(int, follow);
    QFETCH(bool, topic);
    QFETCH(bool, mine);
    // Has to exist before the QFChmod below, whose constructor already logs.
    LogCapture log;
    const QFChmod chmod(dir, follow, topic, mine);
    QCOMPARE(flags(chmod), expectedFlags(dir, follow, topic, mine));
    const QString line = expectedLog(dir, follow, mine);
    // Comparing whole lists also catches a warning that is logged twice or where none belongs.
    QCOMPARE(log.lines, line.isNull() ? QStringList() : QStringList{line});
}

// The results are literals, so a mistake in expectedFlags() or expectedLog() cannot hide the same
// mistake in QFChmod.
void tst_Rights::edgeCases_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("follow");
    QTest::addColumn<bool>("topic");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("log");
    //                                                        view,manage x4,edit,invV,invE,share x2
    QTest::newRow("private, no follow") << 2 << 0 << true << false << "0000000000" << QString();
    QTest::newRow("own private topic") << 2 << 11 << true << true << "1111111100" << QString();
    QTest::newRow("own curated topic") << 100 << 0 << true << true << "1111110011" << QString();
    QTest::newRow("collaborator in a folder") << 1 << 22 << false << false << "1111100011" << QString();
    QTest::newRow("viewer, unknown status") << 7 << 21 << true << false << "1000000000"
                                           << "warning::the value of DirStatus is  invalid.DirStatus value = 7";
    QTest::newRow("follower, unknown status") << 7 << 11 << true << false << "0000000000"
                                             << "warning::the value of DirStatus is  invalid. DirStatus value = 7";
    QTest::newRow("unknown follow status") << 1 << 5 << true << false << "0000000000"
                                          << "warning::the value of FollowStatus is invalid. FollowStatus value = 5";
    QTest::newRow("no follow, unknown status") << 7 << 0 << true << false << "0000000000" << QString();
}

void tst_Rights::edgeCases()
{
    QFETCH(int, dir);
    QFETCH(int, follow);
    QFETCH(bool, topic);
    QFETCH(bool, mine);
    QFETCH(QString, flags);
    QFETCH(QString, log);
    LogCapture capture;
    // The fetched column is a local named flags that hides the helper function, hence the scope
    // operator.
    QCOMPARE(::flags(QFChmod(dir, follow, topic, mine)), flags);
    QCOMPARE(capture.lines, log.isNull() ? QStringList() : QStringList{log});
}

void tst_Rights::refillClearsEarlierFlags()
{
    // An own public topic turns all ten flags on, and the refill describes someone else's private
    // topic, where none is due. A flag that analysisChom() merely left alone would still read 1.
    QFChmod chmod(1, 1, true, true);
    chmod.analysisChom(2, 0, true, false);
    QCOMPARE(flags(chmod), QStringLiteral("0000000000"));
}

// The answer is not a plain yes or no: status 3 gives a follower 2, and status 4 gives a user
// without a follow 3. An unknown status gives 0 even for follow 1, while QFChmod still lets that
// role view, so the two checks are not interchangeable.
void tst_Rights::accessAnswer_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("follow");
    QTest::addColumn<int>("answer");
    QTest::newRow("apply, follower") << 3 << 11 << 2;
    QTest::newRow("question, none") << 4 << 0 << 3;
    QTest::newRow("private, follower") << 2 << 11 << 0;
    QTest::newRow("curated, none") << 100 << 0 << 1;
    QTest::newRow("public, none") << 1 << 0 << 1;
    QTest::newRow("private, viewer") << 2 << 21 << 1;
    QTest::newRow("apply 5, collaborator") << 5 << 22 << 1;
    QTest::newRow("question, owner") << 4 << 1 << 1;
    QTest::newRow("unknown, owner") << 7 << 1 << 0;
}

void tst_Rights::accessAnswer()
{
    QFETCH(int, dir);
    QFETCH(int, follow);
    QFETCH(int, answer);
    QCOMPARE(ZorvUserAuthorityCheck::userAuthorityWithDirStatus(dir, follow), answer);
}

void tst_Rights::editAuthority()
{
    for (int follow : {0, 1, 11, 21, 22, 5}) {
        // Follow 22 may edit here, although EditeTopicInfoEnable() is off for it in the flags
        // table, so neither check can replace the other.
        const bool may = follow == 1 || follow == 22;
        QCOMPARE(ZorvUserAuthorityCheck::userTopicEditAuthorityWithFollowStatus(follow), may);
        QCOMPARE(ZorvUserAuthorityCheck::userFileEditAuthorityWithFollowStatus(follow), may);
    }
}

// Every request a role is denied by the table, sent anyway, is refused by the service and changes nothing.
void tst_Rights::deniedRequestsAreRefused_data()
{
    // dir and follow repeat what kModel sets up. The test compares follow with the model but not
    // dir, so a status changed in kModel has to be changed here too.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<qint64>("topicId");
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("follow");
    QTest::newRow("follower, public") << "follower@x.test" << "Pub" << qint64(5001) << 1 << 11;
    QTest::newRow("viewer, public") << "viewer@x.test" << "Pub" << qint64(5001) << 1 << 21;
    QTest::newRow("collaborator, public") << "collab@x.test" << "Pub" << qint64(5001) << 1 << 22;
    QTest::newRow("stranger, public") << "stranger@x.test" << "Pub" << qint64(5001) << 1 << 0;
    QTest::newRow("viewer, private") << "viewer@x.test" << "Priv" << qint64(5004) << 2 << 21;
    QTest::newRow("collaborator, private") << "collab@x.test" << "Priv" << qint64(5004) << 2 << 22;
    QTest::newRow("stranger, private") << "stranger@x.test" << "Priv" << qint64(5004) << 2 << 0;
    QTest::newRow("follower, curated") << "follower@x.test" << "Curated" << qint64(5006) << 100 << 11;
}

void tst_Rights::deniedRequestsAreRefused()
{
    QFETCH(QString, account);
    QFETCH(QString, topic);
    QFETCH(qint64, topicId);
    QFETCH(int, dir);
    QFETCH(int, follow);
    if (!fx)
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
    // The fixture outlives the row, so the model is reset to keep one row's requests from
    // affecting the next.
    fx->model.reset();
    // The viewer's account starts with v, at index 2 of the letters, which gives password number
    // 3.
    const QString password = QStringLiteral("pw-%1").arg(QStringLiteral("ofvcs").indexOf(account.at(0)) + 1);
    if (!sessions.contains(account))
        sessions.insert(account, fx->signIn(account, password));
    ModelFixture::use(sessions.value(account));
    {
        // Held for this block alone, because snapshot() locks the same mutex later.
        QMutexLocker lock(&fx->model.mutex());
        // Confirms that the account really has the role of this row; otherwise a refusal would say
        // nothing about the flags derived from follow.
        QCOMPARE(fx->model.followStatus(sessions.value(account).userId, *fx->model.node(topicId)), follow);
    }
    // Nodes are listed with id, name, status and description, so a deletion, creation or rename
    // shows up. Invites, shares and uploads are compared by count.
    auto snapshot = [&] {
        QMutexLocker lock(&fx->model.mutex());
        const ModelState &s = fx->model.state();
        QStringList names;
        for (const ModelNode &n : s.nodes)
            names << QStringLiteral("%1:%2:%3:%4").arg(n.id).arg(n.name).arg(n.dirStatus).arg(n.desc);
        return QStringList{names.join(u','), QString::number(s.invites.size()), QString::number(s.shares.size()),
                           QString::number(s.uploads.size())};
    };
    const QStringList before = snapshot();
    // The target is a topic that none of the accounts in the rows owns, hence true and false.
    const QFChmod chmod(dir, follow, true, false);
    const QString owner = QStringLiteral("1001");
    const QString node = QString::number(topicId);
    const QString path = QLatin1Char('/') + topic + QLatin1Char('/');
    const QString file = topic == QLatin1String("Pub") ? QStringLiteral("a.txt")
                         : topic == QLatin1String("Priv") ? QStringLiteral("p.txt") : QStringLiteral("c.txt");
    FeedZorv *fz = FeedZorv::instance();
    int sent = 0;
    // QVERIFY2 returns from the lambda only, so the remaining denied requests are still sent after
    // a failure. A timeout is checked separately because a call without an answer must not pass
    // for a refusal.
    auto refused = [&](const char *what, const std::function<qint32(FeedZorv *, CatalogSpy *)> &issue) {
        ++sent;
        const CatalogCall c = callOnce(fz, issue);
        QVERIFY2(c.name != QLatin1String("timeout"), what);
        QVERIFY2(c.code != 0, qPrintable(QStringLiteral("%1 was accepted").arg(QLatin1String(what))));
    };
    if (!chmod.DeleteFileEnable())
        refused("delete", [&](FeedZorv *f, CatalogSpy *s) { return f->deleteFile(path, file, false, owner, node, nullptr, s); });
    // Pub is the one topic with a folder named sub. Elsewhere the request could fail because the
    // folder is missing, which would prove nothing about rights.
    if (!chmod.DeleteDirEnable() && topic == QLatin1String("Pub"))
        refused("folder delete", [&](FeedZorv *f, CatalogSpy *s) { return f->deleteFile(path, "sub", true, owner, node, nullptr, s); });
    if (!chmod.UploadFileEnable())
        refused("upload registration", [&](FeedZorv *f, CatalogSpy *s) { return f->addFile(owner, node, path + "new.txt", 10, nullptr, s); });
    if (!chmod.NewDirEnable())
        refused("folder creation", [&](FeedZorv *f, CatalogSpy *s) { return f->mkDir(owner, node, path + "newdir", nullptr, s); });
    if (!chmod.EditeTopicInfoEnable())
        refused("topic edit", [&](FeedZorv *f, CatalogSpy *s) {
            return f->editFolder(node, topic, topic + "2", QString(), "desc", -1, QString(), QString(), nullptr, s);
        });
    if (!chmod.EmailInviteViewerEnable())
        refused("viewer invitation", [&](FeedZorv *f, CatalogSpy *s) {
            // The offered role is passed as its follow value: 21 here, 22 for the collaborator
            // below.
            return f->inviteByEmail(QStringList{"x@y.test"}, 21, owner, node, topic, nullptr, s);
        });
    if (!chmod.EmailInviteEditorEnable())
        refused("collaborator invitation", [&](FeedZorv *f, CatalogSpy *s) {
            return f->inviteByEmail(QStringList{"x@y.test"}, 22, owner, node, topic, nullptr, s);
        });
    if (!chmod.EmailShareEnable())
        refused("share", [&](FeedZorv *f, CatalogSpy *s) {
            return f->shareByEmail(QStringList{"x@y.test"}, topic, owner, node, 1, "look", nullptr, s);
        });
    // A row in which nothing is denied would otherwise pass without a request. The collaborator on
    // Pub sends two: topic edit and collaborator invitation.
    QVERIFY(sent > 0);
    // Catches a request that reports an error but changes the model all the same.
    QCOMPARE(snapshot(), before);
}

QTEST_MAIN(tst_Rights)
#include "tst_rights.moc"
