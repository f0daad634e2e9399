#include "QFFeedZorvCallBackProxy.h"

QFFeedZorvCallBackProxy::~QFFeedZorvCallBackProxy()
{
    mObserver.reset();
}

void QFFeedZorvCallBackProxy::resignProxy()
{
    mObserver.reset();
}

qint32 QFFeedZorvCallBackProxy::issueRequest(ZorvObserver *observer, const std::function<qint32()> &issue)
{
    if (refusesRequest())
        return kBusy;
    mObserver.reset(observer);
    setLocked(true);
    const qint32 code = issue();
    if (code != 0) {
        mObserver.reset();
        setLocked(false);
    }
    return code;
}

void QFFeedZorvCallBackProxy::deliverAnswer(const std::function<void()> &hook)
{
    // Cleared after the hook: a request made from inside the answer on this proxy is refused.
    if (runSurviving(hook))
        setLocked(false);
}
