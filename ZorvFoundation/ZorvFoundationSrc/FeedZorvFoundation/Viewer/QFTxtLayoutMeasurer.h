#pragma once

#include "QFTxtPageMeasurer.h"

#include <QFont>
#include <QSizeF>

class QPlainTextEdit;

// Measures pages as a plain-text view lays them out: paragraphs split at "\n", each wrapped at word
// boundaries (anywhere when a word is longer than a line) within the line width; a page fits when its
// lines, each as tall as its own layout, fill no more than the page height. One "\n" ending the page takes no line: the view drops it.
class QFTxtLayoutMeasurer : public QFTxtPageMeasurer
{
public:
    QFTxtLayoutMeasurer(const QFont &font, qreal lineWidth, qreal pageHeight);
    // The text area of the view: its font, its viewport less the document margins.
    static QFTxtLayoutMeasurer forTextView(const QPlainTextEdit *view);

    bool fits(QStringView text) const override;

    int linesPerPage() const { return mLinesPerPage; }
    qreal lineHeight() const { return mLineHeight; }
    qreal lineWidth() const { return mLineWidth; }

private:
    QFont mFont;
    qreal mLineWidth;
    qreal mLineHeight = 0;
    qreal mPageHeight = 0;
    int mLinesPerPage = 0;
};
