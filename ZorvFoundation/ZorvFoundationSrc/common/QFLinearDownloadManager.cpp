/*
 * Limits a download centre of its own to one running file and adds a lookup and a removal by
 * download URL, both built on the inherited request list.
 */
#include "QFLinearDownloadManager.h"

#include "File.h"

QFLinearDownloadManager::QFLinearDownloadManager()
{
    setMFileConcurrency(1);
}

QFLinearDownloadManager::~QFLinearDownloadManager() = default;

QFLinearDownloadManager *QFLinearDownloadManager::instance()
{
    // A separate object from the shared centre, so its queue and limit are its own.
    static QFLinearDownloadManager *manager = new QFLinearDownloadManager();
    return manager;
}

bool QFLinearDownloadManager::isFileExistInQueue(const std::shared_ptr<File> &file) const
{
    if (!file || file->mDownloadURL.isNull())
        return false;
    return fileRequestWithURL(file->mDownloadURL) != nullptr;
}

void QFLinearDownloadManager::removeFileInQueue(const std::shared_ptr<File> &file)
{
    if (!file || file->mDownloadURL.isNull())
        return;
    auto request = fileRequestWithURL(file->mDownloadURL);
    // Only the Queued state is removed; a request in another state stays listed.
    if (request && request->mRequestStatus == QFDownloadRequest::Queued)
        mFileDownloadRequestList.removeOne(request);
}
