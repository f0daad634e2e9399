#include "QMMessageManager.h"

#include "QFMessageCountProxy.h"
#include "QMUserCenterManager.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTimeScale.h"

namespace {
std::unique_ptr<QMMessageManager> &sharedInstance()
{
    static std::unique_ptr<QMMessageManager> instance;
    return instance;
}
} // namespace

QMMessageManager *QMMessageManager::instance()
{
    auto &slot = sharedInstance();
    if (!slot)
        slot.reset(new QMMessageManager);
    return slot.get();
}

void QMMessageManager::freeInstance()
{
    sharedInstance().reset();
}

QMMessageManager::QMMessageManager()
    : mCountProxy(std::make_unique<QFMessageCountProxy>())
{
    ZorvNotificationCenter::defaultCenter().addObserver(this, QMUserCenterManager::kLogoutNotification,
                                                        [this](const ZorvNotification &) { onUserLogout(); });
}

QMMessageManager::~QMMessageManager()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    stopListening();
}

void QMMessageManager::onTimer()
{
    queryMessageCount();
}

qint32 QMMessageManager::queryMessageCount()
{
    return mCountProxy->getMessageCount(nullptr, this);
}

bool QMMessageManager::addCountListener(QPMessageCountListenerDelegate *listener)
{
    mDelegate.reset(listener);
    return true;
}

void QMMessageManager::removeCountListener(QPMessageCountListenerDelegate *)
{
    mDelegate.reset();
}

void QMMessageManager::startListening()
{
    if (mCountListenerTimer && mCountListenerTimer->isActive())
        return;
    queryMessageCount();
    if (!mCountListenerTimer) {
        mCountListenerTimer = new QTimer(this);
        connect(mCountListenerTimer, &QTimer::timeout, this, &QMMessageManager::onTimer);
    }
    mCountListenerTimer->start(ZorvTimeScale::scaledMs(mCountListenerTimeInterval));
}

void QMMessageManager::stopListening()
{
    if (mCountListenerTimer)
        mCountListenerTimer->stop();
    mDelegate.reset();
}

void QMMessageManager::onUserLogout()
{
    stopListening();
    // A fresh proxy: the old one goes with its request, so that answer is dropped and the first
    // poll after the next sign-in is not refused as busy.
    mCountProxy = std::make_unique<QFMessageCountProxy>();
}

void QMMessageManager::getMessageCountRet(qint32 count, qint32 retCode, void *)
{
    if (retCode != 0)
        return;
    mMessageCountValue = count;
    if (QPMessageCountListenerDelegate *listener = mDelegate.get())
        listener->messageCountUpdate(count);
}
