#pragma once

#include "QFDownloadCenter.h"

// A second download centre that runs one file at a time, for the viewers' pre-download. It posts
// under the same name as the shared centre.
class QFLinearDownloadManager : public QFDownloadCenter
{
public:
    QFLinearDownloadManager();
    ~QFLinearDownloadManager() override;

    static QFLinearDownloadManager *instance();

    bool isFileExistInQueue(const std::shared_ptr<File> &file) const;
    // Drops the file's request when it is only queued; a running one goes on. Nobody is told.
    void removeFileInQueue(const std::shared_ptr<File> &file);
};
