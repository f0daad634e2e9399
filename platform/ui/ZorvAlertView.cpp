#include "ZorvAlertView.h"

#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvView.h"
#include "ZorvWindow.h"

#include <QLabel>
#include <QPainter>
#include <QtMath>

namespace {
QList<QPointer<ZorvAlertView>> &shownAlerts()
{
    static QList<QPointer<ZorvAlertView>> list;
    return list;
}

class AlertPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(255, 255, 255, 200));
        p.setBrush(QColor(24, 44, 78, 235));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};
} // namespace

ZorvAlertView::ZorvAlertView(const QString &title, const QString &message, QObject *delegate,
                             const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : QWidget(nullptr), mTitle(title), mMessage(message), mDelegate(delegate)
{
    setObjectName(QStringLiteral("ZorvAlertView"));
    if (!cancelButtonTitle.isNull())
        mButtonTitles.append(cancelButtonTitle);
    mButtonTitles.append(otherButtonTitles);
}

QList<ZorvAlertView *> ZorvAlertView::visibleAlerts()
{
    QList<ZorvAlertView *> list;
    for (const auto &a : shownAlerts()) {
        if (a)
            list.append(a);
    }
    return list;
}

void ZorvAlertView::show(QWidget *parent)
{
    if (!parent && ZorvApplication::delegate())
        parent = ZorvApplication::delegate()->window();
    setParent(parent);
    const QRect bounds = parent ? parent->rect() : ZorvScreen::mainScreenBounds();
    setGeometry(bounds);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    setPalette(pal);

    const int panelWidth = 284;
    auto *panel = new AlertPanel(this);
    int y = 16;
    auto addLabel = [&](const QString &text, qreal size, bool bold) {
        auto *label = new QLabel(panel);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont f = ZorvView::systemFont(size);
        f.setBold(bold);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        const int h = qCeil(ZorvView::sizeWithFont(text, f, QSizeF(panelWidth - 24, 400)).height());
        label->setGeometry(12, y, panelWidth - 24, h);
        y += h + 8;
        return label;
    };
    if (!mTitle.isEmpty())
        addLabel(mTitle, 18, true)->setObjectName(QStringLiteral("alertTitle"));
    if (!mMessage.isEmpty())
        addLabel(mMessage, 16, false)->setObjectName(QStringLiteral("alertMessage"));
    y += 6;
    const int count = mButtonTitles.size();
    const bool sideBySide = count == 2;
    const int bw = sideBySide ? (panelWidth - 36) / 2 : panelWidth - 24;
    for (int i = 0; i < count; ++i) {
        auto *b = new ZorvButton(panel);
        b->setTitle(mButtonTitles.at(i));
        b->setFont(ZorvView::systemFont(17));
        b->setStyleSheet(QString());
        b->setAutoFillBackground(false);
        if (sideBySide)
            b->setGeometry(12 + i * (bw + 12), y, bw, 40);
        else
            b->setGeometry(12, y + i * 48, bw, 40);
        connect(b, &ZorvButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
        mButtons.append(b);
    }
    y += sideBySide ? 48 : count * 48;
    panel->setGeometry((bounds.width() - panelWidth) / 2, (bounds.height() - y - 8) / 2, panelWidth, y + 8);
    shownAlerts().append(this);
    QWidget::show();
    raise();
}

void ZorvAlertView::dismissWithClickedButtonIndex(int index)
{
    if (mDismissed)
        return;
    mDismissed = true;
    shownAlerts().removeAll(QPointer<ZorvAlertView>(this));
    hide();
    if (auto *d = dynamic_cast<ZorvAlertViewDelegate *>(mDelegate.data()))
        d->alertViewClickedButtonAtIndex(this, index);
    deleteLater();
}
