#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QShortcut;

// Keeps the keys for a modal view (an alert, a dialog, a popover, a sheet, a menu) while it is up.
//
// save() notes the widget of a window that has the focus before the modal view shows; where a form
// was disabled while its request ran (the focus then left its field on its own), or the form ended
// the editing of a field (endEditing()) in answer to the input that opens the view, the field it left
// is noted instead. take() puts the focus on the modal view, unless something inside it holds it
// already; while the view is up, a focus that moves to a widget behind it is taken back, and Escape
// runs the view's close step when it has one. giveBack(), called before the view hides, hands the focus to the noted widget when the modal
// view holds it; a keeper destroyed while it holds the keys gives them back too (also when the modal
// view went first and the focus with it). Modal views open at once over each other pass the noted
// widget on: one that would get the focus back from a view closing first gets that view's widget
// instead.
class ZorvFocusKeeper
{
public:
    ZorvFocusKeeper();
    ~ZorvFocusKeeper();
    ZorvFocusKeeper(const ZorvFocusKeeper &) = delete;
    ZorvFocusKeeper &operator=(const ZorvFocusKeeper &) = delete;

    void save(QWidget *window);
    // `target` (default: the modal view) gets the focus; it must lie inside `modal` and take focus.
    // `close`, when given, runs on Escape while the focus lies inside `modal` (the top modal view).
    void take(QWidget *modal, QWidget *target = nullptr, std::function<void()> close = {});
    void giveBack();

    bool isHolding() const { return mModal != nullptr; }
    // The widget that gets the focus back.
    QWidget *saved() const { return mSaved; }

    // The widget of `window` that has the focus, or the field whose form was disabled under it, or
    // the field whose editing the input being handled ended.
    static QWidget *focusIn(QWidget *window);
    // Ends the editing of `field` when it has the focus: what a form does in answer to an input (a tap
    // outside its fields). A modal view that this input goes on to open gives the keys back to the field.
    static void endEditing(QWidget *field);

private:
    friend struct FocusKeepers;
    void focusMoved(QWidget *now);
    // Leaves the keepers holding the focus; false when this one held none.
    bool leaveHolding();
    void dropEscape();

    QPointer<QWidget> mModal;
    QPointer<QWidget> mTarget;
    QPointer<QWidget> mSaved;
    QPointer<QWidget> mWindow;
    QPointer<QShortcut> mEscape;
    bool mSavedSet = false;
};
