#include "WireCaseTest.h"

#include "Register.h"
#include "Util.h"
#include "ZorvTimeScale.h"

namespace {

using Cases = std::vector<std::pair<const char *, WireCase>>;

const QString kReg = QStringLiteral("/account/register");
const QString kImg = QStringLiteral("/account/imagecode");

// The second digest is taken over the text of the first, which is the form the client must send in
// "psw".
QString md5twice(const QString &s) { return Util::md5(Util::md5(s)); }

// Adds one Set-Cookie field per list entry, so a case can put two cookies into one field or spread
// them over two. An empty list gives an image without a cookie.
StandInReply image(const QList<QByteArray> &setCookies)
{
    // The 13 bytes are the 8-byte PNG signature plus the 5 letters of IMAGE. The first image case
    // compares the delivered value with the same bytes, so both places must change together.
    StandInReply r = StandInReply::raw(QByteArray("\x89PNG\r\n\x1a\nIMAGE", 13), "image/png");
    for (const QByteArray &c : setCookies)
        r.headers.append({"Set-Cookie", c});
    return r;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Fields that a row leaves out take the defaults of WireCase.
const Cases &cases()
{
    static const Cases all = {
        {"queryIsAvailableAccount e-mail",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->queryIsAvailableAccount("a+b@x.com", 1, u, s); },
          .path = kReg,
          .query = q({{"m", "checkBind"}, {"type", "1"}, {"account", "a+b@x.com"}}),
          .callback = "queryIsAvailableAccountRet",
          .check = [](const CatalogCall &, const RecordedRequest &r) {
              QCOMPARE(r.rawQuery.contains(QLatin1String("account=a%2Bb%40x.com")), true);
          }}},
        {"queryIsAvailableAccount mobile taken",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->queryIsAvailableAccount("13800000000", 2, u, s); },
          .path = kReg,
          .query = q({{"m", "checkBind"}, {"type", "2"}, {"account", "13800000000"}}),
          .reply = StandInReply::json({{"result", 2}}),
          .callback = "queryIsAvailableAccountRet",
          .code = 2}},
        {"queryIsAvailablePassword",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->queryIsAvailablePassword("s3cret!", u, s); },
          .path = kReg,
          .query = q({{"m", "checkPassword"}, {"psw", md5twice("s3cret!")}}),
          .callback = "queryIsAvailablePasswordRet"}},
        {"sendVerifyCodeToMoblie",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->sendVerifyCodeToMoblie("13800000000", u, s); },
          .path = kReg,
          .query = q({{"m", "sendSms"}, {"to", "13800000000"}, {"f", "1001"}}),
          .callback = "sendVerifyCodeToMoblieRet"}},
        {"registerAccount e-mail body",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // The key must be in place before the call, since the check expects it back as the
              // VERIFY_KEY cookie.
              fz->setVerifyKey("k9");
              return fz->registerAccount("a+b@x.com", "Aab123", "Tom & Jerry", 1, "X7Y2", u, s);
          },
          .method = "POST",
          .path = kReg,
          .query = QueryItems(),
          .reply = StandInReply::json({{"rtn", 0}, {"usernewno", "50001"}}),
          .callback = "registerAccountRet",
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              // On success the delivered value is the new account number, taken from "usernewno"
              // in the reply.
              QCOMPARE(c.value.toString(), QStringLiteral("50001"));
              // Compares the whole body, so field order and escaping count too: blanks become %20,
              // not a plus sign. psw2 is the password score, 47 for "Aab123" as in
              // passwordScore_data(). The e-mail form ends with verifytype, which the mobile form
              // below does not have.
              QCOMPARE(QString::fromUtf8(r.body),
                       "m=new&type=1&account=a%2Bb%40x.com&psw=" + md5twice("Aab123")
                           + "&nickname=Tom%20%26%20Jerry&verifycode=X7Y2&f=1001&psw2=47&verifytype=MEA");
              QCOMPARE(r.cookies.value("VERIFY_KEY"), QStringLiteral("k9"));
              // Only the start is compared, which leaves room for a parameter such as a charset
              // after the media type.
              QVERIFY(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
              QVERIFY(r.rawQuery.isEmpty());
          }}},
        {"registerAccount mobile body, no key",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // Clears a key that an earlier case may have left in the client; otherwise the check
              // for a missing VERIFY_KEY cookie would fail.
              fz->setVerifyKey(QString());
              return fz->registerAccount("13800000000", "abc", "\xe5\xb0\x8f\xe6\x98\x8e", 2, "123456", u, s);
          },
          .method = "POST",
          .path = kReg,
          .query = QueryItems(),
          .reply = StandInReply::json({{"rtn", 6}}),
          .callback = "registerAccountRet",
          .code = 6,
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              // The reply has a result code but no account number, so the value must be null and
              // not merely empty.
              QVERIFY(c.value.toString().isNull());
              // The six UTF-8 bytes of the nickname appear as six upper-case percent escapes. psw2
              // is 15, the score of "abc".
              QCOMPARE(QString::fromUtf8(r.body),
                       "m=new&type=2&account=13800000000&psw=" + md5twice("abc")
                           + "&nickname=%E5%B0%8F%E6%98%8E&verifycode=123456&f=1001&psw2=15");
              QVERIFY(!r.cookies.contains("VERIFY_KEY"));
          }}},
        {"getImageVerification, other cookie first",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getImageVerification(u, s); },
          .path = kImg,
          .query = std::nullopt,
          .reply = image({"JSESSIONID=x1; Path=/, VERIFY_KEY=k42; Path=/; HttpOnly"}),
          .callback = "getImageVerificationRet",
          .code = -1,
          .check = [](const CatalogCall &c, const RecordedRequest &r) {
              // A delivered image comes with code -1, so for this callback -1 does not mean that
              // the request failed. The value is compared byte for byte.
              QCOMPARE(c.value.toByteArray(), QByteArray("\x89PNG\r\n\x1a\nIMAGE", 13));
              QCOMPARE(FeedZorv::instance()->verifyKey(), QStringLiteral("k42"));
              // cachetime is the MD5 of the current time.
              QCOMPARE(QStringList(r.query.keys()), (QStringList{"cachetime", "t"}));
              QCOMPARE(r.query.value("t"), QStringLiteral("MEA"));
              // No fixed query can be listed for this case because cachetime changes between runs.
              // Its form is checked instead: 32 lower-case hex digits.
              QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(r.query.value("cachetime")).hasMatch());
          }}},
        {"getImageVerification, two cookie fields",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getImageVerification(u, s); },
          .path = kImg,
          .query = std::nullopt,
          .reply = image({"JSESSIONID=x1; Path=/", "VERIFY_KEY=k43;Path=/"}),
          .callback = "getImageVerificationRet",
          .code = -1,
          .check = [](const CatalogCall &, const RecordedRequest &) {
              QCOMPARE(FeedZorv::instance()->verifyKey(), QStringLiteral("k43"));
          }}},
        {"getImageVerification, key not made of cookie-octets",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) {
              // Starts from a known key, so the null result shows that an unusable cookie clears
              // the stored key instead of leaving the old one.
              fz->setVerifyKey("old");
              return fz->getImageVerification(u, s);
          },
          .path = kImg,
          .query = std::nullopt,
          .reply = image({"VERIFY_KEY=a\"b\\c; Path=/"}),
          .callback = "getImageVerificationRet",
          .code = -1,
          .check = [](const CatalogCall &, const RecordedRequest &) { QVERIFY(FeedZorv::instance()->verifyKey().isNull()); }}},
        {"getImageVerification without cookie delivers nothing",
         {.issue = [](FeedZorv *fz, void *u, CatalogSpy *s) { return fz->getImageVerification(u, s); },
          .path = kImg,
          .query = std::nullopt,
          .reply = image({}),
          .callback = QString()}},
    };
    return all;
}

} // namespace

// Hands its table to the base class through rows() and adds slots for what does not fit a row. The
// members fx and fz used below are inherited.
class TestRegistration : public WireCaseTest
{
    Q_OBJECT
    const Rows &rows() const override { return cases(); }

private slots:
    void initTestCase() { startStandIn(); }

    // A lost answer must still reach the listener once, with a negative code other than -1, since
    // -1 accompanies a delivered image. The stored key has to survive.
    void imageCodeWithoutAnswer()
    {
        // If this reply got through, the key would become k1, and the last comparison would notice
        // it.
        fx->server.route(kImg, [](const RecordedRequest &) { return image({"VERIFY_KEY=k1"}); });
        // Every time: a GET that fails on a kept connection is sent once more on a fresh one.
        fx->server.setFault(kImg, StandInFault{StandInFault::Drop});
        fz->setVerifyKey("kept");
        CatalogSpy spy;
        // The return value 0 says only that the request was started; the outcome arrives later
        // through the listener.
        QCOMPARE(fz->getImageVerification(nullptr, &spy), 0);
        QTRY_COMPARE(spy.calls.size(), 1);
        fx->server.clearFaults();
        QVERIFY(spy.calls.first().code < 0);
        QVERIFY(spy.calls.first().code != -1);
        QVERIFY(spy.calls.first().value.toByteArray().isEmpty());
        QCOMPARE(fz->verifyKey(), QStringLiteral("kept"));
    }

    // A row breaks one argument and keeps the others usable, so the refusal can have only one
    // cause. Account types other than 1 and 2 are refused, tested on both sides with 0 and 3.
    void rejected_data()
    {
        using F = FeedZorv;
        using S = CatalogSpy;
        addRejectedRows({
            {"account nil", [](F *fz, S *s) { return fz->queryIsAvailableAccount(QString(), 1, nullptr, s); }},
            {"account type 3", [](F *fz, S *s) { return fz->queryIsAvailableAccount("a@x.com", 3, nullptr, s); }},
            {"account type 0", [](F *fz, S *s) { return fz->queryIsAvailableAccount("a@x.com", 0, nullptr, s); }},
            {"password nil", [](F *fz, S *s) { return fz->queryIsAvailablePassword(QString(), nullptr, s); }},
            {"mobile nil", [](F *fz, S *s) { return fz->sendVerifyCodeToMoblie(QString(), nullptr, s); }},
            {"register nil account", [](F *fz, S *s) { return fz->registerAccount(QString(), "p", "n", 1, "c", nullptr, s); }},
            {"register nil password",
             [](F *fz, S *s) { return fz->registerAccount("a@x.com", QString(), "n", 1, "c", nullptr, s); }},
            {"register type 3", [](F *fz, S *s) { return fz->registerAccount("a@x.com", "p", "n", 3, "c", nullptr, s); }},
        });
    }
    void rejected()
    {
        QFETCH(RejectedCall, call);
        checkRejected(call);
    }

    // The rows pin the score at its steps. Eight and ten lower-case letters both give 20, while
    // eleven give 30; adding one digit to "abc" lifts 15 to 27.
    void passwordScore_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("score");
        // Null and empty differ here: a null password scores 0, an empty one already 5.
        QTest::newRow("nil") << QString() << 0;
        QTest::newRow("empty") << QString("") << 5;
        QTest::newRow("three lowercase") << "abc" << 15;
        QTest::newRow("three uppercase") << "ABC" << 15;
        QTest::newRow("eight lowercase") << "abcdefgh" << 20;
        QTest::newRow("ten lowercase") << "abcdefghij" << 20;
        QTest::newRow("eleven lowercase") << "abcdefghijk" << 30;
        // This score reappears as psw2=47 in the body of the e-mail registration case, so a change
        // to the scoring affects both.
        QTest::newRow("both cases, three digits") << "Aab123" << 47;
        QTest::newRow("one digit with letters") << "abc1" << 27;
        QTest::newRow("digits only") << "12" << 15;
        QTest::newRow("one other") << "a!" << 25;
        QTest::newRow("highest") << "Abcdef12345!@" << 87;
        QTest::newRow("one Chinese character") << QString::fromUtf8("\xe4\xb8\xad") << 30;
    }
    void passwordScore()
    {
        QFETCH(QString, password);
        QFETCH(int, score);
        QCOMPARE(Register::calcPasswordPower(password), score);
    }

    // A null key stands for "no usable cookie", an empty key for a cookie that is present without
    // a value. A character that is not allowed voids the whole key, so "a b" gives null and not
    // "a".
    void verifyKey_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("key");
        QTest::newRow("nil") << QString() << QString();
        QTest::newRow("absent") << "JSESSIONID=1; Path=/" << QString();
        QTest::newRow("semicolon, blank, path") << "VERIFY_KEY=abc123; Path=/" << "abc123";
        QTest::newRow("other cookie first") << "SID=9; Path=/, VERIFY_KEY=k9; Path=/" << "k9";
        // A comma ends the value just as a semicolon does, because several cookies may arrive
        // joined by commas in one header.
        QTest::newRow("comma ends it") << "VERIFY_KEY=abc,def" << "abc";
        QTest::newRow("to the end") << "VERIFY_KEY=xyz" << "xyz";
        QTest::newRow("empty") << "VERIFY_KEY=;Path=/" << "";
        // An overlong value is cut and not refused: of 200 characters the first 128 remain.
        QTest::newRow("at most 128") << "VERIFY_KEY=" + QString(200, 'a') << QString(128, 'a');
        QTest::newRow("blank inside") << "VERIFY_KEY=a b; Path=/" << QString();
        QTest::newRow("quote inside") << "VERIFY_KEY=a\"b" << QString();
        QTest::newRow("non-ASCII") << QString::fromUtf8("VERIFY_KEY=\xe4\xb8\xad") << QString();
    }
    void verifyKey()
    {
        QFETCH(QString, header);
        QFETCH(QString, key);
        const QString got = Register::getVerifyKeyInCookies(header);
        QCOMPARE(got, key);
        // QString compares null and empty as equal, so the line above cannot tell the "absent" and
        // "empty" rows apart.
        QCOMPARE(got.isNull(), key.isNull());
    }
};

QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
