#pragma once

#include "FeedZorvListeners.h"
#include "QPMessageCountListenerDelegate.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QFMessageCountProxy;

// Polls the unread-message count every 20 s for one listener. A poll that finds the previous one
// still outstanding is skipped. Polling ends at sign-out ("NOTIFICATION_USER_LOGOUT"); an answer to
// a poll sent before it is dropped. Main thread only.
//
// At sign-in: QMMessageManager::instance()->addCountListener(listener); ...->startListening();
class QMMessageManager : public QObject, public MessageListListener
{
    Q_OBJECT
public:
    static constexpr double kCountListenerTimeInterval = 20.0; // seconds

    static QMMessageManager *instance();
    // Releases the shared manager; the next instance() makes a new one.
    static void freeInstance();

    ~QMMessageManager() override;

    // Timer step.
    void onTimer();
    // One poll: 0, -10 while the previous one is outstanding, or the client's code.
    qint32 queryMessageCount();
    // Makes listener the one listener, replacing an earlier one. Gives true.
    bool addCountListener(QPMessageCountListenerDelegate *listener);
    // Clears the listener, whatever the argument; the poll goes on.
    void removeCountListener(QPMessageCountListenerDelegate *listener);
    // Polls at once, then every 20 s; nothing while already polling.
    void startListening();
    // Stops polling and clears the listener.
    void stopListening();

    void getMessageCountRet(qint32 count, qint32 retCode, void *userData) override;

    QFMessageCountProxy *countProxy() const { return mCountProxy.get(); }
    QTimer *countListenerTimer() const { return mCountListenerTimer; }
    QPMessageCountListenerDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QPMessageCountListenerDelegate *delegate) { mDelegate.reset(delegate); }
    qint32 mMessageCount() const { return mMessageCountValue; }
    double countListenerTimeInterval() const { return mCountListenerTimeInterval; }

private:
    QMMessageManager();
    friend struct std::default_delete<QMMessageManager>;

    // At sign-out: no more polls, and the answer of one under way reaches nobody.
    void onUserLogout();

    QPointer<QTimer> mCountListenerTimer;
    std::unique_ptr<QFMessageCountProxy> mCountProxy;
    double mCountListenerTimeInterval = kCountListenerTimeInterval;
    ObserverRef<QPMessageCountListenerDelegate> mDelegate;
    qint32 mMessageCountValue = 0;
};
