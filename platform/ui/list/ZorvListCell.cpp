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
    p.fillRect(rect(), QColor(217, 217, 217));
}

void ZorvListCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mPressed = true;
    event->accept();
}

void ZorvListCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mPressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mPressed = false;
    event->accept();
    // A drag of the list ends the press with a release far outside the cell.
    if (rect().contains(event->position().toPoint()) && mList)
        mList->cellTapped(this);
}
