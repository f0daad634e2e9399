/*
 * Holds one topic's properties as plain data, filled from dictionaries by static factories. The
 * numeric fields start at 0. The list factory returns an optional, so a caller can tell an answer
 * without an array from an empty list.
 */
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The properties of one topic.
struct FolderProp {
    QString mUserId;
    QString mNodeId;
    QString mPath;
    qint32 mStatus = 0;
    QString mTags;
    QString mDesc;
    QString mNickName;
    QString question;
    QString answer;
    qint32 mCategoryId = 0;
    qint32 mLevel = 0;
    qint32 mAudit = 0;

    static std::shared_ptr<FolderProp> createFolderPropFromDictionary(const QVariantMap &prop);
    // Nothing unless "data" is an array.
    static std::optional<QList<std::shared_ptr<FolderProp>>> createPropListFromDictionary(const QVariantMap &answer);
};
