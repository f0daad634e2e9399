#include "QFTxtLayoutMeasurer.h"

#include "ZorvFoundationLog.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace {
// The height the paragraph takes at the width, line by line (a line with a taller fallback font,
// such as an emoji, is taller); stops adding once past `limit`.
qreal paragraphHeight(QStringView paragraph, const QFont &font, qreal width, qreal emptyLine, qreal limit)
{
    if (paragraph.isEmpty())
        return emptyLine;
    QTextLayout layout(paragraph.toString(), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
        if (height > limit)
            break;
    }
    layout.endLayout();
    return std::max(std::ceil(height), emptyLine);
}
} // namespace

QFTxtLayoutMeasurer::QFTxtLayoutMeasurer(const QFont &font, qreal lineWidth, qreal pageHeight)
    : mFont(font)
    , mLineWidth(lineWidth)
{
    // The height of one laid-out line, as the view stacks them.
    QTextLayout sample(QStringLiteral("Sample样本"), font);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
    sample.endLayout();
    mLineHeight = line.isValid() && line.height() > 0 ? std::ceil(line.height()) : 1;
    mPageHeight = pageHeight;
    mLinesPerPage = std::max(1, int(std::floor(pageHeight / mLineHeight)));
    qCDebug(lcTxtModel, "Max Line Per Page: %d (%.2f/%.2f)", mLinesPerPage, pageHeight, mLineHeight);
}

QFTxtLayoutMeasurer QFTxtLayoutMeasurer::forTextView(const QPlainTextEdit *view)
{
    const qreal margin = view->document()->documentMargin();
    const QSize area = view->viewport()->size();
    // The view counts the top margin with the first line and keeps one more point free at the foot.
    return QFTxtLayoutMeasurer(view->font(), area.width() - 2 * margin, area.height() - 2 * margin - 1);
}

bool QFTxtLayoutMeasurer::fits(QStringView text) const
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    qreal used = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), from);
        const QStringView paragraph = text.mid(from, nl < 0 ? -1 : nl - from);
        used += paragraphHeight(paragraph, mFont, mLineWidth, mLineHeight, mPageHeight - used);
        if (used > mPageHeight)
            return false;
        if (nl < 0)
            return true;
        from = nl + 1;
    }
}
