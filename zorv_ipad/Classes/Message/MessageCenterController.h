#pragma once

#include "BasedMainViewController.h"
#include "FeedZorvListeners.h"
#include "MessageCellDelegate.h"
#include "ZorvTableView.h"
#include "ZorvTableViewDelegate.h"

#include <QHash>
#include <QPointer>
#include <memory>

class MessageCell;

// "我的消息": the signed-in user's messages, five a page, with a load-more row. Applications are
// let pass or ignored, acceptances and notices ignored or followed to the topic. The requests of
// the rows run here, one per message, so that their outcome reaches the message whatever became
// of its row.
class MessageCenterController : public BasedMainViewController,
                                public ZorvTableViewDelegate,
                                public MessageListListener,
                                public MessageCellDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;

    explicit MessageCenterController(QObject *parent = nullptr);
    ~MessageCenterController() override;

    void viewDidLoad() override;

    ZorvListCell *getCellFromItem(const ZorvTableItem &item, const QString &cellIdentifier, int index) override;
    void getCurrentListAndShow(quint32 pageNo, qint32 type) override;
    qint32 getCellHeightFromItem(const ZorvTableItem &item, int index) override;
    void onCellClicked(int index, ZorvListCell *cell) override;

    void getMessageListRet(const std::shared_ptr<MessageList> &list, qint32 retCode, void *userData) override;
    QWidget *getMessageCenterNoItemView();

    void onMessagePass(qint32 retCode, MessageCell *messageCell, const std::shared_ptr<Message> &msg) override;
    void onMessageIgnore(qint32 retCode, MessageCell *messageCell, const std::shared_ptr<Message> &msg) override;
    bool startMessageAction(Action action, const std::shared_ptr<Message> &msg) override;
    Action runningMessageAction(const std::shared_ptr<Message> &msg) const override;

    ZorvTableView *messageList() const { return mMessageList; }
    // The row showing the message with that id, if any.
    MessageCell *cellForMessage(const QString &msgId) const;

private:
    class ActionRequest;
    static constexpr double kFailureHintSeconds = 1.5;
    void actionAnswered(ActionRequest *request, qint32 retCode);
    // A page that did not come: the failure notice, and the list keeps the page to ask it again.
    void pageFailed(qint32 retCode);
    void removeMessage(const QString &msgId);

    QPointer<ZorvTableView> mMessageList;
    // Page requests carry the list's generation; a page asked before the list started over is dropped.
    quintptr mGeneration = 0;
    // Pass and ignore requests in flight, by message id.
    QHash<QString, std::shared_ptr<ActionRequest>> mActions;
    // The last row built for each message.
    QHash<QString, QPointer<MessageCell>> mCells;
    // Notice row heights by reason.
    QHash<QString, qint32> mReasonHeights;
};
