/*
 * Checks how service answers for accounts become records: sign-in, user lists, profile, upgrade
 * and similar users from JSON, and the login and logout results from XML. In the JSON tests a
 * table row holds an answer and the expected record, both written as JSON text. The test passes
 * the answer to a record factory, describe() turns the record into a variant tree, and show()
 * prints both sides as compact JSON for comparison. A missing record is written as null on both
 * sides, so "no record" is an expected value like the others.
 */
#include "BasicInfo.h"
#include "CheckUpgrade.h"
#include "Pellivo.h"
#include "SimilarUsersList.h"
#include "TestEnv.h"
#include "User.h"
#include "UserInfo.h"
#include "XMLParser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// JSON written with single quotes, to keep the tables readable.
QVariant j(const char *text)
{
    // Every single quote becomes a double quote, so a fixture cannot contain an apostrophe in its
    // text.
    QByteArray json(text);
    json.replace('\'', '"');
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A fixture that does not parse ends the whole run, since a typing error in a table would
    // otherwise look like an answer without data.
    if (err.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return doc.toVariant();
}

// Text whose top level is not an object gives an empty map here.
QVariantMap jm(const char *text) { return j(text).toMap(); }

// A null string is shown as null, so that absent and empty differ.
QVariant s(const QString &v) { return v.isNull() ? QVariant::fromValue(nullptr) : QVariant(v); }

QByteArray show(const QVariant &v)
{
    // Null is handled first because a QJsonDocument holds only an object or an array at its top
    // level.
    if (v.typeId() == QMetaType::Nullptr)
        return "null";
    return QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact);
}

// Each overload names the fields it compares, so a field added to a record stays untested until it
// is added here and to the expected rows. The 64-bit sizes are written as text, so they do not
// depend on how JSON stores large numbers.
QVariant describe(const std::shared_ptr<User> &u)
{
    if (!u)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{"mSex", s(u->mSex)}, {"mNickName", s(u->mNickName)}, {"mJumpKey", s(u->mJumpKey)},
                       {"mUserId", s(u->mUserId)}, {"mSessionId", s(u->mSessionId)}, {"mUserName", s(u->mUserName)},
                       {"mAllSize", QString::number(u->mAllSize)}, {"mUsedSize", QString::number(u->mUsedSize)},
                       {"mNewVersionCode", s(u->mNewVersionCode)},
                       {"mNewVersionDownloadURL", s(u->mNewVersionDownloadURL)},
                       {"mCurLoginStatus", u->mCurLoginStatus}};
}

QVariant describe(const std::shared_ptr<UserInfo> &u)
{
    if (!u)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{"mUserId", s(u->mUserId)}, {"mUserName", s(u->mUserName)},
                       {"mIconPath", s(u->mIconPath)}, {"mUserNickName", s(u->mUserNickName)}};
}

// Must stay above the BasicInfo overload, which calls it for the nested storage record.
QVariant describe(const std::shared_ptr<StorageInfo> &i)
{
    if (!i)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{"mMaxStorage", QString::number(i->mMaxStorage)},
                       {"mUsedStorage", QString::number(i->mUsedStorage)},
                       {"mCookie", s(i->mCookie)}, {"mAuthentication", i->mAuthentication}};
}

QVariant describe(const std::shared_ptr<BasicInfo> &b)
{
    if (!b)
        return QVariant::fromValue(nullptr);
    // Counters are written as numbers and strings as strings, so a field of the wrong type also
    // shows up as a difference. The order of names does not matter, because both sides come out
    // sorted by key.
    return QVariantMap{{"mNickName", s(b->mNickName)}, {"mUserName", s(b->mUserName)}, {"mIsVip", b->mIsVip},
                       {"mVipLevel", b->mVipLevel}, {"mFollowingCount", b->mFollowingCount},
                       {"mFollowerCount", b->mFollowerCount}, {"mLikeCount", b->mLikeCount},
                       {"mFolderCount", b->mFolderCount}, {"mStorageInfo", describe(b->mStorageInfo)}};
}

QVariant describe(const std::shared_ptr<CheckUpgrade> &c)
{
    if (!c)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{"mNewVersion", s(c->mNewVersion)}, {"mNewVersionDownloadUrl", s(c->mNewVersionDownloadUrl)},
                       {"mInfo", s(c->mInfo)}};
}

QVariant describe(const std::shared_ptr<RecommandUser> &r)
{
    if (!r)
        return QVariant::fromValue(nullptr);
    // The similarity is printed with at most six significant digits; the values in the rows, such
    // as 0.25 and 0.5, come out exactly.
    return QVariantMap{{"mUserId", s(r->mUserId)}, {"mUserName", s(r->mUserName)},
                       {"mSimilarity", QString::number(r->mSimilarity)}, {"mNickName", s(r->mNickName)}};
}

QVariant describe(const std::shared_ptr<SimilarUsersList> &l)
{
    if (!l)
        return QVariant::fromValue(nullptr);
    // Both lists are written in record order and appear as [] when empty, so a reordered or
    // dropped user makes the texts differ.
    QVariantList similar, hot;
    for (const auto &u : l->mSimilarUsers)
        similar.append(describe(u));
    for (const auto &u : l->mHotUsers)
        hot.append(describe(u));
    return QVariantMap{{"mSimilarUsers", similar}, {"mHotUsers", hot}};
}

} // namespace

// Qt Test pairs each test slot with the slot of the same name plus _data, which fills its table
// first; renaming one without the other leaves the test without its rows. Tests share only the
// environment created in initTestCase(), so they do not depend on each other's order.
class TestAccountRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // The expected avatar addresses in userInfo_data() begin with this base, so both must
        // change together.
        env->setSetting("service/avatar", "http://avatar.test/");
    }

    void user_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QVariant>("expected");
        // Both usrname and usernewno are given, and usrname wins. The two sizes stay 0 because the
        // answer has no members for them.
        QTest::newRow("accepted sign-in")
            << jm("{'rtn':0,'data':{'blogresult':0,'sex':'1','usernick':'Nick','jumpkey':'J1','userid':'1001',"
                  "'sessionid':'S1','usrname':'alice','usernewno':'9001','newVersion':'1.7.2',"
                  "'downloadUrl':'https://dl.test/zorv'}}")
            << j("{'mSex':'1','mNickName':'Nick','mJumpKey':'J1','mUserId':'1001','mSessionId':'S1',"
                 "'mUserName':'alice','mAllSize':'0','mUsedSize':'0','mNewVersionCode':'1.7.2',"
                 "'mNewVersionDownloadURL':'https://dl.test/zorv','mCurLoginStatus':0}");
        // With blogresult 3 the ids and names in the answer are ignored, so a refused sign-in
        // cannot leave a usable session in the record.
        QTest::newRow("refused sign-in carries only its status")
            << jm("{'rtn':0,'data':{'blogresult':3,'userid':'1001','sessionid':'S1','usrname':'alice'}}")
            << j("{'mSex':null,'mNickName':null,'mJumpKey':null,'mUserId':null,'mSessionId':null,'mUserName':null,"
                 "'mAllSize':'0','mUsedSize':'0','mNewVersionCode':null,'mNewVersionDownloadURL':null,"
                 "'mCurLoginStatus':3}");
        // The number at the start of the text counts: "5 locked" gives 5.
        QTest::newRow("status as a string")
            << jm("{'data':{'blogresult':'5 locked'}}")
            << j("{'mSex':null,'mNickName':null,'mJumpKey':null,'mUserId':null,'mSessionId':null,'mUserName':null,"
                 "'mAllSize':'0','mUsedSize':'0','mNewVersionCode':null,'mNewVersionDownloadURL':null,"
                 "'mCurLoginStatus':5}");
        // An empty usrname counts as missing, so the number 9001 becomes the user name "9001". A
        // javascript: download address is dropped, and without a blogresult the status is 0.
        QTest::newRow("empty user name falls back, numbers become text, nulls are absent")
            << jm("{'data':{'userid':1001,'sessionid':'S1','usrname':'','usernewno':9001,'sex':null,"
                  "'downloadUrl':'javascript:alert(1)'}}")
            << j("{'mSex':null,'mNickName':null,'mJumpKey':null,'mUserId':'1001','mSessionId':'S1',"
                 "'mUserName':'9001','mAllSize':'0','mUsedSize':'0','mNewVersionCode':null,"
                 "'mNewVersionDownloadURL':null,'mCurLoginStatus':0}");
        // A record is made even when the user id and session id are missing; callers have to check
        // those fields themselves.
        QTest::newRow("absent user name falls back")
            << jm("{'data':{'usernewno':'9001'}}")
            << j("{'mSex':null,'mNickName':null,'mJumpKey':null,'mUserId':null,'mSessionId':null,"
                 "'mUserName':'9001','mAllSize':'0','mUsedSize':'0','mNewVersionCode':null,"
                 "'mNewVersionDownloadURL':null,'mCurLoginStatus':0}");
        // Without an object under data there is no record at all, unlike a refused sign-in, which
        // gives a record with a status.
        const QVariant none = QVariant::fromValue(nullptr);
        QTest::newRow("no data") << jm("{'rtn':0}") << none;
        QTest::newRow("null data") << jm("{'rtn':0,'data':null}") << none;
        QTest::newRow("data not an object") << jm("{'rtn':0,'data':[1]}") << none;
        QTest::newRow("no answer") << QVariantMap() << none;
    }

    void user()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QVariant, expected);
        QCOMPARE(show(describe(User::createUserFromDictionary(answer))), show(expected));
    }

    void pellivo_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("login");
        QTest::addColumn<QVariant>("sessionAfterLogin");
        QTest::addColumn<int>("logout");
        const QByteArray h = "<Pellivo version=\"1.0\">";
        const QByteArray t = "</Pellivo>";
        // The column holds a QVariant, and Qt Test checks the exact type of each value streamed
        // into a row. For that reason this constant is a QVariant and the rows write QVariant("S")
        // instead of a bare literal.
        const QVariant keep = QStringLiteral("OLD");
        const QVariant none = QVariant::fromValue(nullptr);
        QTest::newRow("status 0")
            << h + "<Command type=\"login_resp\" status=\"0\"><Response sessionid=\"S\"/></Command>" + t << 0
            << QVariant("S") << 0;
        // Status 200 is a second success code: both methods report it as 0.
        QTest::newRow("status 200")
            << h + "<Command type=\"login_resp\" status=\"200\"><Response sessionid=\"S2\"/></Command>" + t << 0
            << QVariant("S2") << 0;
        QTest::newRow("no status counts as 0")
            << h + "<Command type=\"login_resp\"><Response sessionid=\"S3\"/></Command>" + t << 0
            << QVariant("S3") << 0;
        // Both methods return the service's own status, but they treat the session differently: a
        // login with status 5 leaves it in place, while a logout with status 5 clears it.
        QTest::newRow("status 5 keeps the session")
            << h + "<Command type=\"login_resp\" status=\"5\"><Response sessionid=\"S\"/></Command>" + t << 5 << keep << 5;
        // A successful login without a Response element still returns 0 and removes the old
        // session, leaving null.
        QTest::newRow("success without a response")
            << h + "<Command type=\"login_resp\" status=\"0\"/>" + t << 0 << none << 0;
        // From here on the answers do not have the expected form. Both methods return -1, which
        // sets them apart from a status sent by the service, and the old session stays.
        QTest::newRow("another type")
            << h + "<Command type=\"logout_resp\" status=\"0\"><Response sessionid=\"S\"/></Command>" + t << -1 << keep << -1;
        QTest::newRow("no command") << h + t << -1 << keep << -1;
        // Two Command elements are rejected even though each alone would be a success.
        QTest::newRow("two commands")
            << h + "<Command type=\"login_resp\" status=\"0\"/><Command type=\"login_resp\" status=\"0\"/>" + t << -1
            << keep << -1;
        // Wrapped in QByteArray because a bare literal would be stored as a QString and not match
        // the column type. The other rows get the right type from adding to h.
        QTest::newRow("another root") << QByteArray("<feedlist retCode=\"0\"/>") << -1 << keep << -1;
    }

    void pellivo()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, login);
        QFETCH(QVariant, sessionAfterLogin);
        QFETCH(int, logout);
        // The rows hold XML text instead of ready maps, so they also cover the shape of the
        // dictionary the parser hands to Pellivo.
        const QVariantMap answer = XMLParser::dictionaryForXMLData(xml).value();

        Pellivo p;
        // Starts from a session that is not null, so that clearing it can be told from never
        // having had one.
        p.mSessionID = QStringLiteral("OLD");
        QCOMPARE(p.getLoginResultFromDictionary(answer), login);
        QCOMPARE(show(s(p.mSessionID)), show(sessionAfterLogin));

        // Logout gets its own object, because the login call above may already have replaced or
        // cleared the session.
        Pellivo q;
        q.mSessionID = QStringLiteral("OLD");
        QCOMPARE(q.getLogoutResultFromDictionary(answer), logout);
        // Cleared whatever the status, kept only for an answer of another form.
        QCOMPARE(q.mSessionID.isNull(), logout != -1);
        QVERIFY(q.mVantorID.isNull());
    }

    void pellivoWithoutAnswer()
    {
        Pellivo p;
        // An empty map, as when no answer arrived, counts as an answer of another form.
        QCOMPARE(p.getLoginResultFromDictionary(QVariantMap()), -1);
        QCOMPARE(p.getLogoutResultFromDictionary(QVariantMap()), -1);
    }

    void userInfo_data()
    {
        QTest::addColumn<QVariant>("element");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("id as a string")
            << j("{'userId':'42','username':'bob','nickname':'Bobby'}")
            << j("{'mUserId':'42','mUserName':'bob','mIconPath':'http://avatar.test/imgus/bob.gif','mUserNickName':'Bobby'}");
        QTest::newRow("id as a number")
            << j("{'userId':42,'username':'bob'}")
            << j("{'mUserId':'42','mUserName':'bob','mIconPath':'http://avatar.test/imgus/bob.gif','mUserNickName':null}");
        // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit number, so the id has to
        // survive as text.
        QTest::newRow("64-bit id")
            << j("{'userId':'18446744073709551615','username':'u'}")
            << j("{'mUserId':'18446744073709551615','mUserName':'u','mIconPath':'http://avatar.test/imgus/u.gif','mUserNickName':null}");
        // The name is percent-encoded as a single path segment: the slash becomes %2F, the space
        // %20 and the question mark %3F, so it cannot lead to another directory or start a query.
        // The stored user name keeps its original characters.
        QTest::newRow("user name is one path segment")
            << j("{'userId':1,'username':'../a b?c'}")
            << j("{'mUserId':'1','mUserName':'../a b?c','mIconPath':'http://avatar.test/imgus/..%2Fa%20b%3Fc.gif','mUserNickName':null}");
        // Without a user name the avatar path is null, not an address ending in a bare ".gif".
        QTest::newRow("no user name, no avatar")
            << j("{'userId':1,'nickname':'n'}")
            << j("{'mUserId':'1','mUserName':null,'mIconPath':null,'mUserNickName':'n'}");
        QTest::newRow("not an object") << j("[1]") << QVariant::fromValue(nullptr);
        QTest::newRow("missing") << QVariant() << QVariant::fromValue(nullptr);
    }

    void userInfo()
    {
        QFETCH(QVariant, element);
        QFETCH(QVariant, expected);
        QCOMPARE(show(describe(UserInfo::createInfoFromDictionary(element))), show(expected));
    }

    void userInfoList_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QStringList>("ids"); // empty list; "none" for no list
        // The ids 2 and 1 show that the service's order is kept and not sorted; one id is text and
        // the other a number.
        QTest::newRow("two users in order")
            << jm("{'rtn':0,'data':{'infoList':[{'userId':'2','username':'b'},{'userId':1,'username':'a'}]}}")
            << QStringList{"2", "1"};
        // A bad element is left out without failing the list: of four elements only the object
        // with id 3 remains.
        QTest::newRow("elements that give nothing are skipped")
            << jm("{'data':{'infoList':[5,{'userId':'3'},null,'x']}}") << QStringList{"3"};
        // An empty infoList gives an empty list, whereas a missing or wrongly typed one gives no
        // list at all.
        QTest::newRow("empty list") << jm("{'data':{'infoList':[]}}") << QStringList{};
        QTest::newRow("no infoList") << jm("{'data':{}}") << QStringList{"none"};
        QTest::newRow("infoList not a list") << jm("{'data':{'infoList':{'userId':1}}}") << QStringList{"none"};
        QTest::newRow("no data") << jm("{'rtn':0}") << QStringList{"none"};
    }

    void userInfoList()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QStringList, ids);
        const auto list = UserInfo::createInfoListFromDictionary(answer);
        // The marker "none" stands for an absent optional. The test returns here because the list
        // below must not be dereferenced without a value.
        if (ids == QStringList{"none"}) {
            QVERIFY(!list.has_value());
            return;
        }
        QVERIFY(list.has_value());
        QStringList got;
        for (const auto &info : *list)
            got.append(info->mUserId);
        QCOMPARE(got, ids);
    }

    void basicInfo_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QVariant>("expected");
        // Both storage figures exceed 32 bits: 5368709121 cut to 32 bits would be 1073741825. One
        // arrives as text and the other as a number, and both must be read in full. The folder
        // count comes from themeCount.
        QTest::newRow("full profile, quota above 4 GB")
            << jm("{'rtn':0,'data':{'nickname':'N','username':'u','isVip':1,'vipLevel':'3','followingCount':4,"
                  "'followerCount':5,'likeCount':6,'themeCount':7,'storageInfo':{'maxStorage':'10737418240',"
                  "'usedStorage':5368709121,'cookie':'C','authentication':1}}}")
            << j("{'mNickName':'N','mUserName':'u','mIsVip':1,'mVipLevel':3,'mFollowingCount':4,'mFollowerCount':5,"
                 "'mLikeCount':6,'mFolderCount':7,'mStorageInfo':{'mMaxStorage':'10737418240',"
                 "'mUsedStorage':'5368709121','mCookie':'C','mAuthentication':1}}");
        // A counter that is null or missing becomes 0, and a missing storageInfo leaves a null
        // pointer, so readers of the profile must check it.
        QTest::newRow("no storage info, absent counters")
            << jm("{'data':{'nickname':'N','likeCount':null}}")
            << j("{'mNickName':'N','mUserName':null,'mIsVip':0,'mVipLevel':0,'mFollowingCount':0,'mFollowerCount':0,"
                 "'mLikeCount':0,'mFolderCount':0,'mStorageInfo':null}");
        // An empty storageInfo object does make a storage record, with zeros and a null cookie,
        // unlike the missing one above.
        QTest::newRow("empty storage info")
            << jm("{'data':{'storageInfo':{}}}")
            << j("{'mNickName':null,'mUserName':null,'mIsVip':0,'mVipLevel':0,'mFollowingCount':0,'mFollowerCount':0,"
                 "'mLikeCount':0,'mFolderCount':0,'mStorageInfo':{'mMaxStorage':'0','mUsedStorage':'0','mCookie':null,"
                 "'mAuthentication':0}}");
        QTest::newRow("no data") << jm("{'rtn':0}") << QVariant::fromValue(nullptr);
    }

    void basicInfo()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QVariant, expected);
        QCOMPARE(show(describe(BasicInfo::createBasicInfoFromDictionary(answer))), show(expected));
    }

    void checkUpgrade_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QVariant>("expected");
        // The answer has rtn 1 here and the record is still made from data.
        QTest::newRow("new version")
            << jm("{'rtn':1,'data':{'newVersion':'1.8','downloadUrl':'http://dl.test/a','info':'fixes'}}")
            << j("{'mNewVersion':'1.8','mNewVersionDownloadUrl':'http://dl.test/a','mInfo':'fixes'}");
        // Only the address is dropped, because file: is not a web scheme; the version stays, with
        // the number 1.8 turned into text.
        QTest::newRow("download address that is not a web address")
            << jm("{'rtn':1,'data':{'newVersion':1.8,'downloadUrl':'file:///etc/passwd'}}")
            << j("{'mNewVersion':'1.8','mNewVersionDownloadUrl':null,'mInfo':null}");
        QTest::newRow("no data") << jm("{'rtn':1}") << QVariant::fromValue(nullptr);
    }

    void checkUpgrade()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QVariant, expected);
        QCOMPARE(show(describe(CheckUpgrade::createCheckUpgradeFromDictionary(answer))), show(expected));
    }

    void similarUsers_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QVariant>("expected");
        // The id "08" keeps its leading zero, so ids are handled as text. The similarity is
        // accepted as a number or as text, and is 0 when missing.
        QTest::newRow("both lists in order")
            << jm("{'data':{'similarUsers':[{'userid':7,'username':'a','similarity':0.25,'nickname':'A'},"
                  "{'userid':'08','similarity':'0.5'}],'hotUsers':[{'userid':'9'}]}}")
            << j("{'mSimilarUsers':[{'mUserId':'7','mUserName':'a','mSimilarity':'0.25','mNickName':'A'},"
                 "{'mUserId':'08','mUserName':null,'mSimilarity':'0.5','mNickName':null}],"
                 "'mHotUsers':[{'mUserId':'9','mUserName':null,'mSimilarity':'0','mNickName':null}]}");
        QTest::newRow("missing hot users give an empty list, bad elements skipped")
            << jm("{'data':{'similarUsers':[3,{'userid':1}]}}")
            << j("{'mSimilarUsers':[{'mUserId':'1','mUserName':null,'mSimilarity':'0','mNickName':null}],'mHotUsers':[]}");
        // An empty data object gives a record with two empty lists, while missing data in the next
        // row gives no record.
        QTest::newRow("empty data") << jm("{'data':{}}") << j("{'mSimilarUsers':[],'mHotUsers':[]}");
        QTest::newRow("no data") << jm("{'rtn':0}") << QVariant::fromValue(nullptr);
    }

    void similarUsers()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QVariant, expected);
        QCOMPARE(show(describe(SimilarUsersList::createSimilarUsersListFromDictionary(answer))), show(expected));
    }

    void recommandUserAndStorageInfoNeedObjects()
    {
        // These two factories take a single element instead of a whole answer, so they are called
        // directly with values that are not objects: an absent one, a list and a plain string.
        // Each must give a null pointer.
        QVERIFY(!RecommandUser::createRecommandUserFromDictionary(QVariant()));
        QVERIFY(!RecommandUser::createRecommandUserFromDictionary(j("[1]")));
        QVERIFY(!StorageInfo::createStorageInfoFromDictionary(QVariant()));
        QVERIFY(!StorageInfo::createStorageInfoFromDictionary(QVariant("x")));
    }
};

// Runs under a QCoreApplication, so the tests need no display. The moc file must be included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_accountrecords.moc"
