#include "ZorvActionSheet.h"

#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace {
constexpr int kSheetWidth = 272;
constexpr int kRowHeight = 44;
constexpr int kInset = 4; // above the first row and below the last

// The popover frame of the list: a rounded body with its arrow, filled and outlined as one shape, and a
// line between the rows. Only the shape is painted; the corners outside it stay clear.
class SheetPanel : public QWidget
{
public:
    explicit SheetPanel(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    ZorvPopoverArrowDirection direction = ZorvPopoverArrowDirectionUp;
    int arrowAt = 0;
    QRect body; // the rows' area inside the frame

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(159, 179, 207), 1));
        p.setBrush(QColor(251, 252, 254));
        p.translate(0.5, 0.5);
        p.drawPath(ZorvPopover::framePath(QSizeF(size()) - QSizeF(1, 1), direction, arrowAt));
        p.setPen(QColor(211, 220, 232));
        for (QObject *child : children()) {
            if (auto *b = qobject_cast<ZorvButton *>(child)) {
                if (b->y() > body.y() + kInset)
                    p.drawLine(QPointF(body.x() + 8, b->y()), QPointF(body.x() + body.width() - 9, b->y()));
            }
        }
    }
};
} // namespace

ZorvActionSheet::ZorvActionSheet(const QString &title, QObject *delegate, const QString &cancelButtonTitle,
                                 const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : QWidget(nullptr), mTitle(title), mDelegate(delegate)
{
    setObjectName(QStringLiteral("ZorvActionSheet"));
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
    const bool nearTopOrBottom = qMin(top, bottom) < bounds.height() / 4;
    const bool nearSide = qMin(left, right) < bounds.width() / 4;
    QList<ZorvPopoverArrowDirection> vertical{ZorvPopoverArrowDirectionUp, ZorvPopoverArrowDirectionDown};
    if (nearTopOrBottom && bottom < top)
        vertical = {ZorvPopoverArrowDirectionDown, ZorvPopoverArrowDirectionUp};
    QList<ZorvPopoverArrowDirection> horizontal{ZorvPopoverArrowDirectionLeft, ZorvPopoverArrowDirectionRight};
    if (right < left)
        horizontal = {ZorvPopoverArrowDirectionRight, ZorvPopoverArrowDirectionLeft};
    return nearSide && !nearTopOrBottom ? horizontal + vertical : vertical + horizontal;
}

void ZorvActionSheet::showFromRect(const QRect &rect, QWidget *inView, bool)
{
    if (!inView)
        return;
    setParent(inView);
    setGeometry(inView->rect());
    auto *panel = new SheetPanel(this);
    mPanel = panel;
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
        connect(b, &ZorvButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
        mButtons.append(b);
        y += kRowHeight;
    }
    const QSize content(kSheetWidth, y + kInset);
    ZorvPopoverArrowDirection direction = ZorvPopoverArrowDirectionUp;
    const QRect frame = ZorvPopover::panelFrame(content, rect, this->rect(), sidesFor(rect, this->rect()), 0, &direction);
    mArrowDirection = direction;
    panel->direction = direction;
    panel->arrowAt = ZorvPopover::arrowOffset(frame, rect, direction);
    const QPoint origin(direction == ZorvPopoverArrowDirectionLeft ? ZorvPopover::kArrowHeight : 0,
                        direction == ZorvPopoverArrowDirectionUp ? ZorvPopover::kArrowHeight : 0);
    panel->body = QRect(origin, content);
    for (QWidget *child : mPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->pos() + origin);
    mPanel->setGeometry(frame);
    switch (direction) {
    case ZorvPopoverArrowDirectionUp:
        mArrowTip = QPoint(frame.x() + panel->arrowAt, frame.y());
        break;
    case ZorvPopoverArrowDirectionDown:
        mArrowTip = QPoint(frame.x() + panel->arrowAt, frame.y() + frame.height());
        break;
    case ZorvPopoverArrowDirectionLeft:
        mArrowTip = QPoint(frame.x(), frame.y() + panel->arrowAt);
        break;
    default:
        mArrowTip = QPoint(frame.x() + frame.width(), frame.y() + panel->arrowAt);
        break;
    }
    show();
    raise();
    holdKeys();
}

void ZorvActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    if (mPanel && !mPanel->geometry().contains(event->position().toPoint()))
        dismissWithClickedButtonIndex(mCancelIndex);
}

void ZorvActionSheet::dismissWithClickedButtonIndex(int index)
{
    if (mDismissed)
        return;
    mDismissed = true;
    mKeys.giveBack();
    hide();
    if (auto *d = dynamic_cast<ZorvActionSheetDelegate *>(mDelegate.data()))
        d->actionSheetClickedButtonAtIndex(this, index);
    deleteLater();
}

void ZorvActionSheet::holdKeys()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { dismissWithClickedButtonIndex(mCancelIndex); });
    mKeys.take(this);
}
