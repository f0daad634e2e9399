/*
 * Builds a list of buttons in a popover panel laid over a whole view and reports the one chosen.
 * The constructor only fixes the titles and their indexes; showFromRect makes the widgets, places
 * the panel and takes the keys. A button, a tap outside the panel and the key keeper's callback
 * all end in dismissWithClickedButtonIndex, which acts once, tells the delegate and schedules the
 * sheet's deletion.
 */
#include "ZorvActionSheet.h"

#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvDismissal.h"
#include "ZorvPopoverPanel.h"
#include "ZorvView.h"

#include <QMouseEvent>

namespace {
constexpr int kSheetWidth = 272;
constexpr int kRowHeight = 44;
constexpr int kInset = 4; // above the first row and below the last

// The popover frame of the list, outlined, with a line between the rows.
const ZorvPopoverPanel::Look kLook{QColor(251, 252, 254), QColor(159, 179, 207), QColor(211, 220, 232)};
} // namespace

ZorvActionSheet::ZorvActionSheet(const QString &title, QObject *delegate, const QString &cancelButtonTitle,
                                 const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : QWidget(nullptr), mTitle(title), mDelegate(delegate)
{
    setObjectName(QStringLiteral("ZorvActionSheet"));
    // A null title means no such button. With a destructive title, two others and a cancel title,
    // the indexes are 0, then 1 and 2, then 3.
    if (!destructiveButtonTitle.isNull()) {
        mTitles.append(destructiveButtonTitle);
        mHasDestructive = true;
    }
    mTitles.append(otherButtonTitles);
    if (!cancelButtonTitle.isNull()) {
        mCancelIndex = int(mTitles.size());
        mTitles.append(cancelButtonTitle);
    }
}

QList<ZorvPopoverArrowDirection> ZorvActionSheet::sidesFor(const QRect &rect, const QRect &bounds)
{
    // A control on a bar along an edge opens its list away from that edge: below a control near the top,
    // above one near the bottom, beside one near the left or right side; elsewhere below, then above.
    const int top = rect.top() - bounds.top();
    const int bottom = bounds.bottom() - rect.bottom();
    const int left = rect.left() - bounds.left();
    const int right = bounds.right() - rect.right();
    // In bounds 800 high, a rectangle at y 740 and 40 high leaves 20 below it, under the limit of
    // 200, so its list opens above, the arrow pointing down.
    const bool nearTopOrBottom = qMin(top, bottom) < bounds.height() / 4;
    const bool nearSide = qMin(left, right) < bounds.width() / 4;
    QList<ZorvPopoverArrowDirection> vertical{ZorvPopoverArrowDirectionUp, ZorvPopoverArrowDirectionDown};
    if (nearTopOrBottom && bottom < top)
        vertical = {ZorvPopoverArrowDirectionDown, ZorvPopoverArrowDirectionUp};
    QList<ZorvPopoverArrowDirection> horizontal{ZorvPopoverArrowDirectionLeft, ZorvPopoverArrowDirectionRight};
    if (right < left)
        horizontal = {ZorvPopoverArrowDirectionRight, ZorvPopoverArrowDirectionLeft};
    // A corner counts as top or bottom, not as a side. All four directions are returned, the later
    // ones as fallbacks.
    return nearSide && !nearTopOrBottom ? horizontal + vertical : vertical + horizontal;
}

void ZorvActionSheet::showFromRect(const QRect &rect, QWidget *inView, bool)
{
    if (!inView)
        return;
    setParent(inView);
    setGeometry(inView->rect());
    mPanel = new ZorvPopoverPanel(kLook, this);
    mPanel->setObjectName(QStringLiteral("actionSheetPanel"));
    int y = kInset;
    QLabel *titleLabel = nullptr;
    if (!mTitle.isEmpty()) {
        titleLabel = new QLabel(mPanel);
        titleLabel->setObjectName(QStringLiteral("actionSheetTitle"));
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setText(mTitle);
        titleLabel->setAlignment(Qt::AlignCenter);
        titleLabel->setWordWrap(true);
        titleLabel->setFont(ZorvView::systemFont(14));
        titleLabel->setStyleSheet(QStringLiteral("color: rgb(149,149,149); background: transparent;"));
        titleLabel->setGeometry(8, y, kSheetWidth - 16, 36);
        ZorvLabel::balanceLines(titleLabel);
        y += 40;
    }
    for (int i = 0; i < mTitles.size(); ++i) {
        auto *b = new ZorvButton(mPanel);
        b->setTitle(mTitles.at(i));
        b->setFont(ZorvView::systemFont(18));
        b->setTitleColor(i == 0 && mHasDestructive ? QColor(217, 68, 58) : QColor(68, 68, 68));
        b->setGeometry(0, y, kSheetWidth, kRowHeight);
        connect(b, &ZorvButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i, true); });
        mButtons.append(b);
        y += kRowHeight;
    }
    // With a title and three rows the height is 4 + 40 + 3 x 44 + 4 = 180.
    const QSize content(kSheetWidth, y + kInset);
    mPanel->place(content, 0, rect, this->rect(), sidesFor(rect, this->rect()));
    mArrowDirection = mPanel->direction();
    mArrowTip = mPanel->arrowTip();
    const QRect body = mPanel->contentRect();
    QList<int> separators;
    for (QWidget *child : mPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The rows were laid out from the panel's origin, since the content's place inside the
        // frame is read only after place(); here they move there.
        child->move(child->pos() + body.topLeft());
        // A line runs along the top of each button but one that opens the list: without a title
        // the first button sits exactly at kInset and gets none, with a title it lies 40 lower and
        // gets one.
        if (qobject_cast<ZorvButton *>(child) && child->y() > body.y() + kInset)
            separators.append(child->y());
    }
    mPanel->setSeparators(separators);
    show();
    raise();
    holdKeys();
}

QWidget *ZorvActionSheet::panel() const
{
    return mPanel;
}

void ZorvActionSheet::mousePressEvent(QMouseEvent *event)
{
    mOutsideTap.press(event);
    // Accepted, the press does not go on to the view the sheet covers.
    event->accept();
}

void ZorvActionSheet::mouseMoveEvent(QMouseEvent *event)
{
    mOutsideTap.move(event);
}

void ZorvActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must also lie outside the panel's rectangle, so a tap on the title closes
    // nothing.
    if (mOutsideTap.release(event) && mPanel && !mPanel->geometry().contains(event->position().toPoint()))
        dismissWithClickedButtonIndex(mCancelIndex, true);
}

void ZorvActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (mDismissed)
        return;
    mDismissed = true;
    if (animated)
        ZorvDismissal::fadeOut(mPanel);
    // Before hide(), because Qt moves the focus on to another widget when the one holding it is
    // hidden.
    mKeys.giveBack();
    hide();
    // The guarded pointer is null once the delegate is deleted, and the cast then yields null, so
    // nobody is told.
    if (auto *d = dynamic_cast<ZorvActionSheetDelegate *>(mDelegate.data()))
        d->actionSheetClickedButtonAtIndex(this, index);
    // Not deleted at once: this call may come from the click of a button the sheet owns, whose
    // signal is still being delivered.
    deleteLater();
}

void ZorvActionSheet::holdKeys()
{
    mKeys.take(this, nullptr, [this] { dismissWithClickedButtonIndex(mCancelIndex, true); });
}
