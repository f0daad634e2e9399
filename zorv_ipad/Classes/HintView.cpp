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

static QLabel *makeTitleLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("hintTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(ZorvView::systemFont(16));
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

    ZorvImage icon;
    if (type == Success)
        icon = ZorvImage::named(QStringLiteral("hint_icon_right"));
    else if (type == Failure)
        icon = ZorvImage::named(QStringLiteral("hint_icon_wrong"));
    const bool withIcon = type == Success || type == Failure;
    const int textTop = titleText.isEmpty() ? 0 : 30;
    const QFont font = ZorvView::systemFont(18);
    const int textWidth = withIcon ? width() - 60 : width() - 10;

    // The whole text is shown: a text taller than the 45 points of its area makes the toast as much
    // taller about its centre, as far as the parent's height allows.
    const int chrome = height() - textTop - 45;
    const qreal roomForText = qMax(45, view->height() - textTop - 2 * qMax(0, chrome));
    const QSizeF textSize =
        ZorvLabel::textSize(hintText, font, QSizeF(textWidth, roomForText), 0, ZorvLabel::WordWrap);
    const int textHeight = qMax(45, qCeil(textSize.height()));
    if (textHeight > 45) {
        const int grow = textHeight - 45;
        QRect grown(x(), y() - grow / 2, width(), height() + grow);
        // Still inside the parent.
        grown.moveTop(qBound(0, grown.top(), qMax(0, view->height() - grown.height())));
        setGeometry(grown);
    }
    const int w = width();
    const int h = height();

    // An opaque ground; its middle row and column stretch, its corners stay.
    auto *background = new ZorvImageView(ZorvImage::named(QStringLiteral("showMessage")).stretchable(91, 43), this);
    background->setObjectName(QStringLiteral("hintBackground"));
    background->setGeometry(rect());

    if (!titleText.isEmpty()) {
        mTitleLabel = makeTitleLabel(this, titleText);
        mTitleLabel->setGeometry((w - (w - 10)) / 2, 20 - 10, w - 10, 20);
    }

    auto *label = new ZorvLabel(this);
    label->setObjectName(QStringLiteral("hintText"));
    label->setFont(font);
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setLineBreakMode(ZorvLabel::WordWrap);
    label->setNumberOfLines(0);
    label->setText(hintText);
    mHintLabel = label;
    const qreal centreY = textTop + (h - textTop) / 2.0;
    QRectF labelRect;
    if (withIcon) {
        labelRect = QRectF(0, 0, qCeil(textSize.width()), qCeil(textSize.height()));
        labelRect.moveCenter(QPointF(w / 2.0 + 25.5, centreY));
        mIcon = new ZorvImageView(icon, this);
        mIcon->setObjectName(QStringLiteral("hintIcon"));
        QRectF iconRect(0, 0, 45, 45);
        iconRect.moveCenter(QPointF(w / 2.0 - labelRect.width() / 2.0 - 2, centreY));
        mIcon->setGeometry(iconRect.toRect());
    } else {
        // Lines of about equal length, centred.
        const qreal balanced = qCeil(ZorvLabel::balancedWidth(hintText, font, textWidth));
        labelRect = QRectF(0, 0, balanced, textHeight);
        labelRect.moveCenter(QPointF(w / 2.0, centreY));
    }
    mHintLabel->setGeometry(labelRect.toRect());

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
