#include "ZorvButton.h"

#include <QPainter>

ZorvButton::ZorvButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    mTitleColors.insert(Normal, Qt::white);
}

template <typename T> T ZorvButton::pick(const QHash<int, T> &map, State state) const
{
    auto it = map.constFind(state);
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
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (isCheckable() && isChecked())
        return Selected;
    return Normal;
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

    const ZorvImage img = image(state);
    const QString text = title(state);
    const QSize imgSize = img.isNull() ? QSize() : img.size().boundedTo(size());
    const QFontMetrics fm(font());
    const int textWidth = text.isEmpty() ? 0 : qMin(fm.horizontalAdvance(text), width());
    const int gap = (!img.isNull() && textWidth > 0) ? 4 : 0;
    const int total = imgSize.width() + gap + textWidth;
    int x = mLeftAligned ? mLeftInset : (width() - total) / 2;
    if (!img.isNull()) {
        img.draw(&p, QRectF(x, (height() - imgSize.height()) / 2.0, imgSize.width(), imgSize.height()));
        x += imgSize.width() + gap;
    }
    if (!text.isEmpty()) {
        p.setPen(titleColor(state));
        p.setFont(font());
        const QString shown = fm.elidedText(text, Qt::ElideMiddle, width() - x);
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    }
}
