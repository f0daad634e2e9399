#pragma once

#include "ZorvObserver.h"

#include <QtGlobal>
#include <memory>

struct File;
struct Folder;
struct FolderProp;

// The combined result of a QFQueryFileFolderPropProxy query. A record is given only when its request
// was answered with code 0 (the file also when that code became 603); otherwise it is null.
class QPQueryFileFolderPropProxyDelegate : public virtual ZorvObserver
{
public:
    // Query type 0: the file, the folder and the folder's properties.
    virtual void queryFileFolderPropProxyCallback(qint32 retCodeFile, qint32 retStatus,
                                                  const std::shared_ptr<File> &file, qint32 retCodeFolder,
                                                  const std::shared_ptr<Folder> &folder, qint32 retCodeProp,
                                                  const std::shared_ptr<FolderProp> &folderProp) {}
    // Query type 1: the folder and its properties.
    virtual void queryFolderAndFolderPropProxyCallback(qint32 retCodeFolder, const std::shared_ptr<Folder> &folder,
                                                       qint32 retCodeProp,
                                                       const std::shared_ptr<FolderProp> &folderProp) {}
};
