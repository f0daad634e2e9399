#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "ZorvTapTracker.h"

// A long press on a view: a press held for the minimum duration (0.5 s, time-scaled) with the finger
// still (ZorvTapTracker's slop). The view keeps its own press handling; the recogniser only watches.
// A cancelled touch (ZorvTouchCancel) is no long press. Deleted with its view.
class ZorvLongPressGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    static constexpr double kMinimumPressSeconds = 0.5;

    using Action = std::function<void(ZorvLongPressGestureRecognizer *)>;

    ZorvLongPressGestureRecognizer(QWidget *view, Action action);
    ~ZorvLongPressGestureRecognizer() override;

    QWidget *view() const { return mView; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fire();
    void stop();

    QPointer<QWidget> mView;
    Action mAction;
    QTimer mTimer;
    ZorvTapTracker mTouch;
    bool mEnabled = true;
};
