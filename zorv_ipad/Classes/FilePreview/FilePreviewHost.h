#pragma once

#include "FileConsumerHost.h"

// What the file page offers its panels beyond the viewer contract.
class FilePreviewHost : public FileConsumerHost
{
public:
    // The topic button was pressed without access to the topic.
    virtual void haveNOTopciAuthHandle() = 0;
};
