#include "ZorvActionSheet.h"

#include "ZorvButton.h"
#include "ZorvView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
class SheetPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(159, 179, 207));
        p.setBrush(QColor(251, 252, 254));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(QColor(211, 220, 232));
        for (QObject *child : children()) {
            if (auto *b = qobject_cast<ZorvButton *>(child)) {
                if (b->y() > 8)
                    p.drawLine(QPointF(8, b->y()), QPointF(width() - 8, b->y()));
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

void ZorvActionSheet::showFromRect(const QRect &rect, QWidget *inView, bool)
{
    if (!inView)
        return;
    setParent(inView);
    setGeometry(inView->rect());
    const int width = 272;
    const int rowHeight = 44;
    mPanel = new SheetPanel(this);
    mPanel->setObjectName(QStringLiteral("actionSheetPanel"));
    int y = 4;
    if (!mTitle.isEmpty()) {
        auto *label = new QLabel(mPanel);
        label->setObjectName(QStringLiteral("actionSheetTitle"));
        label->setTextFormat(Qt::PlainText);
        label->setText(mTitle);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(ZorvView::systemFont(14));
        label->setStyleSheet(QStringLiteral("color: rgb(149,149,149); background: transparent;"));
        label->setGeometry(8, y, width - 16, 36);
        y += 40;
    }
    for (int i = 0; i < mTitles.size(); ++i) {
        auto *b = new ZorvButton(mPanel);
        b->setTitle(mTitles.at(i));
        b->setFont(ZorvView::systemFont(18));
        b->setTitleColor(i == 0 && mHasDestructive ? QColor(217, 68, 58) : QColor(68, 68, 68));
        b->setGeometry(0, y, width, rowHeight);
        connect(b, &ZorvButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
        mButtons.append(b);
        y += rowHeight;
    }
    const int h = y + 4;
    int x = rect.x() + rect.width() / 2 - width / 2;
    x = qBound(5, x, qMax(5, inView->width() - width - 5));
    int top = rect.bottom() + 1;
    if (top + h > inView->height())
        top = rect.top() - h;
    top = qBound(0, top, qMax(0, inView->height() - h));
    mPanel->setGeometry(x, top, width, h);
    show();
    raise();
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
    hide();
    if (auto *d = dynamic_cast<ZorvActionSheetDelegate *>(mDelegate.data()))
        d->actionSheetClickedButtonAtIndex(this, index);
    deleteLater();
}
