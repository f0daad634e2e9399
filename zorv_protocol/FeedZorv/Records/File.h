#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// One file or folder of a user's space.
struct File {
    QString mUserId;             // set by the listing screen
    QString mTopicNodeId;        // set by the listing screen
    qint32 mTopicStatus = 0;
    qint32 mTopicFollowerStatus = 0;
    QString mName;
    bool mIsDir = false;
    qint32 mSubFileNum = 0;
    qint32 mSubDirNum = 0;
    QString mNodeId;
    QString mGCId;
    QString mCId;
    quint64 mSize = 0;
    qint32 mStatus = 0;
    QString mReadableSize;
    QDateTime mLastModified;
    QString mDownloadURL;
    QString mIconURL;
    QString mThumb;
    qint32 mThumbWidth = 0;
    qint32 mThumbHeight = 0;
    QString mPath;
    QString mDesc;
    qint32 mIsOfficial = 0;
    qint32 mFromType = 0;
    QString mFolderUserId;
    QString mFolderNodeId;
    QString mFolderNodeName;
    QString mOperatorUserId;
    QString mOperatorNickName;
    QString mOperatorUserName;
    QString mFromFolderUserId;
    QString mFromFolderNodeId;
    QString mFromFolderNodeName;
    qint32 mUploadFromType = 0;
    qint32 mFileFilteredType = 0;
    QString mFileFilteredTips;
    qint32 mFileStatus = 0;
    qint32 mSrcFolderStatus = 0;
    QString mPageUrl;

    virtual ~File() = default;

    // A node of a file list.
    static std::shared_ptr<File> createFileFromDictionary(const QVariantMap &node);
    // A data object with "auth" (must be 1), "nodeInfo" (underscore form), "viewStatus", "followingStatus".
    static std::shared_ptr<File> createEntireFileFromDictionary(const QVariantMap &data);
    // Whether two download URLs name the same stored file (same "g" and "ni" parameters).
    static bool isSameDownloadURL(const QString &url, const QString &otherURL);

    // A variant of mThumb by size code (100, 101, 103, 104, 105), when mThumb ends with "s=t".
    QString getThumbURL(qint32 sizeCode) const;

    // The signed-in user's id that the download URL rule appends ("&vui="). The service client sets
    // the source once; without one the id is empty.
    static void setViewerUserIdSource(std::function<QString()> source);
    static QString viewerUserId();

    // How the node keys are read: a file-list node, a picture-wall node, the file of a detail answer.
    enum class NodeForm { List, Wall, Detail };
    static void fillFromNode(File &file, const QVariantMap &node, NodeForm form);
    // The underscore form ("_name", "_nodeid", ...).
    static void fillFromUnderscoreNode(File &file, const QVariantMap &node);
    // "url" with "&vui=" and the viewer's id appended; null unless it is an http(s) URL.
    static QString downloadURLWithViewer(const QVariantMap &node, const QString &key);
};
