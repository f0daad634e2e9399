#include "ZorvFocusKeeper.h"

#include <QApplication>
#include <QList>

// The keepers holding the keys, oldest first, and the field a disabled form last pushed the focus off.
struct FocusKeepers
{
    QList<ZorvFocusKeeper *> holding;
    // The field that had the focus when it was disabled, and where the focus went from it: a form
    // disabling its fields one after the other pushes the focus along, and the first field is kept.
    QPointer<QWidget> leftField;
    QPointer<QWidget> leftTo;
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
    leaveHolding();
}

bool ZorvFocusKeeper::leaveHolding()
{
    FocusKeepers &keepers = FocusKeepers::get();
    if (!keepers.holding.contains(this))
        return false;
    keepers.holding.removeAll(this);
    // A modal view opened over this one and noting a widget inside it gets this one's widget instead.
    for (ZorvFocusKeeper *other : std::as_const(keepers.holding)) {
        if (inside(mModal, other->mSaved))
            other->mSaved = mSaved;
    }
    return true;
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
    return focus;
}

void ZorvFocusKeeper::save(QWidget *window)
{
    mSaved = focusIn(window);
    mSavedSet = true;
}

void ZorvFocusKeeper::take(QWidget *modal, QWidget *target)
{
    if (!modal)
        return;
    if (!mSavedSet)
        save(modal->window());
    if (inside(modal, mSaved))
        mSaved = nullptr;
    mModal = modal;
    mTarget = target ? target : modal;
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
    mModal = nullptr;
    mTarget = nullptr;
    mSavedSet = false;
    if (!modal)
        return;
    QWidget *focus = modal->window()->focusWidget();
    if (!inside(modal, focus))
        return;
    if (saved && saved->isVisible() && saved->isEnabled() && !saved->window()->isHidden())
        saved->setFocus(Qt::PopupFocusReason);
    else
        focus->clearFocus();
}
