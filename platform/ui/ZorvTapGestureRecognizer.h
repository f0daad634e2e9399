#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ZorvTapTracker.h"

// A tap on a view: a press and a release inside it within a few points of the press (ZorvTapTracker),
// by mouse (one touch) or by touch (the gesture's touches counted as the most points seen at once). A
// drag or a flick is no tap. The view takes the press, so the views under it see nothing of the tap.
// Deleted with its view.
class ZorvTapGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(ZorvTapGestureRecognizer *)>;

    ZorvTapGestureRecognizer(QWidget *view, Action action);
    ~ZorvTapGestureRecognizer() override;

    QWidget *view() const { return mView; }
    // Touches of the gesture that began last (1 for a mouse click).
    int numberOfTouches() const { return mTouches; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    // Called when a gesture begins, with its touch count so far.
    void setBeganHandler(std::function<void(int touches)> handler) { mBegan = std::move(handler); }

    // The recogniser on `view`, or nullptr.
    static ZorvTapGestureRecognizer *of(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin(int touches, QPointF global);
    void end(bool inside, QPointF global);

    QPointer<QWidget> mView;
    Action mAction;
    std::function<void(int)> mBegan;
    int mTouches = 0;
    ZorvTapTracker mTap;
    bool mEnabled = true;
};
