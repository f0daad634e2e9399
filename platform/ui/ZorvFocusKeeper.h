#pragma once

#include <QPointer>
#include <QWidget>

// Keeps the keys for a modal view (an alert, a dialog, a popover, a sheet, a menu) while it is up.
//
// save() notes the widget of a window that has the focus before the modal view shows; where a form
// was disabled while its request ran (the focus then left its field on its own), the field it left is
// noted instead. take() puts the focus on the modal view, unless something inside it holds it already;
// while the view is up, a focus that moves to a widget behind it is taken back. giveBack(), called before the view hides, hands the focus to the noted
// widget when the modal view holds it. Modal views open at once over each other pass the noted widget
// on: one that would get the focus back from a view closing first gets that view's widget instead.
class ZorvFocusKeeper
{
public:
    ZorvFocusKeeper();
    ~ZorvFocusKeeper();
    ZorvFocusKeeper(const ZorvFocusKeeper &) = delete;
    ZorvFocusKeeper &operator=(const ZorvFocusKeeper &) = delete;

    void save(QWidget *window);
    // `target` (default: the modal view) gets the focus; it must lie inside `modal` and take focus.
    void take(QWidget *modal, QWidget *target = nullptr);
    void giveBack();

    bool isHolding() const { return mModal != nullptr; }
    // The widget that gets the focus back.
    QWidget *saved() const { return mSaved; }

    // The widget of `window` that has the focus, or the field whose form was disabled under it.
    static QWidget *focusIn(QWidget *window);

private:
    friend struct FocusKeepers;
    void focusMoved(QWidget *now);
    // Leaves the keepers holding the focus; false when this one held none.
    bool leaveHolding();

    QPointer<QWidget> mModal;
    QPointer<QWidget> mTarget;
    QPointer<QWidget> mSaved;
    bool mSavedSet = false;
};
