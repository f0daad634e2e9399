/*
 * Lays out a row of text buttons and stretching gaps on a painted bar, with an optional title
 * label over it. The bar makes each item together with its button and keeps the items in order;
 * adding an item, changing an item's title or resizing the bar runs layoutItems(), which places
 * the whole row anew. Items reach their bar through the parent of their button.
 */
#include "ZorvToolbar.h"

#include "ZorvView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

namespace {
// Used by the style sheet and by the width sum in layoutItems(), which must agree or the text is
// cut.
constexpr int kItemPadding = 12;
constexpr int kMinItemWidth = 48;
} // namespace

QString ZorvToolbarItem::title() const
{
    return mButton ? mButton->text() : QString();
}

void ZorvToolbarItem::setTitle(const QString &title)
{
    // A flexible space has no button, so it ignores titles and the enabled state.
    if (!mButton)
        return;
    mButton->setText(title);
    // The button's width depends on its text, and every item after it moves along.
    if (auto *bar = qobject_cast<ZorvToolbar *>(mButton->parentWidget()))
        bar->layoutItems();
}

bool ZorvToolbarItem::isEnabled() const
{
    return mButton && mButton->isEnabled();
}

void ZorvToolbarItem::setEnabled(bool enabled)
{
    if (mButton)
        mButton->setEnabled(enabled);
}

ZorvToolbar::ZorvToolbar(QWidget *parent)
    : QWidget(parent)
{
    resize(width(), kHeight);
}

ZorvToolbar::~ZorvToolbar()
{
    // Items are plain objects without a parent, so the bar frees them; a pointer from addItem() or
    // items() is valid no longer than the bar. The buttons go as its child widgets.
    qDeleteAll(mItems);
}

ZorvToolbarItem *ZorvToolbar::addItem(const QString &title, std::function<void()> action)
{
    auto *item = new ZorvToolbarItem;
    auto *button = new QPushButton(title, this);
    button->setFont(ZorvView::systemFont(13));
    // A press on the bar leaves the keyboard focus where it is, for instance in a text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #2b2b2b; border: 1px solid #6a6a6a; border-radius: 5px; padding: 0 %1px; }"
        "QPushButton:pressed { background: #505050; }"
        "QPushButton:disabled { color: #7a7a7a; }").arg(kItemPadding));
    if (action)
        connect(button, &QPushButton::clicked, this, [action]() { action(); });
    button->show();
    item->mButton = button;
    mItems.append(item);
    layoutItems();
    return item;
}

ZorvToolbarItem *ZorvToolbar::addFlexibleSpace()
{
    auto *item = new ZorvToolbarItem;
    item->mFlexible = true;
    mItems.append(item);
    layoutItems();
    return item;
}

QList<ZorvToolbarItem *> ZorvToolbar::items() const
{
    return mItems;
}

void ZorvToolbar::layoutItems()
{
    // Widths first, so that a flexible space knows what is left.
    QList<int> widths;
    int fixed = 0;
    int fixedCount = 0;
    int flexible = 0;
    for (const ZorvToolbarItem *item : std::as_const(mItems)) {
        int w = 0;
        if (item->mButton) {
            const QFontMetrics fm(item->mButton->font());
            // The last 2 are the border, 1 on each side. Text 60 wide gives 86; text 20 wide gives
            // 46, raised to 48.
            w = qMax(kMinItemWidth, fm.horizontalAdvance(item->mButton->text()) + 2 * kItemPadding + 2);
            fixed += w;
            ++fixedCount;
        } else {
            ++flexible;
        }
        widths << w;
    }
    // One gap before the first button and one after each. With a width of 400 and two buttons of
    // 60 around one space, the gaps take 36 and leave 244: the first button starts at 12, the
    // second at 12 + 60 + 12 + 244 = 328 and ends at 388, a gap short of the edge.
    const int gaps = kSpacing * (fixedCount + 1);
    const int room = qMax(0, width() - fixed - gaps);
    int x = kSpacing;
    for (qsizetype i = 0; i < mItems.size(); ++i) {
        ZorvToolbarItem *item = mItems[i];
        if (item->mFlexible) {
            // Several spaces share the room equally and add no gap of their own; with no room left
            // they take nothing and the row may run past the edge.
            x += room / qMax(1, flexible);
            continue;
        }
        if (item->mButton)
            item->mButton->setGeometry(x, (height() - kItemHeight) / 2, widths[i], kItemHeight);
        x += widths[i] + kSpacing;
    }
}

void ZorvToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(60, 60, 60));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void ZorvToolbar::resizeEvent(QResizeEvent *)
{
    layoutItems();
}

void ZorvToolbar::setTitle(const QString &title, const QRect &frame)
{
    if (!mTitleLabel) {
        mTitleLabel = new QLabel(this);
        // Markup in a title is shown as typed.
        mTitleLabel->setTextFormat(Qt::PlainText);
        mTitleLabel->setAlignment(Qt::AlignCenter);
        mTitleLabel->setFont(ZorvView::systemFont(18));
        mTitleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        mTitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        mTitleLabel->show();
    }
    mTitleLabel->setGeometry(frame);
    // The label holds the shortened text, so a wider frame needs a new call with the full title.
    mTitleLabel->setText(mTitleLabel->fontMetrics().elidedText(title, Qt::ElideMiddle, frame.width()));
}
