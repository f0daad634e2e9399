#pragma once

#include "BasedMainViewController.h"

#include <memory>

struct File;

// The file page. Only its entry point stands here; the page itself comes later.
class FilePreviewController : public BasedMainViewController
{
    Q_OBJECT
public:
    explicit FilePreviewController(QObject *parent = nullptr);

    void launchWithFileItem(const std::shared_ptr<File> &file);
    std::shared_ptr<File> fileItem() const { return mFileItem; }

private:
    std::shared_ptr<File> mFileItem;
};
