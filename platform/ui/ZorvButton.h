#pragma once

#include "ZorvImage.h"
#include "ZorvTapTracker.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>

// A button drawn from per-state images and titles. The action is `clicked()`: a tap on the button
// (ZorvTapTracker), a press and a release inside it within a few points.
// The highlighted state is the pressed one; a state without its own value uses the normal one.
// A disabled button given no disabled image or title colour is drawn dimmed, at kDimmedOpacity.
class ZorvButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum State { Normal, Highlighted, Disabled, Selected };

    explicit ZorvButton(QWidget *parent = nullptr);

    void setTitle(const QString &title, State state = Normal);
    QString title(State state = Normal) const;
    void setTitleColor(const QColor &color, State state = Normal);
    QColor titleColor(State state = Normal) const;
    void setImage(const ZorvImage &image, State state = Normal);
    ZorvImage image(State state = Normal) const;
    void setBackgroundImage(const ZorvImage &image, State state = Normal);
    ZorvImage backgroundImage(State state = Normal) const;

    // Title and image flush left with this inset, or centred (the default).
    void setContentLeftAligned(bool left, int leftInset = 0);
    // The title of `state` as a button `width` wide draws it: one line, cut in its middle when longer
    // than the room beside the image.
    QString titleFittedTo(int width, State state = Normal) const;
    // Where the title of `state` is drawn, as wide as the text drawn.
    QRect titleRect(State state = Normal) const;

    static constexpr qreal kDimmedOpacity = 0.4;

    State currentState() const;
    // Disabled, with no disabled background, image or title colour of its own.
    bool drawsDimmed() const;
    QString currentTitle() const { return title(currentState()); }
    ZorvImage currentBackgroundImage() const { return backgroundImage(currentState()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Inside the button, while the press is still a tap.
    bool hitButton(const QPoint &pos) const override;

private:
    struct Content {
        QRectF image;
        QRect title;
        QString shownTitle;
    };
    // The image and the title of `state` placed in a button of `size`: centred as drawn, or flush left.
    Content contentFor(State state, const QSize &size) const;
    template <typename T> T pick(const QHash<int, T> &map, State state) const;
    template <typename T> void store(QHash<int, T> &map, const T &value, State state);

    QHash<int, QString> mTitles;
    QHash<int, QColor> mTitleColors;
    QHash<int, ZorvImage> mImages;
    QHash<int, ZorvImage> mBackgrounds;
    bool mLeftAligned = false;
    int mLeftInset = 0;
    ZorvTapTracker mTap;
};
