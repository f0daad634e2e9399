#pragma once

#include "FileTaskInfo.h"
#include "Task.h"

// A whole-file transfer with its progress record.
class FileTask : public Task
{
public:
    std::shared_ptr<FileTaskInfo> mTaskInfo() const { return mInfo; }
    void setMTaskInfo(std::shared_ptr<FileTaskInfo> info) { mInfo = std::move(info); }

protected:
    FileTask() = default;

    std::shared_ptr<FileTaskInfo> mInfo;
};
