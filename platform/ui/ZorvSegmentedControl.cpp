/*
 * Draws a row of segments and selects one by a mouse press. Painting and hit testing both take
 * their frames from segmentRect(), so what is drawn and what reacts to a press agree.
 */
#include "ZorvSegmentedControl.h"

#include "ZorvView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ZorvSegmentedControl::ZorvSegmentedControl(const QStringList &items, QWidget *parent)
    : QWidget(parent), mItems(items)
{
    setFont(ZorvView::systemFont(16));
}

QString ZorvSegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < mItems.size() ? mItems.at(index) : QString();
}

void ZorvSegmentedControl::setTitleForSegmentAtIndex(const QString &title, int index)
{
    if (index < 0 || index >= mItems.size())
        return;
    mItems[index] = title;
    update();
}

void ZorvSegmentedControl::setSelectedSegmentIndex(int index)
{
    mSelected = index >= 0 && index < mItems.size() ? index : kNoSegment;
    update();
}

QRect ZorvSegmentedControl::segmentRect(int index) const
{
    const int n = numberOfSegments();
    if (index < 0 || index >= n)
        return QRect();
    // Multiplying before dividing spreads the rounding, and neighbours share an edge, so there are
    // no gaps. A width of 100 with 3 segments gives edges 0, 33, 66, 100 and widths 33, 33, 34.
    const int x0 = width() * index / n;
    const int x1 = width() * (index + 1) / n;
    return QRect(x0, 0, x1 - x0, height());
}

void ZorvSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!isEnabled())
        return;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (segmentRect(i).contains(at)) {
            if (i != mSelected) {
                // Set before the signal, so a handler reads the new index.
                mSelected = i;
                update();
                emit valueChanged();
            }
            return;
        }
    }
}

void ZorvSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint(127, 184, 6);
    // Inset by half a pixel, so that the outline, one pixel wide, lies fully inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outer, 5, 5);
    p.fillPath(shape, Qt::white);
    if (mSelected != kNoSegment) {
        QPainterPath sel;
        sel.addRect(segmentRect(mSelected));
        // Cut to the rounded shape, or a selected first or last segment would fill the corners.
        p.fillPath(shape.intersected(sel), tint);
    }
    p.setPen(QPen(tint, 1));
    p.drawPath(shape);
    for (int i = 1; i < numberOfSegments(); ++i) {
        const int x = segmentRect(i).x();
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height()));
    }
    const QFontMetrics fm(font());
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRect r = segmentRect(i).adjusted(4, 0, -4, 0);
        p.setPen(i == mSelected ? QColor(Qt::white) : QColor(68, 68, 68));
        p.drawText(r, Qt::AlignCenter, fm.elidedText(mItems.at(i), Qt::ElideRight, r.width()));
    }
}
