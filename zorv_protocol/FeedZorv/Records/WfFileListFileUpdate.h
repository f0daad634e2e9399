#pragma once

#include "WfFile.h"

#include <QList>

// One page of the news-feed picture wall, paged by feed id.
struct WfFileListFileUpdate {
    QString mFeedIdMax;
    QString mFeedIdMin;
    bool mRemainFlag = false;
    qint32 mIsNodesFilted = 0;
    QList<std::shared_ptr<WfFile>> mFileList;

    static std::shared_ptr<WfFileListFileUpdate> createWfFileListFileUpdateFromDictionary(const QVariantMap &answer);
};
