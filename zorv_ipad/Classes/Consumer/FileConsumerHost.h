#pragma once

#include "ZorvObserver.h"

#include <QtGlobal>

#include <memory>

class DownloadProgressView;
class FileConsumer;
class FilePreview;
class QWidget;
struct File;
struct FileDetail;

// What the file page offers the viewer it hosts. Main thread only.
class FileConsumerHost : public virtual ZorvObserver
{
public:
    static constexpr const char *kDidDismissNotification = "NOTIFICATION_FILEPREVIEW_DID_DISSMISS";

    // The page's spinner: started at the page's centre, or at the centre of a view of the viewer's
    // (the one the wait is about); stopped.
    virtual void addWaitingView() = 0;
    virtual void addWaitingViewOver(const QWidget *view) = 0;
    virtual void removeWaitingView() = 0;
    // The page's progress panel, hidden until a viewer shows it.
    virtual DownloadProgressView *progressView() = 0;
    // Feeds the progress panel and brings it to the front; does not unhide it.
    virtual void setProgress(quint64 done, quint64 total) = 0;
    // The page counter "%d/%d"; a total of 0 hides it.
    virtual void setCurrentPage(qint32 current, qint32 total) = 0;
    // Re-reads the viewer model's current file.
    virtual void refreshFileInfo() = 0;
    virtual FileConsumer *consumer() const = 0;
    virtual std::shared_ptr<FileDetail> fileDetail() const = 0;
    virtual std::shared_ptr<File> originFileItem() const = 0;
    virtual bool haveTopicAuth() const = 0;
    virtual FilePreview *filePreview() const = 0;
};
