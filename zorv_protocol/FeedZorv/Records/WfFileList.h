#pragma once

#include "WfFile.h"

#include <QList>

// One page of a picture wall.
struct WfFileList {
    qint32 mTotalFileNum = 0;
    qint32 mCurPageNum = 0;
    qint32 mRemainedFlag = 0;
    qint32 mIsNodesFilted = 0;
    QList<std::shared_ptr<WfFile>> mFileList;

    // A missing "data" gives an empty page.
    static std::shared_ptr<WfFileList> createWfFileListFromDictionary(const QVariantMap &answer);
};
