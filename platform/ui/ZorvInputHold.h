#pragma once

#include <QObject>
#include <functional>

class QMouseEvent;
class QWidget;

// Keeps input off a part of the window while it changes (a screen slides, a sheet goes away). While
// the change runs, no touch or wheel (and, when asked, no key) reaches a widget the hold covers. A touch already down
// when the change begins is cancelled (ZorvTouchCancel) and its moves and release go nowhere, also
// after the change. It watches the application only while a change runs or a touch it took is still
// down.
class ZorvInputHold : public QObject
{
public:
    enum class Keys { Held, Pass };

    // `running`: whether the change is under way; `covers`: whether input to a widget is held then.
    ZorvInputHold(std::function<bool()> running, std::function<bool(const QWidget *)> covers, Keys keys);
    ~ZorvInputHold() override;

    // A change begins: the touch down, if any, ends here.
    void begin();
    // A change ended: a touch taken during it is still held until it is lifted.
    void end();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stop();
    bool mouse(QObject *watched, QMouseEvent *event);
    bool covered(QObject *watched) const;

    std::function<bool()> mRunning;
    std::function<bool(const QWidget *)> mCovers;
    Keys mKeys;
    bool mWatching = false;
    bool mTouchDown = false;
};
