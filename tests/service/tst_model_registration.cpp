/*
 * Drives account registration through the client against the model: checking names and passwords,
 * fetching SMS and image codes, registering and then signing in. Calls go through callOnce with a
 * spy that records the callback's name, code and value, while the codes a person would read from a
 * phone or a picture are taken from the model's state under its mutex. The client is a single
 * shared instance, so init() puts the model, the session and the verify key back before each test.
 * The last test repeats the mobile path against a separate service process, where the SMS code can
 * only be read from the log.
 */
#include "ModelFixture.h"

#include "../protocol/CatalogWire.h"

#include "ModelRegistrationRoutes.h"
#include "ServiceProcess.h"
#include "User.h"
#include "Util.h"

#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Alice's account is an address and Bob's is a mobile number, so each account type has a taken
// name to collide with.
const QByteArray kAccounts = R"({
  "accounts": [
    {"userid": "1001", "account": "alice@x.test", "password": "pw-a", "nickname": "Alice", "username": "alice",
     "usernewno": "88001001", "maxStorage": 10000000, "usedStorage": 0},
    {"userid": "1002", "account": "13800000002", "password": "pw-b", "nickname": "Bob", "username": "bob",
     "maxStorage": 10000000, "usedStorage": 0}
  ]
})";

// The one sensitive word is what the "forbidden nickname" row of registrationRefusals runs into.
const QByteArray kModel = R"({"sensitiveWords": ["forbidden"], "topics": []})";

using R = ModelRegistrationRoutes;

// Records the outcome of a login so that a test can wait for it. The code starts at -999, so a
// callback that never came is not mistaken for success, which is 0.
struct LoginSpy : UserListener {
    bool done = false;
    qint32 code = -999;
    std::shared_ptr<User> user;
    void loginRet(const std::shared_ptr<User> &u, qint32 c, void *) override
    {
        done = true;
        code = c;
        user = u;
    }
};

} // namespace

class TestModelRegistration : public QObject
{
    Q_OBJECT
    std::unique_ptr<ModelFixture> fx;
    FeedZorv *fz = nullptr;

    CatalogCall call(const std::function<qint32(FeedZorv *, CatalogSpy *)> &issue) { return callOnce(fz, issue); }
    // Returns an empty string when no code is held for the number, which the tests use to show
    // that a code was not issued or has been used up. The mutex is held while the model's state is
    // read.
    QString smsCodeFor(const QString &mobile)
    {
        QMutexLocker lock(&fx->model.mutex());
        return fx->model.state().smsCodes.value(mobile);
    }
    // Fetches an image code through the client; the code the picture shows, read from the model.
    QString imageCode()
    {
        // The call must finish first, because it is what leaves the new verify key in the client;
        // that key then finds the matching code in the model. An unexpected callback gives an
        // empty string, which the caller sees as a missing code.
        const CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getImageVerification(nullptr, s); });
        if (c.name != QLatin1String("getImageVerificationRet"))
            return QString();
        QMutexLocker lock(&fx->model.mutex());
        return fx->model.state().imageCodes.value(fz->verifyKey());
    }
    // Runs one registration and returns the callback's code. The callback's value, the new user's
    // number on success, is copied out only when the caller passes a place for it.
    qint32 registerAs(const QString &account, const QString &password, const QString &nick, qint32 type,
                      const QString &code, QString *number = nullptr)
    {
        const CatalogCall c = call([&](FeedZorv *f, CatalogSpy *s) {
            return f->registerAccount(account, password, nick, type, code, nullptr, s);
        });
        if (number)
            *number = c.value.toString();
        return c.code;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ModelFixture>(kAccounts, kModel);
        fz = FeedZorv::instance();
    }
    void init()
    {
        // The verify key lives in the client and not in the model, so resetting the model alone
        // would carry a key from one test into the next.
        fx->model.reset();
        ModelFixture::signOut();
        fz->setVerifyKey(QString());
    }

    void accountAvailability_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        QTest::newRow("free address") << "new@x.test" << 1 << 0;
        QTest::newRow("taken address, other case") << "ALICE@x.test" << 1 << R::kAccountTaken;
        QTest::newRow("free number") << "13900000000" << 2 << 0;
        QTest::newRow("taken number") << "13800000002" << 2 << R::kAccountTaken;
        QTest::newRow("147 number") << "14700000000" << 2 << R::kAccountInvalid;
        QTest::newRow("short number") << "1380000" << 2 << R::kAccountInvalid;
        QTest::newRow("address as number") << "new@x.test" << 2 << R::kAccountInvalid;
        QTest::newRow("no address") << "alice" << 1 << R::kAccountInvalid;
    }
    void accountAvailability()
    {
        QFETCH(QString, account);
        QFETCH(int, type);
        QFETCH(int, code);
        const CatalogCall c = call([&](FeedZorv *f, CatalogSpy *s) { return f->queryIsAvailableAccount(account, type, nullptr, s); });
        QCOMPARE(c.name, QStringLiteral("queryIsAvailableAccountRet"));
        QCOMPARE(c.code, code);
    }

    void passwordAvailability()
    {
        // The name check is left to the other tests; here only the code of the callback is
        // returned.
        auto check = [this](const QString &pw) {
            return call([&](FeedZorv *f, CatalogSpy *s) { return f->queryIsAvailablePassword(pw, nullptr, s); }).code;
        };
        QCOMPARE(check("Zorv-pass1"), 0);
        QCOMPARE(check("123456"), R::kPasswordWeak);
        QCOMPARE(check("password"), R::kPasswordWeak);
    }

    void smsCodeIsRecorded()
    {
        auto send = [this](const QString &to) {
            return call([&](FeedZorv *f, CatalogSpy *s) { return f->sendVerifyCodeToMoblie(to, nullptr, s); }).code;
        };
        QCOMPARE(send("13900000001"), 0);
        const QString first = smsCodeFor("13900000001");
        QVERIFY2(QRegularExpression("^[0-9]{6}$").match(first).hasMatch(), qPrintable(first));
        QCOMPARE(send("139"), R::kSmsBadNumber);
        QCOMPARE(send("13800000002"), R::kAccountTaken);
        // Bob's number is taken, so the refusal must come before a code is made: the model holds
        // none for it afterwards.
        QVERIFY(smsCodeFor("13800000002").isEmpty());
    }

    void imageCodeSetsItsKey()
    {
        const CatalogCall c = call([](FeedZorv *f, CatalogSpy *s) { return f->getImageVerification(nullptr, s); });
        QCOMPARE(c.name, QStringLiteral("getImageVerificationRet"));
        QCOMPARE(c.code, -1); // a picture is no JSON answer
        QImage picture;
        QVERIFY(picture.loadFromData(c.value.toByteArray(), "PNG"));
        QVERIFY(picture.width() > 50 && picture.height() > 30);
        // Fetching the picture sets this key in the client as a side effect, and the model files
        // the four-digit code under the same key.
        const QString key = fz->verifyKey();
        QVERIFY(key.size() >= 16);
        QMutexLocker lock(&fx->model.mutex());
        QVERIFY(QRegularExpression("^[0-9]{4}$").match(fx->model.state().imageCodes.value(key)).hasMatch());
    }

    void registerByAddressThenSignIn()
    {
        const QString code = imageCode();
        QVERIFY(!code.isEmpty());
        QString number;
        // The plus sign and the ampersand have a meaning in form data: unescaped, "a+b" would be
        // read as "a b" and "T&J" would be cut at the ampersand. The checks on the account and the
        // nickname below show that both arrive whole.
        QCOMPARE(registerAs("a+b@x.test", "Zorv-pass1", "T&J", 1, code, &number), 0);
        QVERIFY(!number.isEmpty());
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->queryIsAvailableAccount("a+b@x.test", 1, nullptr, s); }).code,
                 R::kAccountTaken);

        const ModelFixture::Session s = fx->signIn("a+b@x.test", "Zorv-pass1");
        QVERIFY(!s.userId.isEmpty());
        QVERIFY(!s.cookie.isEmpty());
        QCOMPARE(fx->model.nickName(s.userId), QStringLiteral("T&J"));
        QCOMPARE(fx->accounts.account(s.userId)->userNewNo, number);
        // The number signs in too; a wrong password does not.
        QCOMPARE(fx->signIn(number, "Zorv-pass1").userId, s.userId);
        // The password differs from the right one only in the case of its first letter, so the
        // comparison must be case-sensitive.
        QVERIFY(fx->signIn("a+b@x.test", "zorv-pass1").userId.isEmpty());
        // The new user works in the model: a topic of its own.
        fx->signIn("a+b@x.test", "Zorv-pass1");
        // The sign-in is repeated just above because the one before it was refused, and mkFolder
        // needs the new user's session.
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->mkFolder("/first", "", "", -1, {}, {}, nullptr, s); }).code, 0);

        // A reset forgets the account.
        ModelFixture::signOut();
        fx->model.reset();
        // The account registered by this test is gone from the account store too, so a model reset
        // also undoes registrations.
        QVERIFY(!fx->accounts.account(s.userId));
        QVERIFY(fx->signIn("a+b@x.test", "Zorv-pass1").userId.isEmpty());
    }

    void imageCodeServesOneAttempt()
    {
        const QString code = imageCode();
        // A wrong code is chosen for certain: "0000", or "1111" if the real code happens to be
        // "0000".
        QCOMPARE(registerAs("c@x.test", "Zorv-pass1", "C", 1, code == "0000" ? "1111" : "0000"), R::kRegImageCodeWrong);
        // The right code is refused now because the failed attempt above has used it up.
        QCOMPARE(registerAs("c@x.test", "Zorv-pass1", "C", 1, code), R::kRegImageCodeWrong);
        fz->setVerifyKey(QString());
        QCOMPARE(registerAs("c@x.test", "Zorv-pass1", "C", 1, code), R::kRegImageCodeWrong);
        // A fresh picture brings a new key and a new code, so the same account details now pass.
        // The refusals above therefore came from the code alone.
        QCOMPARE(registerAs("c@x.test", "Zorv-pass1", "C", 1, imageCode()), 0);
    }

    void registerByMobile()
    {
        // No code has been sent to this number yet, which gives a different answer from a code
        // that was sent but does not match, as tested further down.
        QCOMPARE(registerAs("13900000002", "Zorv-pass1", "M", 2, "123456"), R::kRegSmsCodeInvalid);
        QCOMPARE(call([](FeedZorv *f, CatalogSpy *s) { return f->sendVerifyCodeToMoblie("13900000002", nullptr, s); }).code, 0);
        const QString sms = smsCodeFor("13900000002");
        QCOMPARE(registerAs("13900000002", "Zorv-pass1", "M", 2, sms == "000000" ? "111111" : "000000"), R::kRegSmsCodeWrong);
        // The wrong attempt above did not use up the SMS code, unlike an image code, so the right
        // one still works here.
        QCOMPARE(registerAs("13900000002", "Zorv-pass1", "M", 2, sms), 0);
        QVERIFY(smsCodeFor("13900000002").isEmpty());
        // The code is spent and the account exists by now; the answer must name the taken account
        // and not the missing code.
        QCOMPARE(registerAs("13900000002", "Zorv-pass1", "M", 2, sms), R::kRegAccountTaken);
        QVERIFY(!fx->signIn("13900000002", "Zorv-pass1").userId.isEmpty());
    }

    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        // Each row breaks one rule and leaves the other values acceptable, so the expected code
        // points to that rule.
        QTest::newRow("taken") << "alice@x.test" << "Zorv-pass1" << "A" << 1 << R::kRegAccountTaken;
        QTest::newRow("not an address") << "alice" << "Zorv-pass1" << "A" << 1 << R::kRegAccountInvalid;
        QTest::newRow("147 number") << "14700000001" << "Zorv-pass1" << "A" << 2 << R::kRegAccountInvalid;
        QTest::newRow("weak password") << "d@x.test" << "123456" << "D" << 1 << R::kRegPasswordWeak;
        QTest::newRow("empty nickname") << "d@x.test" << "Zorv-pass1" << " " << 1 << R::kRegNicknameRefused;
        QTest::newRow("nickname of 11 letters") << "d@x.test" << "Zorv-pass1" << "abcdefghijk" << 1 << R::kRegNicknameRefused;
        QTest::newRow("nickname of 6 Chinese characters") << "d@x.test" << "Zorv-pass1" << "一二三四五六" << 1 << R::kRegNicknameRefused;
        QTest::newRow("forbidden nickname") << "d@x.test" << "Zorv-pass1" << "forbidden" << 1 << R::kRegNicknameRefused;
    }
    void registrationRefusals()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, nickname);
        QFETCH(int, type);
        QFETCH(int, code);
        // The count before and after shows that a refusal leaves no half-made account behind.
        const int before = int(fx->accounts.accounts().size());
        // A new image code is fetched for each row, so a used or missing code cannot be the reason
        // for the refusal.
        QCOMPARE(registerAs(account, password, nickname, type, imageCode()), code);
        QCOMPARE(int(fx->accounts.accounts().size()), before);
    }

    void registrationTakesAFormBodyOnly()
    {
        const QString url = fx->server.baseUrl() + "/account/register?";
        // The password is sent as the MD5 of its MD5 text, so the request built by hand uses the
        // same form.
        const QString digest = Util::md5(Util::md5(QStringLiteral("Zorv-pass1")));
        // The digest never travels in a query.
        QVariantMap answer = fx->get("/account/register?m=new&type=2&account=13900000003&psw=" + digest
                                     + "&nickname=N&verifycode=1&f=1001&psw2=40");
        QCOMPARE(ModelFixture::rtn(answer), R::kBadRequest);
        // Values missing from the body.
        const ModelFixture::Raw raw = fx->fetch(url, QByteArray("m=new&type=1&account=e%40x.test"));
        // A refusal is still an HTTP success; the error travels in the rtn field of the body.
        QCOMPARE(raw.status, 200);
        QVERIFY(raw.body.contains("\"rtn\":1"));
        QVERIFY(!fx->accounts.accounts().isEmpty());
    }

    void serviceRegistersAnAccountThatSignsIn()
    {
        if (!ServiceProcess::built())
            QSKIP("zorv-service not built");
        ServiceProcess service;
        QVERIFY(service.start());
        fx->env.pointServiceAt(service.port());
        // The guard points the client back at the in-process server even when a check below fails
        // and returns early.
        auto restore = qScopeGuard([&] { fx->env.pointServiceAt(fx->server.port()); });

        // The SMS code goes to the service's log in place of a phone.
        const QString mobile = QStringLiteral("13912345678");
        QCOMPARE(call([&](FeedZorv *f, CatalogSpy *s) { return f->sendVerifyCodeToMoblie(mobile, nullptr, s); }).code, 0);
        QString log;
        const QRegularExpression line("SMS code for 13912345678: ([0-9]{6})");
        // The comma expression appends the newly read output before it matches, on every poll, so
        // a log line that arrives in two pieces is still found.
        QTRY_VERIFY((log += QString::fromUtf8(service.process.readAllStandardError()), line.match(log).hasMatch()));
        const QString sms = line.match(log).captured(1);

        QString number;
        QCOMPARE(registerAs(mobile, "Zorv-pass1", "新人", 2, sms, &number), 0);
        QVERIFY(!number.isEmpty());

        LoginSpy spy;
        // The 0 returned here only says that the login was started; its outcome arrives later
        // through the spy, which must stay alive until then.
        QCOMPARE(fz->login(mobile, "Zorv-pass1", nullptr, &spy), 0);
        QTRY_VERIFY(spy.done);
        QCOMPARE(spy.code, 0);
        QVERIFY(spy.user);
        QCOMPARE(spy.user->mNickName, QStringLiteral("新人"));
        QVERIFY(!fz->getCookie().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModelRegistration)
#include "tst_model_registration.moc"
