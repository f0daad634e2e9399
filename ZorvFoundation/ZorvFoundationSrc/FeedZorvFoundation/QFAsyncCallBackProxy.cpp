/*
 * Detects a proxy destroyed by its own callback through a weak_ptr taken beforehand.
 */
#include "QFAsyncCallBackProxy.h"

QFAsyncCallBackProxy::~QFAsyncCallBackProxy() = default;

bool QFAsyncCallBackProxy::runSurviving(const std::function<void()> &fn)
{
    const std::weak_ptr<void> alive = aliveToken();
    fn();
    return !alive.expired();
}
