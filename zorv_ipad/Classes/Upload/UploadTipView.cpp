/*
 * Builds a tip row from an icon and a wrapped label whose size is measured from its text, and
 * reads that text back by the label's object name.
 */
#include "UploadTipView.h"

#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"

#include <QLabel>
#include <QtMath>

namespace UploadTipView {

QWidget *create(QWidget *parent, const QRect &frame, const QString &text)
{
    constexpr int kIcon = 20;
    auto *tip = new QWidget(parent);
    tip->setObjectName(QStringLiteral("tipView"));
    tip->setGeometry(frame);
    auto *icon = new ZorvImageView(tip);
    icon->setImage(ZorvImage::named(QStringLiteral("tip_icon_gray")));
    icon->setGeometry(0, 0, kIcon, kIcon);
    auto *label = new ZorvLabel(tip);
    label->setObjectName(QStringLiteral("tipText"));
    label->setLineBreakMode(ZorvLabel::WordWrap);
    label->setNumberOfLines(0);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    // 0.267 * 255 is 68.085, so each channel is 68.
    const int grey = qRound(0.267 * 255);
    label->setTextColor(QColor(grey, grey, grey));
    label->setText(text);
    // Lines between words, of about equal length, a few points clear of the icon.
    constexpr int kGap = 5;
    // A frame 280 wide leaves 280 - 20 - 5 = 255 for the text; one narrower than 25 leaves 0, not
    // a negative width.
    const int room = qMax(0, frame.width() - kIcon - kGap);
    const qreal balanced = ZorvLabel::balancedWidth(text, f, room);
    const QSizeF needed = ZorvLabel::textSize(text, f, QSizeF(balanced, frame.height()), 0, ZorvLabel::WordWrap);
    // The width is rounded up with 2 to spare, but stays within the room: 179.4 gives 182. The
    // height is at least the icon's, unless the frame itself is lower.
    label->setGeometry(kIcon + kGap, 0, qMin(room, qCeil(needed.width()) + 2),
                       qMin(frame.height(), qMax(qCeil(needed.height()), kIcon)));
    tip->show();
    return tip;
}

QString textOf(const QWidget *tip)
{
    // A null tip, or one without such a label, gives an empty string.
    const QLabel *l = tip ? tip->findChild<QLabel *>(QStringLiteral("tipText")) : nullptr;
    return l ? l->text() : QString();
}

} // namespace UploadTipView
