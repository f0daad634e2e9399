#pragma once

#include "Message.h"

#include <QList>

// One page of messages; kinds 3, 5 and 6 are left out.
struct MessageList {
    qint32 totalNum = 0;
    qint32 totalPage = 0;
    qint32 pageNo = 0;
    qint32 pagesize = 0;
    QList<std::shared_ptr<Message>> msgList;

    // A record also without "data" (all counts 0, no messages).
    static std::shared_ptr<MessageList> createListFromDictionary(const QVariantMap &answer);
};
