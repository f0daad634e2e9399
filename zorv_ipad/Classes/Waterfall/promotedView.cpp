/*
 * Lays out a fixed panel once, in the constructor: a three-part bubble stretched to the measured
 * text, the text over it and a picture underneath. Both ways of creating it end in the private
 * constructor, whose flag picks the picture and its size. Nothing is laid out again if the view is
 * resized later.
 */
#include "promotedView.h"

#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

#include <QFontMetricsF>
#include <cmath>

promotedView::promotedView(const QRect &frame, const QString &info, QWidget *parent)
    : promotedView(frame, info, false, parent)
{
}

promotedView *promotedView::createWithMessagePicture(const QRect &frame, const QString &info, QWidget *parent)
{
    return new promotedView(frame, info, true, parent);
}

promotedView::promotedView(const QRect &frame, const QString &info, bool messagePicture, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("promotedView"));
    setGeometry(frame);
    const int W = frame.width();
    // A text wider than the view leaves room for the bubble's ends.
    const qreal maxText = qMax(0, W - 386);
    // Rounded up so that a fractional text width does not lose its last pixel.
    const int tw = int(std::ceil(qMin(QFontMetricsF(ZorvView::systemFont(18)).horizontalAdvance(info), maxText)));
    // The parts add up to tw + 356, so taking off 386 sets the bubble 15 left of centre. With W =
    // 1024 and tw = 200, left is 219, the middle part starts at 380, the right one at 600, and the
    // bubble ends at 775.
    const int left = int(std::floor((W - tw - 386) / 2.0));
    mLeft = new ZorvImageView(ZorvImage::named(QStringLiteral("prompt_left")), this);
    mLeft->setGeometry(left, 140, 161, 113);
    mMid = new ZorvImageView(ZorvImage::named(QStringLiteral("prompt_mid")), this);
    mMid->setGeometry(left + 161, 140, tw + 20, 113);
    mRight = new ZorvImageView(ZorvImage::named(QStringLiteral("prompt_right")), this);
    mRight->setGeometry(left + 181 + tw, 140, 175, 113);
    mInfo = new ZorvLabel(info, this);
    mInfo->setObjectName(QStringLiteral("promotedInfo"));
    mInfo->setFontSize(20);
    mInfo->setTextColor(QColor(126, 184, 6));
    mInfo->setAlignment(Qt::AlignCenter);
    mInfo->setLineBreakMode(ZorvLabel::TruncateTail);
    mInfo->setGeometry(left + 142, 168, tw + 50, 50);
    const QSize picture = messagePicture ? QSize(278, 166) : QSize(286, 174);
    mPicture = new ZorvImageView(
        ZorvImage::named(messagePicture ? QStringLiteral("noitem_logo_message") : QStringLiteral("noitem_logo")), this);
    mPicture->setObjectName(QStringLiteral("promotedImageView"));
    // For W = 1024 the 286 wide picture starts at 369 - 10 = 359.
    mPicture->setGeometry((W - picture.width()) / 2 - 10, 263, picture.width(), picture.height());
}
