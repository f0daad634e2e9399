/*
 * Runs the client's sign-in against an in-process server and checks the requests, the listener's
 * answer and the session left in the client. A full sign-in is a chain of three requests: the
 * account sign-in, the quota, which also supplies the login cookie, and the storage session. Tests
 * break the chain at one step by replacing a route or setting a fault, then check how far it got
 * and what was cleared. FeedZorv is one shared instance, so init() resets it, the server's records
 * and the time scale before every test. Answers arrive through the event loop, so signIn() waits
 * for them.
 */
#include "AccountModel.h"
#include "FeedZorv.h"
#include "Pellivo.h"
#include "ServiceFixture.h"
#include "ServiceProcess.h"
#include "User.h"
#include "Util.h"
#include "ZorvTimeScale.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QtTest>

namespace {

// One answer as the listener received it. The shared pointer keeps the user record alive after the
// client has dropped its own.
struct LoginCall {
    std::shared_ptr<User> user;
    qint32 code;
    void *userData;
};

// Keeps every sign-in answer in a list instead of just the latest, so a second answer to one login
// shows up as a wrong count. The checkIP answers are counted apart and do not disturb that count.
class LoginSpy : public UserListener
{
public:
    QList<LoginCall> calls;
    void loginRet(const std::shared_ptr<User> &user, qint32 retCode, void *userData) override
    {
        calls.append({user, retCode, userData});
    }
    void checkIPRet(qint32, void *) override { ++ipAnswers; }
    int ipAnswers = 0;
};

// Records the user ids reported with session errors; the list staying empty proves that no such
// report was made.
class SessionSpy : public SessionListener
{
public:
    QStringList users;
    void onSessionIdError(const QString &userId) override { users << userId; }
};

// Gives the digest as lower-case hex text. It uses Qt directly, so the expected value does not
// depend on the client's own Util::md5.
QString hexMd5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// This account must exist in accounts.json with user id 1001, which the tests below expect by
// value.
const char *const kAccount = "alice@zorv.test";
const char *const kPassword = "alice-1001";

// Cookies that make up the account session. The extra "sessionid" cookie of the /xml requests is
// not among them and is checked separately.
const QStringList kSessionCookies{"vantorid", "userid", "clientsessionid", "jumpkey"};

// Wraps a command in the envelope of the storage service, so the rows need to spell out only the
// part that varies.
QByteArray xmlAnswer(const QByteArray &command)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\">" + command + "</Pellivo>";
}

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;
    // Replaced before every test and installed on the same server, so sessions opened by one test
    // are unknown to the next.
    std::unique_ptr<AccountModel> model;
    // Points to the shared instance and is not owned here; whatever a test leaves in it stays
    // until resetClient().
    FeedZorv *fz = nullptr;
    // Only its address matters: it is passed as user data and must come back unchanged in the
    // answer.
    char context = 0;

    // Brings the shared client to the signed-out state. The values are set to null and not to
    // empty strings, because expectSignedOut() tests for null.
    void resetClient()
    {
        fz->setUserId(QString(), QString());
        fz->setCookie(QString());
        fz->setJumpKey(QString());
        fz->mUser.reset();
        fz->mPellivo.reset();
        // A check that fails ends its test early, which could leave the client pointing to a
        // listener on a stack frame that is gone.
        fz->setSessionListener(nullptr);
    }

    // Signs in and waits for the one answer.
    LoginCall signIn(LoginSpy &spy, const QString &account = kAccount, const QString &password = kPassword)
    {
        // The Qt Test macros leave the enclosing function with a plain return, which does not
        // compile in one that returns a value. The lambda takes that return, so after a failed
        // check signIn() still runs on.
        [&] { QCOMPARE(fz->login(account, password, &context, &spy), 0); }();
        [&] { QTRY_COMPARE(spy.calls.size(), 1); }();
        // Lets events that are already queued run, so an unwanted second answer can reach the spy
        // before the test looks at it.
        QCoreApplication::processEvents();
        // If no answer came, the caller gets a record with INT_MIN, a code no test expects,
        // instead of reading past the end of an empty list.
        return spy.calls.value(0, LoginCall{nullptr, INT_MIN, nullptr});
    }

    int countTo(const QString &path) const { return fx->server.requestsTo(path).size(); }

    // Checks for null values, as empty strings would not count as signed out. mPellivo is left out
    // on purpose of the rule that a sign-out keeps it; tests that need it gone check it
    // themselves. A failed check leaves only this helper, and the calling test goes on.
    void expectSignedOut()
    {
        QVERIFY(fz->getUserId().isNull());
        QVERIFY(fz->getSessionId().isNull());
        QVERIFY(fz->getCookie().isNull());
        QVERIFY(fz->getJumpKey().isNull());
        QVERIFY(!fz->mUser);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        fz = FeedZorv::instance();
    }

    void init()
    {
        // Fresh accounts and no sessions for every case.
        model = std::make_unique<AccountModel>();
        QString error;
        QVERIFY2(model->loadFixture(QStringLiteral(ZORV_SERVICE_FIXTURES) + "/accounts.json", &error), qPrintable(error));
        model->install(fx->server);
        // The first version is the newest on offer, the second the lowest still accepted. With
        // these two a sign-in ends with code 0; the upgrade tests raise one or both to get 1001 or
        // 1002.
        model->setClientVersions("1.7.1.6", "1.7.0.0", "http://127.0.0.1/dl/zorv");
        fx->server.clearFaults();
        // Many tests compare exact request counts, so requests from the test before must not be
        // included.
        fx->server.clearRequests();
        // Tests that shorten the time-outs do not restore the factor themselves; they rely on this
        // line.
        ZorvTimeScale::setFactor(1);
        resetClient();
    }

    void cleanupTestCase()
    {
        resetClient();
        ZorvTimeScale::setFactor(1);
    }

    // A null argument is refused at once with -1, without a request and without a call to the
    // listener. An empty password is different: it is sent, and the service refuses it, as
    // refusals_data() shows.
    void nullAccountOrPasswordIsRejected()
    {
        LoginSpy spy;
        QCOMPARE(fz->login(QString(), "x", nullptr, &spy), -1);
        QCOMPARE(fz->login("a", QString(), nullptr, &spy), -1);
        QCoreApplication::processEvents();
        QCOMPARE(fx->server.requestCount(), 0);
        QVERIFY(spy.calls.isEmpty());
    }

    // Follows a sign-in from the listener's answer through the client's state to the three
    // recorded requests. The expected session values come from the model, because the service
    // makes them up anew for each session.
    void successfulChain()
    {
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, 0);
        QCOMPARE(call.userData, static_cast<void *>(&context));
        QVERIFY(call.user);
        QCOMPARE(call.user->mUserId, QStringLiteral("1001"));
        QCOMPARE(call.user->mNickName, QStringLiteral("爱丽丝"));
        QCOMPARE(call.user->mUserName, QStringLiteral("alice"));
        // The total is 10 × 1024³, which does not fit into 32 bits; a narrower field or conversion
        // on the way would show up here.
        QCOMPARE(call.user->mAllSize, quint64(10737418240ULL));
        QCOMPARE(call.user->mUsedSize, quint64(1288490188ULL));
        QCOMPARE(call.user->mCurLoginStatus, 0);
        // The listener receives the very record the client keeps, not a copy: the comparison is
        // between pointers.
        QCOMPARE(call.user, fz->mUser);

        const QList<AccountModel::Session> sessions = model->sessions();
        QCOMPARE(sessions.size(), 1);
        const AccountModel::Session s = sessions.first();
        QCOMPARE(fz->getUserId(), QStringLiteral("1001"));
        QCOMPARE(fz->getSessionId(), s.sessionId);
        QCOMPARE(fz->getJumpKey(), s.jumpKey);
        QCOMPARE(fz->getCookie(), s.loginCookie);
        QVERIFY(fz->mPellivo);
        QCOMPARE(fz->mPellivo->mSessionID, s.storageSession);

        const QList<RecordedRequest> reqs = fx->server.requests();
        QCOMPARE(reqs.size(), 3);

        // 1: the account sign-in, the password only as the double digest.
        const RecordedRequest &r1 = reqs.at(0);
        QCOMPARE(r1.method, QStringLiteral("GET"));
        QCOMPARE(r1.path, QStringLiteral("/userInfo/sec2login"));
        QCOMPARE(r1.query.value("onlyjson"), QStringLiteral("1"));
        QCOMPARE(r1.query.value("type"), QStringLiteral("ipad"));
        QCOMPARE(r1.query.value("u"), QString::fromUtf8(kAccount));
        // The inner digest is turned into hex text and that text is hashed again. Hashing the 16
        // raw bytes would give another value.
        const QString digest = hexMd5(hexMd5(kPassword).toLatin1());
        QCOMPARE(r1.query.value("p"), digest);
        // Four parameters are expected, so an additional one fails the test even if the service
        // would ignore it.
        QCOMPARE(r1.query.size(), 4);
        QVERIFY(!r1.rawQuery.contains(kPassword));
        for (const QString &c : kSessionCookies)
            QVERIFY2(!r1.cookies.contains(c), qPrintable(c));

        // 2: the quota, with the values of the sign-in in the cookies.
        const RecordedRequest &r2 = reqs.at(1);
        QCOMPARE(r2.method, QStringLiteral("GET"));
        QCOMPARE(r2.path, QStringLiteral("/userInfo/getUserStorage"));
        QCOMPARE(r2.query.value("userid"), QStringLiteral("1001"));
        QCOMPARE(r2.cookies.value("userid"), QStringLiteral("1001"));
        QCOMPARE(r2.cookies.value("clientsessionid"), s.sessionId);
        QCOMPARE(r2.cookies.value("jumpkey"), s.jumpKey);
        // The login cookie arrives only with the answer to this request, so it cannot be sent yet.
        // The third request below is the first to carry it.
        QVERIFY(!r2.cookies.contains("vantorid"));

        // 3: the storage session, byte-exact, with the extra cookie "sessionid".
        const RecordedRequest &r3 = reqs.at(2);
        QCOMPARE(r3.method, QStringLiteral("POST"));
        QCOMPARE(r3.path, QStringLiteral("/xml"));
        QCOMPARE(r3.rawQuery, QStringLiteral("encrypt=0"));
        // The body is compared as bytes, which fixes attribute order and the closing line break.
        // The peer id comes from the client's own helper, as it is not a constant of the test.
        // login_key is the session id from the first step.
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\" device=\"iOS\">"
                                "<Command type=\"login_req\"><Request userid=\"1001\" peerid=\""
                                + Util::getPeerId().toUtf8() + "\" computer_name=\"iOS\" login_key=\""
                                + s.sessionId.toUtf8() + "\"/></Command></Pellivo>\r\n";
        QCOMPARE(r3.body, body);
        // The session id travels three times in this request: as login_key in the body and as the
        // cookies "sessionid" and "clientsessionid".
        QCOMPARE(r3.cookies.value("sessionid"), s.sessionId);
        QCOMPARE(r3.cookies.value("vantorid"), s.loginCookie);
        QCOMPARE(r3.cookies.value("clientsessionid"), s.sessionId);

        // Later requests carry the whole session, and the stand-in knows who acts.
        QCOMPARE(fz->checkIP(nullptr, &spy), 0);
        QTRY_COMPARE(spy.ipAnswers, 1);
        const RecordedRequest later = fx->server.lastRequest();
        QCOMPARE(later.cookies.value("vantorid"), s.loginCookie);
        QCOMPARE(model->actingUserId(later), QStringLiteral("1001"));
        // By now the event loop has run for another request, so a late second sign-in answer would
        // have been counted.
        QCOMPARE(spy.calls.size(), 1);
    }

    // The codes come from the model's constants. The empty password is not null, so it passes the
    // client's own check and is judged by the service.
    void refusals_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong password") << QString(kAccount) << "alice-1002" << AccountModel::kWrongPassword;
        QTest::newRow("empty password") << QString(kAccount) << "" << AccountModel::kWrongPassword;
        QTest::newRow("no such account") << "nobody@zorv.test" << "x" << AccountModel::kNoSuchAccount;
        QTest::newRow("locked account") << "carol@zorv.test" << "carol-1003" << AccountModel::kLocked;
    }

    // A refusal ends the chain after the first request. The listener still gets a user record
    // carrying the refusal code, but the client does not keep it: expectSignedOut() requires mUser
    // to be empty.
    void refusals()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, code);
        LoginSpy spy;
        const LoginCall call = signIn(spy, account, password);
        QCOMPARE(call.code, code);
        // This attempt's record, with the refusal as its status.
        QVERIFY(call.user);
        QCOMPARE(call.user->mCurLoginStatus, code);
        QCOMPARE(fx->server.requestCount(), 1);
        QCOMPARE(countTo("/userInfo/getUserStorage"), 0);
        expectSignedOut();
    }

    // Three kinds of failure follow a good sign-in: a refusal by the model, an unlisted service
    // code and a time-out. None may change the stored session, and the answer must not hand out
    // the record of the earlier user.
    void failedSignInKeepsTheEarlierSessionAndNeverHandsItsRecord()
    {
        LoginSpy first;
        QCOMPARE(signIn(first).code, 0);
        // Holding this reference keeps the earlier record alive, so a new record cannot get the
        // same address and the pointer comparisons stay meaningful.
        const std::shared_ptr<User> earlier = fz->mUser;
        const FeedZorvSession before = fz->session();

        // The order counts. The wrong password needs the model's own handler, and the route set
        // for code 7 replaces that handler for the rest of the test.
        for (int code : {AccountModel::kWrongPassword, 7, -100}) {
            fx->server.clearRequests();
            if (code == 7)
                fx->server.route("/userInfo/sec2login", [](const RecordedRequest &) {
                    return StandInReply::json({{"rtn", 7}});
                });
            if (code == -100) {
                ZorvTimeScale::setFactor(0.005);
                // The route for code 7 is still installed, but the request gets no answer at all,
                // so the client reports -100 after its shortened time-out.
                fx->server.setFault("/userInfo/sec2login", {StandInFault::NoAnswer}, 1);
            }
            LoginSpy spy;
            const LoginCall call = signIn(spy, kAccount, "wrong");
            QCOMPARE(call.code, code);
            QVERIFY(call.user != earlier);
            // Only the refusal comes with a record, made for this attempt. For 7 and -100 the
            // pointer is null, which also satisfies the check above.
            QCOMPARE(bool(call.user), code == AccountModel::kWrongPassword);
            QCOMPARE(fz->mUser, earlier);
            const FeedZorvSession after = fz->session();
            QCOMPARE(after.userId, before.userId);
            QCOMPARE(after.sessionId, before.sessionId);
            QCOMPARE(after.cookie, before.cookie);
            QCOMPARE(after.jumpKey, before.jumpKey);
        }
    }

    // An optional update is reported as code 1001, yet it counts as a successful sign-in: all
    // three steps run and the session is kept. Callers must not treat every code other than 0 as a
    // failure.
    void newerVersionGoesThroughAllSteps()
    {
        model->setClientVersions("1.7.2.0", "1.7.0.0", "http://127.0.0.1/dl/zorv");
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, 1001);
        QVERIFY(call.user);
        QCOMPARE(call.user->mCurLoginStatus, 1001);
        QCOMPARE(call.user->mNewVersionCode, QStringLiteral("1.7.2.0"));
        QCOMPARE(call.user->mNewVersionDownloadURL, QStringLiteral("http://127.0.0.1/dl/zorv"));
        QCOMPARE(call.user->mAllSize, quint64(10737418240ULL));
        QCOMPARE(countTo("/userInfo/getUserStorage"), 1);
        QCOMPARE(countTo("/xml"), 1);
        QCOMPARE(fz->getUserId(), QStringLiteral("1001"));
        QVERIFY(!fz->getCookie().isEmpty());
        QVERIFY(fz->mPellivo && !fz->mPellivo->mSessionID.isEmpty());
    }

    // When the lowest accepted version is above the client's, the chain stops after the first
    // request with 1002. The record still carries the new version and its address, and neither
    // side holds a session.
    void requiredUpgradeStops()
    {
        model->setClientVersions("1.8.0.0", "1.8.0.0", "http://127.0.0.1/dl/zorv");
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, 1002);
        QVERIFY(call.user);
        QCOMPARE(call.user->mNewVersionCode, QStringLiteral("1.8.0.0"));
        QCOMPARE(call.user->mNewVersionDownloadURL, QStringLiteral("http://127.0.0.1/dl/zorv"));
        QCOMPARE(fx->server.requestCount(), 1);
        expectSignedOut();
        QVERIFY(model->sessions().isEmpty());
    }

    void accountAnswerWithoutData_data()
    {
        QTest::addColumn<int>("rtn");
        QTest::newRow("0") << 0;
        QTest::newRow("1001") << 1001;
    }

    // Codes 0 and 1001 normally let the chain go on, but without user data there is nothing to go
    // on with. The client turns both into -1, hands over no record and sends no second request.
    void accountAnswerWithoutData()
    {
        QFETCH(int, rtn);
        fx->server.route("/userInfo/sec2login", [rtn](const RecordedRequest &) {
            return StandInReply::json({{"rtn", rtn}});
        });
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, -1);
        QVERIFY(!call.user);
        QCOMPARE(fx->server.requestCount(), 1);
        expectSignedOut();
    }

    // The model itself answers with status 0; the first row shows that 200 counts as success too
    // and is reported as 0. Status 5 is passed on although a session id is present. A wrong
    // command type gives -1 even with status 0, as does text that cannot be parsed.
    void storageSessionAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("status 200 succeeds")
            << xmlAnswer("<Command type=\"login_resp\" status=\"200\"><Response sessionid=\"ST-200\"/></Command>") << 0;
        QTest::newRow("status 5 fails")
            << xmlAnswer("<Command type=\"login_resp\" status=\"5\"><Response sessionid=\"ST-5\"/></Command>") << 5;
        QTest::newRow("another type")
            << xmlAnswer("<Command type=\"logout_resp\" status=\"0\"><Response sessionid=\"X\"/></Command>") << -1;
        QTest::newRow("malformed XML") << QByteArray("<Pellivo><Command type=\"login_resp\"") << -1;
        QTest::newRow("JSON instead of XML") << QByteArray("{\"rtn\":0}") << -1;
    }

    void storageSessionAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        fx->server.route("/xml", [answer](const RecordedRequest &) {
            return StandInReply::raw(answer, "text/xml");
        });
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, code);
        // All three requests are sent in every row, so the difference lies only in how the last
        // answer is read.
        QCOMPARE(fx->server.requestCount(), 3);
        if (code == 0) {
            QVERIFY(call.user);
            QCOMPARE(fz->mPellivo->mSessionID, QStringLiteral("ST-200"));
            QCOMPARE(fz->getUserId(), QStringLiteral("1001"));
        } else {
            // A failure in the last step undoes the earlier ones: ids and cookies already stored
            // are cleared. Unlike a failed quota step, it hands over no user record.
            QVERIFY(!call.user);
            QVERIFY(!fz->mPellivo);
            expectSignedOut();
        }
    }

    // A row uses either a prepared answer or a fault. An empty answer means that the model's
    // handler stays in place and the fault spoils the exchange.
    void quotaFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("service code") << int(StandInFault::None) << QByteArray("{\"rtn\":3}") << 3;
        QTest::newRow("not JSON") << int(StandInFault::BrokenBody) << QByteArray() << -1;
        QTest::newRow("time-out") << int(StandInFault::NoAnswer) << QByteArray() << -100;
    }

    void quotaFailures()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        // Matters for the time-out row, which would otherwise wait the full time; the other rows
        // get their answer at once.
        ZorvTimeScale::setFactor(0.005);
        if (!answer.isEmpty())
            fx->server.route("/userInfo/getUserStorage", [answer](const RecordedRequest &) {
                return StandInReply::raw(answer, "application/json");
            });
        if (fault != StandInFault::None)
            fx->server.setFault("/userInfo/getUserStorage", {StandInFault::Kind(fault)}, 1);
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, code);
        // The sign-in's record goes with the failure.
        QVERIFY(call.user);
        QCOMPARE(call.user->mUserId, QStringLiteral("1001"));
        QCOMPARE(countTo("/xml"), 0);
        // The first step had succeeded and stored its values, so this shows that a quota failure
        // takes them back.
        expectSignedOut();
        QVERIFY(!fz->mPellivo);
    }

    // The codes are not uniform: a time-out is reported as -100 in the first two steps but as -1
    // in the storage step. The last column is the number of requests sent up to and including the
    // one without an answer.
    void timeOutOfEachStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("requests");
        QTest::newRow("account sign-in") << "/userInfo/sec2login" << -100 << 1;
        QTest::newRow("quota") << "/userInfo/getUserStorage" << -100 << 2;
        QTest::newRow("storage session") << "/xml" << -1 << 3;
    }

    void timeOutOfEachStep()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(int, requests);
        ZorvTimeScale::setFactor(0.005); // 36 s become 180 ms
        // The last argument limits the fault to one request.
        fx->server.setFault(path, {StandInFault::NoAnswer}, 1);
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, code);
        // Only the quota step hands over a record: the sign-in's.
        QCOMPARE(bool(call.user), path == "/userInfo/getUserStorage");
        if (call.user)
            QCOMPARE(call.user->mUserId, QStringLiteral("1001"));
        QCOMPARE(fx->server.requestCount(), requests);
        expectSignedOut();
    }

    // Three ways for the quota answer to bring no usable login cookie. The invalid QVariant of the
    // first row marks the key as missing, while the second row is a valid value holding null.
    void quotaWithoutCookieKeepsTheLoginCookie_data()
    {
        QTest::addColumn<QVariant>("cookie");
        QTest::newRow("absent") << QVariant();
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("empty") << QVariant(QString(""));
    }

    void quotaWithoutCookieKeepsTheLoginCookie()
    {
        QFETCH(QVariant, cookie);
        AccountModel *m = model.get();
        // The model's own answer is reused and only "_cookie" is altered, so the other fields stay
        // realistic. The model pointer is valid here because init() replaces the model only
        // between tests.
        fx->server.route("/userInfo/getUserStorage", [m, cookie](const RecordedRequest &r) {
            // The earlier login cookie names no session of the stand-in.
            RecordedRequest withoutCookie = r;
            withoutCookie.cookies.remove("vantorid");
            QJsonDocument doc = QJsonDocument::fromJson(m->storage(withoutCookie).body);
            QVariantMap answer = doc.toVariant().toMap();
            QVariantMap data = answer.value("data").toMap();
            data.remove("_cookie");
            // A null value still counts as valid, so it is written as JSON null; only the "absent"
            // row leaves the key out.
            if (cookie.isValid())
                data.insert("_cookie", cookie);
            answer.insert("data", data);
            return StandInReply::json(answer);
        });
        // Must be set before the sign-in, as the test is about a value already stored when the
        // quota answer arrives.
        fz->setCookie("earlier-cookie");
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, 0);
        QCOMPARE(fz->getCookie(), QStringLiteral("earlier-cookie"));
        // The kept cookie is not just stored but also sent with the third request.
        QCOMPARE(fx->server.requestsTo("/xml").value(0).cookies.value("vantorid"), QStringLiteral("earlier-cookie"));
        QCOMPARE(call.user->mAllSize, quint64(10737418240ULL));
    }

    void sessionErrorDuringSignInStillEndsInOneAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("requests");
        QTest::newRow("account sign-in") << "/userInfo/sec2login" << 1;
        QTest::newRow("quota") << "/userInfo/getUserStorage" << 2;
    }

    // A session error inside the chain is delivered as the sign-in's own answer. The session
    // listener must stay silent, or the application would hear of the same failure twice.
    void sessionErrorDuringSignInStillEndsInOneAnswer()
    {
        QFETCH(QString, path);
        QFETCH(int, requests);
        SessionSpy listener;
        fz->setSessionListener(&listener);
        fx->server.route(path, [](const RecordedRequest &) { return StandInReply::json({{"rtn", 11}}); });
        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, 11);
        QCOMPARE(bool(call.user), path == "/userInfo/getUserStorage");
        QCOMPARE(fx->server.requestCount(), requests);
        QVERIFY(listener.users.isEmpty());
        // The listener lives on this function's stack, so the client has to let go of it before
        // the function ends.
        fz->setSessionListener(nullptr);
    }

    void signOut()
    {
        LoginSpy spy;
        QCOMPARE(signIn(spy).code, 0);
        // Copied now, because the model no longer lists the session after the sign-out, while the
        // expected bodies and cookies still need its values.
        const AccountModel::Session s = model->sessions().value(0);
        const std::shared_ptr<Pellivo> pellivo = fz->mPellivo;
        fx->server.clearRequests();

        // The client is signed out as soon as logout() returns; the check below runs before any
        // event is processed.
        QCOMPARE(fz->logout(nullptr, nullptr), 0);
        expectSignedOut();
        QCOMPARE(fz->mPellivo, pellivo); // kept until the next sign-in replaces it
        // A request started at once carries no session cookie.
        QCOMPARE(fz->checkIP(nullptr, &spy), 0);
        QTRY_COMPARE(spy.ipAnswers, 1);
        // Three requests are expected: the storage sign-out, the account sign-out and checkIp.
        // They are looked up by path below, so their order of arrival does not matter.
        QTRY_COMPARE(fx->server.requestCount(), 3);

        const RecordedRequest xml = fx->server.requestsTo("/xml").value(0);
        QCOMPARE(xml.method, QStringLiteral("POST"));
        QCOMPARE(xml.rawQuery, QStringLiteral("encrypt=0"));
        // The body names the storage session, while the cookie "sessionid" checked below holds the
        // account session. They are different values.
        QCOMPARE(xml.body, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\" device=\"iOS\">"
                                      "<Command type=\"logout_req\"><Request userid=\"1001\" sessionid=\"")
                               + s.storageSession.toUtf8() + "\"/></Command></Pellivo>\r\n");
        // The client's state was already empty when this request went out, so its cookies must
        // have been taken from the session before it was cleared.
        QCOMPARE(xml.cookies.value("sessionid"), s.sessionId);
        QCOMPARE(xml.cookies.value("clientsessionid"), s.sessionId);
        QCOMPARE(xml.cookies.value("vantorid"), s.loginCookie);

        const QList<RecordedRequest> gets = fx->server.requestsTo("/account/unregister");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().method, QStringLiteral("GET"));
        QVERIFY(gets.first().query.isEmpty());
        for (const RecordedRequest &r : {gets.first(), fx->server.requestsTo("/userInfo/checkIp").value(0)}) {
            for (const QString &c : kSessionCookies)
                QVERIFY2(!r.cookies.contains(c), qPrintable(r.path + " " + c));
            QVERIFY(!r.cookies.contains("sessionid"));
        }
        // The stand-in ended the session: its cookies no longer name anyone.
        QVERIFY(model->sessions().isEmpty());
        QVERIFY(model->actingUserId(xml).isNull());
        // Signing out does not produce another sign-in answer; the only entry is the one from the
        // beginning.
        QCOMPARE(spy.calls.size(), 1);
    }

    // Passes a finished answer straight to loadURLRet(), without a request, to look at one effect
    // alone: the session values are cleared, mPellivo stays, and the listener gets no further
    // sign-in answer.
    void clearingTaskDropsTheSessionValues()
    {
        LoginSpy spy;
        QCOMPARE(signIn(spy).code, 0);
        const std::shared_ptr<Pellivo> pellivo = fz->mPellivo;
        fz->loadURLRet(200, std::nullopt, QByteArray(), QVariantMap{{"rtn", 0}},
                       FeedZorv::createUserData(nullptr, &spy, 65));
        expectSignedOut();
        QCOMPARE(fz->mPellivo, pellivo);
        QCOMPARE(spy.calls.size(), 1);
    }

    void signInAgainAfterSignOut()
    {
        LoginSpy first;
        QCOMPARE(signIn(first).code, 0);
        fz->logout(nullptr, nullptr);
        // Lets the sign-out reach the server before the second sign-in starts.
        QTRY_COMPARE(fx->server.requestsTo("/account/unregister").size(), 1);
        LoginSpy second;
        const LoginCall call = signIn(second, "88001002", "bob-1002");
        QCOMPARE(call.code, 0);
        QCOMPARE(call.user->mUserId, QStringLiteral("1002"));
        QCOMPARE(call.user->mUserName, QStringLiteral("88001002")); // no user name: the number
        // The model lists sessions in sequence, and the first entry can be bob's only if the one
        // of alice has ended.
        QCOMPARE(fz->mPellivo->mSessionID, model->sessions().value(0).storageSession);
    }

    // A second sign-in must replace the session of the first even without a sign-out in between.
    // The cookie is compared because a leftover one would still name alice.
    void signInAgainWithoutSigningOut()
    {
        LoginSpy first;
        QCOMPARE(signIn(first).code, 0);
        const QString aliceCookie = fz->getCookie();
        QVERIFY(!aliceCookie.isEmpty());
        LoginSpy second;
        const LoginCall call = signIn(second, "bob@zorv.test", "bob-1002");
        QCOMPARE(call.code, 0);
        QCOMPARE(call.user->mUserId, QStringLiteral("1002"));
        QCOMPARE(fz->getUserId(), QStringLiteral("1002"));
        QVERIFY(fz->getCookie() != aliceCookie);
        // The new session's cookies name bob to the service.
        RecordedRequest asBob;
        asBob.cookies = {{"clientsessionid", fz->getSessionId()}, {"userid", fz->getUserId()},
                         {"vantorid", fz->getCookie()}, {"jumpkey", fz->getJumpKey()}};
        QCOMPARE(model->actingUserId(asBob), QStringLiteral("1002"));
    }

    // The stand-in decides who acts from the session cookies alone.
    void standInChecksTheSessionCookies()
    {
        LoginSpy spy;
        QCOMPARE(signIn(spy).code, 0);
        const AccountModel::Session s = model->sessions().value(0);

        QNetworkAccessManager nam;
        // Sends a request with its own network manager, so the cookies are exactly those given and
        // nothing comes from the client under test. A null body makes it a GET, any other a POST.
        // It blocks until the reply is finished.
        auto send = [&](const QString &path, const QString &cookies, const QByteArray &body = QByteArray()) {
            QNetworkRequest req(QUrl(fx->url(path)));
            req.setRawHeader("Cookie", cookies.toUtf8());
            req.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
            QNetworkReply *reply = body.isNull() ? nam.get(req) : nam.post(req, body);
            QSignalSpy done(reply, &QNetworkReply::finished);
            // Wrapped for the same reason as in signIn(): the check returns without a value, but
            // this lambda returns bytes.
            [&] { QVERIFY(done.wait()); }();
            const QByteArray answer = reply->readAll();
            reply->deleteLater();
            return answer;
        };
        // An answer that is not JSON or has no "rtn" gives -999, so it cannot pass for the success
        // code 0.
        auto rtn = [](const QByteArray &json) { return QJsonDocument::fromJson(json).object().value("rtn").toInt(-999); };
        // A complete set of cookies for alice except the login cookie, which the quota request can
        // do without.
        const QString own = QString("userid=1001; clientsessionid=%1; jumpkey=%2").arg(s.sessionId, s.jumpKey);

        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1&userid=1001", own)), 0);
        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1&userid=1001", own + "; vantorid=" + s.loginCookie)), 0);
        // Valid cookies do not open another user's quota: the user id in the query must match the
        // session.
        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1&userid=1002", own)), AccountModel::kSessionError);
        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1&userid=1001", "userid=1001")), AccountModel::kSessionError);
        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1&userid=1002",
                          QString("userid=1002; clientsessionid=%1").arg(s.sessionId))),
                 AccountModel::kSessionError);
        // The quota answer hands out the login cookie, so a stale one is not held against it; every other
        // request with a wrong one acts for nobody.
        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1", own + "; vantorid=stale")), 0);
        RecordedRequest forged;
        forged.cookies = {{"userid", "1001"}, {"clientsessionid", s.sessionId}, {"jumpkey", s.jumpKey},
                          {"vantorid", "forged"}};
        QVERIFY(model->actingUserId(forged).isNull());
        // With the right login cookie the same set of cookies is accepted, so the forged value
        // alone caused the refusal above.
        forged.cookies["vantorid"] = s.loginCookie;
        QCOMPARE(model->actingUserId(forged), QStringLiteral("1001"));
        // Replaces the jump key in a copy, since replace() changes the string it is called on. A
        // wrong jump key is refused even for the quota.
        QCOMPARE(rtn(send("/userInfo/getUserStorage?onlyjson=1", QString(own).replace(s.jumpKey, "forged"))),
                 AccountModel::kSessionError);

        // The storage session needs the account session in both the envelope and the cookie.
        auto loginReq = [&](const QString &userId, const QString &key) {
            return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\" device=\"iOS\">"
                              "<Command type=\"login_req\"><Request userid=\"")
                   + userId.toUtf8() + "\" peerid=\"\" computer_name=\"iOS\" login_key=\"" + key.toUtf8()
                   + "\"/></Command></Pellivo>\r\n";
        };
        const QString cookie = "sessionid=" + s.sessionId;
        // The valid request comes first; the next three each change one thing: the user id, the
        // cookie, then the key. They get status 5, while an unfinished document gets 400.
        QVERIFY(send("/xml?encrypt=0", cookie, loginReq("1001", s.sessionId)).contains("status=\"0\""));
        QVERIFY(send("/xml?encrypt=0", cookie, loginReq("1002", s.sessionId)).contains("status=\"5\""));
        QVERIFY(send("/xml?encrypt=0", "sessionid=other", loginReq("1001", s.sessionId)).contains("status=\"5\""));
        QVERIFY(send("/xml?encrypt=0", cookie, loginReq("1001", "guess")).contains("status=\"5\""));
        QVERIFY(send("/xml?encrypt=0", cookie, "<Pellivo>").contains("status=\"400\""));
    }

    // Repeats the basic sign-in against the service program running as a process of its own, so
    // the client is also tested outside the in-process server.
    void serviceExecutableAcceptsASampleAccount()
    {
        QVERIFY2(ServiceProcess::built(), qPrintable(ServiceProcess::executable()));
        ServiceProcess service;
        QVERIFY(service.start());
        // From here on requests go to the other process and are not recorded by fx->server. The
        // last line of this test points the client back, which the next test depends on.
        fx->env.pointServiceAt(service.port());

        LoginSpy spy;
        const LoginCall call = signIn(spy);
        QCOMPARE(call.code, 0);
        QVERIFY(call.user);
        QCOMPARE(call.user->mUserId, QStringLiteral("1001"));
        QVERIFY(!fz->getCookie().isEmpty());
        QVERIFY(fz->mPellivo && !fz->mPellivo->mSessionID.isEmpty());

        fx->env.pointServiceAt(fx->server.port());
    }

    void observerDestroyedDuringTheChain()
    {
        // Holds back the quota answer, leaving time to destroy the listener between the first and
        // the third step.
        fx->server.setFault("/userInfo/getUserStorage", {StandInFault::Delay, 300}, 1);
        auto spy = std::make_unique<LoginSpy>();
        QCOMPARE(fz->login(kAccount, kPassword, nullptr, spy.get()), 0);
        QTRY_VERIFY(fz->mUser); // the quota step is in flight
        // No storage request has been sent yet, so the listener is destroyed in the middle of the
        // chain and not after it.
        QCOMPARE(fx->server.requestsTo("/xml").size(), 0);
        spy.reset();
        QTRY_COMPARE(fx->server.requestCount(), 3);
        // init() cleared this pointer, so its presence shows that the last answer was processed
        // although nobody was left to receive the result.
        QTRY_VERIFY(fz->mPellivo);
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
