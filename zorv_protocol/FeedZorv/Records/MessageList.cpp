/*
 * Reads one page of messages and its counters from an answer, dropping unwanted kinds while the
 * list is built. An empty answer gives nothing.
 */
#include "MessageList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<MessageList> MessageList::createListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    const QVariantMap data = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<MessageList>();
    r->totalPage = int32(data, QStringLiteral("totalPage"));
    r->totalNum = int32(data, QStringLiteral("totalNum"));
    r->pageNo = int32(data, QStringLiteral("pageNo"));
    r->pagesize = int32(data, QStringLiteral("pagesize"));
    // Returning null makes listOf skip the element, so the list can be shorter than the page: 10
    // elements with two of kind 5 give 8 messages. The 16 only reserves room and is no limit.
    r->msgList = RecordSupport::listOf(data, QStringLiteral("msg"), [](const QVariantMap &m) -> std::shared_ptr<Message> {
        const qint32 kind = int32(m, QStringLiteral("msgType"));
        if (kind == 3 || kind == 5 || kind == 6)
            return nullptr;
        return Message::createMessageFromDictionary(m);
    }, 16);
    return r;
}
