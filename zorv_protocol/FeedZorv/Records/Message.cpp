/*
 * Reads single messages and the unread count from answers. The two factories are independent: one
 * takes a message dictionary, the other a whole answer with the count under "data".
 */
#include "Message.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<Message> Message::createMessageFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto m = std::make_shared<Message>();
    m->reason = string(d, QStringLiteral("reason"));
    m->nodeName = string(d, QStringLiteral("nodeName"));
    m->nodeID = string(d, QStringLiteral("nodeId"));
    m->ts = string(d, QStringLiteral("ts"));
    m->nickname = string(d, QStringLiteral("nickname"));
    m->msgID = string(d, QStringLiteral("msgId"));
    // The sender's id arrives under "operator" and is written as unsigned decimal text.
    m->userID = RecordSupport::llu(d, QStringLiteral("operator"));
    m->msgType = int32(d, QStringLiteral("msgType"));
    return m;
}

qint32 Message::getMessageCountFromDictionary(const QVariantMap &answer)
{
    const QVariantMap data = map(answer, QStringLiteral("data"));
    // A missing count must not look like a real count of 0, so it is reported as -1.
    if (!has(data, QStringLiteral("count")))
        return -1;
    return int32(data, QStringLiteral("count"));
}
