/*
 * Draws plain text that may break between any two characters, and measures the height such text
 * needs. The layout is rebuilt at the current size on each paint, so the setters only store a
 * value and ask for a repaint.
 */
#include "WrapAnywhereLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

WrapAnywhereLabel::WrapAnywhereLabel(QWidget *parent)
    : QWidget(parent)
    , mColor(Qt::black)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WrapAnywhereLabel::setText(const QString &text)
{
    mText = text;
    update();
}

void WrapAnywhereLabel::setColor(const QColor &color)
{
    mColor = color;
    update();
}

double WrapAnywhereLabel::heightOf(const QString &text, const QFont &font, double width, double maxHeight)
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF fm(font);
    // The box is made far taller than any expected text, so only the width limits the measurement.
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWrapAnywhere | Qt::AlignLeft, text);
    return std::min(std::ceil(r.height()), maxHeight);
}

void WrapAnywhereLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(mColor);
    // Whole lines only: a line that does not fit is left out.
    QTextLayout layout(mText, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int shown = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        // With a height of 40 and lines of 16, two lines fit and the third would end at 48, so it
        // is dropped. The half pixel tolerates fractional line heights.
        if (y + line.height() > height() + 0.5)
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++shown;
    }
    layout.endLayout();
    // Counts to shown because the layout also holds the line that did not fit.
    for (int i = 0; i < shown; ++i)
        layout.lineAt(i).draw(&p, QPointF(0, 0));
}
