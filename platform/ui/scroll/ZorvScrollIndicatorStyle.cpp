/*
 * Draws scroll bars as thin indicators over a wrapped Fusion style and lets them fade when nothing
 * moves. Everything is attached in polish(): a scroll bar gets a fader as its child, and a
 * ZorvScrollView gets a ZorvScrollIndicators, whose own bars are polished in turn. The fader holds
 * the opacity, which signals of the bar raise to 1 and a wait followed by an animation brings back
 * to 0, and it takes over the bar's paint event. Both paint paths end in drawIndicator(), which
 * shares sliderRect() with subControlRect(), so the part drawn and the part that can be pressed
 * agree.
 */
#include "ZorvScrollIndicatorStyle.h"

#include "ZorvScrollIndicators.h"
#include "ZorvScrollView.h"
#include "ZorvTimeScale.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVariantAnimation>

ZorvScrollIndicatorFader::ZorvScrollIndicatorFader(QScrollBar *bar)
    : QObject(bar), mBar(bar), mWait(new QTimer(this)), mFade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ZorvScrollIndicatorFader"));
    mWait->setSingleShot(true);
    mFade->setStartValue(1.0);
    mFade->setEndValue(0.0);
    connect(mWait, &QTimer::timeout, this, [this] {
        // A bar held down stays visible. The wait is not restarted here, because sliderReleased
        // calls flash(), which starts it anew.
        if (mBar->isSliderDown())
            return;
        mFade->setDuration(ZorvTimeScale::scaledMs(ZorvScrollIndicatorStyle::kFadeSeconds));
        mFade->start();
    });
    connect(mFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setOpacity(v.toReal()); });
    // Reaches the bars whose signals are free to fire; ZorvScrollIndicators blocks those of its
    // own bars while it lays them out and calls flash() itself.
    connect(bar, &QAbstractSlider::valueChanged, this, &ZorvScrollIndicatorFader::flash);
    connect(bar, &QAbstractSlider::sliderPressed, this, &ZorvScrollIndicatorFader::flash);
    connect(bar, &QAbstractSlider::sliderReleased, this, &ZorvScrollIndicatorFader::flash);
    bar->installEventFilter(this);
}

bool ZorvScrollIndicatorFader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mBar || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    QStyleOptionSlider option;
    option.initFrom(mBar);
    option.orientation = mBar->orientation();
    option.minimum = mBar->minimum();
    option.maximum = mBar->maximum();
    option.pageStep = mBar->pageStep();
    option.singleStep = mBar->singleStep();
    // sliderRect() places the moving part by this position, which differs from value() during a
    // drag when the bar's tracking is off.
    option.sliderPosition = mBar->sliderPosition();
    option.sliderValue = mBar->value();
    option.upsideDown = mBar->invertedAppearance();
    QPainter painter(mBar);
    ZorvScrollIndicatorStyle::drawIndicator(&painter, option, mOpacity);
    // The paint event ends here, so QScrollBar's own painting does not run and no other style
    // draws the bar.
    return true;
}

ZorvScrollIndicatorFader *ZorvScrollIndicatorFader::of(const QWidget *bar)
{
    // A null name matches a child of any name, so the type alone decides; the search stays on
    // direct children, where the constructor puts the fader.
    return bar ? bar->findChild<ZorvScrollIndicatorFader *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ZorvScrollIndicatorFader::flash()
{
    // The fade stops first, or its next step would pull the opacity down again. Starting a wait
    // that is already running restarts it, so continued scrolling keeps putting the fade off.
    mFade->stop();
    setOpacity(1);
    mWait->start(ZorvTimeScale::scaledMs(ZorvScrollIndicatorStyle::kShownSeconds));
}

void ZorvScrollIndicatorFader::setOpacity(qreal opacity)
{
    // Saves a repaint while scrolling goes on at full opacity. Against 0 only an exact 0 compares
    // equal, so the steps into and out of invisibility still get through.
    if (qFuzzyCompare(mOpacity, opacity))
        return;
    mOpacity = opacity;
    mBar->update();
}

ZorvScrollIndicatorStyle::ZorvScrollIndicatorStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("ZorvScrollIndicatorStyle"));
}

void ZorvScrollIndicatorStyle::install()
{
    // The cast fails for a missing application object and for one without widgets, and then no
    // style is created.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (qobject_cast<ZorvScrollIndicatorStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new ZorvScrollIndicatorStyle);
}

int ZorvScrollIndicatorStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                        QStyleHintReturn *returnData) const
{
    // Transient bars lie over the view and fade out once it stops scrolling.
    if (hint == SH_ScrollBar_Transient)
        return 1;
    // No menu of scroll commands on a long press.
    if (hint == SH_ScrollBar_ContextMenu)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ZorvScrollIndicatorStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
        // A widget can be polished more than once, for instance after a style change; the check
        // keeps it to one fader, and below to one set of indicators.
        if (!ZorvScrollIndicatorFader::of(bar))
            new ZorvScrollIndicatorFader(bar);
    } else if (auto *scroll = qobject_cast<ZorvScrollView *>(widget)) {
        // The client's own scroll views show the same indicators.
        if (!ZorvScrollIndicators::of(scroll))
            new ZorvScrollIndicators(scroll);
    }
}

void ZorvScrollIndicatorStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                  QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A bar with no fader, or a call without a widget, counts as opacity 0 and draws nothing.
    const ZorvScrollIndicatorFader *fader = ZorvScrollIndicatorFader::of(widget);
    drawIndicator(painter, *bar, fader ? fader->opacity() : 0.0);
}

void ZorvScrollIndicatorStyle::drawIndicator(QPainter *painter, const QStyleOptionSlider &bar, qreal opacity)
{
    // Only the indicator: no groove, no arrows. A bar with nothing to scroll shows nothing.
    if (opacity <= 0 || bar.maximum <= bar.minimum)
        return;
    QRect r = sliderRect(bar);
    if (bar.orientation == Qt::Horizontal) {
        // Moves the indicator to the bar's outer edge. In a vertical bar 9 wide, with columns 0 to
        // 8, the left becomes 8 - 2 - 3 + 1 = 4, so columns 4 to 6 are filled and 2 stay free at
        // the edge. The length then loses 2 at each end.
        r.setTop(r.bottom() - kIndicatorInset - kIndicatorWidth + 1);
        r.setHeight(kIndicatorWidth);
        r.adjust(kIndicatorInset, 0, -kIndicatorInset, 0);
    } else {
        r.setLeft(r.right() - kIndicatorInset - kIndicatorWidth + 1);
        r.setWidth(kIndicatorWidth);
        r.adjust(0, kIndicatorInset, 0, -kIndicatorInset);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(opacity);
    // Dark with a light rim, so that it shows on light and dark content alike.
    painter->setPen(QPen(QColor(255, 255, 255, 110), 1));
    painter->setBrush(QColor(0, 0, 0, 115));
    painter->drawRoundedRect(QRectF(r), kIndicatorWidth / 2.0, kIndicatorWidth / 2.0);
    painter->restore();
}

int ZorvScrollIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return kExtent;
    case PM_ScrollBarSliderMin:
        return kMinimumLength;
    case PM_ScrollView_ScrollBarSpacing:
        return 0;
    case PM_ScrollView_ScrollBarOverlap:
        return kExtent; // the bars lie wholly over the view
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect ZorvScrollIndicatorStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                               SubControl subControl, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect all = bar->rect;
    const int length = horizontal ? all.width() : all.height();
    const QRect slider = sliderRect(*bar);
    // Positions are measured from the bar's own start, and along() adds the origin back, so a rect
    // that does not begin at 0 works too.
    const int sliderStart = horizontal ? slider.x() - all.x() : slider.y() - all.y();
    const int sliderLength = horizontal ? slider.width() : slider.height();
    auto along = [&](int start, int size) {
        return horizontal ? QRect(all.x() + start, all.y(), size, all.height())
                          : QRect(all.x(), all.y() + start, all.width(), size);
    };
    switch (subControl) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        // With empty rects for the arrows, no press can land on one.
        return QRect();
    case SC_ScrollBarGroove:
        return all;
    case SC_ScrollBarSlider:
        return slider;
    case SC_ScrollBarSubPage:
        // The two page areas fill what the slider leaves free: with a slider at 120 of length 160
        // in a bar of 400, they are 0 to 120 and 280 to 400.
        return along(0, sliderStart);
    case SC_ScrollBarAddPage:
        return along(sliderStart + sliderLength, length - sliderStart - sliderLength);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

QRect ZorvScrollIndicatorStyle::sliderRect(const QStyleOptionSlider &bar)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect all = bar.rect;
    const int length = horizontal ? all.width() : all.height();
    // No arrow buttons: the moving part runs the bar's whole length.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    // The slider takes the share of the content that one page shows. With a bar of 400, a range of
    // 0 to 600 and a page step of 400, it is 400 * 400 / 1000 = 160 long. The product is taken in
    // 64 bits, as large ranges would overflow an int. Without a range it fills the bar.
    int sliderLength = length;
    if (range > 0)
        sliderLength = int(qint64(length) * bar.pageStep / (range + bar.pageStep));
    // The lower bound shrinks with a bar shorter than kMinimumLength, so it cannot exceed the
    // upper one: a bar of 20 gets a slider of 20, not 36.
    sliderLength = qBound(qMin(kMinimumLength, length), sliderLength, length);
    // Only the length the slider leaves free is travelled: in the example above 240, so position
    // 300 of 600 starts it at 120.
    const int sliderStart = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                            length - sliderLength, bar.upsideDown);
    return horizontal ? QRect(all.x() + sliderStart, all.y(), sliderLength, all.height())
                      : QRect(all.x(), all.y() + sliderStart, all.width(), sliderLength);
}
