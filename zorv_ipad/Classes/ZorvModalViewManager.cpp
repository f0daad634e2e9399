#include "ZorvModalViewManager.h"

#include "ModalViewController.h"
#include "ZorvDismissal.h"
#include "ZorvFocusKeeper.h"
#include "ZorvView.h"

#include <QPointer>
#include <QWidget>

static const char *const kOwnedProperty = "zorvModalOwned";
static const char *const kLeavingProperty = "zorvModalLeaving";

ZorvModalViewManager::ZorvModalViewManager()
{
    mModalViewControllerArray.reserve(8);
}

ZorvModalViewManager *ZorvModalViewManager::instance()
{
    static ZorvModalViewManager *manager = new ZorvModalViewManager;
    return manager;
}

QList<ModalViewController *> ZorvModalViewManager::presentedDialogs() const
{
    QList<ModalViewController *> list;
    for (const auto &p : mModalViewControllerArray) {
        if (p)
            list.append(p);
    }
    return list;
}

void ZorvModalViewManager::presentModelViewController(ModalViewController *dialog, QWidget *parentView, bool animated)
{
    if (!dialog || !parentView || presentedDialogs().contains(dialog))
        return;
    dialog->viewWillAppear(animated);
    mModalViewControllerArray.append(dialog);
    if (!dialog->parent()) {
        dialog->setParent(this);
        dialog->setProperty(kOwnedProperty, true);
    }
    QWidget *v = dialog->view();
    // Before it shows: a dialog may put the focus on a field of its own as it shows.
    auto &keys = mKeys[dialog];
    keys = std::make_unique<ZorvFocusKeeper>();
    connect(dialog, &QObject::destroyed, this, [this, dialog] { mKeys.erase(dialog); });
    keys->save(parentView->window());
    v->setParent(parentView);
    v->show();
    v->raise();
    // The dialog takes the keys while it is up: the focus leaves the screen behind (which keeps its
    // editing, as for a popup) unless the dialog has put it on a field of its own.
    keys->take(v);
    // Told once it is gone, also when destroyed while shown (then no dismissal runs).
    connect(dialog, &QObject::destroyed, this, &ZorvModalViewManager::presentedDialogsChanged,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    Q_EMIT presentedDialogsChanged();
    if (!animated)
        return;
    ZorvView::setAlpha(v, 0.0);
    QAbstractAnimation *fade = ZorvView::alphaTo(v, 1.0, kAnimationSeconds, ZorvView::Curve::EaseInOut);
    // Opaque again, the view draws directly: an effect left on it would paint every child through a
    // pixmap, which views that render on their own (a web page) do not survive.
    QPointer<ModalViewController> shown(dialog);
    auto opaque = [shown] {
        if (shown && !shown->property(kLeavingProperty).toBool())
            shown->view()->setGraphicsEffect(nullptr);
    };
    QWidget *content = dialog->contentView();
    if (!content) {
        ZorvView::animate(dialog, {fade}, opaque);
        return;
    }
    const QRect frame = content->geometry();
    content->setGeometry(frame.translated(0, v->height()));
    ZorvView::animate(dialog, {fade, ZorvView::frameTo(content, frame, kAnimationSeconds, ZorvView::Curve::EaseInOut)},
                      opaque);
}

void ZorvModalViewManager::forget(ModalViewController *dialog)
{
    auto keys = mKeys.find(dialog);
    if (dialog->isViewLoaded()) {
        // Before the dialog hides: a hidden focus widget hands the focus to the next widget of the window.
        if (keys != mKeys.end())
            keys->second->giveBack();
        dialog->view()->hide();
        dialog->view()->setParent(nullptr);
    }
    if (keys != mKeys.end())
        mKeys.erase(keys);
    dialog->setProperty(kLeavingProperty, false);
    mModalViewControllerArray.removeAll(QPointer<ModalViewController>(dialog));
    mModalViewControllerArray.removeAll(QPointer<ModalViewController>());
    disconnect(dialog, &QObject::destroyed, this, &ZorvModalViewManager::presentedDialogsChanged);
    if (dialog->parent() == this && dialog->property(kOwnedProperty).toBool())
        dialog->deleteLater();
    Q_EMIT presentedDialogsChanged();
}

void ZorvModalViewManager::dismissModelViewController(QObject *object, bool animated)
{
    auto *dialog = qobject_cast<ModalViewController *>(object);
    if (!dialog || !presentedDialogs().contains(dialog))
        return;
    dialog->viewWillDisappear(animated);
    if (!animated) {
        forget(dialog);
        return;
    }
    dialog->setProperty(kLeavingProperty, true);
    QWidget *v = dialog->view();
    QWidget *content = dialog->contentView();
    const QRect frame = content ? content->geometry() : QRect();
    QPointer<ModalViewController> guard(dialog);
    auto done = [this, guard, frame] {
        if (!guard)
            return;
        // Ready to be shown again.
        if (QWidget *c = guard->contentView())
            c->setGeometry(frame);
        guard->view()->setGraphicsEffect(nullptr);
        forget(guard);
    };
    QAbstractAnimation *fade = ZorvView::alphaTo(v, 0.0, kAnimationSeconds, ZorvView::Curve::EaseInOut);
    QAbstractAnimation *slide = content ? ZorvView::frameTo(content, frame.translated(0, v->height()),
                                                            kAnimationSeconds, ZorvView::Curve::EaseInOut)
                                        : nullptr;
    // Touches go nowhere while the dialog leaves.
    ZorvDismissal::holdInputDuring(ZorvView::animate(dialog, {fade, slide}, done));
}

void ZorvModalViewManager::dismissAllModelViewControllerAnimated(bool animated)
{
    const auto snapshot = presentedDialogs();
    for (ModalViewController *d : snapshot)
        dismissModelViewController(d, animated);
}
