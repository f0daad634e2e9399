/*
 * Helper functions that give plain widgets an opacity, a number tag, simple animations and text
 * measures. They keep their state on the widget itself: the opacity in a graphics effect, the tag
 * in a dynamic property. frameTo() and alphaTo() build single animations, animate() runs them
 * together and owns them, and addTransition() combines these into a fade or a slide. systemFont()
 * keeps a cache for the GUI thread.
 */
#include "ZorvView.h"

#include "ZorvTimeScale.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSlider>
#include <QTextLayout>
#include <QThread>
#include <QWidget>

namespace ZorvView {

// A widget holds one graphics effect at a time, so creating the opacity effect replaces an effect
// of another kind. Without `create` the result is null when there is no opacity effect.
static QGraphicsOpacityEffect *opacityEffect(QWidget *view, bool create)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect && create) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1.0);
        view->setGraphicsEffect(effect);
    }
    return effect;
}

void setAlpha(QWidget *view, qreal a)
{
    if (!view)
        return;
    a = qBound(0.0, a, 1.0);
    // A view that never had an effect is opaque already and is spared one, since an effect makes
    // the widget draw through an offscreen pixmap. An effect made earlier stays and is set to 1.
    if (a >= 1.0 && !opacityEffect(view, false))
        return;
    opacityEffect(view, true)->setOpacity(a);
}

qreal alpha(const QWidget *view)
{
    if (!view)
        return 0;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

static const char *const kTagProperty = "zorvTag";

void setTag(QWidget *view, int t)
{
    if (view)
        view->setProperty(kTagProperty, t);
}

int tag(const QWidget *view)
{
    // An unset property reads as 0, so an untagged view counts as tagged 0, and a search for 0
    // stops at the first such view.
    return view ? view->property(kTagProperty).toInt() : 0;
}

QWidget *viewWithTag(QWidget *view, int t)
{
    if (!view)
        return nullptr;
    if (tag(view) == t)
        return view;
    // Breadth first: the nearest descendant wins.
    QList<QWidget *> level{view};
    while (!level.isEmpty()) {
        QList<QWidget *> next;
        for (QWidget *w : level) {
            for (QObject *child : w->children()) {
                if (auto *cw = qobject_cast<QWidget *>(child)) {
                    if (tag(cw) == t)
                        return cw;
                    next.append(cw);
                }
            }
        }
        level = next;
    }
    return nullptr;
}

QRect centeredRect(const QSize &size, const QPointF &centre)
{
    // The conversion drops the fraction: a width of 25 centred on 50 gives 37.5 and starts at 37.
    return QRect(int(centre.x() - size.width() / 2.0), int(centre.y() - size.height() / 2.0), size.width(),
                 size.height());
}

void setDarkBarSliderLook(QSlider *slider)
{
    if (!slider)
        return;
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    // The played part is the sub-page of a horizontal slider and the add-page of a vertical one.
    const QString groove = horizontal ? QStringLiteral("horizontal { height: 4px;") : QStringLiteral("vertical { width: 4px;");
    const QString played = horizontal ? QStringLiteral("sub-page:horizontal") : QStringLiteral("add-page:vertical");
    const QString rest = horizontal ? QStringLiteral("add-page:horizontal") : QStringLiteral("sub-page:vertical");
    // The negative margins let the handle stand out of the 4-pixel groove: 4 + 2 * 5 = 14, its
    // full size, which the radius of 7 makes a circle.
    const QString handle = horizontal ? QStringLiteral("horizontal { width: 14px; margin: -5px 0;")
                                      : QStringLiteral("vertical { height: 14px; margin: 0 -5px;");
    // The groove and handle pieces bring their own opening brace, which is closed here; the played
    // and rest pieces are bare selectors.
    slider->setStyleSheet(QStringLiteral("QSlider { background: transparent; }"
                                         "QSlider::groove:%1 border-radius: 2px; background: rgba(255, 255, 255, 56); }"
                                         "QSlider::%2 { border-radius: 2px; background: #3a9be8; }"
                                         "QSlider::%3 { border-radius: 2px; background: rgba(255, 255, 255, 56); }"
                                         "QSlider::handle:%4 border-radius: 7px; background: white; }")
                              .arg(groove, played, rest, handle));
}

QFont systemFont(qreal pointSize)
{
    const QFont app = QApplication::font();
    // The size is applied in pixels, so 13 gives a 13-pixel font whatever the screen's resolution.
    const int pixels = qRound(pointSize);
    // One font a size on the GUI thread: its copies share the font engines found for it, which a font
    // made afresh looks up again at its first measure. The fonts go with the application object.
    struct Fonts {
        QFont base;
        QHash<int, QFont> bySize;
    };
    static Fonts *fonts = nullptr;
    // The cache has no lock, so other threads, and calls without an application object, get a font
    // of their own.
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        QFont f = app;
        f.setPixelSize(pixels);
        return f;
    }
    if (!fonts) {
        fonts = new Fonts;
        // Runs when the application object is destroyed. Clearing the pointer lets a later
        // application object start a new cache.
        qAddPostRoutine([] {
            delete fonts;
            fonts = nullptr;
        });
    }
    // A changed application font makes every cached size stale. The resolve mask, which records
    // the attributes set explicitly, is compared separately because equal fonts can differ in it.
    if (!(fonts->base == app) || fonts->base.resolveMask() != app.resolveMask()) {
        fonts->base = app;
        fonts->bySize.clear();
    }
    auto it = fonts->bySize.find(pixels);
    if (it == fonts->bySize.end()) {
        QFont f = app;
        f.setPixelSize(pixels);
        it = fonts->bySize.insert(pixels, f);
    }
    return it.value();
}

QSizeF sizeWithFont(const QString &text, const QFont &font, const QSizeF &constrained)
{
    const QFontMetricsF fm(font);
    // A word wider than the limit, or too many lines, makes the measured rectangle larger than the
    // given one; the result is cut back to the limit in both directions.
    const QRectF r = fm.boundingRect(QRectF(QPointF(0, 0), constrained), Qt::TextWordWrap, text);
    return QSizeF(qMin(r.width(), constrained.width()), qMin(r.height(), constrained.height()));
}

QString fitLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(line);
        // One line beyond the limit proves that the text is too long, so the rest of a long text
        // is not laid out.
        if (lines.size() > maxLines)
            break;
    }
    layout.endLayout();
    if (lines.size() <= maxLines)
        return text;
    // With maxLines 2, the first line stays as it is, and everything from the start of the second
    // line on is shortened to one line's width with an ellipsis. No line break is put between the
    // two parts, so the text must be shown with the same font, width and word wrap to break at the
    // same place.
    const QTextLine last = lines.at(maxLines - 1);
    const QString head = text.left(last.textStart());
    const QString tail = text.mid(last.textStart());
    const QFontMetrics fm(font);
    return head + fm.elidedText(tail, Qt::ElideRight, width);
}

QEasingCurve easing(Curve curve)
{
    switch (curve) {
    case Curve::EaseInOut:
        return QEasingCurve(QEasingCurve::InOutQuad);
    case Curve::EaseIn:
        return QEasingCurve(QEasingCurve::InQuad);
    case Curve::EaseOut:
        return QEasingCurve(QEasingCurve::OutQuad);
    case Curve::Linear:
        break;
    }
    return QEasingCurve(QEasingCurve::Linear);
}

// The start is the geometry at the time of this call, not when the animation starts. The animation
// has no parent: pass it to animate(), or own it yourself. `view` must not be null.
QPropertyAnimation *frameTo(QWidget *view, const QRect &to, double seconds, Curve curve)
{
    auto *a = new QPropertyAnimation(view, "geometry");
    a->setStartValue(view->geometry());
    a->setEndValue(to);
    a->setDuration(ZorvTimeScale::scaledMs(seconds));
    a->setEasingCurve(easing(curve));
    return a;
}

QPropertyAnimation *alphaTo(QWidget *view, qreal to, double seconds, Curve curve)
{
    // The effect is created even for an opaque view, as the animation needs an object with an
    // opacity property to drive.
    QGraphicsOpacityEffect *effect = opacityEffect(view, true);
    auto *a = new QPropertyAnimation(effect, "opacity");
    a->setStartValue(effect->opacity());
    a->setEndValue(qBound(0.0, to, 1.0));
    a->setDuration(ZorvTimeScale::scaledMs(seconds));
    a->setEasingCurve(easing(curve));
    return a;
}

// Null entries are skipped, so a caller can pass optional animations. The group belongs to
// `context`: if that is deleted first, the animations go with it and `done` is not called, nor is
// it when the group is stopped before its end.
QAbstractAnimation *animate(QObject *context, std::initializer_list<QAbstractAnimation *> animations,
                            std::function<void()> done)
{
    auto *group = new QParallelAnimationGroup(context);
    for (QAbstractAnimation *a : animations) {
        if (a)
            group->addAnimation(a);
    }
    QObject::connect(group, &QAbstractAnimation::finished, context, [done = std::move(done)] {
        if (done)
            done();
    });
    // The group deletes itself once it stops, so a caller that keeps the returned pointer should
    // hold it in a QPointer.
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

QAbstractAnimation *addTransition(QWidget *view, const QString &type, const QString &subtype, double seconds,
                                  std::function<void()> done)
{
    if (!view)
        return nullptr;
    // The three slide types move the view in the same way; any other type fades it in.
    const bool slide = type == QLatin1String("push") || type == QLatin1String("moveIn")
        || type == QLatin1String("reveal");
    if (!slide) {
        // alphaTo() takes the current opacity as its start, so it has to be 0 before that call.
        setAlpha(view, 0.0);
        return animate(view, {alphaTo(view, 1.0, seconds, Curve::Linear)}, std::move(done));
    }
    // The view must already stand at its final place. It starts one full height or width away:
    // with a top of 0 and a height of 100, fromTop starts at -100. An unknown subtype comes from
    // the right.
    const QRect end = view->geometry();
    QRect start = end;
    if (subtype == QLatin1String("fromTop"))
        start.moveTop(end.top() - end.height());
    else if (subtype == QLatin1String("fromBottom"))
        start.moveTop(end.top() + end.height());
    else if (subtype == QLatin1String("fromLeft"))
        start.moveLeft(end.left() - end.width());
    else
        start.moveLeft(end.left() + end.width());
    // frameTo() reads its start from the view, so the view is moved out first.
    view->setGeometry(start);
    return animate(view, {frameTo(view, end, seconds, Curve::Linear)}, std::move(done));
}

} // namespace ZorvView
