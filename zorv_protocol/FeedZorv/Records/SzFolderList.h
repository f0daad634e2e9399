#pragma once

#include "SzFolder.h"

#include <QList>

// One page of topic tiles.
struct SzFolderList {
    QString mVisitorUserId;
    qint32 mCurPageNum = 0;
    qint32 mTotalPageNum = 0;
    qint32 mTotalFolderNum = 0;
    QList<std::shared_ptr<SzFolder>> mFolderList;

    // A record also without "data" (no pages, no topics).
    static std::shared_ptr<SzFolderList> createFolderListFromDictionary(const QVariantMap &answer);
};
