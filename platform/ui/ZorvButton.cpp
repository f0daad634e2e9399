/*
 * Draws a button from titles, colours and images kept per state, and lets a click through only
 * while the press still counts as a tap. The setters go through store(), which asks for a repaint;
 * painting takes the state from currentState(), looks values up with pick() and places them with
 * contentFor(). titleFittedTo() and titleRect() use that same placement, so they agree with what
 * is drawn. The mouse handlers feed mTap, which hitButton() consults.
 */
#include "ZorvButton.h"

#include <QMouseEvent>
#include <QPainter>

ZorvButton::ZorvButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The fallback for states without a colour; with no Normal entry pick() would return an
    // invalid QColor.
    mTitleColors.insert(Normal, Qt::white);
}

template <typename T> T ZorvButton::pick(const QHash<int, T> &map, State state) const
{
    auto it = map.constFind(state);
    // A stored value counts even when empty: an empty Highlighted title blanks the text while
    // pressed instead of falling back.
    if (it != map.constEnd())
        return it.value();
    return map.value(Normal);
}

template <typename T> void ZorvButton::store(QHash<int, T> &map, const T &value, State state)
{
    map.insert(state, value);
    update();
}

void ZorvButton::setTitle(const QString &t, State state)
{
    store(mTitles, t, state);
}

QString ZorvButton::title(State state) const { return pick(mTitles, state); }

void ZorvButton::setTitleColor(const QColor &color, State state)
{
    store(mTitleColors, color, state);
}

QColor ZorvButton::titleColor(State state) const { return pick(mTitleColors, state); }

void ZorvButton::setImage(const ZorvImage &img, State state)
{
    store(mImages, img, state);
}

ZorvImage ZorvButton::image(State state) const { return pick(mImages, state); }

void ZorvButton::setBackgroundImage(const ZorvImage &img, State state)
{
    store(mBackgrounds, img, state);
}

ZorvImage ZorvButton::backgroundImage(State state) const { return pick(mBackgrounds, state); }

void ZorvButton::setContentLeftAligned(bool left, int leftInset)
{
    mLeftAligned = left;
    mLeftInset = leftInset;
    update();
}

bool ZorvButton::drawsDimmed() const
{
    return !isEnabled() && !mBackgrounds.contains(Disabled) && !mImages.contains(Disabled)
           && !mTitleColors.contains(Disabled);
}

ZorvButton::State ZorvButton::currentState() const
{
    // The order ranks the states: disabled beats pressed, and pressed beats checked.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (isCheckable() && isChecked())
        return Selected;
    return Normal;
}

ZorvButton::Content ZorvButton::contentFor(State state, const QSize &size) const
{
    Content c;
    const ZorvImage img = image(state);
    const QString text = title(state);
    // Each side is capped separately, so a 50 x 20 image in a 40 x 30 button gets 40 x 20.
    const QSize imgSize = img.isNull() ? QSize() : img.size().boundedTo(size);
    const QFontMetrics fm(font());
    const int gap = (!img.isNull() && !text.isEmpty()) ? 4 : 0;
    const int lead = mLeftAligned ? mLeftInset : 0;
    if (!text.isEmpty())
        c.shownTitle = fm.elidedText(text, Qt::ElideMiddle, qMax(0, size.width() - lead - imgSize.width() - gap));
    // Centred by the text as cut, not as it would be whole.
    const int textWidth = c.shownTitle.isEmpty() ? 0 : fm.horizontalAdvance(c.shownTitle);
    const int total = imgSize.width() + gap + textWidth;
    // In a button 100 wide, an image of 20, the gap of 4 and a text of 36 total 60: the image
    // starts at 20 and the title at 44.
    int x = mLeftAligned ? lead : (size.width() - total) / 2;
    if (!img.isNull()) {
        c.image = QRectF(x, (size.height() - imgSize.height()) / 2.0, imgSize.width(), imgSize.height());
        x += imgSize.width() + gap;
    }
    c.title = QRect(x, 0, textWidth, size.height());
    return c;
}

QString ZorvButton::titleFittedTo(int width, State state) const
{
    return contentFor(state, QSize(width, height())).shownTitle;
}

QRect ZorvButton::titleRect(State state) const
{
    return contentFor(state, size()).title;
}

void ZorvButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const State state = currentState();
    // A disabled button without a look of its own is drawn dimmed.
    if (drawsDimmed())
        p.setOpacity(kDimmedOpacity);
    backgroundImage(state).draw(&p, rect());

    const Content c = contentFor(state, size());
    if (!c.image.isEmpty())
        image(state).draw(&p, c.image);
    if (!c.shownTitle.isEmpty()) {
        p.setPen(titleColor(state));
        p.setFont(font());
        const int x = c.title.x();
        // Runs to the button's right edge rather than the measured width, so a glyph reaching past
        // its advance is not clipped.
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   c.shownTitle);
    }
}

void ZorvButton::mousePressEvent(QMouseEvent *event)
{
    // Fed before the base handler, which calls hitButton() and so reads mTap.
    mTap.press(event);
    QAbstractButton::mousePressEvent(event);
}

void ZorvButton::mouseMoveEvent(QMouseEvent *event)
{
    mTap.move(event);
    QAbstractButton::mouseMoveEvent(event);
}

void ZorvButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release point counts as a last move, so a release too far away is no tap even if no move
    // event came before it.
    if (event->button() == Qt::LeftButton)
        mTap.move(event->globalPosition());
    QAbstractButton::mouseReleaseEvent(event);
}

bool ZorvButton::hitButton(const QPoint &pos) const
{
    // Once the tap is lost, the base class treats the pointer as outside, and the release gives no
    // clicked().
    return QAbstractButton::hitButton(pos) && (!mTap.isPressed() || mTap.isTapSoFar());
}
