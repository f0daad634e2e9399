#pragma once

#include <QObject>

class QWidget;

// Ends the touch that is down for everything that holds it, as the tablet cancels the touches of a
// view that leaves the window. Whatever keeps a touch reacts the way it does to its own cancel:
//   - every ZorvTapTracker forgets its press (no release of this touch is a tap);
//   - a press that scroll views still hold back from their content is dropped unheard;
//   - the holders connected to touchCancelled (scroll views, long-press recognisers) end the touch:
//     a drag ends where it is, a timer stops;
//   - the widget that took the press gets a release far outside itself (cancelRelease), so a
//     button comes up without acting and a view's own press ends.
// One filter on the application follows which widget each press went to.
class ZorvTouchCancel : public QObject
{
    Q_OBJECT
public:
    // The one instance, on the application; made by the first caller.
    static ZorvTouchCancel *instance();
    // Ends the touch down now (nothing happens for a touch that is not down anywhere).
    static void cancel();
    // Whether a cancel is handing out its release: the release is the cancel, not the finger's.
    static bool isCancelling();
    // Sends `widget` the release of a touch that ends without acting: a release far outside it.
    static void cancelRelease(QWidget *widget);

Q_SIGNALS:
    // The touch down has been cancelled; its moves and release reach nobody that holds it.
    void touchCancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ZorvTouchCancel(QObject *parent);
};
