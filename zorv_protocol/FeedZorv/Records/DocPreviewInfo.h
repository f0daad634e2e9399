#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The page information of a document converted to page images.
struct DocPreviewInfo {
    qint32 mTotalNum = 0;
    QString mUrl;

    static std::shared_ptr<DocPreviewInfo> createInfoFromDictionary(const QVariantMap &answer);
    // "%@&p=%d"; null without a URL.
    QString getPreViewUrlForPageNo(qint32 pageNo) const;
};
