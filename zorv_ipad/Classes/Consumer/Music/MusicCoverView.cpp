/*
 * Lays out the cover and flips its picture with a timer. The children are stacked in the order
 * they are made: picture, disc, title. The owner starts and stops the animation along with
 * playback.
 */
#include "MusicCoverView.h"

#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvTimeScale.h"

namespace {
constexpr int kTitleGrey = 68;
constexpr qreal kTitleFontSize = 18;
constexpr int kTitleLines = 4;
} // namespace

MusicCoverView::MusicCoverView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    mFrames = {ZorvImage::named(QStringLiteral("music_cover_img1.png")),
               ZorvImage::named(QStringLiteral("music_cover_img2.png"))};
    mCoverImageView = new ZorvImageView(mFrames[0], this);
    mCoverImageView->setGeometry(0, 0, kSize, kSize);
    auto *disc = new ZorvImageView(ZorvImage::named(QStringLiteral("music_cover_bg.png")), this);
    // Centred in the cover: (402 - 189) / 2 puts the disc at 106, and the same sum puts the title
    // at 130.
    disc->setGeometry((kSize - kDiscSize) / 2, (kSize - kDiscSize) / 2, kDiscSize, kDiscSize);
    mTitleLabel = new ZorvLabel(this);
    mTitleLabel->setGeometry((kSize - kTitleSize) / 2, (kSize - kTitleSize) / 2, kTitleSize, kTitleSize);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mTitleLabel->setTextColor(QColor(kTitleGrey, kTitleGrey, kTitleGrey));
    mTitleLabel->setFontSize(kTitleFontSize);
    mTitleLabel->setLineBreakMode(ZorvLabel::WordWrap);
    mTitleLabel->setNumberOfLines(kTitleLines);
    mTitleLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    connect(&mTimer, &QTimer::timeout, this, [this] {
        // Alternates between 0 and 1, the two entries of mFrames.
        mFrame = (mFrame + 1) % 2;
        mCoverImageView->setImage(mFrames[mFrame]);
    });
}

void MusicCoverView::setTitle(const QString &title)
{
    mTitleLabel->setText(title);
}

void MusicCoverView::startAnimating()
{
    // A repeated start leaves the running timer alone, so the rhythm is not reset. The interval is
    // at least 1 ms, as 0 would fire on every pass of the event loop.
    if (!mTimer.isActive())
        mTimer.start(qMax(1, ZorvTimeScale::scaledMs(kFrameSeconds)));
}

void MusicCoverView::stopAnimating()
{
    mTimer.stop();
    // Back to the first picture, so a stopped cover looks the same each time.
    mFrame = 0;
    mCoverImageView->setImage(mFrames[0]);
}
