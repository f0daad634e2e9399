#pragma once

#include <QVariantMap>
#include <memory>

// The counters of one file.
struct FileCount {
    qint32 mLikeCount = 0;
    qint32 mSaveCount = 0;
    qint32 mViewCount = 0;
    qint32 mDownloadCount = 0;

    // Nothing when "rtn" is not 0 or "data" is missing.
    static std::shared_ptr<FileCount> createFileCountFromDictionary(const QVariantMap &answer);
};
