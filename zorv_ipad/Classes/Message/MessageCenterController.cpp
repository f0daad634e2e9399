/*
 * Messages are fetched page by page through FeedZorv and fed to a ZorvTableView, which turns to
 * this class for rows, heights and further pages. getCurrentListAndShow sends a page request, and
 * its outcome reaches the list through getMessageListRet or pageFailed. A pass or ignore enters at
 * startMessageAction and waits in mActions as an ActionRequest until actionAnswered either removes
 * the message or gives the row its buttons back. Rows and requests are both found by msgID, so
 * neither depends on the other still existing.
 */
#include "MessageCenterController.h"

#include "FeedZorv.h"
#include "Message.h"
#include "MessageCell.h"
#include "MessageList.h"
#include "MessageMoreCell.h"
#include "ZorvTableView.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

// One pass or ignore request of a message; answers reach the screen while it lives.
class MessageCenterController::ActionRequest : public MessageListListener
{
public:
    ActionRequest(MessageCenterController *owner, Action action, const std::shared_ptr<Message> &msg)
        : owner(owner), action(action), message(msg)
    {
    }
    void agreeMessageRet(qint32 retCode, void *) override { answered(retCode); }
    void deleteMessageListRet(qint32 retCode, void *) override { answered(retCode); }

    // Clears itself when the screen is destroyed, which turns a late answer into a no-op in
    // answered().
    QPointer<MessageCenterController> owner;
    Action action;
    std::shared_ptr<Message> message;

private:
    void answered(qint32 retCode)
    {
        if (owner)
            owner->actionAnswered(this, retCode);
    }
};

MessageCenterController::MessageCenterController(QObject *parent)
    : BasedMainViewController(parent)
{
}

MessageCenterController::~MessageCenterController() = default;

void MessageCenterController::viewDidLoad()
{
    BasedMainViewController::viewDidLoad();
    setTitle(QStringLiteral("我的消息"));
    QWidget *body = mBodyView();
    // The list is inset by 28 at each side and 22 at top and bottom, hence the 56 and 44 taken off
    // the body's size.
    auto *list = new ZorvTableView(QRect(28, 22, body->width() - 56, body->height() - 44), 2, MessageCell::kRowHeight,
                                   false, body);
    list->setObjectName(QStringLiteral("messageList"));
    list->setDelegate(this);
    mMessageList = list;
    auto *more = new MessageMoreCell;
    list->setMoreCell(more);
    // The button's press goes to the list, not to this screen; the list then asks for the page
    // through getCurrentListAndShow.
    more->setDelegate(list);
    list->show();
    list->viewBeginShow();
}

ZorvListCell *MessageCenterController::getCellFromItem(const ZorvTableItem &item, const QString &, int)
{
    const std::shared_ptr<Message> msg = item.as<Message>();
    if (!msg || !mMessageList)
        return nullptr;
    auto *cell = new MessageCell(msg, this, mMessageList->tableView()->contentView());
    // A row built later for the same message replaces the entry. A destroyed row leaves a null
    // pointer behind, so lookups need no cleanup when rows go away.
    mCells.insert(msg->msgID, cell);
    return cell;
}

qint32 MessageCenterController::getCellHeightFromItem(const ZorvTableItem &item, int)
{
    const std::shared_ptr<Message> msg = item.as<Message>();
    if (!msg)
        return MessageCell::kRowHeight;
    // Only a type 4 message with a reason goes through the cache. The key is the reason's text, so
    // two notices with the same wording share one measurement.
    if (msg->msgType != 4 || msg->reason.isEmpty())
        return MessageCell::heightForMessage(*msg);
    // The list measures every row again on each page; a reason is wrapped once.
    auto it = mReasonHeights.constFind(msg->reason);
    if (it == mReasonHeights.cend())
        it = mReasonHeights.insert(msg->reason, MessageCell::heightForMessage(*msg));
    return *it;
}

void MessageCenterController::onCellClicked(int, ZorvListCell *)
{
}

void MessageCenterController::getCurrentListAndShow(quint32 pageNo, qint32 type)
{
    if (!mMessageList)
        return;
    // Starting the list over makes answers still on their way stale: with the counter going from 3
    // to 4, a page asked under 3 no longer matches in getMessageListRet. Loading more keeps the
    // number, because its page extends the list already there.
    if (type != ZorvTableView::kGetListMore)
        ++mGeneration;
    if (type == ZorvTableView::kGetListFirst)
        mMessageList->beginWait();
    // The generation travels as a number inside the user data pointer and is compared on return,
    // never dereferenced here.
    const qint32 sent = FeedZorv::instance()->getMessageList(qint32(pageNo), kPageSize, 0,
                                                             reinterpret_cast<void *>(mGeneration), this);
    if (sent != 0) {
        // Nothing is on its way: the page failed.
        mMessageList->endWait();
        pageFailed(sent);
    }
}

void MessageCenterController::pageFailed(qint32 retCode)
{
    ZorvUIManager::showHintAtCenter(QStringLiteral("获取数据失败"), kFailureHintSeconds);
    // The page numbers go back to the list unchanged, so the failed page does not count as loaded.
    mMessageList->dynamicOnGetListItems(retCode, {}, mMessageList->curPageNum(), mMessageList->totalPageNum());
    // With nothing listed the failure stays said on the page, in the place of the empty-list view;
    // the load-more row above it asks again, so the notice lets the touches through.
    if (mMessageList && mMessageList->itemList().isEmpty()) {
        QWidget *notice = promotedView::createWithMessagePicture(QRect(QPoint(0, 0), view()->size()),
                                                                 QStringLiteral("获取数据失败"));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        mMessageList->addNoItemTipsView(notice);
    }
}

void MessageCenterController::getMessageListRet(const std::shared_ptr<MessageList> &list, qint32 retCode,
                                                void *userData)
{
    // Stale answers leave before endWait(), since the wait on screen then belongs to a newer
    // request.
    if (!mMessageList || reinterpret_cast<quintptr>(userData) != mGeneration)
        return;
    mMessageList->endWait();
    if (retCode != 0 || !list) {
        // An answer with code 0 but no list would pass for a success, so it is reported as -1.
        pageFailed(retCode != 0 ? retCode : -1);
        return;
    }
    QList<ZorvTableItem> items;
    // Null entries and types other than 1, 2 and 4 are dropped, so a page can add fewer rows than
    // were asked for, even none.
    for (const std::shared_ptr<Message> &m : list->msgList)
        if (m && (m->msgType == 1 || m->msgType == 2 || m->msgType == 4))
            items.append(m);
    // Negative numbers are raised to 0 before the cast; -1 would otherwise become 4294967295 and
    // look like a page far past the end.
    const quint32 pageNo = quint32(std::max(0, list->pageNo));
    const quint32 totalPage = quint32(std::max(0, list->totalPage));
    mMessageList->dynamicOnGetListItems(0, items, pageNo, totalPage);
    // Tested again because the pointer clears itself if the list was destroyed during the call
    // above.
    if (!mMessageList)
        return;
    // The empty view needs both the last page and no rows. Page 0 of 0 shows it; page 1 of 3 with
    // every message filtered out does not, as later pages may still bring rows.
    if (pageNo >= totalPage && mMessageList->itemList().isEmpty())
        mMessageList->addNoItemTipsView(getMessageCenterNoItemView());
    else if (pageNo != totalPage || !mMessageList->itemList().isEmpty())
        mMessageList->removeNoItemTipsView();
}

QWidget *MessageCenterController::getMessageCenterNoItemView()
{
    return promotedView::createWithMessagePicture(QRect(QPoint(0, 0), view()->size()), QStringLiteral("您暂时没有新消息"));
}

MessageCell *MessageCenterController::cellForMessage(const QString &msgId) const
{
    // Null for an unknown id as well as for a row that has been destroyed, so callers must check.
    return mCells.value(msgId).data();
}

bool MessageCenterController::startMessageAction(Action action, const std::shared_ptr<Message> &msg)
{
    // One request per message at a time: while a pass is running, an ignore of the same message is
    // refused too.
    if (!msg || action == kNoAction || mActions.contains(msg->msgID))
        return false;
    // The service gets a raw pointer, so the entry in mActions is what keeps the request alive
    // until its answer. If sending fails, the request dies on return and the message can be tried
    // again.
    auto request = std::make_shared<ActionRequest>(this, action, msg);
    FeedZorv *fz = FeedZorv::instance();
    const qint32 sent = action == kPass ? fz->agreeMessage(msg, nullptr, request.get())
                                        : fz->deleteMessageList({msg}, nullptr, request.get());
    if (sent != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("操作失败,请重试"), 1.5, 228);
        return false;
    }
    mActions.insert(msg->msgID, request);
    return true;
}

MessageCellDelegate::Action MessageCenterController::runningMessageAction(const std::shared_ptr<Message> &msg) const
{
    if (!msg)
        return kNoAction;
    // Looked up by id, so another Message object with the same id finds the same request.
    const auto it = mActions.constFind(msg->msgID);
    return it == mActions.cend() ? kNoAction : (*it)->action;
}

void MessageCenterController::actionAnswered(ActionRequest *request, qint32 retCode)
{
    // The local copy keeps the message and its id valid while the list drops its own item. Taking
    // the request out of mActions comes before the outcome is handled, so by then the message
    // counts as idle and can be retried.
    const std::shared_ptr<Message> msg = request->message;
    const Action action = request->action;
    // Kept alive until the delegate has been told.
    const std::shared_ptr<ActionRequest> held = mActions.take(msg->msgID);
    MessageCell *cell = cellForMessage(msg->msgID);
    if (action == kPass)
        onMessagePass(retCode, cell, msg);
    else
        onMessageIgnore(retCode, cell, msg);
}

void MessageCenterController::onMessagePass(qint32 retCode, MessageCell *messageCell,
                                            const std::shared_ptr<Message> &msg)
{
    if (retCode == 0) {
        removeMessage(msg->msgID);
        return;
    }
    // The row may have gone while the request ran; the hint is shown either way.
    if (messageCell)
        messageCell->showAction(kNoAction);
    ZorvUIManager::showHintAtCenter(QStringLiteral("操作失败,请重试"), 1.5, 228);
}

void MessageCenterController::onMessageIgnore(qint32 retCode, MessageCell *messageCell,
                                              const std::shared_ptr<Message> &msg)
{
    // Both actions end alike: success takes the message off the list, failure keeps it.
    onMessagePass(retCode, messageCell, msg);
}

void MessageCenterController::removeMessage(const QString &msgId)
{
    if (!mMessageList)
        return;
    mCells.remove(msgId);
    for (const ZorvTableItem &item : mMessageList->itemList()) {
        const std::shared_ptr<Message> m = item.as<Message>();
        if (m && m->msgID == msgId) {
            // The loop variable is only a reference, so a copy holds the item through its own
            // deletion. The walk ends there, with the first match.
            const ZorvTableItem held = item;
            mMessageList->deleteItem(held, true);
            return;
        }
    }
}
