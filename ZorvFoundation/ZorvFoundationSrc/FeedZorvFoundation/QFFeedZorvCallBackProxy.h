#pragma once

#include "QFAsyncCallBackProxy.h"

#include <QtGlobal>

// A proxy for one kind of service-client request. The caller's observer is not retained: it is
// held by a guard, so an observer that has gone gets nothing. A proxy destroyed while its request
// runs gets nothing either (the client holds a guard on it).
class QFFeedZorvCallBackProxy : public QFAsyncCallBackProxy
{
public:
    QFFeedZorvCallBackProxy() = default;
    ~QFFeedZorvCallBackProxy() override;

    // No answer reaches the observer from now on.
    void resignProxy() override;

    ZorvObserver *_observer() const { return mObserver.get(); }
    void set_observer(ZorvObserver *observer) { mObserver.reset(observer); }

protected:
    // One request: -10 while busy (nothing issued, the observer unchanged); otherwise stores the
    // observer, marks the proxy busy and issues. A request the client did not issue leaves the
    // proxy idle without observer and gives the client's code.
    qint32 issueRequest(ZorvObserver *observer, const std::function<qint32()> &issue);
    // One answer: the hook, then the proxy is idle again (when the hook left it alive).
    void deliverAnswer(const std::function<void()> &hook);

    // The observer as the listener of the answer, or nullptr when it is gone or listens elsewhere.
    template <class L>
    L *observerAs() const { return dynamic_cast<L *>(mObserver.get()); }

private:
    ObserverRef<ZorvObserver> mObserver;
};
