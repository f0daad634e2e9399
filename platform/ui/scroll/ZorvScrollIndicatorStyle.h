#pragma once

#include <QProxyStyle>

class QScrollBar;
class QStyleOptionSlider;

// The look of every scroll bar of the client, as the tablet's scroll indicators: a bar lies over the edge
// of its view instead of taking room beside it, shows as a thin rounded bar without arrow buttons while
// the view scrolls, and fades out after. Everything else is drawn by the style it wraps. ZorvScrollViews
// polished by it get the same indicators (ZorvScrollIndicators).
class ZorvScrollIndicatorStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Across the bar: the room it may be pressed in over its view's edge.
    static constexpr int kExtent = 9;
    // The least length of the moving part.
    static constexpr int kMinimumLength = 36;
    // The drawn indicator: its thickness and its distance from the view's edge.
    static constexpr int kIndicatorWidth = 3;
    static constexpr int kIndicatorInset = 2;
    // How long the indicator stays after the view stopped scrolling, and how long it takes to fade out.
    static constexpr double kShownSeconds = 0.5;
    static constexpr double kFadeSeconds = 0.25;

    ZorvScrollIndicatorStyle();

    // Makes this the application's style; a second call does nothing. Needs a QApplication.
    static void install();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;

    // The moving part of a bar: the whole length without arrow buttons.
    static QRect sliderRect(const QStyleOptionSlider &bar);
    // Draws a bar's indicator, at the opacity given; nothing for a bar with nothing to scroll.
    static void drawIndicator(QPainter *painter, const QStyleOptionSlider &bar, qreal opacity);
};

// How visible a bar's indicator is now, from 0 (gone) to 1: shown when its value changes (the view
// scrolls) or while it is pressed, faded out after; a view at rest shows none. Made by the style for each
// bar it polishes. It paints its bar itself, so that a style sheet over the bar's view changes nothing
// of the indicator: no groove, box or arrows of another style, and nothing at rest.
class ZorvScrollIndicatorFader : public QObject
{
    Q_OBJECT
public:
    explicit ZorvScrollIndicatorFader(QScrollBar *bar);
    qreal opacity() const { return mOpacity; }
    // Shows the indicator and starts the wait before it fades.
    void flash();
    static ZorvScrollIndicatorFader *of(const QWidget *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOpacity(qreal opacity);
    QScrollBar *mBar;
    qreal mOpacity = 0;
    class QTimer *mWait;
    class QVariantAnimation *mFade;
};
