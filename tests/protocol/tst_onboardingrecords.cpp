/*
 * Checks the records built from JSON answers about newcomer tasks: the task list with its reward
 * totals, the completion of one task, and the category menu. Each test parses a literal into a
 * map, hands it to a create function and compares the fields. The three differ in what they
 * require of "data", which decides between a record and none.
 */
#include "NewbieTaskComplete.h"
#include "NewbieTaskMenu.h"
#include "NewbieTaskQuery.h"

#include <QJsonDocument>
#include <QtTest>

static QVariantMap J(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

class TestOnboardingRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void taskState()
    {
        // One total comes as text and one as a number, 3 GiB and 10 GiB, both beyond 32 bits. The
        // trailing 0 in the list is no object and is dropped, leaving two tasks.
        auto q = NewbieTaskQuery::createNewbieTaskQueryFromDictionary(J(R"({"data":{"completeReward":"3221225472",
            "totalReward":10737418240,"taskList":[{"taskType":9,"taskStatus":0,"rewardSpace":"1G"},{"taskType":"9","taskStatus":"1"},0]}})"));
        QVERIFY(q);
        QCOMPARE(q->mCompleteRewardSpace, qint64(3221225472LL));
        QCOMPARE(q->mTotalRewardSpace, qint64(10737418240LL));
        QCOMPARE(q->mNewbieTaskList.size(), 2);
        QCOMPARE(q->mNewbieTaskList.at(0)->mTaskType, QStringLiteral("9"));
        // Tasks are not merged by type: both entries with type 9 stay, whether it was sent as
        // number or text.
        QCOMPARE(q->mNewbieTaskList.at(1)->mTaskType, QStringLiteral("9"));
        QCOMPARE(q->mNewbieTaskList.at(1)->mTaskStatus, 1);
        QCOMPARE(q->mNewbieTaskList.at(0)->mRewardSpace, QStringLiteral("1G"));
        auto noList = NewbieTaskQuery::createNewbieTaskQueryFromDictionary(J(R"({"data":{}})"));
        QVERIFY(noList && noList->mNewbieTaskList.isEmpty());
        // A taskList outside "data" does not count; without "data" there is no record, whereas an
        // empty "data" gives one with no tasks.
        QVERIFY(!NewbieTaskQuery::createNewbieTaskQueryFromDictionary(J(R"({"rtn":0,"taskList":[]})")));
    }

    void completion()
    {
        auto c = NewbieTaskComplete::createNewbieTaskCompleteFromDictionary(J(R"({"data":{"taskStatus":1,"rewardSpace":512}})"));
        QVERIFY(c);
        QCOMPARE(c->mTaskStatus, 1);
        // The reward is kept as text, so the number 512 turns into a string.
        QCOMPARE(c->mRewardSpace, QStringLiteral("512"));
        QVERIFY(!NewbieTaskComplete::createNewbieTaskCompleteFromDictionary(J(R"({"rtn":0,"taskStatus":1})")));
    }

    void menu()
    {
        auto m = NewbieTaskMenu::createNewbieTaskMenuFromDictionary(J(R"({"data":[{"code":"a","name":"A","img":"http:\/\/i/a.png"},
            {"code":2,"img":"data:x"}]})"));
        QVERIFY(m);
        QCOMPARE(m->mCategoryMenuList.size(), 2);
        QCOMPARE(m->mCategoryMenuList.at(0)->mImgUrl, QStringLiteral("http://i/a.png"));
        QCOMPARE(m->mCategoryMenuList.at(1)->mCode, QStringLiteral("2"));
        // An image address that is not a web URL is nulled, but its menu entry stays.
        QVERIFY(m->mCategoryMenuList.at(1)->mImgUrl.isNull());
        // Here a missing "data" still gives a record with an empty menu; only a wholly empty
        // answer gives none.
        auto empty = NewbieTaskMenu::createNewbieTaskMenuFromDictionary(J(R"({"rtn":0})"));
        QVERIFY(empty && empty->mCategoryMenuList.isEmpty());
        QVERIFY(!NewbieTaskMenu::createNewbieTaskMenuFromDictionary({}));
    }
};

QTEST_GUILESS_MAIN(TestOnboardingRecords)
#include "tst_onboardingrecords.moc"
