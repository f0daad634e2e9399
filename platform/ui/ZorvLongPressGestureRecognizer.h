#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// A long press on a view: a press held for the minimum duration (0.5 s, time-scaled) without moving
// more than a few points. The view keeps its own press handling; the recogniser only watches.
// Deleted with its view.
class ZorvLongPressGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    static constexpr double kMinimumPressSeconds = 0.5;
    static constexpr int kAllowableMovement = 10;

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

    QPointer<QWidget> mView;
    Action mAction;
    QTimer mTimer;
    QPoint mStart;
    bool mEnabled = true;
};
