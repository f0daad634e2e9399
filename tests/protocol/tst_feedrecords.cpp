/*
 * Builds feed answers as literal dictionaries, hands them to the record parsers and checks the
 * records that come back. Two shapes are covered: the "feedlist" tree, whose attributes arrive as
 * text, and the "data" tree, read from JSON where numbers and strings are mixed. Records and
 * contents are held through shared pointers to a base type, so the checks cast them down; a null
 * cast means the parser picked another class. The numeric type in each feed decides which class is
 * expected.
 */
#include "ChangeFollowStatusFeedContent.h"
#include "FollowFolder.h"
#include "FixtureAnswers.h"
#include "LikeFile.h"
#include "NewFeedList.h"
#include "NewFileFeedContent.h"
#include "NewFollowerFeedContent.h"
#include "UpSaveFile.h"
#include "UserFeed.h"

#include <QJsonDocument>
#include <QtTest>

// Malformed JSON gives an empty map, not an error, so a typo in a literal shows up later as a null
// or empty record.
static QVariantMap J(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

// A "feed" element as the XML parser gives it: attributes as text, child elements as dictionaries.
static QVariantMap feed(const QString &id, const QString &type, const QVariant &content)
{
    // "operator" and "userid" differ on purpose-built values, "op" and "u1", so a check on
    // mFeedOperator shows which of the two was used.
    QVariantMap f{{"id", id}, {"operator", "op"}, {"userid", "u1"}, {"nodeid", "n1"}, {"timestamp", "0"}, {"type", type}};
    // An invalid variant leaves the key out altogether, which is different from an empty
    // "content"; invitation() relies on this.
    if (content.isValid())
        f["content"] = content;
    return f;
}

// The class has no fields and each slot builds its own input, so a slot can be run alone.
class TestFeedRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixtureAnswers()
    {
        auto news = NewFeedList::createNewFeedListFromDictionary(FixtureAnswers::answer("feeds", "newsFeed"));
        QVERIFY(news);
        QCOMPARE(news->mList.size(), 3);
        QVERIFY(news->mIsRemain);
        // value(0) gives a null pointer when the list is empty, so the check fails cleanly where
        // at(0) would assert.
        QVERIFY(std::dynamic_pointer_cast<NewFileFeedContent>(news->mList.at(0)->mContent.value(0)));
        QCOMPARE(news->mList.at(1)->mContent.size(), 2);
        QCOMPARE(news->mList.at(2)->mFeedOperator, QStringLiteral("inv"));

        auto user = UserFeed::createUserFeedFromDictionary(FixtureAnswers::answer("feeds", "userFeed"));
        QVERIFY(user);
        QCOMPARE(user->mUserFeedList.size(), 4);
        auto up = std::dynamic_pointer_cast<UpSaveFile>(user->mUserFeedList.at(0));
        QVERIFY(up);
        QCOMPARE(up->mFileThumbIcon, QStringLiteral("http://thumb.example.test/a"));
        QVERIFY(std::dynamic_pointer_cast<LikeFile>(user->mUserFeedList.at(3)));
    }

    void newsFeedPage()
    {
        // Covers content as one dictionary, as a list of two, and under a type with no known
        // content class. The first id is 2^64-1, which a signed 64-bit number can't hold, and the
        // size is 2^33, which needs more than 32 bits.
        const QVariantList feeds{
            feed("18446744073709551615", "201", QVariantMap{{"nodeid", "f"}, {"name", "a.jpg"}, {"size", "8589934592"},
                                                            {"follow_status", "11"}, {"dir_name", "T"}, {"thumb", "http://t/a"}}),
            feed("2", "101", QVariantList{QVariantMap{{"name", "T"}, {"follow_status", "11"}, {"old_status", "0"}},
                                          QVariantMap{{"name", "U"}}}),
            feed("3", "999", QVariantMap{{"name", "x"}})};
        const QVariantMap answer{{"feedlist", QVariantMap{{"retCode", "0"}, {"count", "3"}, {"min", "1"}, {"max", "3"},
                                                          {"remaindFlag", "1"}, {"feed", feeds}}}};
        auto page = NewFeedList::createNewFeedListFromDictionary(answer);
        QVERIFY(page);
        QCOMPARE(page->mCount, 3);
        QCOMPARE(page->mMin, QStringLiteral("1"));
        QVERIFY(page->mIsRemain);
        QCOMPARE(page->mList.size(), 3);
        const auto &f = page->mList.at(0);
        QCOMPARE(f->mFeedId, QStringLiteral("18446744073709551615"));
        // A timestamp of "0" must give the epoch in UTC; a local time reading would be off by the
        // zone's offset.
        QCOMPARE(f->mTime, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(f->mContent.size(), 1);
        auto file = std::dynamic_pointer_cast<NewFileFeedContent>(f->mContent.at(0));
        QVERIFY(file);
        QCOMPARE(file->mSize, quint64(8589934592ULL));
        QCOMPARE(file->mFollowStatus, 11);
        QCOMPARE(file->mThumb, QStringLiteral("http://t/a"));
        QCOMPARE(page->mList.at(1)->mContent.size(), 2);
        QVERIFY(std::dynamic_pointer_cast<ChangeFollowStatusFeedContent>(page->mList.at(1)->mContent.at(0)));
        QCOMPARE(page->mList.at(2)->mFeedType, 999);
        // An unknown type keeps its feed and its number 999, but the content sent with it is
        // dropped.
        QVERIFY(page->mList.at(2)->mContent.isEmpty());

        // One "feed" element is a dictionary, not an array.
        auto one = NewFeedList::createNewFeedListFromDictionary(
            {{"feedlist", QVariantMap{{"remaindFlag", "2"}, {"feed", feed("5", "301", QVariantMap{{"follower", "9"}})}}}});
        QCOMPARE(one->mList.size(), 1);
        // "2" means nothing remains, so the flag can't be read as simply non-zero.
        QVERIFY(!one->mIsRemain);
        auto follower = std::dynamic_pointer_cast<NewFollowerFeedContent>(one->mList.at(0)->mContent.at(0));
        QCOMPARE(follower->mFollower, QStringLiteral("9"));
        QCOMPARE(one->mList.at(0)->mFeedOperator, QStringLiteral("op"));

        // A non-empty answer without "feedlist" gives an empty page with null text fields, while
        // an empty answer gives no page at all. Callers must handle both.
        auto none = NewFeedList::createNewFeedListFromDictionary({{"other", QVariantMap()}});
        QVERIFY(none && none->mList.isEmpty() && none->mMin.isNull());
        QVERIFY(!NewFeedList::createNewFeedListFromDictionary({}));
    }

    void invitation()
    {
        // For type 401 the operator comes from the content's "invitor". Without one it falls back
        // to "userid", giving "u1" and not the "op" of the operator attribute.
        auto with = NewFeed::createNewFeedFromDictionary(feed("1", "401", QVariantMap{{"invitor", "inv"}, {"name", "T"}}));
        QCOMPARE(with->mFeedOperator, QStringLiteral("inv"));
        QVERIFY(std::dynamic_pointer_cast<NewFollowerFeedContent>(with->mContent.at(0)));
        auto without = NewFeed::createNewFeedFromDictionary(feed("1", "401", QVariantMap{{"name", "T"}}));
        QCOMPARE(without->mFeedOperator, QStringLiteral("u1"));
        auto noContent = NewFeed::createNewFeedFromDictionary(feed("1", "201", QVariant()));
        QVERIFY(noContent && noContent->mContent.isEmpty());
    }

    void userFeed()
    {
        // Five entries go in and four records come out: the bare 401 entry is skipped without
        // leaving a gap, so the 601 entry lands at index 1. The raw string keeps the backslashes,
        // so the JSON parser itself has to unescape "\/".
        auto page = UserFeed::createUserFeedFromDictionary(J(R"({"data":{"feedIdMin":"10","feedIdMax":20,"count":3,"remainedFlag":1,
            "json":[{"type":201,"feedId":"9000000000","time":"t","userId":5,"nickname":"n","nodeUserId":"6","nodeUserNickname":"o",
                     "nodeId":"T","nodeName":"Topic","shortNodeName":"Top","operationType":2,"fromThemeUserId":0,
                     "list":[{"fileNodeId":"f","fileName":"a.jpg","desc":"d","size":"12K","count":4,"image":"http:\/\/i/a",
                              "from":5,"thumbW":640,"thumbH":"480"}]},
                    {"type":401},{"type":"601","fileNodeId":"g","userId":7,"thumb":"http:\/\/t/g","thumbW":1},
                    {"type":201,"nodeName":"Empty","list":[]},{"type":301,"nodeName":"F","list":[{"userId":8,"username":"u8"}]}]}})"));
        QVERIFY(page);
        QCOMPARE(page->mFeedIdMax, QStringLiteral("20"));
        QCOMPARE(page->mRemainedFlag, 1);
        QCOMPARE(page->mUserFeedList.size(), 4);
        auto up = std::dynamic_pointer_cast<UpSaveFile>(page->mUserFeedList.at(0));
        QVERIFY(up);
        QCOMPARE(up->mFeedId, QStringLiteral("9000000000"));
        // The folder's owner is "nodeUserId", 6, and not the acting "userId", 5.
        QCOMPARE(up->mFolderUserId, QStringLiteral("6"));
        QCOMPARE(up->mFileSize, QStringLiteral("12K"));
        QCOMPARE(up->mFileCommentCount, 4);
        QCOMPARE(up->mFileThumbIcon, QStringLiteral("http://i/a"));
        QCOMPARE(up->mThumbHeight, 480);
        QCOMPARE(up->mFrom, 5);
        auto like = std::dynamic_pointer_cast<LikeFile>(page->mUserFeedList.at(1));
        QVERIFY(like);
        QCOMPARE(like->mType, 601);
        QCOMPARE(like->mOperatorUserId, QStringLiteral("7"));
        // With an empty "list" the folder fields still come from the entry itself, while the file
        // fields keep their defaults: null text and zero sizes.
        auto empty = std::dynamic_pointer_cast<UpSaveFile>(page->mUserFeedList.at(2));
        QCOMPARE(empty->mFolderName, QStringLiteral("Empty"));
        QVERIFY(empty->mFileName.isNull());
        QCOMPARE(empty->mThumbWidth, 0);
        auto ff = std::dynamic_pointer_cast<FollowFolder>(page->mUserFeedList.at(3));
        // For type 301 the operator is read from the first "list" element, whereas the 601 entry
        // has its "userId" at the top level.
        QCOMPARE(ff->mOperatorUserId, QStringLiteral("8"));
        QCOMPARE(ff->mOperatorUserName, QStringLiteral("u8"));
        QVERIFY(!UserFeed::createUserFeedFromDictionary(J(R"({"rtn":0})")));
    }
};

// Runs the slots with a core application only, so no display is needed. The moc include has to
// come after the class, because the class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFeedRecords)
#include "tst_feedrecords.moc"
