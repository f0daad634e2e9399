#pragma once

#include "Folder.h"
#include "ThumbInfo.h"

#include <QList>

// One topic tile of a topic-tile page.
struct SzFolder : Folder {
    qint32 mAuth = 0;
    qint32 mSubDirNum = 0;
    QList<std::shared_ptr<ThumbInfo>> mThumbList;

    static std::shared_ptr<SzFolder> createSzFolderFromDictionary(const QVariantMap &tile);
};
