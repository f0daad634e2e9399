#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <unordered_map>

#include "ZorvFocusKeeper.h"

class ModalViewController;
class QWidget;

// Shows dialogs over a parent view and keeps each alive while it is shown: a dialog without a
// parent object is taken over and deleted once dismissed.
class ZorvModalViewManager : public QObject
{
    Q_OBJECT
public:
    static constexpr double kAnimationSeconds = 0.4;

    static ZorvModalViewManager *instance();

    void presentModelViewController(ModalViewController *dialog, QWidget *parentView, bool animated);
    void dismissModelViewController(QObject *dialog, bool animated);
    void dismissAllModelViewControllerAnimated(bool animated);

    QList<ModalViewController *> presentedDialogs() const;

Q_SIGNALS:
    // A dialog came up, or one went away (its dismissal finished, or it was destroyed).
    void presentedDialogsChanged();

private:
    ZorvModalViewManager();
    void forget(ModalViewController *dialog);

    QList<QPointer<ModalViewController>> mModalViewControllerArray;
    // Each dialog's keys, given back as it goes.
    std::unordered_map<const ModalViewController *, std::unique_ptr<ZorvFocusKeeper>> mKeys;
};
