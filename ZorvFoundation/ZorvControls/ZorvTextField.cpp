/*
 * Lays out and paints a single-line input over a picture. The setters store an inset and lay the
 * field out again, and the rect methods work out the left edges afresh from those insets and the
 * current left view on every call. Painting goes in two steps, picture first and text second,
 * which relies on the style sheet keeping the input's own background transparent.
 */
#include "ZorvTextField.h"

#include "ZorvImageView.h"

#include <QPainter>

ZorvTextField::ZorvTextField(const QRect &frame, const ZorvImage &bkgImage, QWidget *parent)
    : ZorvTextInput(parent)
{
    setGeometry(frame);
    mBkgImageView = new ZorvImageView(bkgImage, this);
    mBkgImageView->setObjectName(QStringLiteral("bkgImageView"));
    mBkgImageView->setGeometry(0, 0, frame.width(), frame.height());
    // A child would paint over the text: the field paints the view's image itself, under its text.
    mBkgImageView->hide();
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    layoutSubviews();
}

void ZorvTextField::setPlaceHolderLeft(qint32 v) { mPlaceHolderLeft = v; layoutSubviews(); }
void ZorvTextField::setPlaceHolderDisWithLeftView(qint32 v) { mPlaceHolderDisWithLeftView = v; layoutSubviews(); }
void ZorvTextField::setEditAreaLeft(qint32 v) { mEditAreaLeft = v; layoutSubviews(); }
void ZorvTextField::setEditAreaDisWidthLeftView(qint32 v) { mEditAreaDisWidthLeftView = v; layoutSubviews(); }
void ZorvTextField::setLeftViewLeft(qint32 v) { mLeftViewLeft = v; layoutSubviews(); }

int ZorvTextField::textLeft() const
{
    // With a 20 wide left view and the default insets the text starts at 20 + 14 + 10 = 44;
    // without one it starts at 3.
    return leftView() ? leftView()->width() + mLeftViewLeft + mEditAreaDisWidthLeftView : mEditAreaLeft;
}

int ZorvTextField::placeholderLeft() const
{
    return leftView() ? leftView()->width() + mLeftViewLeft + mPlaceHolderDisWithLeftView : mPlaceHolderLeft;
}

QRect ZorvTextField::leftViewRectForBounds(const QRect &) const
{
    if (!leftView())
        return QRect(0, 0, 0, 0);
    QRect r = leftView()->geometry();
    r.moveLeft(mLeftViewLeft);
    return r;
}

QRect ZorvTextField::editingRectForBounds(const QRect &bounds) const
{
    const QRect r = ZorvTextInput::editingRectForBounds(bounds);
    const int l = textLeft();
    // Moves only the left edge: a base rect at x 2, 100 wide, with l at 44 becomes 58 wide and
    // still ends at 102.
    return QRect(l, r.y(), r.width() - (l - r.x()), r.height());
}

QRect ZorvTextField::textRectForBounds(const QRect &bounds) const
{
    return editingRectForBounds(bounds);
}

QRect ZorvTextField::placeholderRectForBounds(const QRect &bounds) const
{
    return QRect(placeholderLeft(), bounds.y(), bounds.width(), bounds.height());
}

void ZorvTextField::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class paints, since a widget takes one
        // active painter at a time.
        QPainter p(this);
        mBkgImageView->image().draw(&p, QRectF(mBkgImageView->geometry()));
    }
    ZorvTextInput::paintEvent(event);
}
