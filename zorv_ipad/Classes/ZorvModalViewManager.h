#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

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
    void takeKeys(ModalViewController *dialog, QWidget *focusBefore);
    void giveBackKeys(ModalViewController *dialog);

    QList<QPointer<ModalViewController>> mModalViewControllerArray;
    // The widget that had the focus before each dialog came.
    QHash<const ModalViewController *, QPointer<QWidget>> mFocusBefore;
};
