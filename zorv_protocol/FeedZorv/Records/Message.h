#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One message of the message centre. Kinds: 1 an application to see one of the viewer's topics,
// 2 the viewer's application accepted, 4 a topic failed the curated review (with a reason).
struct Message {
    QString reason;
    QString nodeName;
    QString nodeID;
    QString ts;
    QString nickname;
    QString msgID;
    qint32 msgType = 0;
    QString userID;

    static std::shared_ptr<Message> createMessageFromDictionary(const QVariantMap &message);
    // The unread count in "data"."count", or -1.
    static qint32 getMessageCountFromDictionary(const QVariantMap &answer);
};
