#include "ZorvLabel.h"

#include "ZorvView.h"

#include <QFontMetricsF>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>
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
// The advance of one line of text. A text is measured when a tile sizes its label, when the label fits
// it and when it places it: the last lines measured on the GUI thread are kept, so that it is shaped
// once for all three.
qreal advanceOf(const QString &line, const QFont &font)
{
    struct Measured {
        QString text;
        QFont font;
        qreal advance = 0;
    };
    static constexpr int kKept = 64;
    struct Kept {
        Measured lines[kKept];
        int next = 0;
    };
    // Fonts go with the application object.
    static Kept *kept = nullptr;
    if (!qApp || QThread::currentThread() != qApp->thread())
        return QFontMetricsF(font).horizontalAdvance(line);
    if (!kept) {
        kept = new Kept;
        qAddPostRoutine([] {
            delete kept;
            kept = nullptr;
        });
    }
    for (const Measured &m : kept->lines)
        if (m.text.size() == line.size() && !m.text.isNull() && m.text == line && m.font == font)
            return m.advance;
    const qreal advance = QFontMetricsF(font).horizontalAdvance(line);
    kept->lines[kept->next] = Measured{line, font, advance};
    kept->next = (kept->next + 1) % kKept;
    return advance;
}

// Where a line starts in a frame `width` wide; left-aligned lines need no measuring.
qreal lineOffset(const QFont &font, const QString &line, Qt::Alignment align, int width)
{
    if (!(align & (Qt::AlignHCenter | Qt::AlignRight)))
        return 0;
    const qreal w = advanceOf(line, font);
    return qMax<qreal>(0, align & Qt::AlignHCenter ? (width - w) / 2 : width - w);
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
        // A line that fits stays whole, as the engine's own cut keeps it.
        const QString cut = elide == Qt::ElideNone || advanceOf(line, font) <= width
                                ? line
                                : fm.elidedText(line, elide, qMax<qreal>(0, width));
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

static int wrappedLineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return count;
}

qreal ZorvLabel::balancedWidth(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty() || width <= 1)
        return width;
    const int lines = wrappedLineCount(text, font, width);
    if (lines < 2)
        return width;
    // The narrowest whole width keeping the line count; the count only grows as the width shrinks.
    int lo = int(width / lines);
    int hi = int(width);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (wrappedLineCount(text, font, mid) == lines)
            hi = mid;
        else
            lo = mid + 1;
    }
    // One point of slack for the label's own measuring.
    return qMin(width, qreal(hi + 1));
}

void ZorvLabel::balanceLines(QLabel *label)
{
    if (!label || !label->wordWrap() || !(label->alignment() & Qt::AlignHCenter))
        return;
    const QMargins old = label->contentsMargins();
    const int full = label->width() - label->margin() * 2;
    const qreal balanced = balancedWidth(label->text(), label->font(), full);
    const int side = qMax(0, int((full - std::ceil(balanced)) / 2));
    label->setContentsMargins(side, old.top(), side, old.bottom());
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
        w = qMax(w, advanceOf(l, font));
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
        mShapedValid = false;
        mPaintedOnce = false;
        ++mLayoutCount;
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

void ZorvLabel::shapeLines() const
{
    const QStringList &lines = mCachedLines;
    const Qt::Alignment align = alignment();
    const QFont f = font();
    mShaped.clear();
    mShaped.reserve(lines.size());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    for (const QString &text : lines) {
        ShapedLine shaped;
        shaped.x = lineOffset(f, text, align, width());
        if (!text.isEmpty()) {
            QTextLayout layout(text, f);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            // Runs come placed on the line's baseline; they are moved onto the label's own baseline.
            const qreal baseline = line.isValid() ? line.ascent() : 0;
            shaped.runs = layout.glyphRuns();
            for (QGlyphRun &run : shaped.runs) {
                QList<QPointF> positions = run.positions();
                for (QPointF &pt : positions)
                    pt.ry() -= baseline;
                run.setPositions(positions);
            }
        }
        mShaped.append(std::move(shaped));
    }
    mShapedValid = true;
    ++mShapeCount;
}

void ZorvLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (mBackground.alpha() > 0)
        p.fillRect(rect(), mBackground);
    const QStringList &lines = cachedLines();
    const Qt::Alignment align = alignment();
    if (mShapedAlignment != align || mShapedDirection != layoutDirection()) {
        mShapedAlignment = align;
        mShapedDirection = layoutDirection();
        mShapedValid = false;
        mPaintedOnce = false;
    }
    if (lines.isEmpty())
        return;
    if (!mShapedValid) {
        const QFontMetricsF fm(font());
        mLineSpacing = fm.lineSpacing();
        mAscent = fm.ascent();
    }
    p.setFont(font());
    p.setPen(mTextColor);
    p.setClipRect(rect());
    const qreal total = mLineSpacing * lines.size();
    qreal y = align & Qt::AlignTop ? 0 : align & Qt::AlignBottom ? height() - total : (height() - total) / 2;
    // A label painted once (most are, in pages built and left behind) draws its lines as text; one painted
    // again keeps them shaped from then on.
    if (!mShapedValid && !mPaintedOnce) {
        mPaintedOnce = true;
        const QFont f = font();
        for (const QString &line : lines) {
            p.drawText(QPointF(lineOffset(f, line, align, width()), y + mAscent), line);
            y += mLineSpacing;
        }
        return;
    }
    if (!mShapedValid)
        shapeLines();
    for (const ShapedLine &line : mShaped) {
        const QPointF origin(line.x, y + mAscent);
        for (const QGlyphRun &run : line.runs)
            p.drawGlyphRun(origin, run);
        y += mLineSpacing;
    }
}
