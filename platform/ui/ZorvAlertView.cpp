#include "ZorvAlertView.h"

#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvLabel.h"
#include "ZorvView.h"
#include "ZorvWindow.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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
        p.setBrush(QColor(24, 44, 78));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        // Each button sits in a lighter well.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 38));
        for (QObject *child : children()) {
            if (auto *b = qobject_cast<QWidget *>(child); b && qobject_cast<QAbstractButton *>(b))
                p.drawRoundedRect(QRectF(b->geometry()), 6, 6);
        }
    }
};
} // namespace

ZorvAlertView::ZorvAlertView(const QString &title, const QString &message, QObject *delegate,
                             const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : QWidget(nullptr), mTitle(title), mMessage(message), mDelegate(delegate)
{
    setObjectName(QStringLiteral("ZorvAlertView"));
    mHasCancelButton = !cancelButtonTitle.isNull();
    if (mHasCancelButton)
        mButtonTitles.append(cancelButtonTitle);
    mButtonTitles.append(otherButtonTitles);
    // It takes the keys when it shows; a click on it leaves them where they are (its own text field).
    setFocusPolicy(Qt::TabFocus);
}

ZorvAlertView::~ZorvAlertView()
{
    if (mShown && !mDismissed) {
        shownAlerts().removeAll(QPointer<ZorvAlertView>(this));
        mKeys.giveBack();
    }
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

    const bool fixedSize = mPanelSize.isValid() && !mPanelSize.isEmpty();
    const int panelWidth = fixedSize ? mPanelSize.width() : 284;
    // Room the buttons take at the bottom of a panel of fixed size.
    const int buttonRoom = fixedSize ? (mButtonTitles.size() == 2 ? 56 : int(mButtonTitles.size()) * 48 + 8) : 0;
    auto *panel = new AlertPanel(this);
    mPanel = panel;
    int y = 16;
    auto addLabel = [&](const QString &text, qreal size, bool bold) {
        // Outside text (an address, a name) wraps inside the panel, a long word anywhere.
        auto *label = new ZorvLabel(text, panel);
        label->setLineBreakMode(ZorvLabel::WordWrap);
        label->setNumberOfLines(0);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont f = ZorvView::systemFont(size);
        f.setBold(bold);
        label->setFont(f);
        label->setTextColor(Qt::white);
        const int width = panelWidth - 24;
        // Room for every line break of the text, empty lines at its end included, and for a long word
        // broken over lines.
        const QSizeF bounds(width, 400);
        int h = qCeil(qMax(ZorvView::sizeWithFont(text, f, bounds).height(),
                           ZorvLabel::textSize(text, f, bounds, 0, ZorvLabel::WordWrap).height()));
        if (fixedSize) {
            h = qMax(0, qMin(h, mPanelSize.height() - buttonRoom - y - 8));
            label->setNumberOfLines(ZorvLabel::linesInHeight(f, h));
            label->setLineBreakMode(ZorvLabel::TruncateTail);
        }
        label->setGeometry(12, y, width, h);
        y += h + 8;
        return label;
    };
    if (!mTitle.isEmpty())
        addLabel(mTitle, 18, true)->setObjectName(QStringLiteral("alertTitle"));
    if (!mMessage.isEmpty())
        addLabel(mMessage, 16, false)->setObjectName(QStringLiteral("alertMessage"));
    y += 6;
    if (fixedSize)
        y = mPanelSize.height() - buttonRoom;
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
        connect(b, &ZorvButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i, true); });
        mButtons.append(b);
    }
    y += sideBySide ? 48 : count * 48;
    panel->setGeometry((bounds.width() - panelWidth) / 2, (bounds.height() - y - 8) / 2, panelWidth, y + 8);
    if (mTextField) {
        mTextField->setParent(panel);
        mTextField->show();
    }
    shownAlerts().append(this);
    mShown = true;
    // The widget behind keeps its editing (a popup-like focus change) and gets the focus back after.
    mKeys.save(window());
    if (auto *d = dynamic_cast<ZorvAlertViewDelegate *>(mDelegate.data()))
        d->willPresentAlertView(this);
    QWidget::show();
    raise();
    // Escape presses the cancel button, through the close step every modal view shares.
    std::function<void()> cancel;
    if (mHasCancelButton && !mButtons.isEmpty())
        cancel = [this] {
            if (isVisibleAlert() && !mButtons.isEmpty())
                mButtons.first()->click();
        };
    mKeys.take(this, keyTarget(), std::move(cancel));
}

QWidget *ZorvAlertView::keyTarget()
{
    if (mTextField && mPanel && mTextField->parentWidget() == mPanel && mTextField->isVisible())
        return mTextField;
    return this;
}

bool ZorvAlertView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        // A plain Escape goes on to the alert's own close step.
        if (event->type() == QEvent::ShortcutOverride && mHasCancelButton
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && !(static_cast<QKeyEvent *>(event)->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)))
            return QWidget::event(event);
        // Nothing typed while the alert is up passes through it to the widgets behind, and no
        // shortcut of the window acts.
        if (event->type() == QEvent::KeyPress)
            QWidget::event(event); // Tab and backtab, which stay inside
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void ZorvAlertView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (!isVisibleAlert() || held != Qt::NoModifier)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The default button: the only one, or the last.
        if (!mButtons.isEmpty())
            mButtons.last()->click();
        break;
    default:
        break;
    }
}

bool ZorvAlertView::focusNextPrevChild(bool)
{
    // Tab stays inside the alert.
    return true;
}

void ZorvAlertView::setTextField(QLineEdit *field)
{
    mTextField = field;
    mTextFieldHome = field ? field->parentWidget() : nullptr;
}

QList<QLabel *> ZorvAlertView::labels() const
{
    return mPanel ? mPanel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly) : QList<QLabel *>();
}

void ZorvAlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (mDismissed)
        return;
    mDismissed = true;
    shownAlerts().removeAll(QPointer<ZorvAlertView>(this));
    if (animated)
        ZorvDismissal::fadeOut(this);
    // Before it hides: a hidden focus widget would hand the focus to the next widget of the window.
    mKeys.giveBack();
    hide();
    if (mTextField && mTextField->parentWidget() == mPanel) {
        mTextField->hide();
        mTextField->setParent(mTextFieldHome);
    }
    if (auto *d = dynamic_cast<ZorvAlertViewDelegate *>(mDelegate.data()))
        d->alertViewClickedButtonAtIndex(this, index);
    deleteLater();
}
