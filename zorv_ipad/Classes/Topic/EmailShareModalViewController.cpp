/*
 * Builds a mail form for recommending a topic or folder: an address panel on top, an editable
 * message below it and a live character counter. create() checks the ids and sets the share type,
 * and buildPanel() then makes the controls. Edits in the message come back through the text view's
 * delegate calls, which refuse typing past the limit and refresh the counter. sendEmail() hands
 * the addresses, node data and current message to the feed service, whose result arrives in
 * shareRet().
 */
#include "EmailShareModalViewController.h"

#include "FeedZorv.h"
#include "ZorvAlertView.h"
#include "ZorvFormat.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

EmailShareModalViewController::EmailShareModalViewController(const QRect &frame, const QString &nodeName,
                                                             const QString &nodeId, const QString &nodeUserId,
                                                             QObject *parent)
    : EmailModalViewController(frame, nodeName, nodeId, nodeUserId, parent)
{
    mLogLabel = QStringLiteral("邮件分享");
}

EmailShareModalViewController *EmailShareModalViewController::create(const QRect &frame, const QString &nodeName,
                                                                     const QString &nodeId, const QString &nodeUserId,
                                                                     int mailShareType, QObject *parent)
{
    // Both ids go into the share request, so a missing one yields null before anything is
    // allocated. Callers must test the result.
    if (nodeId.isEmpty() || nodeUserId.isEmpty())
        return nullptr;
    auto *d = new EmailShareModalViewController(frame, nodeName, nodeId, nodeUserId, parent);
    d->mMailShareType = mailShareType;
    return d;
}

EmailShareModalViewController::~EmailShareModalViewController()
{
    // mMessage stays null until buildPanel() has run. Once built, the text view points back at
    // this object, so the link is cut here to keep a later edit from calling a destroyed delegate.
    if (mMessage)
        mMessage->setDelegate(nullptr);
}

void EmailShareModalViewController::buildPanel(QWidget *box, int w, int h)
{
    mEamilSendView = new EmailSendView(QRect(0, 0, w, h - 100), box);
    mEamilSendView->setObjectName(QStringLiteral("shareSendView"));
    mEamilSendView->setTitle(QStringLiteral("分享"));
    mEamilSendView->setTip(QStringLiteral("请输入好友邮箱,用\";\"分隔:"));
    mEamilSendView->setMDelegate(this);

    mMessage = new ZorvTextView(box);
    mMessage->setObjectName(QStringLiteral("shareMessage"));
    // The bottom 100 pixels are kept for the message and counter. With h = 400 the send view ends
    // at 300, the message covers 300 to 360 and the counter 362 to 382.
    mMessage->setGeometry(12, h - 100, w - 24, 60);
    mMessage->setFont(ZorvView::systemFont(16));
    mMessage->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mMessage->setText(mNodeName.isEmpty()
                          ? QStringLiteral("我在OmbrixPellivo发现了一些新东西,推荐给您,快来看看吧!")
                          : zformat(QStringLiteral("我在OmbrixPellivo发现了\"%@\"推荐给您,快来看看吧!"), {mNodeName}));
    // Set after the default text, so that filling it in cannot reach updateCounter() while
    // mMessageLen is still null.
    mMessage->setDelegate(this);

    mMessageLen = new ZorvLabel(box);
    mMessageLen->setObjectName(QStringLiteral("shareMessageCounter"));
    mMessageLen->setFont(ZorvView::systemFont(14));
    mMessageLen->setTextColor(QColor(128, 128, 128));
    mMessageLen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mMessageLen->setGeometry(12 + (w - 24) - 200, h - 100 + 62, 200, 20);
    updateCounter();
}

void EmailShareModalViewController::updateCounter()
{
    // size() counts UTF-16 units, so an emoji outside the basic plane adds 2.
    mMessageLen->setText(zformat(QStringLiteral("%d/250"), {int(mMessage->text().size())}));
}

bool EmailShareModalViewController::textViewShouldChangeTextInRange(ZorvTextView *view, ZorvTextRange range,
                                                                    const QString &)
{
    // Only a pure insertion into a full message is refused: at 249 units typing goes on, at 250
    // the alert appears. Deleting or replacing a selection has a non-zero range length and passes,
    // so a full message can still be cut down.
    if (view != mMessage || mMessage->text().size() < kMessageLimit || range.length != 0)
        return true;
    (new ZorvAlertView(QString(), QStringLiteral("内容太长,请不要超过250字"), nullptr, QStringLiteral("确认")))->show();
    return false;
}

void EmailShareModalViewController::textViewDidChange(ZorvTextView *view)
{
    if (view == mMessage)
        updateCounter();
}

void EmailShareModalViewController::sendEmail(const std::optional<QStringList> &addresses)
{
    // The message is read at send time. An absent address list is passed on as it is, and this
    // object is the listener for the answer.
    FeedZorv::instance()->shareByEmail(addresses, mNodeName, mNodeUserId, mNodeId, mMailShareType, mMessage->text(),
                                       &mLogLabel, this);
}

void EmailShareModalViewController::shareRet(qint32 retCode, void *userData)
{
    answered("shareRet", retCode, userData, QStringLiteral("邮件分享成功"), QStringLiteral("邮件分享失败"));
}
