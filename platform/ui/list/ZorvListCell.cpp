/*
 * Draws a row's selection background and tells a tap from a drag. Press, move and release feed the
 * tap tracker; a release that counts as a tap inside the cell goes to the list's cellTapped(),
 * which decides about the selection and calls back setSelected().
 */
#include "ZorvListCell.h"

#include "ZorvListView.h"

#include <QMouseEvent>
#include <QPainter>

ZorvListCell::ZorvListCell(QWidget *parent)
    : QWidget(parent)
{
}

ZorvListCell::~ZorvListCell() = default;

ZorvListView *ZorvListCell::listView() const
{
    return mList;
}

void ZorvListCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    // The list sets the state at each layout, so an unchanged one must not cause a repaint.
    if (mSelected == selected)
        return;
    mSelected = selected;
    update();
}

void ZorvListCell::setSelectionStyle(SelectionStyle style)
{
    mSelectionStyle = style;
    update();
}

void ZorvListCell::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!mSelected || mSelectionStyle == SelectionStyle::None)
        return;
    QPainter p(this);
    // The cell paints before its children, so the gray lies behind the row's content.
    p.fillRect(rect(), QColor(217, 217, 217));
}

void ZorvListCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mTap.press(event);
    event->accept();
}

void ZorvListCell::mouseMoveEvent(QMouseEvent *event)
{
    mTap.move(event);
    // QWidget's handler ignores the move, which passes it on to the parent as well.
    QWidget::mouseMoveEvent(event);
}

void ZorvListCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mTap.isPressed()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool tap = mTap.release(event);
    event->accept();
    // A drag of the list ends the press with a release far outside the cell.
    if (tap && rect().contains(event->position().toPoint()) && mList)
        mList->cellTapped(this);
}
