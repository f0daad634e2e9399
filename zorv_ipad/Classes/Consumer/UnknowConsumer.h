#pragma once

#include "FileConsumer.h"

#include <QPointer>

#include "UnknowFileView.h"

// The viewer of files without a viewer of their own: the other-types view over the viewer base.
class UnknowConsumer : public FileConsumer
{
    Q_OBJECT
public:
    static constexpr int kX = 320;
    static constexpr int kY = 135;

    explicit UnknowConsumer(QObject *parent = nullptr);
    ~UnknowConsumer() override;

    void viewDidLoad() override;
    void viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                         const std::shared_ptr<FileTaskInfo> &info) override;
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;

    UnknowFileView *fileView() const { return mFileView; }

private:
    QPointer<UnknowFileView> mFileView;
};
