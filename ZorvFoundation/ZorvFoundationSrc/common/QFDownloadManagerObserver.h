#pragma once

#include "ZorvObserver.h"

#include <QString>

// Told by the download and thumbnail queues: code 0 done (with the local path), 1 timed out,
// -1 failed (null path for both).
class QFDownloadManagerObserver : public virtual ZorvObserver
{
public:
    virtual void downloadCompleted(qint8 code, const QString &url, const QString &localPath) {}
};
