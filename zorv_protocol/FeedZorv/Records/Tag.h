#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One discovery label, with the URL of its first topic-list file.
struct Tag {
    QString mName;
    qint32 mHot = 0;
    QString mURL;

    static std::shared_ptr<Tag> createTagFromDictionary(const QVariantMap &label);
    // The URL of the given page of the label's topic list: everything after the last "-" of mURL
    // becomes the page number and ".js". Null when mURL has no "-".
    QString getURLWithPageNo(qint32 pageNo) const;
};
