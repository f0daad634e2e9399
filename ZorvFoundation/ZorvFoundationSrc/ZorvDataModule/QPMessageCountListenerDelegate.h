#pragma once

#include "ZorvObserver.h"

#include <QtGlobal>

// The one listener of the unread-message count.
class QPMessageCountListenerDelegate : public virtual ZorvObserver
{
public:
    // After every successful poll, also when the count did not change.
    virtual void messageCountUpdate(qint32 count) {}
};
