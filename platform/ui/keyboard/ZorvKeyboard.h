#pragma once

#include "ZorvNotificationCenter.h"

#include <QObject>
#include <QRect>

// The on-screen keyboard's show and hide notifications, posted on the notification centre on the
// main thread:
//   kWillShowNotification  the keyboard is about to show; userInfo[kFrameEndUserInfoKey] is its frame
//                          when shown (a QRect in window coordinates: the window is never rotated, so
//                          the keyboard's extent over the interface is the frame's height);
//   kDidShowNotification   it is shown (posted from the event loop right after the will-show);
//   kWillHideNotification  it is about to hide; the end frame is the last frame it had.
// They come from the platform input method (QInputMethod): without an on-screen keyboard none is
// ever posted. The watch starts with the first addObserver (or instance()).
// Tests post them through post(), exactly as the input method would.
class ZorvKeyboard : public QObject
{
    Q_OBJECT
public:
    static const QString kWillShowNotification;
    static const QString kDidShowNotification;
    static const QString kWillHideNotification;
    static const QString kFrameEndUserInfoKey;

    enum Event { WillShow, DidShow, WillHide };

    static ZorvKeyboard &instance();

    // Registers on the notification centre (removed with `context`) and makes sure the watch runs.
    static void addObserver(QObject *context, const QString &name, ZorvNotificationCenter::Handler handler);
    // The end frame carried by one of these notifications (an empty rectangle when absent).
    static QRect frameEnd(const ZorvNotification &notification);

    // Posts one notification synchronously with the given end frame (the test hook; the input
    // method's changes come through here too).
    static void post(Event event, const QRect &frameEnd);

    bool isKeyboardVisible() const { return mVisible; }

private:
    ZorvKeyboard();
    void inputMethodVisibleChanged();

    bool mVisible = false;
    QRect mLastFrame;
};
