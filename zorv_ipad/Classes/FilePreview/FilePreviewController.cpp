#include "FilePreviewController.h"

#include "File.h"

FilePreviewController::FilePreviewController(QObject *parent)
    : BasedMainViewController(parent)
{
}

void FilePreviewController::launchWithFileItem(const std::shared_ptr<File> &file)
{
    mFileItem = file;
}
