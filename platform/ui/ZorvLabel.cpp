#include "ZorvLabel.h"

#include "ZorvView.h"

#include <QFontMetricsF>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <QTextLayout>
#include <QtMath>

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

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

// `line` cut by `elide` to fit `width`. The engine keeps only what is narrower than the width, so that a
// label sized to a cut text would cut it once more, shorter; what is as wide as the width is kept here.
QString elideLine(const QString &line, const QFont &font, Qt::TextElideMode elide, qreal width)
{
    if (elide == Qt::ElideNone)
        return line;
    const QFontMetricsF fm(font);
    width = qMax<qreal>(0, width);
    // One step of the engine's fixed-point widths past the width.
    const QString cut = fm.elidedText(line, elide, width + 1.0 / 64);
    return advanceOf(cut, font) <= width ? cut : fm.elidedText(line, elide, width);
}

// Where a line starts in a frame `width` wide; left-aligned lines need no measuring.
qreal lineOffset(const QFont &font, const QString &line, Qt::Alignment align, int width)
{
    if (!(align & (Qt::AlignHCenter | Qt::AlignRight)))
        return 0;
    const qreal w = advanceOf(line, font);
    return qMax<qreal>(0, align & Qt::AlignHCenter ? (width - w) / 2 : width - w);
}
bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// Word boundaries of Chinese text, from the dictionary of ICU's word iterator; one iterator a thread,
// made once (making one loads its dictionaries), with the copy of the text it reads.
struct ChineseWords {
    std::unique_ptr<icu::BreakIterator> iterator;
    icu::UnicodeString text;
};

ChineseWords *chineseWords()
{
    thread_local ChineseWords words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
        return ChineseWords{U_SUCCESS(status) ? std::move(made) : nullptr, icu::UnicodeString()};
    }();
    return words.iterator ? &words : nullptr;
}

// A text laid out for wrapping: a word joiner (U+2060, no width, no break on either side) between two
// Chinese characters wherever a line may not break there, so that the text engine's own breaking, which
// breaks between any two of them, breaks Chinese only between words. A character of its own between
// two words (ICU gives the characters of a word its dictionary lacks one by one: "运营|商", "点|击")
// stays with both neighbours. `origin[i]` is the index in the text of the wrapped text's position i.
struct Wrapped {
    QString text;
    QList<int> origin;
};

Wrapped joinChineseWords(const QString &text)
{
    Wrapped w;
    const int n = int(text.size());
    bool pairs = false;
    for (int i = 1; i < n && !pairs; ++i)
        pairs = isHan(text.at(i - 1)) && isHan(text.at(i));
    ChineseWords *words = pairs ? chineseWords() : nullptr;
    if (!words) {
        w.text = text;
        return w;
    }
    words->text.setTo(reinterpret_cast<const UChar *>(text.utf16()), n);
    words->iterator->setText(words->text);
    std::vector<int> bounds; // the word boundaries, 0 and n included
    for (int32_t b = words->iterator->first(); b != icu::BreakIterator::DONE; b = words->iterator->next())
        bounds.push_back(int(b));
    w.text.reserve(n + n / 2);
    w.origin.reserve(n + n / 2 + 1);
    size_t k = 0; // bounds[k] <= i < bounds[k + 1]
    for (int i = 0; i < n; ++i) {
        while (k + 1 < bounds.size() && bounds[k + 1] <= i)
            ++k;
        if (i > 0 && isHan(text.at(i - 1)) && isHan(text.at(i))) {
            const bool boundary = k < bounds.size() && bounds[k] == i;
            const bool loneBefore = boundary && k > 0 && i - bounds[k - 1] == 1;
            const bool loneAfter = boundary && k + 1 < bounds.size() && bounds[k + 1] - i == 1;
            if (!boundary || loneBefore || loneAfter) {
                w.text.append(QChar(0x2060));
                w.origin.append(i);
            }
        }
        w.text.append(text.at(i));
        w.origin.append(i);
    }
    w.origin.append(n);
    return w;
}

int originOf(const Wrapped &w, int pos)
{
    return w.origin.isEmpty() ? pos : w.origin.at(qBound(0, pos, int(w.origin.size()) - 1));
}

// The spans (start, length in the text) of the lines of `w` within `width`, at most maxLines (0: all);
// `more` tells whether text was left over.
QList<QPair<int, int>> wrapSpans(const Wrapped &w, const QFont &font, qreal width, int maxLines,
                                 QTextOption::WrapMode wrap, bool *more = nullptr)
{
    QTextLayout layout(w.text, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    bool left = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (maxLines > 0 && spans.size() == maxLines) {
            left = true;
            break;
        }
        const int start = originOf(w, line.textStart());
        const int end = originOf(w, line.textStart() + line.textLength());
        spans.append({start, end - start});
    }
    layout.endLayout();
    if (more)
        *more = left;
    return spans;
}

// A line of one letter alone, punctuation and blanks aside.
bool isLone(const QString &text, const QPair<int, int> &span)
{
    int letters = 0;
    for (int i = span.first; i < span.first + span.second && letters < 2; ++i) {
        const QChar c = text.at(i);
        if (!c.isSpace() && !c.isPunct() && !c.isLowSurrogate() && c != QChar(0x2060))
            ++letters;
    }
    return letters == 1;
}

// The narrowest whole width, up to `width`, in which `w` wraps to `lines` lines; the count only grows
// as the width shrinks.
qreal narrowestWidth(const Wrapped &w, const QFont &font, qreal width, int lines, QTextOption::WrapMode wrap)
{
    int lo = int(width / lines);
    int hi = int(width);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (wrapSpans(w, font, mid, 0, wrap).size() == lines)
            hi = mid;
        else
            lo = mid + 1;
    }
    return hi;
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
    const Qt::TextElideMode elide = elideMode(mode);
    if (maxLines == 1 || width <= 0) {
        const QString line = oneLine(text);
        // A line that fits stays whole, as the engine's own cut keeps it.
        const QString cut = advanceOf(line, font) <= width ? line : elideLine(line, font, elide, width);
        if (truncated)
            *truncated = cut != line;
        return {cut};
    }
    const QTextOption::WrapMode wrap =
        mode == CharacterWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    const Wrapped wrapped = mode == CharacterWrap ? Wrapped{text, {}} : joinChineseWords(text);
    bool more = false;
    QList<QPair<int, int>> spans = wrapSpans(wrapped, font, width, maxLines, wrap, &more);
    // A last line of one character takes more of the text in lines of more even length.
    if (!more && spans.size() > 1 && isLone(text, spans.constLast())) {
        const qreal narrower = narrowestWidth(wrapped, font, width, int(spans.size()), wrap);
        const QList<QPair<int, int>> even = wrapSpans(wrapped, font, narrower, maxLines, wrap);
        if (even.size() == spans.size())
            spans = even;
    }
    QStringList lines;
    for (int i = 0; i < spans.size(); ++i) {
        const bool last = i == spans.size() - 1;
        if (last && more) {
            const QString rest = oneLine(text.mid(spans[i].first));
            lines.append(elideLine(rest, font, elide, width));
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

namespace {
qreal balancedWidthOf(const Wrapped &wrapped, const QFont &font, qreal width)
{
    if (wrapped.text.isEmpty() || width <= 1)
        return width;
    const QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    const int lines = int(wrapSpans(wrapped, font, width, 0, wrap).size());
    if (lines < 2)
        return width;
    // One point of slack for the label's own measuring.
    return qMin(width, narrowestWidth(wrapped, font, width, lines, wrap) + 1);
}
} // namespace

qreal ZorvLabel::balancedWidth(const QString &text, const QFont &font, qreal width)
{
    return balancedWidthOf(joinChineseWords(text), font, width);
}

void ZorvLabel::balanceLines(QLabel *label)
{
    if (!label || !label->wordWrap() || !(label->alignment() & Qt::AlignHCenter))
        return;
    const QMargins old = label->contentsMargins();
    const int full = label->width() - label->margin() * 2;
    // A QLabel wraps by the text engine's own breaks.
    const qreal balanced = balancedWidthOf(Wrapped{label->text(), {}}, label->font(), full);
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
