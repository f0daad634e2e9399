/*
 * Builds and drives the audio player's control bar, with a progress slider painted from images.
 * Button clicks and the release of the slider go through small handlers to the delegate, which
 * does the playing; nothing here touches a player. The other way, the owner pushes in the elapsed,
 * buffered and total seconds, which become label texts, a slider position and the width of the
 * buffered bar. The total scales the other two, so it has to be set before them. While the user
 * holds the slider, a pushed time still changes the label but leaves the slider alone.
 */
#include "MusicControlView.h"

#include "ZorvButton.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kButton = 50;
constexpr int kTimeWidth = 60;
constexpr int kSliderX = 262;
constexpr int kSliderHeight = 20;
constexpr double kStreamingHeight = 3.5;

ZorvButton *imageButton(QWidget *parent, const ZorvImage &normal, const ZorvImage &pressed)
{
    auto *b = new ZorvButton(parent);
    b->setImage(normal);
    b->setImage(pressed, ZorvButton::Highlighted);
    return b;
}

// Starts at "00:00", so the bar reads sensibly before a duration is known.
QLabel *timeLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background: transparent; color: rgb(200, 200, 200); font-size: 13px;"));
    l->setText(MusicControlView::formatTime(0));
    return l;
}

// The buffered part, 3.5 points high.
class StreamingBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Centres the strip in the widget's height: with 20 it runs from 8.25 to 11.75, level with the
    // slider's track.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, (height() - kStreamingHeight) / 2, width(), kStreamingHeight), QColor(150, 150, 150));
    }
};
} // namespace

MusicProgressSlider::MusicProgressSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, kSteps);
    setTracking(true);
}

// Takes 0 to 1 and clamps the rest, so 0.25 becomes the value 2500. It does nothing while the
// slider is held; otherwise each progress update would pull it out of the user's hand.
void MusicProgressSlider::setFraction(double fraction)
{
    if (!isSliderDown())
        setValue(qRound(qBound(0.0, fraction, 1.0) * kSteps));
}

void MusicProgressSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double track = 6;
    const QRectF all(0, (height() - track) / 2, width(), track);
    // The round ends keep their shape; the middle column stretches.
    ZorvImage::named(QStringLiteral("music_slider_bg.png")).stretchable(9, 0).draw(&p, all);
    const QRectF played(0, all.y(), width() * fraction(), track);
    if (played.width() > 0)
        ZorvImage::named(QStringLiteral("music_slider.png")).stretchable(9, 0).draw(&p, played);
    const double thumb = 20;
    // The knob is centred on the end of the played part but kept inside the widget: at width 311
    // its left edge runs from 0 to 291, not from -10 to 301.
    const QRectF knob(qBound(0.0, width() * fraction() - thumb / 2, width() - thumb), (height() - thumb) / 2, thumb, thumb);
    ZorvImage::named(QStringLiteral("empty_20.png")).draw(&p, knob);
}

// Maps a horizontal position in the widget to a value, clamped at both ends: x 155 of 311 gives
// 4984. The qMax avoids dividing by a zero width.
void MusicProgressSlider::moveTo(int x)
{
    setValue(qRound(qBound(0.0, double(x) / qMax(1, width()), 1.0) * kSteps));
}

// The base class handler is not called, so a press anywhere jumps straight to that point. Marking
// the slider as down starts the drag and holds off setFraction.
void MusicProgressSlider::mousePressEvent(QMouseEvent *event)
{
    setSliderDown(true);
    moveTo(event->position().toPoint().x());
    event->accept();
}

void MusicProgressSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (isSliderDown())
        moveTo(event->position().toPoint().x());
    event->accept();
}

// Ends the drag. A seek follows just when the button is let go inside the widget, through the
// sliderReleased signal that setSliderDown(false) emits.
void MusicProgressSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown())
        return;
    moveTo(event->position().toPoint().x());
    // Touch-up inside only.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside) {
        setSliderDown(false);
    } else {
        // Let go outside: the signal is blocked, so the delegate is not asked to seek. The value
        // stays where the drag left it until the next setFraction moves it back to the playing
        // position.
        blockSignals(true);
        setSliderDown(false);
        blockSignals(false);
    }
    event->accept();
}

MusicControlView::MusicControlView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Created first, so it lies beneath the buttons and labels made after it.
    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("music_controller_bg.png")), this);
    bg->setGeometry(0, 0, frame.width(), frame.height());

    const int top = (frame.height() - kButton) / 2;
    mPreviousBtn = imageButton(this, ZorvImage::named(QStringLiteral("music_controller_pre_normal.png")),
                               ZorvImage::named(QStringLiteral("music_controller_pre_hover.png")));
    mPreviousBtn->setGeometry(20, top, kButton, kButton);
    mPlayBtn = imageButton(this, ZorvImage::named(QStringLiteral("music_controller_play_normal.png")),
                           ZorvImage::named(QStringLiteral("music_controller_play_hover.png")));
    mPlayBtn->setGeometry(80, top, kButton, kButton);
    mNextBtn = imageButton(this, ZorvImage::named(QStringLiteral("music_controller_next_normal.png")),
                           ZorvImage::named(QStringLiteral("music_controller_next_hover.png")));
    mNextBtn->setGeometry(140, top, kButton, kButton);

    mPlayedTimeLabel = timeLabel(this);
    // The elapsed time ends 4 points before the slider: x 198 to 258, clear of the next button,
    // which ends at 190.
    mPlayedTimeLabel->setGeometry(kSliderX - kTimeWidth - 4, 0, kTimeWidth, frame.height());
    const int barY = (frame.height() - kSliderHeight) / 2;
    // Made before the slider and so stacked under it. It starts with no width and grows in
    // setPlayableTime.
    mStreamingView = new StreamingBar(this);
    mStreamingView->setGeometry(kSliderX, barY, 0, kSliderHeight);
    mProgressSlider = new MusicProgressSlider(this);
    mProgressSlider->setGeometry(kSliderX, barY, int(kStreamingWidth), kSliderHeight);
    // Drawn on the bar: no background of the viewer area shows through them.
    for (QWidget *w : {static_cast<QWidget *>(mStreamingView), static_cast<QWidget *>(mProgressSlider)})
        w->setStyleSheet(QStringLiteral("background: transparent;"));
    mTotalTimeLabel = timeLabel(this);
    mTotalTimeLabel->setGeometry(kSliderX + int(kStreamingWidth) + 4, 0, kTimeWidth, frame.height());
    mVolumeBtn = new ZorvButton(this);
    // QRect::right() is x + width - 1, here 577 + 60 - 1 = 636, so the button starts at 641 and
    // ends at 685.
    mVolumeBtn->setGeometry(mTotalTimeLabel->geometry().right() + 5, (frame.height() - 44) / 2, 44, 44);
    // mVolumeStatus is still -1 here, so the call is not skipped and the button gets its first
    // images.
    setVolumeStatus(1);

    connect(mPreviousBtn, &QAbstractButton::clicked, this, &MusicControlView::previous);
    connect(mPlayBtn, &QAbstractButton::clicked, this, &MusicControlView::play);
    connect(mNextBtn, &QAbstractButton::clicked, this, &MusicControlView::next);
    connect(mVolumeBtn, &QAbstractButton::clicked, this, &MusicControlView::touchVolumeBtn);
    // Connected to the release, not to value changes, so a drag asks for one seek at its end and
    // the progress updates ask for none.
    connect(mProgressSlider, &QSlider::sliderReleased, this, &MusicControlView::sliderMoved);
}

// Swaps the volume button's images for the given level. An unchanged level returns early, so
// frequent calls load nothing.
void MusicControlView::setVolumeStatus(int status)
{
    if (status == mVolumeStatus)
        return;
    mVolumeStatus = status;
    ZorvImage normal;
    ZorvImage pressed;
    switch (status) {
    case 0:
        normal = ZorvImage::named(QStringLiteral("muisc_volume_0_normal.png"));
        pressed = ZorvImage::named(QStringLiteral("muisc_volume_0_hover.png"));
        break;
    case 2:
        normal = ZorvImage::named(QStringLiteral("muisc_volume_2_normal.png"));
        pressed = ZorvImage::named(QStringLiteral("muisc_volume_2_hover.png"));
        break;
    case 3:
        normal = ZorvImage::named(QStringLiteral("muisc_volume_3_normal.png"));
        pressed = ZorvImage::named(QStringLiteral("muisc_volume_3_hover.png"));
        break;
    // Level 1, and also what a value outside 0 to 3 shows.
    default:
        normal = ZorvImage::named(QStringLiteral("muisc_volume_1_normal.png"));
        pressed = ZorvImage::named(QStringLiteral("muisc_volume_1_hover.png"));
        break;
    }
    mVolumeBtn->setImage(normal);
    mVolumeBtn->setImage(pressed, ZorvButton::Highlighted);
}

// Covers the three playback buttons; the slider and the volume button stay usable.
void MusicControlView::setButtonsEnabled(bool enabled)
{
    mPlayBtn->setEnabled(enabled);
    mPreviousBtn->setEnabled(enabled);
    mNextBtn->setEnabled(enabled);
}

// Moves the slider by the share of the total: 60 of 240 seconds gives 0.25. A total near zero puts
// it at the start instead of dividing by it.
void MusicControlView::setPlayedTime(float seconds)
{
    mPlayedTimeLabel->setText(formatTime(seconds));
    mProgressSlider->setFraction(qAbs(mTotalTime) < 0.00001f ? 0.0 : double(seconds) / mTotalTime);
}

// Updates just the total's label; the slider and the buffered bar take up the new scale at their
// next update.
void MusicControlView::setTotalTime(float seconds)
{
    mTotalTime = seconds;
    mTotalTimeLabel->setText(formatTime(seconds));
}

// Scales the buffered seconds to the bar: 120 of 240 gives 155.5, rounded to 156 of 311 points.
// The result is clamped, so a buffered time past the total cannot run under the total's label.
void MusicControlView::setPlayableTime(float seconds)
{
    const double w = qAbs(mTotalTime) < 0.00001f ? 0.0 : double(seconds) / mTotalTime * kStreamingWidth;
    mStreamingView->resize(qBound(0, qRound(w), int(kStreamingWidth)), mStreamingView->height());
}

// Drops the fraction of a second and shows hours only when there are some: 65 gives "01:05", 3725
// gives "1:02:05".
QString MusicControlView::formatTime(float seconds)
{
    const int t = int(seconds);
    const int h = t / 3600;
    const int m = (t - h * 3600) / 60;
    const int s = t - h * 3600 - m * 60;
    auto two = [](int v) { return v > 9 ? QString::number(v) : QStringLiteral("0") + QString::number(v); };
    if (h <= 0)
        return two(m) + u':' + two(s);
    return QString::number(h) + u':' + two(m) + u':' + two(s);
}

// This and the handlers below do nothing when no delegate is set.
void MusicControlView::previous()
{
    if (MusicControlViewDelegate *d = delegate())
        d->willPlayPreviousMusic();
}

void MusicControlView::play()
{
    if (MusicControlViewDelegate *d = delegate())
        d->willChangePlayingStatus();
}

void MusicControlView::next()
{
    if (MusicControlViewDelegate *d = delegate())
        d->willPlayNextMusic();
}

void MusicControlView::touchVolumeBtn()
{
    if (MusicControlViewDelegate *d = delegate())
        d->onClickVolumeBtn();
}

// Turns the released position into seconds: value 2500 with a total of 240 asks for 60. While the
// total is 0 the request is for 0.
void MusicControlView::sliderMoved()
{
    if (MusicControlViewDelegate *d = delegate())
        d->willSlideTo(float(mProgressSlider->fraction() * mTotalTime));
}
