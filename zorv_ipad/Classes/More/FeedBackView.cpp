/*
 * Collects a title, a content text and a contact in a three-row form and sends them as feedback.
 * Edits in the fields lead to updateSendButton, which enables sending while the title has text.
 * onSendFeed ends editing, covers the form and issues the request; feedBackSuggestionRet takes the
 * cover away, empties the form and shows the outcome. The keyboard notifications work in sequence:
 * will-show stores the height, did-show shortens the table and scrolls to the edited field, and
 * will-hide restores the table after a short delay. The content view has its placeholder as real
 * text, so mShowsPlaceholder must be consulted before that text is used.
 */
#include "FeedBackView.h"

#include "FeedZorv.h"
#include "MoreGroupedCell.h"
#include "MoreTouchFilter.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvButton.h"
#include "ZorvFocusKeeper.h"
#include "ZorvKeyboard.h"
#include "ZorvLabel.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QMouseEvent>
#include <QTimer>
#include <QValidator>

const QString FeedBackView::kPlaceholder = QStringLiteral("请在此输入你想说的内容(512个字以内)");

namespace {

const QColor kGrey(68, 68, 68);
const QColor kLightGrey(170, 170, 170);
constexpr int kHintSuccess = 227;
constexpr int kHintFailure = 228;

// Refuses a whole change (typed, pasted or from an input method) that would make the text longer
// than the limit in UTF-16 units; the text stays as it was.
class LengthLimit : public QValidator
{
public:
    LengthLimit(int limit, QObject *parent)
        : QValidator(parent)
        , mLimit(limit)
    {
    }
    State validate(QString &input, int &) const override
    {
        // With a limit of 30, pasting 5 units after 28 gives 33 and is refused whole; nothing is
        // cut to fit.
        return input.size() <= mLimit ? Acceptable : Invalid;
    }

private:
    int mLimit;
};

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

// A field whose text and placeholder start a little in: the row's title ends just short of the
// field ("标题(必填)" nearly fills its 80 points), and the two must not run together.
class InsetField : public ZorvTextInput
{
public:
    using ZorvTextInput::ZorvTextInput;

    QRect editingRectForBounds(const QRect &bounds) const override
    {
        // Moves just the left edge, so the right end stays where the base class puts it.
        return ZorvTextInput::editingRectForBounds(bounds).adjusted(kTextInset, 0, 0, 0);
    }

private:
    static constexpr int kTextInset = 6;
};

ZorvLabel *cellTitle(const QString &text, QWidget *content, const QRect &frame)
{
    auto *label = new ZorvLabel(text, content);
    label->setFont(ZorvView::systemFont(16));
    label->setTextColor(kGrey);
    label->setGeometry(frame);
    return label;
}

ZorvTextInput *makeField(const QString &placeholder, int limit, QWidget *parent)
{
    auto *field = new InsetField(parent);
    field->setGeometry(90, 10, 520, 20);
    field->setPlaceholderText(placeholder);
    field->setFont(ZorvView::systemFont(16));
    field->setFrame(false);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setClearButtonWhileEditing(true);
    // The field is the validator's parent, so the limit lives exactly as long as the field that
    // uses it.
    field->setValidator(new LengthLimit(limit, field));
    field->setStyleSheet(QStringLiteral("background: transparent; color: rgb(68, 68, 68);"));
    return field;
}

} // namespace

FeedBackView::FeedBackView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    MoreGroupedCell::setWhiteBackground(this);

    auto *send = new ZorvButton(this);
    send->setObjectName(QStringLiteral("feedBackSendButton"));
    send->setGeometry(542, 13, 110, 33);
    send->setBackgroundImage(ZorvImage::named(QStringLiteral("more_feedback_send_normal.png")), ZorvButton::Normal);
    send->setBackgroundImage(ZorvImage::named(QStringLiteral("more_feedback_send_hover.png")), ZorvButton::Highlighted);
    // Starts disabled because the title is still empty; updateSendButton turns it on.
    send->setEnabled(false);
    connect(send, &ZorvButton::clicked, this, &FeedBackView::onSendFeed);
    mSendButton = send;

    // The table begins where the send button ends: 13 from the top plus a height of 33 makes 46.
    // This full frame is kept because did-show computes from it and will-hide returns to it.
    mTableViewOriginalFrame = QRect(0, 46, width(), height() - 46);
    ZorvListView *table = MoreGroupedCell::makeGroupedTable(mTableViewOriginalFrame, this);
    table->setObjectName(QStringLiteral("feedBackTable"));
    // Not scrolled by the user; the form scrolls by code to keep a field above the keyboard.
    table->setScrollDirections(Qt::Vertical);
    table->setDataSource(this);
    table->setDelegate(this);
    mFeedBackTable = table;
    table->reloadData();

    MoreTouchFilter::overTree(this, [this] { backgroundTap(); });

    ZorvKeyboard::addObserver(this, ZorvKeyboard::kWillShowNotification,
                              [this](const ZorvNotification &n) { keyboardWillShow(ZorvKeyboard::frameEnd(n)); });
    ZorvKeyboard::addObserver(this, ZorvKeyboard::kDidShowNotification,
                              [this](const ZorvNotification &) { keyboardDidShow(); });
    ZorvKeyboard::addObserver(this, ZorvKeyboard::kWillHideNotification,
                              [this](const ZorvNotification &) { keyboardWillHide(); });
}

FeedBackView::~FeedBackView()
{
    // The keyboard callbacks capture this object, so they must be unregistered before it is gone.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

void FeedBackView::keyboardWillShow(const QRect &frameEnd)
{
    // The window is never rotated: the keyboard's extent over the interface is its height.
    mKeyBoardHeight = frameEnd.height();
    mIsKeyBoardAppear = true;
}

void FeedBackView::keyboardDidShow()
{
    if (!mFeedBackTable)
        return;
    // Starts from the original frame, not the current one, so repeated did-show notifications do
    // not shrink the table again and again. With a full height of 554 and a keyboard of 352, the
    // table gets 554 - (352 - 22) = 224.
    QRect frame = mTableViewOriginalFrame;
    frame.setHeight(qMax(0, frame.height() - (mKeyBoardHeight - kKeyboardOverlap)));
    mFeedBackTable->setGeometry(frame);
    // mEditingTextField is not reset when editing ends, so the focus check tells whether it is
    // still the field in use. The content view does not set it and causes no scrolling here.
    if (mEditingTextField && mEditingTextField->hasFocus())
        scrollToField(mEditingTextField);
}

void FeedBackView::keyboardWillHide()
{
    mIsKeyBoardAppear = false;
    // A will-show within the delay sets the flag again, and the table then keeps its short frame
    // and does not jump. With this form as the context object, the timer does not fire after the
    // form is deleted.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kKeyboardHideDelaySeconds), this, [this] {
        if (!mIsKeyBoardAppear && mFeedBackTable) {
            mFeedBackTable->setGeometry(mTableViewOriginalFrame);
            mFeedBackTable->setContentOffset(QPoint(0, 0));
        }
    });
}

void FeedBackView::scrollToField(ZorvTextInput *field)
{
    if (!mFeedBackTable || !field)
        return;
    QWidget *content = mFeedBackTable->contentView();
    // The field sits inside a cell, so its position is mapped into the scrolled content, where the
    // content offset is measured too.
    const QRect r(field->mapTo(content, QPoint(0, 0)), field->size());
    const int visibleTop = mFeedBackTable->contentOffset().y();
    const int visibleHeight = mFeedBackTable->height();
    int y = visibleTop;
    // Scrolls down just far enough to show the lower edge. With the offset at 0, a visible height
    // of 224 and a field from 226 to 246, y becomes 246 - 224 = 22.
    if (r.bottom() + 1 > visibleTop + visibleHeight)
        y = r.bottom() + 1 - visibleHeight;
    // Checked second so that the top edge wins when the field is above the view or taller than it.
    if (r.top() < y)
        y = r.top();
    // Keeps the offset inside the content; the inner qMax makes the upper bound 0 when the content
    // is shorter than the view.
    y = qBound(0, y, qMax(0, mFeedBackTable->contentSize().height() - visibleHeight));
    if (y != visibleTop)
        mFeedBackTable->setContentOffset(QPoint(0, y), true);
}

void FeedBackView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press stops Qt from passing it on to the parent widget; the release below is
    // treated the same way.
    event->accept();
}

void FeedBackView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

ZorvListCell *FeedBackView::cellForRow(ZorvListView *list, int row)
{
    if (row < 0 || row > 2)
        return nullptr;
    if (mCells[row])
        return mCells[row];
    // The same heights are written in heightForRow, where the gap is added; change both together
    // or the cell and its row no longer match.
    const int rowHeight = row == 1 ? 158 : 43;
    auto *cell = new MoreGroupedCell(list->width(), rowHeight);
    cell->setObjectName(QStringLiteral("Cell_%1_0").arg(row));
    cell->setSelectionStyle(ZorvListCell::SelectionStyle::None);
    QWidget *content = cell->contentView();
    if (row == 0) {
        cellTitle(QStringLiteral("标题(必填)"), content, QRect(10, 0, 80, rowHeight))->setObjectName(QStringLiteral("titleCaption"));
        ZorvTextInput *field = makeField(QStringLiteral("请输入标题(256个字以内)"), kTitleLimit, content);
        field->setObjectName(QStringLiteral("titleField"));
        field->setReturnKeyType(ZorvTextInput::ReturnKeyNext);
        field->setDelegate(this);
        mTitleField = field;
    } else if (row == 1) {
        cellTitle(QStringLiteral("反馈内容"), content, QRect(10, 15, 70, 20))->setObjectName(QStringLiteral("contentCaption"));
        auto *text = new ZorvTextView(content);
        text->setObjectName(QStringLiteral("feedBackView"));
        text->setGeometry(90, 5, 500, 138);
        text->setFont(ZorvView::systemFont(16));
        text->setFrameShape(QFrame::NoFrame);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->viewport()->setAutoFillBackground(false);
        text->setStyleSheet(QStringLiteral("background: transparent;"));
        text->setDelegate(this);
        mFeedBackView = text;
        // Needs mFeedBackView, which is why it follows the assignment.
        showPlaceholder();
    } else {
        cellTitle(QStringLiteral("邮箱/手机"), content, QRect(10, 0, 80, rowHeight))->setObjectName(QStringLiteral("contactCaption"));
        ZorvTextInput *field = makeField(QStringLiteral("请输入手机或邮箱(30个字以内)"), kContactLimit, content);
        field->setObjectName(QStringLiteral("contactField"));
        field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        field->setDelegate(this);
        mContactField = field;
    }
    mCells[row] = cell;
    return cell;
}

int FeedBackView::heightForRow(ZorvListView *, int row)
{
    return MoreGroupedCell::rowHeightWithGap(row == 1 ? 158 : 43);
}

QString FeedBackView::contentText() const
{
    // While the placeholder shows, the view's text is the hint itself, which must not be sent as
    // the user's words.
    return mShowsPlaceholder || !mFeedBackView ? QString() : mFeedBackView->text();
}

void FeedBackView::showPlaceholder()
{
    mShowsPlaceholder = true;
    mFeedBackView->setText(kPlaceholder);
    setTextColor(mFeedBackView, kLightGrey);
}

void FeedBackView::updateSendButton(const QString &title)
{
    if (mSendButton)
        mSendButton->setEnabled(!title.isEmpty());
}

void FeedBackView::textFieldDidBeginEditing(ZorvTextInput *field)
{
    mEditingTextField = field;
    // When the user moves between fields with the keyboard already up, this does the scrolling;
    // otherwise keyboardDidShow does it after shortening the table.
    if (mIsKeyBoardAppear)
        scrollToField(field);
}

void FeedBackView::textFieldDidEndEditing(ZorvTextInput *)
{
    // Reads the title field whichever field ended editing, since the contact has no say in whether
    // sending is possible.
    updateSendButton(mTitleField ? mTitleField->text() : QString());
}

void FeedBackView::textFieldDidEdit(ZorvTextInput *, const QString &)
{
    updateSendButton(mTitleField ? mTitleField->text() : QString());
}

bool FeedBackView::textFieldShouldReturn(ZorvTextInput *field)
{
    // Return walks from the title to the content, while on the contact field it closes the
    // editing.
    if (field == mTitleField && mFeedBackView)
        mFeedBackView->setFocus(Qt::OtherFocusReason);
    else if (field == mContactField)
        field->resignFirstResponder();
    return true;
}

void FeedBackView::textViewDidBeginEditing(ZorvTextView *view)
{
    // Clears the text only if it is the placeholder, so coming back to a written text keeps it.
    if (mShowsPlaceholder) {
        mShowsPlaceholder = false;
        view->setText(QString());
        setTextColor(view, kGrey);
    }
}

void FeedBackView::textViewDidEndEditing(ZorvTextView *view)
{
    // A content left empty gets its hint back; this pairs with the removal in
    // textViewDidBeginEditing.
    if (view->text().isEmpty())
        showPlaceholder();
    updateSendButton(mTitleField ? mTitleField->text() : QString());
}

void FeedBackView::textViewDidChange(ZorvTextView *)
{
    updateSendButton(mTitleField ? mTitleField->text() : QString());
}

void FeedBackView::endAllEditing()
{
    // The casts give the list one element type, as the fields are of different classes.
    for (QWidget *field : {static_cast<QWidget *>(mTitleField.data()), static_cast<QWidget *>(mContactField.data()),
                           static_cast<QWidget *>(mFeedBackView.data())})
        ZorvFocusKeeper::endEditing(field);
}

void FeedBackView::backgroundTap()
{
    endAllEditing();
}

void FeedBackView::onSendFeed()
{
    const QString title = mTitleField ? mTitleField->text() : QString();
    // Checked here as well, since this method is public and can be called without the button.
    if (title.isEmpty()) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("请检查输入是否合法"), kHintSeconds);
        return;
    }
    endAllEditing();
    // Must follow endAllEditing: the end-of-editing handlers enable the button again while the
    // title has text.
    mSendButton->setEnabled(false);
    if (!mActivityView) {
        auto *cover = new QWidget(this);
        cover->setObjectName(QStringLiteral("feedBackActivity"));
        // Covers the whole form and is raised above it, so the fields and the button lie beneath
        // it until the answer arrives.
        cover->setGeometry(rect());
        auto *indicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, cover);
        indicator->setGeometry(ZorvView::centeredRect(QSize(36, 36), QRectF(cover->rect()).center()));
        indicator->startAnimating();
        cover->show();
        cover->raise();
        mActivityView = cover;
    }
    const qint32 issued = FeedZorv::instance()->feedBackSuggestion(title, contentText(), mContactField->text(),
                                                                   nullptr, this);
    // A request that did not go out gets no answer: it counts as a failed one.
    if (issued != 0)
        feedBackSuggestionRet(-1, nullptr);
}

void FeedBackView::removeActivityView()
{
    // Deleting the cover also deletes its indicator and turns the QPointer null, so the next send
    // builds a new one. With no cover this does nothing.
    delete mActivityView.data();
}

void FeedBackView::feedBackSuggestionRet(qint32 retCode, void *)
{
    // The form is emptied before retCode is looked at, so success and failure both leave it blank.
    removeActivityView();
    if (mTitleField)
        mTitleField->setText(QString());
    if (mContactField)
        mContactField->setText(QString());
    if (mFeedBackView) {
        // A content view that already has focus gets no new begin-editing call to remove the hint,
        // so it is left empty and ready for typing. Without focus, the placeholder returns.
        if (mFeedBackView->hasFocus()) {
            mShowsPlaceholder = false;
            mFeedBackView->setText(QString());
        } else {
            showPlaceholder();
        }
    }
    updateSendButton(QString());
    if (retCode == 0)
        ZorvUIManager::showHintAtCenter(QStringLiteral("发送成功"), kHintSeconds, kHintSuccess);
    else
        ZorvUIManager::showHintAtCenter(QStringLiteral("发送失败"), kHintSeconds, kHintFailure);
}
