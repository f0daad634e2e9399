#include "UploadTipView.h"

#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"

#include <QLabel>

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
    auto *label = new QLabel(tip);
    label->setObjectName(QStringLiteral("tipText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = label->font();
    f.setPixelSize(16);
    label->setFont(f);
    const int grey = qRound(0.267 * 255);
    label->setStyleSheet(QStringLiteral("color: rgb(%1,%1,%1); background: transparent;").arg(grey));
    label->setText(text);
    const int room = qMax(0, frame.width() - kIcon);
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room, frame.height()),
                                                           Qt::TextWordWrap | Qt::AlignHCenter, text);
    label->setGeometry(kIcon, 0, qMin(room, needed.width() + 2), qMin(frame.height(), qMax(needed.height(), kIcon)));
    ZorvLabel::balanceLines(label);
    tip->show();
    return tip;
}

QString textOf(const QWidget *tip)
{
    const QLabel *l = tip ? tip->findChild<QLabel *>(QStringLiteral("tipText")) : nullptr;
    return l ? l->text() : QString();
}

} // namespace UploadTipView
