#include "ZorvModalViewManager.h"

#include "ModalViewController.h"
#include "ZorvView.h"

static const char *const kOwnedProperty = "zorvModalOwned";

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
    v->setParent(parentView);
    v->show();
    v->raise();
    if (!animated)
        return;
    QWidget *content = dialog->contentView();
    const QRect frame = content->geometry();
    content->setGeometry(frame.translated(0, v->height()));
    ZorvView::setAlpha(v, 0.0);
    ZorvView::animate(dialog, {ZorvView::alphaTo(v, 1.0, kAnimationSeconds, ZorvView::Curve::EaseInOut),
                               ZorvView::frameTo(content, frame, kAnimationSeconds, ZorvView::Curve::EaseInOut)});
}

void ZorvModalViewManager::forget(ModalViewController *dialog)
{
    if (dialog->isViewLoaded()) {
        dialog->view()->hide();
        dialog->view()->setParent(nullptr);
    }
    mModalViewControllerArray.removeAll(QPointer<ModalViewController>(dialog));
    mModalViewControllerArray.removeAll(QPointer<ModalViewController>());
    if (dialog->parent() == this && dialog->property(kOwnedProperty).toBool())
        dialog->deleteLater();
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
    QWidget *v = dialog->view();
    QWidget *content = dialog->contentView();
    const QRect frame = content->geometry();
    QPointer<ModalViewController> guard(dialog);
    ZorvView::animate(dialog,
                      {ZorvView::alphaTo(v, 0.0, kAnimationSeconds, ZorvView::Curve::EaseInOut),
                       ZorvView::frameTo(content, frame.translated(0, v->height()), kAnimationSeconds,
                                         ZorvView::Curve::EaseInOut)},
                      [this, guard, frame] {
                          if (!guard)
                              return;
                          // Ready to be shown again.
                          guard->contentView()->setGeometry(frame);
                          ZorvView::setAlpha(guard->view(), 1.0);
                          forget(guard);
                      });
}

void ZorvModalViewManager::dismissAllModelViewControllerAnimated(bool animated)
{
    const auto snapshot = presentedDialogs();
    for (ModalViewController *d : snapshot)
        dismissModelViewController(d, animated);
}
