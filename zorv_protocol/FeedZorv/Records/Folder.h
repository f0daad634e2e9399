/*
 * Describes a topic or folder as a polymorphic record that is filled by its factory or in place.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// A topic (a top folder) or a folder.
struct Folder {
    qint32 mDirStatus = 0;
    QString mNodeId;
    QString mName;
    QString mSize;
    qint32 mSubFileNum = 0;
    QString mUserId;
    qint32 mFollowStatus = 0;
    QString mLastModifiedTime;
    // initFromDictionary leaves this field, mAudit and mQuestion untouched.
    qint32 mLevel = 0;
    qint32 mAudit = 0;
    QString mQuestion;
    qint32 mFolowerCount = 0;

    virtual ~Folder() = default;

    static std::shared_ptr<Folder> createFolderFromDictionary(const QVariantMap &folder);
    void initFromDictionary(const QVariantMap &folder);
};
