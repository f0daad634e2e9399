#include "ZorvLabel.h"

#include "ZorvView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {
Qt::TextElideMode elideMode(ZorvLabel::LineBreakMode mode)
{
    switch (mode) {
    case ZorvLabel::TruncateHead:
        return Qt::ElideLeft;
    case ZorvLabel::TruncateMiddle:
        return Qt::ElideMiddle;
    case ZorvLabel::Clip:
        return Qt::ElideNone;
    default:
        return Qt::ElideRight;
    }
}

// One line of the rest of a text: line breaks become blanks, so the cut stays on one line.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char(' '));
    return text;
}
} // namespace

ZorvLabel::ZorvLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(ZorvView::systemFont(17));
}

ZorvLabel::ZorvLabel(const QString &text, QWidget *parent)
    : ZorvLabel(parent)
{
    setText(text);
}

void ZorvLabel::setNumberOfLines(int lines)
{
    mNumberOfLines = qMax(0, lines);
    update();
}

void ZorvLabel::setLineBreakMode(LineBreakMode mode)
{
    mMode = mode;
    update();
}

void ZorvLabel::setTextColor(const QColor &color)
{
    mTextColor = color;
    update();
}

void ZorvLabel::setBackgroundColor(const QColor &color)
{
    mBackground = color;
    update();
}

void ZorvLabel::setFontSize(qreal pointSize)
{
    setFont(ZorvView::systemFont(pointSize));
    update();
}

int ZorvLabel::linesInHeight(const QFont &font, qreal height)
{
    const qreal lh = QFontMetricsF(font).lineSpacing();
    return qMax(1, lh > 0 ? int(std::floor((height + 0.5) / lh)) : 1);
}

int ZorvLabel::maxLinesFor(qreal height) const
{
    const int holds = linesInHeight(font(), height);
    return mNumberOfLines == 0 ? holds : qMin(mNumberOfLines, holds);
}

QStringList ZorvLabel::fitText(const QString &text, const QFont &font, qreal width, int maxLines,
                               LineBreakMode mode, bool *truncated)
{
    if (truncated)
        *truncated = false;
    if (text.isEmpty())
        return {};
    maxLines = qMax(1, maxLines);
    const QFontMetricsF fm(font);
    const Qt::TextElideMode elide = elideMode(mode);
    if (maxLines == 1 || width <= 0) {
        const QString line = oneLine(text);
        const QString cut = elide == Qt::ElideNone ? line : fm.elidedText(line, elide, qMax<qreal>(0, width));
        if (truncated)
            *truncated = cut != line;
        return {cut};
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode == CharacterWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    bool more = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (spans.size() == maxLines) {
            more = true;
            break;
        }
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < spans.size(); ++i) {
        const bool last = i == spans.size() - 1;
        if (last && more) {
            const QString rest = oneLine(text.mid(spans[i].first));
            lines.append(elide == Qt::ElideNone ? rest : fm.elidedText(rest, elide, width));
        } else {
            QString part = text.mid(spans[i].first, spans[i].second);
            while (part.endsWith(QLatin1Char('\n')) || part.endsWith(QChar(QChar::LineSeparator)))
                part.chop(1);
            lines.append(part);
        }
    }
    if (truncated)
        *truncated = more;
    return lines;
}

QSizeF ZorvLabel::textSize(const QString &text, const QFont &font, const QSizeF &bounds, int maxLines,
                           LineBreakMode mode)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const int holds = linesInHeight(font, bounds.height());
    const int lines = maxLines == 0 ? holds : qMin(maxLines, holds);
    const QStringList fitted = fitText(text, font, bounds.width(), lines, mode);
    const QFontMetricsF fm(font);
    qreal w = 0;
    for (const QString &l : fitted)
        w = qMax(w, fm.horizontalAdvance(l));
    const qreal h = fitted.size() * fm.lineSpacing();
    return QSizeF(qMin(std::ceil(w), bounds.width()), qMin(std::ceil(h), bounds.height()));
}

const QStringList &ZorvLabel::cachedLines(bool *truncated) const
{
    const int lines = maxLinesFor(height());
    const QString shown = text();
    const QFont f = font();
    if (mCacheKey.width != width() || mCacheKey.lines != lines || mCacheKey.mode != mMode || mCacheKey.text != shown
        || mCacheKey.font != f) {
        mCachedLines = fitText(shown, f, width(), lines, mMode, &mCachedTruncated);
        mCacheKey = {shown, f, width(), lines, mMode};
    }
    if (truncated)
        *truncated = mCachedTruncated;
    return mCachedLines;
}

QStringList ZorvLabel::displayedLines() const
{
    return cachedLines();
}

bool ZorvLabel::isTruncated() const
{
    bool cut = false;
    cachedLines(&cut);
    return cut;
}

QSizeF ZorvLabel::sizeThatFits(const QSizeF &bounds) const
{
    return textSize(text(), font(), bounds, mNumberOfLines, mMode);
}

void ZorvLabel::sizeToFit()
{
    const qreal w = width() > 0 ? width() : 10000;
    sizeToFitWithin(QSizeF(w, mNumberOfLines == 0 ? 10000 : QFontMetricsF(font()).lineSpacing() * mNumberOfLines));
}

void ZorvLabel::sizeToFitWithin(const QSizeF &bounds)
{
    const QSizeF s = sizeThatFits(bounds);
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void ZorvLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mBackground.alpha() > 0)
        p.fillRect(rect(), mBackground);
    const QStringList &lines = cachedLines();
    if (lines.isEmpty())
        return;
    p.setFont(font());
    p.setPen(mTextColor);
    p.setClipRect(rect());
    const QFontMetricsF fm(font());
    const qreal lh = fm.lineSpacing();
    const qreal total = lh * lines.size();
    qreal y = alignment() & Qt::AlignTop ? 0 : alignment() & Qt::AlignBottom ? height() - total : (height() - total) / 2;
    for (const QString &line : lines) {
        qreal x = 0;
        // Left-aligned lines need no measuring.
        if (alignment() & (Qt::AlignHCenter | Qt::AlignRight)) {
            const qreal w = fm.horizontalAdvance(line);
            x = alignment() & Qt::AlignHCenter ? (width() - w) / 2 : width() - w;
        }
        p.drawText(QPointF(qMax<qreal>(0, x), y + fm.ascent()), line);
        y += lh;
    }
}
