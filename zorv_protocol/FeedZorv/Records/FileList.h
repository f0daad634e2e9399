/*
 * Groups the child files of a folder with the counts and access fields announced beside them.
 */
#pragma once

#include "File.h"

#include <QList>

// One folder listing.
struct FileList {
    QList<std::shared_ptr<File>> mList;
    qint32 mNodesNum = 0;
    qint32 mNodesTotalNum = 0;
    qint32 mAuth = 0;
    QString mQuestion;
    qint32 mStatus = 0;
    qint32 mIsNodesFilted = 0;

    static std::shared_ptr<FileList> createFileListFromDictionary(const QVariantMap &answer);
};
