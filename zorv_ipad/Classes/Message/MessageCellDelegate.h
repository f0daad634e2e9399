#pragma once

#include <QtGlobal>
#include <memory>

struct Message;
class MessageCell;

// The screen behind the message rows. A row asks it to run its pass or ignore request, so that the
// outcome belongs to the message and not to the row widget (rows are rebuilt as the list scrolls);
// the screen answers with the result code, the row showing the message (none when it is gone) and
// the message.
class MessageCellDelegate
{
public:
    enum Action { kNoAction = 0, kPass = 1, kIgnore = 2 };

    virtual ~MessageCellDelegate() = default;
    virtual void onMessagePass(qint32 retCode, MessageCell *messageCell, const std::shared_ptr<Message> &msg) = 0;
    virtual void onMessageIgnore(qint32 retCode, MessageCell *messageCell, const std::shared_ptr<Message> &msg) = 0;
    // Starts the request of the action for the message; false when it could not be sent.
    virtual bool startMessageAction(Action action, const std::shared_ptr<Message> &msg) = 0;
    // The action running for the message, kNoAction when none.
    virtual Action runningMessageAction(const std::shared_ptr<Message> &msg) const = 0;
};
