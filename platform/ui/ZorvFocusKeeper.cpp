#include "ZorvFocusKeeper.h"

#include <QApplication>
#include <QList>
#include <QShortcut>

// The keepers holding the keys, oldest first, and the field a disabled form last pushed the focus off.
struct FocusKeepers
{
    QList<ZorvFocusKeeper *> holding;
    // The field that had the focus when it was disabled, and where the focus went from it: a form
    // disabling its fields one after the other pushes the focus along, and the first field is kept.
    QPointer<QWidget> leftField;
    QPointer<QWidget> leftTo;
    // A field whose editing a form ended in answer to an input (a tap elsewhere): kept until the
    // input has been handled, so that a modal view this input opens notes it.
    QPointer<QWidget> endedField;
    bool watching = false;

    static FocusKeepers &get()
    {
        static FocusKeepers keepers;
        return keepers;
    }

    void watch()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        if (watching || !app)
            return;
        watching = true;
        QObject::connect(app, &QApplication::focusChanged, app, [](QWidget *old, QWidget *now) {
            get().focusChanged(old, now);
        });
        QObject::connect(app, &QObject::destroyed, [] { get().watching = false; });
    }

    void focusChanged(QWidget *old, QWidget *now)
    {
        if (old && !old->isEnabled()) {
            if (!leftField || old != leftTo)
                leftField = old;
            leftTo = now;
        } else if (old || now) {
            leftField = nullptr;
            leftTo = nullptr;
        }
        if (!now)
            return;
        for (auto it = holding.crbegin(); it != holding.crend(); ++it) {
            if ((*it)->mModal && (*it)->mModal->window() == now->window()) {
                (*it)->focusMoved(now);
                return;
            }
        }
    }
};

namespace {
// From the start, so that a form disabled before any modal view opens is seen.
void startWatching()
{
    FocusKeepers::get().watch();
}
Q_COREAPP_STARTUP_FUNCTION(startWatching)

bool inside(const QWidget *modal, const QWidget *widget)
{
    return modal && widget && (widget == modal || modal->isAncestorOf(widget));
}
} // namespace

ZorvFocusKeeper::ZorvFocusKeeper()
{
    FocusKeepers::get().watch();
}

ZorvFocusKeeper::~ZorvFocusKeeper()
{
    giveBack();
}

bool ZorvFocusKeeper::leaveHolding()
{
    FocusKeepers &keepers = FocusKeepers::get();
    if (!keepers.holding.contains(this))
        return false;
    keepers.holding.removeAll(this);
    dropEscape();
    // A modal view opened over this one and noting a widget inside it gets this one's widget instead.
    for (ZorvFocusKeeper *other : std::as_const(keepers.holding)) {
        if (inside(mModal, other->mSaved))
            other->mSaved = mSaved;
    }
    return true;
}

void ZorvFocusKeeper::dropEscape()
{
    if (!mEscape)
        return;
    // It may be the one calling: gone once its call has returned.
    mEscape->setEnabled(false);
    mEscape->deleteLater();
    mEscape = nullptr;
}

QWidget *ZorvFocusKeeper::focusIn(QWidget *window)
{
    if (!window)
        return nullptr;
    window = window->window();
    QWidget *focus = window->focusWidget();
    const FocusKeepers &keepers = FocusKeepers::get();
    if (keepers.leftField && keepers.leftField->window() == window && focus == keepers.leftTo.data())
        return keepers.leftField;
    if (!focus && keepers.endedField && keepers.endedField->window() == window)
        return keepers.endedField;
    return focus;
}

void ZorvFocusKeeper::endEditing(QWidget *field)
{
    if (!field || !field->hasFocus())
        return;
    field->clearFocus();
    FocusKeepers &keepers = FocusKeepers::get();
    keepers.endedField = field;
    QMetaObject::invokeMethod(
        qApp, [ended = keepers.endedField] {
            if (FocusKeepers::get().endedField == ended)
                FocusKeepers::get().endedField = nullptr;
        },
        Qt::QueuedConnection);
}

void ZorvFocusKeeper::save(QWidget *window)
{
    mSaved = focusIn(window);
    mSavedSet = true;
}

void ZorvFocusKeeper::take(QWidget *modal, QWidget *target, std::function<void()> close)
{
    if (!modal)
        return;
    if (!mSavedSet)
        save(modal->window());
    if (inside(modal, mSaved))
        mSaved = nullptr;
    mModal = modal;
    mTarget = target ? target : modal;
    mWindow = modal->window();
    dropEscape();
    if (close) {
        mEscape = new QShortcut(QKeySequence(Qt::Key_Escape), modal, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(mEscape, &QShortcut::activated, mEscape, std::move(close));
    }
    FocusKeepers &keepers = FocusKeepers::get();
    if (!keepers.holding.contains(this))
        keepers.holding.append(this);
    if (!inside(modal, modal->window()->focusWidget()))
        mTarget->setFocus(Qt::PopupFocusReason);
}

void ZorvFocusKeeper::focusMoved(QWidget *now)
{
    if (inside(mModal, now) || !mTarget || !mModal->isVisible())
        return;
    // Something behind took the focus (Tab, a form focusing its field once its request ended): the
    // keys stay here until the modal view closes.
    mTarget->setFocus(Qt::PopupFocusReason);
}

void ZorvFocusKeeper::giveBack()
{
    if (!leaveHolding())
        return;
    QWidget *modal = mModal;
    QWidget *saved = mSaved;
    QWidget *window = mWindow;
    mModal = nullptr;
    mTarget = nullptr;
    mWindow = nullptr;
    mSavedSet = false;
    const auto usable = [](QWidget *w) { return w && w->isVisible() && w->isEnabled() && !w->window()->isHidden(); };
    if (!modal) {
        // The modal view was destroyed first; the focus it held went with it, nowhere.
        if (window && !window->focusWidget() && usable(saved) && saved->window() == window)
            saved->setFocus(Qt::PopupFocusReason);
        return;
    }
    QWidget *focus = modal->window()->focusWidget();
    if (!inside(modal, focus))
        return;
    if (usable(saved))
        saved->setFocus(Qt::PopupFocusReason);
    else
        focus->clearFocus();
}
