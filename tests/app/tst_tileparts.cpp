// The platform pieces the tiles stand on: the outside-text label, the tap recogniser, local
// pictures in image views and the alert's text field.
#include "TestEnv.h"
#include "ZorvAlertView.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvView.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointingDevice>
#include <QtTest>

namespace {
// Records what the alert tells its delegate and does the one job the test hands it: giving the
// text field a place. The counters are read after show() and after the button click, so a callback
// that comes twice or not at all shows up as a wrong count or list.
class FieldPlacer : public QObject, public ZorvAlertViewDelegate
{
public:
    int presented = 0;
    QList<int> clicked;
    void willPresentAlertView(ZorvAlertView *alert) override
    {
        ++presented;
        // The field is optional, so an alert without one is just counted. The 54 taken from the
        // width is a margin of 27 on both sides: a panel 500 wide gives a field from x 27 that is
        // 446 wide.
        if (alert->textField())
            alert->textField()->setGeometry(27, 80, alert->panel()->width() - 54, 25);
    }
    void alertViewClickedButtonAtIndex(ZorvAlertView *, int index) override { clicked.append(index); }
};

// Draws a label's lines as plain text runs, each shaped as it is drawn: what the label must look like.
class TextReference : public QWidget
{
public:
    // Font and size are copied here, while lines, colour and alignment are read from the label at
    // paint time. Build the reference after the label is fully set up, and keep the label alive
    // for as long as the reference, which holds it by reference.
    explicit TextReference(const ZorvLabel &label)
        : mLabel(label)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFont(label.font());
        resize(label.size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QStringList lines = mLabel.displayedLines();
        p.setFont(font());
        p.setPen(mLabel.textColor());
        p.setClipRect(rect());
        const QFontMetricsF fm(font());
        const qreal lh = fm.lineSpacing();
        const Qt::Alignment a = mLabel.alignment();
        const qreal total = lh * lines.size();
        // Top of the first line. With a height of 70 and two lines of 20, the total is 40, so y is
        // 0 at the top, 30 at the bottom and 15 when centred. If neither the top nor the bottom
        // flag is set, the block is centred.
        qreal y = a & Qt::AlignTop ? 0 : a & Qt::AlignBottom ? height() - total : (height() - total) / 2;
        for (const QString &line : lines) {
            qreal x = 0;
            if (a & (Qt::AlignHCenter | Qt::AlignRight)) {
                const qreal w = fm.horizontalAdvance(line);
                x = a & Qt::AlignHCenter ? (width() - w) / 2 : width() - w;
            }
            // drawText takes the baseline, not the top of the line, hence the added ascent. A line
            // wider than the widget would get a negative x; clamping to 0 keeps its beginning
            // visible and lets the clip rectangle cut the far end.
            p.drawText(QPointF(qMax<qreal>(0, x), y + fm.ascent()), line);
            y += lh;
        }
    }

private:
    const ZorvLabel &mLabel;
};

// Renders a widget into an image of its own size without showing it. Both sides of a comparison
// must go through here, so that size, pixel format and backdrop agree and a differing pixel can
// come from the drawing alone.
QImage drawn(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. The render flags leave out the window background,
    // so this white is what stays behind the text.
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table of rows for the test of the same name, which then runs once for each row.
class tst_TileParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void labelCutsLongTexts_data();
    void labelCutsLongTexts();
    void labelKeepsALineThatJustFits_data();
    void labelKeepsALineThatJustFits();
    void labelLinesFromHeight();
    void labelIsPlainText();
    void labelSizeToFit();
    void labelDrawsItsLines_data();
    void labelDrawsItsLines();
    void labelLaysOutOnlyOnChange();
    void tapCountsTouches();
    void innerTapTakesTheGesture();
    void pressOutsideIsNoTap();
    void imageModes_data();
    void imageModes();
    void localPictures();
    void alertTextField();

private:
    std::unique_ptr<TestEnv> mEnv;
    // Made in initTestCase and deleted in cleanupTestCase. The touch tests share this one device,
    // so each has to release the points it pressed.
    QPointingDevice *mTouch = nullptr;
};

void tst_TileParts::initTestCase()
{
    mEnv = std::make_unique<TestEnv>();
    mTouch = QTest::createTouchDevice();
}

void tst_TileParts::cleanupTestCase()
{
    delete mTouch;
}

void tst_TileParts::labelCutsLongTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("text");
    // The text ends in .jpg because the middle-cut check looks for that ending. The two-line rows
    // double it so that it overflows two lines as well as one.
    const QString longName = QStringLiteral("一个很长很长的文件名字用来测试截断是否正确而且不会溢出到外面.jpg");
    QTest::newRow("tail, one line") << int(ZorvLabel::TruncateTail) << 1 << longName;
    QTest::newRow("middle, one line") << int(ZorvLabel::TruncateMiddle) << 1 << longName;
    QTest::newRow("tail, two lines") << int(ZorvLabel::TruncateTail) << 2 << longName + longName;
    QTest::newRow("middle, two lines") << int(ZorvLabel::TruncateMiddle) << 2 << longName + longName;
    // Each emoji takes two QChars, a high and a low surrogate, so a cut made by plain index could
    // fall inside one. This row gives the surrogate check something to find.
    QTest::newRow("emoji and latin") << int(ZorvLabel::TruncateTail) << 1
                                     << QStringLiteral("😀😀😀😀😀 abcdefghijklmnopqrstuvwxyz 😀😀😀😀😀😀😀😀");
}

void tst_TileParts::labelCutsLongTexts()
{
    QFETCH(int, mode);
    QFETCH(int, lines);
    QFETCH(QString, text);
    ZorvLabel label;
    label.setFontSize(20);
    label.setNumberOfLines(lines);
    label.setLineBreakMode(ZorvLabel::LineBreakMode(mode));
    label.setText(text);
    // The height grows with the line count, 30 for one line and 60 for two, because the label also
    // drops lines that its height cannot hold. With too little height the size check below would
    // fail for a reason other than the cut.
    label.setGeometry(0, 0, 160, lines * 30);
    const QStringList shown = label.displayedLines();
    QCOMPARE(shown.size(), lines);
    QVERIFY(label.isTruncated());
    const QFontMetricsF fm(label.font());
    for (const QString &l : shown) {
        // Advances are fractional, so half a pixel of slack is allowed over the width of 160.
        QVERIFY2(fm.horizontalAdvance(l) <= 160.5, qPrintable(l));
        // No half of a surrogate pair is left at the cut.
        for (int i = 0; i < l.size(); ++i)
            QVERIFY(!(l.at(i).isHighSurrogate() && (i + 1 == l.size() || !l.at(i + 1).isLowSurrogate())));
    }
    // Text that does not fit is cut in the last line shown, so that is where the ellipsis (0x2026)
    // must be. A tail cut ends with it; a middle cut has it inside the line and keeps the end of
    // the name after it.
    const QString last = shown.last();
    QVERIFY(last.contains(QChar(0x2026)));
    if (mode == ZorvLabel::TruncateMiddle) {
        QVERIFY(!last.endsWith(QChar(0x2026)));
        QVERIFY(last.endsWith(QStringLiteral(".jpg")));
    } else {
        QVERIFY(last.endsWith(QChar(0x2026)));
    }
    // A short text is left whole.
    label.setText(QStringLiteral("短名.jpg"));
    // The line count is an upper limit: in the two-line rows this short text still gives a single
    // line. It also shows that nothing of the earlier cut is kept once the text changes.
    QCOMPARE(label.displayedLines(), QStringList{QStringLiteral("短名.jpg")});
    QVERIFY(!label.isTruncated());
}

void tst_TileParts::labelKeepsALineThatJustFits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("tail") << int(ZorvLabel::TruncateTail);
    QTest::newRow("middle") << int(ZorvLabel::TruncateMiddle);
    QTest::newRow("head") << int(ZorvLabel::TruncateHead);
}

// A line exactly as wide as its label stays whole, one a pixel wider is cut; the same text in a larger
// font is measured in that font.
void tst_TileParts::labelKeepsALineThatJustFits()
{
    QFETCH(int, mode);
    const QString text = QStringLiteral("旅行照片 Summer.jpg");
    ZorvLabel label;
    label.setFontSize(20);
    label.setNumberOfLines(1);
    label.setLineBreakMode(ZorvLabel::LineBreakMode(mode));
    label.setText(text);
    // Widget widths are whole pixels, so the advance is rounded up. An advance of 181.3 gives 182,
    // which holds the text, while 181 is 0.3 too narrow. One less than the rounded-up value is
    // below the advance in each case, so the cut further down is certain.
    const int fits = int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(text)));
    label.setGeometry(0, 0, fits, 30);
    QCOMPARE(label.displayedLines(), QStringList{text});
    QVERIFY(!label.isTruncated());
    QCOMPARE(label.sizeThatFits(QSizeF(fits, 30)).width(), qreal(fits));
    label.setGeometry(0, 0, fits - 1, 30);
    QVERIFY(label.isTruncated());
    QVERIFY(label.displayedLines().first().contains(QChar(0x2026)));
    // Going back to the first width must bring the whole text back, so the label has to cut from
    // the full text and not from what it last displayed.
    label.setGeometry(0, 0, fits, 30);
    QVERIFY(!label.isTruncated());
    label.setFontSize(24);
    QVERIFY(label.isTruncated());
    // The limit of 1000 is far wider than the text, so the result is the text's own width. It has
    // to come from the new font although the label's frame still has the width measured for size
    // 20.
    QCOMPARE(label.sizeThatFits(QSizeF(1000, 40)).width(),
             std::ceil(QFontMetricsF(label.font()).horizontalAdvance(text)));
}

void tst_TileParts::labelLinesFromHeight()
{
    ZorvLabel label;
    label.setFontSize(13);
    // Zero sets no limit of its own and leaves the number of lines to the height.
    label.setNumberOfLines(0);
    label.setText(QString(200, QChar(0x6587)));
    const qreal lh = QFontMetricsF(label.font()).lineSpacing();
    // Room for three lines and 2 pixels more, so that rounding down to an int cannot lose the
    // third. With a spacing of 18.5 the height is 57: three lines need 55.5 and a fourth would
    // need 74.
    label.setGeometry(0, 0, 100, int(lh * 3 + 2));
    QCOMPARE(label.displayedLines().size(), 3);
    // More lines than the height holds are never drawn.
    label.setNumberOfLines(5);
    QCOMPARE(label.displayedLines().size(), 3);
    // A height below a single line still shows one line, so a label squeezed very low does not go
    // empty.
    label.setGeometry(0, 0, 100, 4);
    QCOMPARE(label.displayedLines().size(), 1);
    // A larger font in the same frame holds fewer lines.
    label.setGeometry(0, 0, 100, int(lh * 3 + 2));
    QCOMPARE(label.displayedLines().size(), 3);
    // Twice the font size needs about twice the spacing, so two lines would take about four of the
    // old ones, and the frame holds three.
    label.setFontSize(26);
    QCOMPARE(label.displayedLines().size(), 1);
}

void tst_TileParts::labelIsPlainText()
{
    // With Qt's automatic text format this string could be taken for rich text and its tags would
    // vanish. Names from outside must appear character by character, tags included.
    ZorvLabel label(QStringLiteral("<b>粗</b><img src=x>"));
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // Wide enough for the whole string, so the comparison is not disturbed by a cut.
    label.setGeometry(0, 0, 400, 30);
    QCOMPARE(label.displayedText(), QStringLiteral("<b>粗</b><img src=x>"));
}

void tst_TileParts::labelSizeToFit()
{
    ZorvLabel label;
    label.setFontSize(16);
    label.setText(QStringLiteral("(12)"));
    label.sizeToFitWithin(QSizeF(100, 30));
    const QFontMetricsF fm(label.font());
    QCOMPARE(label.width(), int(std::ceil(fm.horizontalAdvance(QStringLiteral("(12)")))));
    QVERIFY(label.height() <= 30);
    label.setText(QString(50, QChar(0x540d)));
    label.sizeToFitWithin(QSizeF(100, 30));
    // The size given is a limit, not a target, but a text that is too long should use most of it.
    // A cut loses about one character's width, 16 of 100 here, so anything at or below 80 would
    // mean the label shrank too far.
    QVERIFY(label.width() <= 100 && label.width() > 80);
    QVERIFY(label.isTruncated());
}

void tst_TileParts::labelDrawsItsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("align");
    // Qt Test checks that each value has exactly the type of its column, which is why the rows say
    // qreal(17) and not 17.
    QTest::addColumn<qreal>("size");
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const QString longName = QStringLiteral("一个很长很长的文件名字用来测试截断是否正确而且不会溢出到外面.jpg");
    QTest::newRow("latin, left") << QStringLiteral("Holiday photos.jpg") << 1 << left << qreal(17);
    QTest::newRow("chinese, cut") << longName << 1 << left << qreal(13);
    QTest::newRow("two lines, cut") << longName + longName << 2 << left << qreal(15);
    QTest::newRow("centred") << QStringLiteral("旅行照片 上传到") << 1 << int(Qt::AlignCenter) << qreal(13);
    QTest::newRow("right, top") << QStringLiteral("3小时前") << 1 << int(Qt::AlignRight | Qt::AlignTop) << qreal(11);
    // Zero lines again leaves the count to the height. Together the rows reach each branch of the
    // reference's placing: left, centred and right, and top, middle and bottom.
    QTest::newRow("emoji and latin")
        << QStringLiteral("😀😀 abc 😀 xyz 文件") << 0 << int(Qt::AlignHCenter | Qt::AlignBottom) << qreal(20);
}

void tst_TileParts::labelDrawsItsLines()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(int, align);
    QFETCH(qreal, size);
    ZorvLabel label;
    label.setFontSize(size);
    label.setNumberOfLines(lines);
    label.setAlignment(Qt::Alignment(align));
    label.setTextColor(QColor(0x33, 0x66, 0x99));
    label.setText(text);
    label.setGeometry(0, 0, 170, 70);
    // The reference takes its lines from the label, so this test judges placing, colour and
    // glyphs, not where the text is cut; the cutting tests cover that.
    TextReference reference(label);
    const QImage expected = drawn(reference);
    // The first paint and later ones (drawn from what was kept) look the same as text drawn afresh.
    QCOMPARE(drawn(label), expected);
    QCOMPARE(drawn(label), expected);
    QCOMPARE(drawn(label), expected);
    QImage blank(expected.size(), expected.format());
    blank.fill(Qt::white);
    // Without this, two empty images would compare equal and the test would pass with nothing
    // drawn.
    QVERIFY2(expected != blank, "the reference draws text");
}

void tst_TileParts::labelLaysOutOnlyOnChange()
{
    ZorvLabel label;
    label.setFontSize(13);
    label.setText(QStringLiteral("旅行照片"));
    label.setGeometry(0, 0, 120, 20);
    drawn(label);
    drawn(label);
    // The counts are taken after two paints, when layout and shaping are done. The checks that
    // follow compare against these numbers and not fixed ones, so it does not matter how often the
    // setup itself laid out.
    const int layouts = label.layoutCount();
    const int shapes = label.shapeCount();
    QVERIFY(layouts >= 1 && shapes >= 1);
    // Painting again, and setting what is already set, lays nothing out anew.
    drawn(label);
    label.setText(QStringLiteral("旅行照片"));
    label.setFontSize(13);
    label.setNumberOfLines(1);
    label.setAlignment(label.alignment());
    drawn(label);
    QCOMPARE(label.layoutCount(), layouts);
    QCOMPARE(label.shapeCount(), shapes);
    QCOMPARE(label.displayedText(), QStringLiteral("旅行照片"));

    // Each change after a paint is laid out and shaped once, and shows.
    const QImage before = drawn(label);
    // The text is painted twice after the change but may add one to each count: the first paint
    // does the work and the second reuses it. The later steps count on from here, so a change
    // inserted between them shifts the expected numbers after it.
    label.setText(QStringLiteral("工作文档"));
    QImage after = drawn(label);
    drawn(label);
    QCOMPARE(label.layoutCount(), layouts + 1);
    QCOMPARE(label.shapeCount(), shapes + 1);
    QCOMPARE(label.displayedText(), QStringLiteral("工作文档"));
    QVERIFY(after != before);

    label.setFontSize(15);
    QImage bigger = drawn(label);
    drawn(label);
    QCOMPARE(label.layoutCount(), layouts + 2);
    QVERIFY(bigger != after);

    // Starting from the label's own font keeps the size of 15 and changes the weight alone. This
    // goes through setFont instead of setFontSize, and that path must discard the kept layout too.
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
    const QImage boldImage = drawn(label);
    QCOMPARE(label.layoutCount(), layouts + 3);
    QVERIFY(boldImage != bigger);

    // A narrower frame cuts the text anew.
    label.setText(QStringLiteral("一个很长很长的文件名字.jpg"));
    label.resize(200, 20);
    drawn(label);
    QVERIFY(!label.isTruncated());
    // A fresh starting count, since the new text and the resize before it may have caused their
    // own layouts. What follows measures just the step from 200 to 60 wide.
    const int wide = label.layoutCount();
    label.resize(60, 20);
    drawn(label);
    QCOMPARE(label.layoutCount(), wide + 1);
    QVERIFY(label.isTruncated());
    QVERIFY(label.displayedText().endsWith(QChar(0x2026)));

    // More lines, another cut and another alignment take effect on the next paint.
    label.resize(60, 60);
    label.setNumberOfLines(2);
    drawn(label);
    QCOMPARE(label.displayedLines().size(), 2);
    const QString tailCut = label.displayedText();
    QVERIFY(tailCut.endsWith(QChar(0x2026)));
    // The text and the frame stay the same, so a changed result can come only from the new cut
    // mode. The ellipsis moves off the end because the middle cut keeps the tail.
    label.setLineBreakMode(ZorvLabel::TruncateMiddle);
    drawn(label);
    QVERIFY(label.displayedText() != tailCut);
    QVERIFY(!label.displayedText().endsWith(QChar(0x2026)));
    label.setText(QStringLiteral("短名"));
    const QImage leftImage = drawn(label);
    const int shaped = label.shapeCount();
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QImage rightImage = drawn(label);
    QCOMPARE(drawn(label), rightImage);
    // Two paints have followed the alignment change, yet one shaping is allowed. The picture must
    // still move, which the comparisons with the left-aligned image and a new reference confirm.
    QCOMPARE(label.shapeCount(), shaped + 1);
    QVERIFY(rightImage != leftImage);
    TextReference reference(label);
    QCOMPARE(rightImage, drawn(reference));
}

void tst_TileParts::tapCountsTouches()
{
    QWidget view;
    view.resize(200, 200);
    view.show();
    // The window has to be on screen before input is sent to it, so the test stops here if it
    // never appears.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QList<int> taps;
    new ZorvTapGestureRecognizer(&view, [&](ZorvTapGestureRecognizer *r) { taps.append(r->numberOfTouches()); });
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    // A mouse click counts as a tap with one touch.
    QCOMPARE(taps, QList<int>{1});
    // The points chained in one statement are sent as a single touch event when the statement
    // ends. Two fingers pressed and released together must give one callback with 2, not two
    // callbacks with 1.
    QTest::touchEvent(&view, mTouch).press(0, QPoint(40, 40)).press(1, QPoint(80, 80));
    QTest::touchEvent(&view, mTouch).release(0, QPoint(40, 40)).release(1, QPoint(80, 80));
    QCOMPARE(taps, (QList<int>{1, 2}));
    QTest::touchEvent(&view, mTouch).press(0, QPoint(40, 40));
    QTest::touchEvent(&view, mTouch).release(0, QPoint(40, 40));
    // The last entry is 1 again: the touch count starts afresh with each gesture and keeps nothing
    // from the two-finger tap.
    QCOMPARE(taps, (QList<int>{1, 2, 1}));
}

void tst_TileParts::innerTapTakesTheGesture()
{
    QWidget outer;
    outer.resize(200, 200);
    auto *inner = new QWidget(&outer);
    inner->setGeometry(10, 10, 50, 50);
    auto *plain = new QWidget(&outer);
    plain->setGeometry(100, 100, 50, 50);
    outer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outer));
    QStringList taps;
    new ZorvTapGestureRecognizer(&outer, [&](ZorvTapGestureRecognizer *) { taps << "outer"; });
    new ZorvTapGestureRecognizer(inner, [&](ZorvTapGestureRecognizer *) { taps << "inner"; });
    // The position is local to the inner view, so this is (15, 15) in the outer one, where both
    // recognisers could claim it. Just the inner one may fire.
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(taps, QStringList{"inner"});
    // A view without its own recogniser passes the tap on.
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(taps, (QStringList{"inner", "outer"}));
    // The touch is sent to the outer view, but (20, 20) lies within the inner view's rectangle
    // from (10, 10), 50 by 50. The point touched decides who gets the tap, not the widget the
    // event was addressed to.
    QTest::touchEvent(&outer, mTouch).press(0, QPoint(20, 20));
    QTest::touchEvent(&outer, mTouch).release(0, QPoint(20, 20));
    QCOMPARE(taps, (QStringList{"inner", "outer", "inner"}));
}

void tst_TileParts::pressOutsideIsNoTap()
{
    QWidget outer;
    outer.resize(200, 200);
    auto *inner = new QWidget(&outer);
    inner->setGeometry(10, 10, 50, 50);
    outer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outer));
    int taps = 0;
    new ZorvTapGestureRecognizer(inner, [&](ZorvTapGestureRecognizer *) { ++taps; });
    QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(5, 5));
    // The release still goes to the inner view, as it does when a pressed button is dragged off
    // it, but at a point outside its 50 by 50 area. A recogniser that looked only at press and
    // release pairs would report a tap here.
    QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(120, 120));
    QCOMPARE(taps, 0);
}

void tst_TileParts::imageModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRectF>("target");
    // A 200 x 100 picture in a 100 x 100 view.
    QTest::newRow("fill") << int(ZorvImageView::ScaleToFill) << QRectF(0, 0, 100, 100);
    // The smaller of 100/200 and 100/100 is the scale, 0.5, giving 100 x 50. The 50 left over in
    // height is split evenly, so y is 25.
    QTest::newRow("aspect fit") << int(ZorvImageView::ScaleAspectFit) << QRectF(0, 25, 100, 50);
    // The larger ratio is the scale here, 1, so the picture stays 200 x 100 and hangs over by 50
    // on both sides.
    QTest::newRow("aspect fill") << int(ZorvImageView::ScaleAspectFill) << QRectF(-50, 0, 200, 100);
    // Centring does not scale. It gives the same rectangle as aspect fill just because the fill
    // scale happens to be 1 for these sizes.
    QTest::newRow("centre") << int(ZorvImageView::Center) << QRectF(-50, 0, 200, 100);
}

void tst_TileParts::imageModes()
{
    QFETCH(int, mode);
    QFETCH(QRectF, target);
    QCOMPARE(ZorvImageView::targetRect(QSizeF(200, 100), QRectF(0, 0, 100, 100), ZorvImageView::ContentMode(mode)),
             target);
}

void tst_TileParts::localPictures()
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage img(300, 120, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(png));
    const QString junk = dir.filePath(QStringLiteral("junk.png"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing writes out the buffered bytes, so the view reads the junk text and not an empty
    // file.
    f.close();

    ZorvImageView view;
    view.resize(100, 40);
    view.setContentMode(ZorvImageView::ScaleAspectFill);
    QVERIFY(view.setImageWithContentsOfFile(png));
    QCOMPARE(view.localPath(), png);
    QCOMPARE(view.pictureSize(), QSize(300, 120));
    QVERIFY(!view.grab().isNull());
    // Two kinds of failure: a file that opens but cannot be decoded despite its .png name, and a
    // path with no file. Both must return false and leave the earlier picture's path in place, as
    // checked next.
    QVERIFY(!view.setImageWithContentsOfFile(junk));
    QVERIFY(!view.setImageWithContentsOfFile(dir.filePath(QStringLiteral("missing.png"))));
    QCOMPARE(view.localPath(), png);
    // An empty image is the way to clear the view, unlike a failed load, which keeps what was
    // there.
    view.setImage(ZorvImage());
    QVERIFY(!view.hasPicture());
}

void tst_TileParts::alertTextField()
{
    QWidget window;
    window.resize(1024, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Added after the window was shown and never shown itself, so the field starts out invisible.
    // It can pass the visibility check below only if the alert both takes it into its panel and
    // shows it.
    auto *home = new QWidget(&window);
    auto *field = new QLineEdit(home);
    field->setText(QStringLiteral("旧答案"));
    FieldPlacer placer;
    auto *alert = new ZorvAlertView(QStringLiteral("回答问题"), QStringLiteral("问题: 1+1?\n\n\n"), &placer,
                                    QStringLiteral("取消"), {QStringLiteral("确定")});
    // The test does not delete the alert. The guarded pointer turns null when the alert is
    // destroyed, which the last check waits for while events keep running.
    QPointer<ZorvAlertView> guard(alert);
    // Panel size and field must be set before show(), because the delegate is called during it and
    // places the field by the panel's width.
    alert->setPanelSize(QSize(500, 400));
    alert->setTextField(field);
    alert->show(&window);
    QCOMPARE(placer.presented, 1);
    QCOMPARE(alert->panel()->size(), QSize(500, 400));
    QCOMPARE(field->parentWidget(), alert->panel());
    QVERIFY(field->isVisible());
    QCOMPARE(field->geometry(), QRect(27, 80, 446, 25));
    // The buttons stand at the panel's bottom, clear of the field.
    for (ZorvButton *b : alert->buttons())
        QVERIFY(b->geometry().top() > field->geometry().bottom());
    // setText left the cursor at the end, so the typed 2 is added after the old text and the
    // field's content shows that it took the keys.
    QTest::keyClicks(field, QStringLiteral("2"));
    // The position in buttons() is also the index the delegate receives, hence the expected 1.
    QTest::mouseClick(alert->buttons().at(1), Qt::LeftButton);
    QCOMPARE(placer.clicked, QList<int>{1});
    // The field goes back to its owner, hidden, with its text.
    QCOMPARE(field->parentWidget(), home);
    QVERIFY(!field->isVisible());
    QCOMPARE(field->text(), QStringLiteral("旧答案2"));
    QTRY_VERIFY(guard.isNull());
}

// Creates the application object before the test object, which the widgets need, and runs the
// slots. The class is declared in a .cpp file, so its generated meta-object code has to be
// included below.
QTEST_MAIN(tst_TileParts)
#include "tst_tileparts.moc"
