#include "HintView.h"

#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvTimeScale.h"
#include "ZorvView.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QtMath>

HintView::HintView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HintView"));
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

static QLabel *makeHintLabel(QWidget *parent, const QString &text, qreal size, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(ZorvView::systemFont(size));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setText(text);
    return label;
}

void HintView::showHintInView(QWidget *view, const QString &titleText, const QString &hintText,
                              double showTimeInSecond, int type)
{
    if (!view)
        return;
    mShowTime = showTimeInSecond > 0 ? showTimeInSecond : 0.1;
    ZorvView::setAlpha(this, 0.1);
    setParent(view);
    setAutoFillBackground(false);

    const int w = width();
    const int h = height();
    auto *background = new ZorvImageView(ZorvImage::named(QStringLiteral("showMessage")), this);
    background->setObjectName(QStringLiteral("hintBackground"));
    background->setGeometry(rect());

    int textTop = 0;
    if (!titleText.isEmpty()) {
        mTitleLabel = makeHintLabel(this, titleText, 16, "hintTitle");
        mTitleLabel->setGeometry((w - (w - 10)) / 2, 20 - 10, w - 10, 20);
        textTop = 30;
    }

    const QFont font = ZorvView::systemFont(18);
    const QString shown = ZorvView::fitLines(hintText, font, w - 10, 2);
    mHintLabel = makeHintLabel(this, shown, 18, "hintText");
    mHintLabel->setWordWrap(true);
    const qreal centreY = textTop + (h - textTop) / 2.0;
    QRectF labelRect(0, 0, w - 10, 45);
    labelRect.moveCenter(QPointF(w / 2.0, centreY));

    ZorvImage icon;
    if (type == Success)
        icon = ZorvImage::named(QStringLiteral("hint_icon_right"));
    else if (type == Failure)
        icon = ZorvImage::named(QStringLiteral("hint_icon_wrong"));
    if (type == Success || type == Failure) {
        const QString fitted = ZorvView::fitLines(hintText, font, w - 60, 2);
        mHintLabel->setText(fitted);
        const QSizeF textSize = ZorvView::sizeWithFont(fitted, font, QSizeF(w - 60, 45));
        labelRect = QRectF(0, 0, qCeil(textSize.width()), qCeil(textSize.height()));
        labelRect.moveCenter(QPointF(w / 2.0 + 25.5, centreY));
        mIcon = new ZorvImageView(icon, this);
        mIcon->setObjectName(QStringLiteral("hintIcon"));
        QRectF iconRect(0, 0, 45, 45);
        iconRect.moveCenter(QPointF(w / 2.0 - labelRect.width() / 2.0 - 2, centreY));
        mIcon->setGeometry(iconRect.toRect());
    }
    mHintLabel->setGeometry(labelRect.toRect());
    ZorvLabel::balanceLines(mHintLabel);

    show();
    raise();
    // A sibling raised or shown later (a popover, an alert, a dialog) would cover the toast.
    qApp->installEventFilter(this);
    ZorvView::animate(this, {ZorvView::alphaTo(this, 1.0, kFadeSeconds, ZorvView::Curve::EaseIn)}, [this] {
        QTimer::singleShot(ZorvTimeScale::scaledMs(mShowTime), this, [this] { dismissShow(); });
    });
}

void HintView::dismissShow()
{
    if (mDismissing)
        return;
    mDismissing = true;
    ZorvView::animate(this, {ZorvView::alphaTo(this, 0.1, kFadeSeconds, ZorvView::Curve::EaseIn)},
                      [this] { deleteLater(); });
}

bool HintView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::ZOrderChange || type == QEvent::Show) && watched != this && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->parentWidget() == parentWidget() && !qobject_cast<HintView *>(w))
            keepOnTop();
    }
    return QWidget::eventFilter(watched, event);
}

// Raised after the event that put the other view on top, once however many came. The toasts of the
// parent are raised in the order they were shown, so that a later one still lies on an earlier one.
void HintView::keepOnTop()
{
    if (mRaiseQueued)
        return;
    mRaiseQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        mRaiseQueued = false;
        QList<HintView *> hints; // raising reorders the parent's children
        if (QWidget *parent = parentWidget())
            for (QObject *child : parent->children())
                if (auto *hint = qobject_cast<HintView *>(child))
                    hints << hint;
        for (HintView *hint : hints)
            hint->raise();
    }, Qt::QueuedConnection);
}
