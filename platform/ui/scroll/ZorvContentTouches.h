#pragma once

#include <QObject>

class QMouseEvent;
class QWidget;

// How scroll views hold their content's touches, as on the tablet: a press on a widget inside the
// content of a scroll view that can scroll reaches that widget only once it is known not to be a
// drag. The scroll views see the press at once; the widget gets it when the finger has stayed still
// for kHoldSeconds, when it lifts first (a tap: press and release arrive together), or when it moves
// in a way that no scroll view takes. A press that becomes a scroll never reaches the widget; one
// that had already reached it is cancelled by the scroll view (a release far outside the widget).
// One filter on the application, installed by the first scroll view.
class ZorvContentTouches : public QObject
{
    Q_OBJECT
public:
    // How long a still finger is held back from the content; scaled by ZorvTimeScale.
    static constexpr double kHoldSeconds = 0.15;

    ~ZorvContentTouches() override;

    static void install();
    // Called by a scroll view whose drag begins from a press on `widget`: true when that press was
    // still held back, which is then dropped (the widget never sees the touch); false when the
    // widget has the press and must be told that it is cancelled.
    static bool dropHeldPress(const QWidget *widget);
    // Drops the press held back, whoever it was for; returns the widget it was for (null: none).
    static QWidget *dropHeldPress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ZorvContentTouches(QObject *parent);
    bool hold(QWidget *receiver, QMouseEvent *event);
    bool heldMove(QWidget *receiver, QMouseEvent *event);
    void deliver();
    void drop();
};
