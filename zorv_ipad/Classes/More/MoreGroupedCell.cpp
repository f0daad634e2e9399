/*
 * Draws a table row as a rounded box with a thin outline and keeps a content widget laid exactly
 * over that box. boxRect is the single source of the geometry for both painting and content, so
 * the two can't drift apart.
 */
#include "MoreGroupedCell.h"

#include "ZorvListView.h"

#include <QPainter>
#include <QPainterPath>

MoreGroupedCell::MoreGroupedCell(int tableWidth, int rowHeight, QWidget *parent)
    : ZorvListCell(parent)
{
    resize(tableWidth, rowHeightWithGap(rowHeight));
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("cellContent"));
    // Qt holds back the resize event of a hidden widget until it is shown, so the content is
    // placed here and not left to resizeEvent.
    mContent->setGeometry(boxRect());
}

ZorvListView *MoreGroupedCell::makeGroupedTable(const QRect &frame, QWidget *parent)
{
    auto *table = new ZorvListView(parent);
    table->setGeometry(frame);
    setWhiteBackground(table);
    table->setScrollDirections(Qt::Orientations());
    return table;
}

void MoreGroupedCell::setWhiteBackground(QWidget *view)
{
    view->setAutoFillBackground(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, Qt::white);
    view->setPalette(pal);
}

QRect MoreGroupedCell::boxRect() const
{
    return QRect(kSideInset, kSectionGap, width() - 2 * kSideInset, height() - kSectionGap);
}

void MoreGroupedCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half pixel inset puts the one pixel outline on pixel centres and keeps it inside the
    // widget.
    box.addRoundedRect(QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const bool shaded = isSelected() && selectionStyle() != SelectionStyle::None;
    p.fillPath(box, shaded ? QColor(217, 217, 217) : QColor(Qt::white));
    p.setPen(QColor(171, 171, 171));
    p.drawPath(box);
}

void MoreGroupedCell::resizeEvent(QResizeEvent *event)
{
    ZorvListCell::resizeEvent(event);
    mContent->setGeometry(boxRect());
}
