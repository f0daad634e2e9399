#pragma once

#include <QString>
#include <QStringList>

// The local store: downloaded files, thumbnails, portraits, preview pages and archive extractions
// under "<documents>/FeedZorv", and the sized variants of thumbnail URLs. Keeps no state beyond its
// root. Every path it gives is made by one builder that refuses what would leave the store: a user
// id that is not decimal digits, a component ".", "..", or one holding NUL or "\". A refused path is
// a null QString.
class FileManager
{
public:
    enum ThumbType : qint32 {
        ThumbTypeSquare72 = 100,
        ThumbType96 = 101,
        ThumbType180 = 102,
        ThumbType240 = 103,
        ThumbType500 = 104,
        ThumbType640 = 105,
    };

    FileManager();

    static FileManager manager();

    QString rootDir() const { return mRootDir; }

    void getThumbWHByFixWidth(qint32 fixWidth, qint32 originalW, qint32 originalH, qint32 *outputParamWidth,
                              qint32 *outputParamHeight) const;
    void getThumbWHByFixWidthHeight(qint32 fixWidth, qint32 fixHeight, qint32 originalW, qint32 originalH,
                                    qint32 *outputParamWidth, qint32 *outputParamHeight) const;
    QString getMd5ByUrl(const QString &url) const;

    bool isCompressFilePathExistWithUser(const QString &userId, const QString &cloudPath) const;
    bool isCompressFilePathExist(const QString &localPath) const;
    QString getPathForCompressFileWithUser(const QString &userId, const QString &cloudPath) const;
    QString getPathForCompressFile(const QString &localPath) const;
    QString getDirNameForCompressFileWithUser(const QString &userId, const QString &cloudPath) const;
    QString getDirNameForCompressFile(const QString &localPath) const;

    bool isDocPreviewFileExist(const QString &userId, const QString &cloudPath, qint32 pageNo) const;
    QString getDocPreviewFilePathForUser(const QString &userId, const QString &cloudPath, qint32 pageNo) const;
    QString getDocPreviewCloudPath(const QString &cloudPath, qint32 pageNo) const;

    QString getUserTempFilePath(const QString &userId, const QString &cloudPath) const;
    QString getUserFilePath(const QString &userId, const QString &cloudPath) const;
    QString getCloudFilePathFromLocalFilePath(const QString &localPath) const;
    QString getUserFromLocalFilePath(const QString &localPath) const;
    QString getUserPath(const QString &userId, const QString &cloudPath) const;

    bool isLocalIconExist(const QString &url) const;
    QString getLocalIconPathByUrl(const QString &url) const;

    QString getGifUrlByThumbUrl(const QString &url) const;
    QString getBaseThumbUrlFromGifUrl(const QString &url) const;
    QString getBaseThumbUrlByCompUrl(const QString &url) const;
    QString getSquareThumbUrl(const QString &url, qint32 thumbLen) const;
    QString getThumbUrl(const QString &url, qint32 thumbWidth, qint32 thumbHeight) const;
    QString getThumbUrlForThumbWidth(const QString &url, qint32 thumbWidth) const;
    QString getThumbUrlForThumbType(const QString &url, qint32 thumbType) const;

    bool isSquareThumbFileExist(const QString &url, qint32 thumbLen) const;
    bool isThumbFileExist(const QString &url, qint32 thumbWidth, qint32 thumbHeight) const;
    bool isThumbFileExistForThumbWidth(const QString &url, qint32 thumbWidth) const;
    bool isThumbFileExistForThumbType(const QString &url, qint32 thumbType) const;
    QString getSquareThumbFilePath(const QString &url, qint32 thumbLen) const;
    QString getThumbFilePath(const QString &url, qint32 thumbWidth, qint32 thumbHeight) const;
    QString getThumbFilePathForThumbWidth(const QString &url, qint32 thumbWidth) const;
    QString getThumbFilePathForThumbType(const QString &url, qint32 thumbType) const;
    QString getThumbFilePath(const QString &url) const;

    bool isUserIconExist(const QString &userId) const;
    QString getUserIconPath(const QString &userId) const;
    bool createDirForUser(const QString &userId) const;
    QString getUserDir(const QString &userId) const;

    bool clearRootDir() const;
    quint64 getRootDirSize() const;

    static quint64 getDirSize(const QString &path);
    static quint64 getFileSize(const QString &path);
    static bool renameFile(const QString &path, const QString &newName);
    static bool moveFile(const QString &path, const QString &newPath);
    static bool removeFile(const QString &path);
    static bool removeDir(const QString &path);
    static bool isFileExist(const QString &path);
    static bool isDirExist(const QString &path);
    static bool createFile(const QString &path);
    static bool mkDir(const QString &path);

    // A user id the store accepts: one or more decimal digits.
    static bool isValidUserId(const QString &userId);

private:
    // The one path builder: the root, then every non-empty component of each part in turn. A null
    // part is skipped. Null when a component is refused or the result would leave the root.
    QString storePath(const QStringList &parts, bool endsWithSeparator) const;
    QString thumbPathForVariant(const QString &variantUrl) const;

    QString mRootDir;
};
