#pragma once

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QFont>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractAnimation;
class QPropertyAnimation;
class QSlider;
class QWidget;

// Small helpers over QWidget for what the screens expect of a view.
namespace ZorvView {

// Alpha (0..1) through an opacity effect, created on first use.
void setAlpha(QWidget *view, qreal alpha);
qreal alpha(const QWidget *view);

// Tags identify subviews; viewWithTag looks at the view itself, then its descendants.
void setTag(QWidget *view, int tag);
int tag(const QWidget *view);
QWidget *viewWithTag(QWidget *view, int tag);

// A rectangle of the size whose centre is the point (x = centre x - width / 2, truncated like a frame).
QRect centeredRect(const QSize &size, const QPointF &centre);

// A system font of the given size in points (one point one pixel).
QFont systemFont(qreal pointSize);

// A slider drawn as the tablet draws one on a dark bar: a light track, the played part in blue and a
// round white thumb, whatever the palette or background around it.
void setDarkBarSliderLook(QSlider *slider);

// The size the text takes in the font, wrapped at words within the given size.
QSizeF sizeWithFont(const QString &text, const QFont &font, const QSizeF &constrained);
// The text cut to at most maxLines lines of the given width, wrapped at words, the cut marked with an ellipsis.
QString fitLines(const QString &text, const QFont &font, int width, int maxLines);

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };
QEasingCurve easing(Curve curve);

// Animations over the given seconds (scaled by the time scale). Each returns an animation that is not
// started; run them together with animate().
QPropertyAnimation *frameTo(QWidget *view, const QRect &to, double seconds, Curve curve);
QPropertyAnimation *alphaTo(QWidget *view, qreal to, double seconds, Curve curve);
// Runs the animations together; `done` runs once when all end (also when the context goes first: never).
QAbstractAnimation *animate(QObject *context, std::initializer_list<QAbstractAnimation *> animations,
                            std::function<void()> done = {});

// A transition on the view: "fade" fades it in; "push", "moveIn" and "reveal" bring it in from the
// side named by the subtype ("fromTop", "fromBottom", "fromLeft", "fromRight"); other named types fade.
QAbstractAnimation *addTransition(QWidget *view, const QString &type, const QString &subtype, double seconds,
                                  std::function<void()> done = {});

} // namespace ZorvView
