/*
 * Builds one row of the message list: a portrait, a sentence made of four labels, and the buttons
 * that fit the message's type. Type 1 is a request that can be passed or ignored; type 4 is a
 * notice with a system icon and a reason below the sentence; the other types offer to open the
 * topic. Pass and ignore run through start(), which asks the delegate to do the work, while
 * showAction() locks the buttons and shows a spinner. Portraits that arrive later are picked up by
 * a notification observer.
 */
#include "MessageCell.h"

#include "FileManager.h"
#include "Message.h"
#include "PortraitImageView.h"
#include "QFUserPortraitManager.h"
#include "QMUserCenterManager.h"
#include "UserThemeRoom.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
const QColor kGrey(68, 68, 68);
const QColor kTopicColour(127, 184, 6);
constexpr int kGap = 9;
constexpr int kNameMaxWidth = 200;
constexpr int kNoticeTop = 20;

QFont textFont()
{
    return ZorvView::systemFont(MessageCell::kTextSize);
}

int textWidth(const QString &text)
{
    return int(std::ceil(QFontMetricsF(textFont()).horizontalAdvance(text)));
}

int lineHeight()
{
    return int(std::ceil(QFontMetricsF(textFont()).height()));
}

// The name serves both as object name and as the stem of the two image files, name_normal.png and
// name_hover.png, so renaming a button changes the images it loads.
ZorvButton *imageButton(const QString &name, const QRect &frame, QWidget *parent)
{
    auto *b = new ZorvButton(parent);
    b->setObjectName(name);
    b->setGeometry(frame);
    b->setBackgroundImage(ZorvImage::named(name + QStringLiteral("_normal.png")));
    b->setBackgroundImage(ZorvImage::named(name + QStringLiteral("_hover.png")), ZorvButton::Highlighted);
    return b;
}
} // namespace

// The delegate is also kept as a QObject in mDelegateGuard, which is tested before each call to
// it. For a delegate that isn't a QObject the cast gives null, and the pass and ignore buttons
// then do nothing.
MessageCell::MessageCell(const std::shared_ptr<Message> &message, MessageCellDelegate *delegate, QWidget *parent)
    : ZorvListCell(parent), mMessage(message), mDelegate(delegate), mDelegateGuard(dynamic_cast<QObject *>(delegate))
{
    setSelectionStyle(SelectionStyle::None);
    // This writes into the shared message, so other holders see the change too. The row itself
    // shows no sender for a notice; the values are used by onSeeTopic(), which then opens the
    // topic as the signed-in user's own.
    if (mMessage && mMessage->msgType == 4) {
        mMessage->nickname = QStringLiteral("我");
        mMessage->userID = QMUserCenterManager::getUserIDString();
    }
    const QString userId = mMessage ? mMessage->userID : QString();
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QFUserPortraitManager::kPortraitUpdateNotification, [this](const ZorvNotification &n) {
            // A notification whose object is not a string carries no user ID and is ignored.
            if (n.object.typeId() == QMetaType::QString)
                getLogoNotification(n.object.toString());
        });
    initView();
}

MessageCell::~MessageCell()
{
    // The observer's lambda captures this, so it must be gone before the cell is.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

// Used for measuring as well as for display, so that the height is worked out from exactly the
// text that is drawn.
QString MessageCell::reasonText(const Message &message)
{
    return zformat(QStringLiteral("原因: %@"), {message.reason});
}

// Only notices vary in height. One without a reason takes 80; otherwise the wrapped text's height
// is rounded up and added to it, so 40.3 gives 41 + 80 = 121. initView() sizes the cell with this
// same method, so a change here moves the whole layout.
int MessageCell::heightForMessage(const Message &message)
{
    if (message.msgType != 4)
        return kRowHeight;
    if (message.reason.isEmpty())
        return 80;
    const QSizeF size = ZorvView::sizeWithFont(reasonText(message), textFont(), QSizeF(600, 1000));
    return int(std::ceil(size.height())) + 80;
}

void MessageCell::initView()
{
    // A cell without a message stays empty and has no buttons; the handlers therefore test
    // mMessage before they touch a widget.
    if (!mMessage)
        return;
    const Message &m = *mMessage;
    const int kind = m.msgType;
    const int h = heightForMessage(m);
    resize(kWidth, h);

    mLogo = new PortraitImageView(this);
    mLogo->setObjectName(QStringLiteral("messageLogo"));
    if (kind == 4) {
        mLogo->setGeometry(28, (h - 32) / 2, 32, 32);
        mLogo->setImage(ZorvImage::named(QStringLiteral("system_msg_icon.png")));
    } else {
        mLogo->setGeometry(28, (h - 48) / 2, 48, 48);
        mLogo->setBackgroundColor(QColor(238, 238, 238));
        const QString held = m.userID.isEmpty() ? QString()
                                                : QFUserPortraitManager::defaultManager()->queryUserPortraitWithUserID(m.userID);
        // With no portrait at hand the grey background stays until getLogoNotification() supplies
        // one.
        if (!held.isEmpty())
            mLogo->setImageWithContentsOfFile(held);
    }

    QString action, ending;
    // The sentence reads sender, action, topic name, ending. The default wording also covers type
    // 4, whose sender is left blank.
    switch (kind) {
    case 1:
        action = QStringLiteral("申请查看您的");
        ending = QStringLiteral("主题");
        break;
    case 2:
        action = QStringLiteral("已接受我对");
        ending = QStringLiteral("的申请访问");
        break;
    default:
        action = QStringLiteral("您的主题");
        ending = QStringLiteral("未通过 \"精品主题\" 审核");
        break;
    }
    const int lh = lineHeight();
    // A notice's sentence sits at a fixed top position to leave room for the reason below it;
    // other rows centre it.
    const int y = kind == 4 ? kNoticeTop : (h - lh) / 2;
    auto addLabel = [&](const QString &name, const QString &text, int x, int maxWidth, const QColor &colour) {
        auto *label = new ZorvLabel(text, this);
        label->setObjectName(name);
        label->setFont(textFont());
        label->setTextColor(colour);
        label->setLineBreakMode(ZorvLabel::TruncateTail);
        // A maxWidth of 0 means no limit. Names are capped and lose their tail, while the fixed
        // phrases keep their full width.
        const int w = maxWidth > 0 ? std::min(textWidth(text), maxWidth) : textWidth(text);
        label->setGeometry(x, y, w, lh);
        mSentence << label;
        return label;
    };
    // A notice gets a single space as sender, so that the following labels can be placed from its
    // right edge as in other rows.
    ZorvLabel *sender = kind == 4 ? addLabel(QStringLiteral("messageSender"), QStringLiteral(" "), 69, kNameMaxWidth, kGrey)
                                  : addLabel(QStringLiteral("messageSender"), m.nickname, 85, kNameMaxWidth, kGrey);
    // QRect::right() is x + width - 1, hence the + 1 before the gap. A sender at 85 that is 60
    // wide has its right() at 144, and the action starts at 144 + 1 + 9 = 154.
    ZorvLabel *actionLabel =
        addLabel(QStringLiteral("messageAction"), action, sender->geometry().right() + 1 + kGap, 0, kGrey);
    ZorvLabel *topic = addLabel(QStringLiteral("messageTopic"), m.nodeName, actionLabel->geometry().right() + 1 + kGap,
                                kNameMaxWidth, kTopicColour);
    ZorvLabel *endingLabel =
        addLabel(QStringLiteral("messageEnding"), ending, topic->geometry().right() + 1 + kGap, 0, kGrey);

    if (kind == 4) {
        const int x = actionLabel->x();
        // The reason starts below the action label and ends at 725, just short of the ignore
        // button at 730.
        const int w = 725 - x;
        const QString text = reasonText(m);
        const QSizeF size = ZorvView::sizeWithFont(text, textFont(), QSizeF(w, 1000));
        mReason = new ZorvLabel(text, this);
        mReason->setObjectName(QStringLiteral("messageReason"));
        mReason->setFont(textFont());
        mReason->setTextColor(kGrey);
        mReason->setNumberOfLines(0);
        mReason->setLineBreakMode(ZorvLabel::WordWrap);
        mReason->setGeometry(x, kNoticeTop + endingLabel->height(), w, int(std::ceil(size.height())) + 20);
    }

    const int by = (h - 33) / 2;
    mIgnore = imageButton(QStringLiteral("message_center_ignore"), QRect(730, by, 90, 33), this);
    connect(mIgnore, &ZorvButton::clicked, this, &MessageCell::onIgnore);
    // A cell has either a pass button or a topic button, so mAgree has to be tested before use.
    if (kind == 1) {
        mAgree = imageButton(QStringLiteral("message_center_pass"), QRect(830, by, 110, 33), this);
        connect(mAgree, &ZorvButton::clicked, this, &MessageCell::onPass);
    } else {
        mSeeTopic = imageButton(QStringLiteral("message_center_seetopic"), QRect(830, by, 110, 33), this);
        connect(mSeeTopic, &ZorvButton::clicked, this, &MessageCell::onSeeTopic);
    }

    auto *line = new ZorvImageView(ZorvImage::named(QStringLiteral("message_center_sepline.png")), this);
    line->setObjectName(QStringLiteral("messageSeparator"));
    line->setGeometry(0, h - 3, kWidth, 1);

    // A cell built while its message's request is still running shows the spinner again. This has
    // to come last, because showAction() uses the buttons.
    if (mDelegateGuard && mDelegate)
        showAction(mDelegate->runningMessageAction(mMessage));
}

// Switches the row between idle and running. The topic button stays usable while a request runs;
// only ignore and pass are locked.
void MessageCell::showAction(MessageCellDelegate::Action action)
{
    const bool running = action != MessageCellDelegate::kNoAction;
    mIgnore->setEnabled(!running);
    if (mAgree)
        mAgree->setEnabled(!running);
    if (!running) {
        delete mSpinner;
        // Cleared so that the next action creates a new spinner instead of using the deleted one.
        mSpinner = nullptr;
        return;
    }
    // Any running action other than pass puts the spinner on the ignore button. A pass on a row
    // without that button locks the row but shows no spinner.
    ZorvButton *on = action == MessageCellDelegate::kPass ? mAgree : mIgnore;
    if (!on)
        return;
    if (!mSpinner) {
        mSpinner = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, this);
        mSpinner->setObjectName(QStringLiteral("messageSpinner"));
    }
    mSpinner->setGeometry(ZorvView::centeredRect(QSize(20, 20), QRectF(on->geometry()).center()));
    mSpinner->raise();
    mSpinner->show();
    mSpinner->startAnimating();
}

// The running state is shown before the delegate is asked, so that a delegate resetting the row
// from inside the call is not overwritten afterwards. A false result means nothing was started,
// and the row goes back to idle.
void MessageCell::start(MessageCellDelegate::Action action)
{
    if (!mMessage || !mDelegateGuard || !mDelegate)
        return;
    showAction(action);
    if (!mDelegate->startMessageAction(action, mMessage))
        showAction(MessageCellDelegate::kNoAction);
}

void MessageCell::onPass()
{
    start(MessageCellDelegate::kPass);
}

void MessageCell::onIgnore()
{
    start(MessageCellDelegate::kIgnore);
}

void MessageCell::onSeeTopic()
{
    if (!mMessage)
        return;
    const Message &m = *mMessage;
    ZorvUIManager::showViewControllerWithNavigationController(
        new UserThemeRoom(m.userID, m.nickname, m.userID, m.nodeID, m.nodeName), true);
}

void MessageCell::getLogoNotification(const QString &userId)
{
    // Every cell hears about each portrait update, so those for other users are dropped here.
    // Notices keep their system icon.
    if (!mMessage || mMessage->msgType == 4 || userId != mMessage->userID)
        return;
    const FileManager store = FileManager::manager();
    // The picture is replaced only if the file is really there; otherwise the current one stays.
    if (store.isUserIconExist(userId))
        mLogo->setImageWithContentsOfFile(store.getUserIconPath(userId));
}
