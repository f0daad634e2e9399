/*
 * Connects the other-types view to the viewer base: progress and completion calls are passed on to
 * the view, which starts and cancels downloads back through this class.
 */
#include "UnknowConsumer.h"

#include "FileTaskInfo.h"
#include "UnknowFileView.h"

UnknowConsumer::UnknowConsumer(QObject *parent)
    : FileConsumer(parent)
{
}

UnknowConsumer::~UnknowConsumer()
{
    if (mFileView) {
        // Cancelling goes through the consumer, so it must come before the link is cut.
        mFileView->cancelDownload();
        mFileView->setConsumer(nullptr);
        delete mFileView.data();
    }
}

void UnknowConsumer::viewDidLoad()
{
    FileConsumer::viewDidLoad();
    mFileView = new UnknowFileView(QRect(), view());
    // setFileItem asks the consumer whether the file is cached, so the link comes first.
    mFileView->setConsumer(this);
    mFileView->setFileItem(fileModel()->fileItem());
    mFileView->show();
    view()->setGeometry(kX, kY, UnknowFileView::kWidth, UnknowFileView::kHeight);
}

void UnknowConsumer::viewerControllerProgressForFile(const std::shared_ptr<File> &, const std::shared_ptr<FileTaskInfo> &info)
{
    if (mFileView && info)
        mFileView->setProgress(info->mOperatedSize.load(), info->mFileSize.load(), info->mSpeed.load());
}

void UnknowConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &, qint32 retCode)
{
    if (!mFileView)
        return;
    if (retCode == 0)
        mFileView->changeStatus(UnknowFileView::Cached);
    else
        mFileView->downloadFailed();
}
