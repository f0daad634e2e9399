#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QLabel>
#include <QSizeF>
#include <QStringList>

// A label for outside text: always plain text, wrapped or cut inside its frame, never drawn beyond it.
// numberOfLines 0 shows as many lines as the height holds; a text longer than the lines shown is cut
// at a character boundary with an ellipsis at its head, middle or tail. The text is vertically centred.
// Chinese text wraps between words (by ICU's dictionary) or after punctuation, a long word anywhere;
// a last line of one character alone takes more of the text.
class ZorvLabel : public QLabel
{
    Q_OBJECT
public:
    enum LineBreakMode { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

    explicit ZorvLabel(QWidget *parent = nullptr);
    ZorvLabel(const QString &text, QWidget *parent = nullptr);

    int numberOfLines() const { return mNumberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return mMode; }
    void setLineBreakMode(LineBreakMode mode);
    QColor textColor() const { return mTextColor; }
    void setTextColor(const QColor &color);
    QColor backgroundColor() const { return mBackground; }
    void setBackgroundColor(const QColor &color);
    void setFontSize(qreal pointSize);

    // The lines drawn in the current frame.
    QStringList displayedLines() const;
    QString displayedText() const { return displayedLines().join(QLatin1Char('\n')); }
    bool isTruncated() const;

    // The size the text takes within the bounds, by the label's lines and mode.
    QSizeF sizeThatFits(const QSizeF &bounds) const;
    // Resizes to the text within the current width (any height when numberOfLines is 0), keeping the origin.
    void sizeToFit();
    // Resizes to the text within the bounds, keeping the origin.
    void sizeToFitWithin(const QSizeF &bounds);

    // The lines of `text` in `font` within `width`, at most maxLines (at least 1), cut by `mode`.
    static QStringList fitText(const QString &text, const QFont &font, qreal width, int maxLines,
                               LineBreakMode mode, bool *truncated = nullptr);
    // The size `text` takes in `font` within `bounds`; maxLines 0: as many as the height holds.
    static QSizeF textSize(const QString &text, const QFont &font, const QSizeF &bounds, int maxLines,
                           LineBreakMode mode);
    // The least width, up to `width`, in which `text` wraps to as many lines as it does in `width` (as a
    // label wraps it): lines wrapped in it come out about equally long, so that no line holds a lone
    // character and a two-line text breaks near its middle instead of wherever the first line fills up.
    static qreal balancedWidth(const QString &text, const QFont &font, qreal width);
    // Gives a word-wrapped QLabel with centred text equal side margins that narrow its wrapping width to
    // the balanced width of its text; its frame and text stay as they are.
    static void balanceLines(QLabel *label);
    // Lines of `font` that fit in `height` (at least 1).
    static int linesInHeight(const QFont &font, qreal height);

    // How often the lines were fitted and shaped since the label was made (each happens only when the text,
    // font, frame, line count, mode or alignment it was done for changed; lines are shaped to be kept
    // when they are painted a second time, a label painted once draws them as plain text).
    int layoutCount() const { return mLayoutCount; }
    int shapeCount() const { return mShapeCount; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int maxLinesFor(qreal height) const;
    // The lines for the current text, font, frame and mode, laid out once until one of them changes.
    const QStringList &cachedLines(bool *truncated = nullptr) const;

    int mNumberOfLines = 1;
    LineBreakMode mMode = TruncateTail;
    QColor mTextColor = Qt::black;
    QColor mBackground = Qt::transparent;
    // What the cached lines were laid out for.
    struct LayoutKey {
        QString text;
        QFont font;
        int width = -1;
        int lines = 0;
        LineBreakMode mode = TruncateTail;
    };
    mutable LayoutKey mCacheKey;
    mutable QStringList mCachedLines;
    mutable bool mCachedTruncated = false;
    mutable int mLayoutCount = 0;

    // The cached lines shaped into glyphs, with their offsets for the alignment, so painting only draws.
    struct ShapedLine {
        QList<QGlyphRun> runs;
        qreal x = 0;
    };
    void shapeLines() const;
    mutable QList<ShapedLine> mShaped;
    mutable bool mShapedValid = false;
    mutable bool mPaintedOnce = false;
    mutable Qt::Alignment mShapedAlignment;
    mutable Qt::LayoutDirection mShapedDirection = Qt::LeftToRight;
    mutable qreal mLineSpacing = 0;
    mutable qreal mAscent = 0;
    mutable int mShapeCount = 0;
};
