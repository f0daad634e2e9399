/*
 * Turns the input method's visibility changes into show and hide notifications. The singleton
 * connects to QInputMethod when it is first asked for; each change is compared with mVisible, and
 * post() updates that state and then notifies the observers.
 */
#include "ZorvKeyboard.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QMetaObject>

const QString ZorvKeyboard::kWillShowNotification = QStringLiteral("ZorvKeyboardWillShowNotification");
const QString ZorvKeyboard::kDidShowNotification = QStringLiteral("ZorvKeyboardDidShowNotification");
const QString ZorvKeyboard::kWillHideNotification = QStringLiteral("ZorvKeyboardWillHideNotification");
const QString ZorvKeyboard::kFrameEndUserInfoKey = QStringLiteral("ZorvKeyboardFrameEndUserInfoKey");

ZorvKeyboard &ZorvKeyboard::instance()
{
    static ZorvKeyboard *keyboard = new ZorvKeyboard; // lives as long as the process
    return *keyboard;
}

ZorvKeyboard::ZorvKeyboard()
{
    if (auto *im = QGuiApplication::inputMethod())
        connect(im, &QInputMethod::visibleChanged, this, &ZorvKeyboard::inputMethodVisibleChanged);
}

void ZorvKeyboard::addObserver(QObject *context, const QString &name, ZorvNotificationCenter::Handler handler)
{
    // Called for its side effect: the first call constructs the object that listens to the input
    // method.
    instance();
    ZorvNotificationCenter::defaultCenter().addObserver(context, name, std::move(handler));
}

QRect ZorvKeyboard::frameEnd(const ZorvNotification &notification)
{
    return notification.userInfo.value(kFrameEndUserInfoKey).toRect();
}

void ZorvKeyboard::inputMethodVisibleChanged()
{
    QInputMethod *im = QGuiApplication::inputMethod();
    if (!im)
        return;
    const QRect frame = im->keyboardRectangle().toRect();
    // Comparing with mVisible means that a repeated signal without a real change posts nothing.
    if (im->isVisible() && !mVisible) {
        post(WillShow, frame);
        // By the time the event loop gets here the keyboard may have been hidden again; then the
        // did-show is dropped.
        QMetaObject::invokeMethod(this, [this, frame] {
            if (mVisible)
                post(DidShow, frame);
        }, Qt::QueuedConnection);
    } else if (!im->isVisible() && mVisible) {
        post(WillHide, mLastFrame);
    }
}

void ZorvKeyboard::post(Event event, const QRect &frameEnd)
{
    // The state changes before the notification goes out, so an observer that asks
    // isKeyboardVisible() gets the new answer. A WillShow posted directly brings no DidShow by
    // itself.
    ZorvKeyboard &k = instance();
    QString name;
    switch (event) {
    case WillShow:
        k.mVisible = true;
        k.mLastFrame = frameEnd;
        name = kWillShowNotification;
        break;
    case DidShow:
        name = kDidShowNotification;
        break;
    case WillHide:
        k.mVisible = false;
        name = kWillHideNotification;
        break;
    }
    ZorvNotificationCenter::defaultCenter().postNotification(name, QVariant(), {{kFrameEndUserInfoKey, frameEnd}});
}
