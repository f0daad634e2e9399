/*
 * Passes JSON literals to the factories for comment pages, message pages and the unread count, and
 * checks which fields come out and which answers give null, an empty list or -1. J turns each
 * literal into the variant map the factories take, so the checks run on parsed data without a
 * request. The slots share no state and can run in any order.
 */
#include "CommentList.h"
#include "MessageList.h"

#include <QJsonDocument>
#include <QtTest>

static QVariantMap J(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

class TestCommentRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commentPage()
    {
        auto page = CommentList::createListFromDictionary(J(R"({"data":{"totalComment":"12","pageNo":1,"pageNum":2,
            "commentList":[{"username":"u","replyTo":7,"userId":"9000000000","nickname":"n","replyToNickname":"rn",
              "replyToUsername":"ru","insertTime":"2012-01-02 03:04:05","id":"77","content":"hello"},
             {"userId":9000000000,"id":77},"x"]}})"));
        QVERIFY(page);
        QCOMPARE(page->mTotalNum, 12);
        QCOMPARE(page->mPageCount, 2);
        // Three elements go in and two come out, because the bare string is no object.
        QCOMPARE(page->mList.size(), 2);
        const auto &c = page->mList.at(0);
        QCOMPARE(c->mReplyTo, QStringLiteral("7"));
        QCOMPARE(c->mInsertTime, QStringLiteral("2012-01-02 03:04:05"));
        QCOMPARE(c->mContent, QStringLiteral("hello"));
        // Digits as strings or as numbers give the same ids.
        QCOMPARE(c->mUserId, page->mList.at(1)->mUserId);
        QCOMPARE(c->mCommentId, page->mList.at(1)->mCommentId);
        // The id is above 4294967295, so it would not survive a 32-bit integer on its way to text.
        QCOMPARE(c->mUserId, QStringLiteral("9000000000"));
        QCOMPARE(page->mList.at(1)->mContent, QString());

        QVERIFY(!CommentList::createListFromDictionary(J(R"({"data":{"totalComment":3,"pageNo":1}})")));
        QVERIFY(!CommentList::createListFromDictionary(J(R"({"data":{"commentList":null}})")));
        // An empty array is a valid page with no comments; a missing or null array gives no page
        // at all.
        auto empty = CommentList::createListFromDictionary(J(R"({"data":{"commentList":[]}})"));
        QVERIFY(empty && empty->mList.isEmpty());
        QVERIFY(!CommentList::createListFromDictionary(J(R"({"rtn":0})")));

        auto arr = Comment::createCommentListFromDictionary(J(R"({"data":[{"id":1},{"id":2}]})"));
        QVERIFY(arr);
        QCOMPARE(arr->size(), 2);
        QVERIFY(!Comment::createCommentListFromDictionary(J(R"({"rtn":0})")));
        // Here a "data" that is no array gives an empty list, while an absent one gives null.
        QVERIFY(Comment::createCommentListFromDictionary(J(R"({"data":{"id":1}})"))->isEmpty());
    }

    void messagePage()
    {
        auto page = MessageList::createListFromDictionary(J(R"({"data":{"totalNum":6,"totalPage":1,"pageNo":1,"pagesize":20,
            "msg":[{"msgType":1,"msgId":"a","operator":"12345678901","nodeName":"T","nodeId":"n","ts":"t","nickname":"k"},
                   {"msgType":3},{"msgType":"2","msgId":"b"},{"msgType":5},{"msgType":4,"reason":"r"},{"msgType":6},
                   {"msgId":"none"},{"msgType":-1},{"msgType":7}]}})"));
        QVERIFY(page);
        QCOMPARE(page->totalNum, 6); // as sent, not reduced
        QCOMPARE(page->pagesize, 20);
        QStringList kinds;
        for (const auto &m : page->msgList)
            kinds << QString::number(m->msgType);
        // Nine elements give six messages in the order sent. Types 3 and 5 are dropped while -1
        // and 7 stay, so the filter is no simple range, and the text "2" reads as 2.
        QCOMPARE(kinds, QStringList({"1", "2", "4", "0", "-1", "7"}));
        const auto &m = page->msgList.at(0);
        QCOMPARE(m->userID, QStringLiteral("12345678901"));
        QCOMPARE(m->msgID, QStringLiteral("a"));
        QCOMPARE(m->nodeID, QStringLiteral("n"));
        QCOMPARE(page->msgList.at(2)->reason, QStringLiteral("r"));

        // An answer with content but no "data" still makes a page, while an empty map makes none.
        auto bare = MessageList::createListFromDictionary(J(R"({"rtn":0})"));
        QVERIFY(bare && bare->msgList.isEmpty() && bare->totalNum == 0);
        QVERIFY(!MessageList::createListFromDictionary({}));
    }

    void unreadCount()
    {
        QCOMPARE(Message::getMessageCountFromDictionary(J(R"({"data":{"count":"0"}})")), 0);
        QCOMPARE(Message::getMessageCountFromDictionary(J(R"({"data":{"count":12}})")), 12);
        // -1 means that no count was sent, so callers must test for it before they use the number;
        // a real zero stays 0.
        QCOMPARE(Message::getMessageCountFromDictionary(J(R"({"data":{}})")), -1);
        QCOMPARE(Message::getMessageCountFromDictionary(J(R"({"data":{"count":null}})")), -1);
        QCOMPARE(Message::getMessageCountFromDictionary({}), -1);
    }
};

QTEST_GUILESS_MAIN(TestCommentRecords)
#include "tst_commentrecords.moc"
