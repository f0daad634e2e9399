/*
 * Maps users, cloud paths and image URLs to places in a local store under one root folder, and
 * does the file work on them. Path methods go through storePath, which returns a null string for
 * anything that would leave the root; the existence checks and mkDir treat such a path as a plain
 * failure. Images are filed under the MD5 of their URL including its size parameter, user files
 * under their user id and cloud path. The object holds nothing but the root path, so the state
 * that matters is on disk.
 */
#include "FileManager.h"

#include "PathOperator.h"
#include "ZorvFormat.h"
#include "ZorvPaths.h"
#include "ZorvProtocolLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// These names are part of the layout on disk. After a change to one, files stored under the old
// name are no longer found by the path methods.
const QString kRootName = QStringLiteral("FeedZorv");
const QString kDownload = QStringLiteral("Download");
const QString kThumb = QStringLiteral("Thumb");
const QString kUserIcon = QStringLiteral("UserIcon");
const QString kCache = QStringLiteral("Cache");
const QString kCompress = QStringLiteral("Compress");

// Rejects the two dot names, which would climb or stand still in the tree, and a zero character,
// which would cut the path short in C calls such as lstat.
bool componentAllowed(const QString &c)
{
    return c != QLatin1String(".") && c != QLatin1String("..") && !c.contains(QChar(0))
           && !c.contains(QLatin1Char('\\'));
}

// Appends "?" or "&" and the size parameter.
QString withParameter(const QString &url, const QString &parameter)
{
    // A null URL stays null instead of becoming "?s=96X", so the path methods built on it give
    // null too.
    if (url.isNull())
        return QString();
    const bool hasQuery = PathOperator::firstIndexOfChar(url, QLatin1Char('?')) >= 0;
    // With the parameter s=96X, "pic" becomes "pic?s=96X" and "pic?x=1" becomes "pic?x=1&s=96X".
    return url + (hasQuery ? QLatin1Char('&') : QLatin1Char('?')) + parameter;
}

// Returns the part before the match, or the whole URL when nothing matches, so it can be called on
// a URL that has no suffix.
QString cutBeforeMatch(const QString &url, const QRegularExpression &re)
{
    if (url.isNull())
        return QString();
    const QRegularExpressionMatch m = re.match(url);
    return m.hasMatch() ? url.left(m.capturedStart()) : url;
}

// The default values describe a missing entry, which is what statEntry returns for an empty path
// or a failed lstat.
struct EntryStat {
    bool exists = false;
    bool isDir = false;
    quint64 size = 0;
};

// The entry itself (a link is not followed).
EntryStat statEntry(const QString &path)
{
    EntryStat e;
    if (path.isEmpty())
        return e;
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return e;
    e.exists = true;
    e.isDir = S_ISDIR(st.st_mode);
    // A negative size would turn into a huge number in the unsigned field, so it counts as 0.
    e.size = st.st_size > 0 ? quint64(st.st_size) : 0;
    return e;
}

// The bytes of everything inside the folder at `path`: each entry's own size, links not followed,
// folders walked. One folder is open at a time.
quint64 folderContentBytes(const QByteArray &path)
{
    // A folder that cannot be opened adds 0, so a total may be too low but the walk goes on.
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return 0;
    quint64 total = 0;
    QList<QByteArray> folders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Skips "." and ".."; following them would make the walk recurse into itself or its parent
        // without end.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat st;
        // Looking the name up relative to the open folder needs no full path. Not following links
        // also keeps a link to a parent folder from causing an endless walk.
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (st.st_size > 0)
            total += quint64(st.st_size);
        // Subfolders are only noted here and walked after closedir, so deep trees do not use up
        // file descriptors. The path is copied because the name buffer may be overwritten by the
        // next readdir.
        if (S_ISDIR(st.st_mode))
            folders.append(path + '/' + name);
    }
    ::closedir(dir);
    for (const QByteArray &folder : std::as_const(folders))
        total += folderContentBytes(folder);
    return total;
}

} // namespace

// The root is cleaned because storePath compares it as a text prefix with other cleaned paths.
FileManager::FileManager()
    : mRootDir(QDir::cleanPath(ZorvPaths::documentsFolder() + QLatin1Char('/') + kRootName))
{
}

// Gives a new object by value on each call, not a shared instance.
FileManager FileManager::manager() { return FileManager(); }

// Requires at least one character and ASCII digits throughout, so an id is always a single path
// component with no slash or dot. The explicit range also shuts out digits of other scripts, which
// QChar::isDigit would accept.
bool FileManager::isValidUserId(const QString &userId)
{
    if (userId.isEmpty())
        return false;
    for (const QChar c : userId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Null parts are skipped, but one forbidden component makes the whole result null: "a/../b" is
// refused, not shortened to "b". Callers must test for null before appending text.
QString FileManager::storePath(const QStringList &parts, bool endsWithSeparator) const
{
    QString path = mRootDir;
    for (const QString &part : parts) {
        if (part.isNull())
            continue;
        const QStringList components = part.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString &c : components) {
            if (!componentAllowed(c))
                return QString();
        }
        path = PathOperator::stringByAppendingPathComponents(path, part);
    }
    const QString cleaned = QDir::cleanPath(path);
    // The slash added to the root matters: without it a sibling folder whose name merely starts
    // with the root's name would pass as being inside.
    if (cleaned != mRootDir && !cleaned.startsWith(mRootDir + QLatin1Char('/')))
        return QString();
    if (endsWithSeparator && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Never enlarges: a width limit at or above the original returns the original size. For 640 by 480
// and a limit of 180, the height is 480 * (180 / 640) = 135; fractions are cut off. A zero
// original side gives 0 by 0, which also avoids dividing by zero. Either output pointer may be
// null.
void FileManager::getThumbWHByFixWidth(qint32 fixWidth, qint32 originalW, qint32 originalH,
                                       qint32 *outputParamWidth, qint32 *outputParamHeight) const
{
    qint32 w = 0;
    qint32 h = 0;
    if (originalW != 0 && originalH != 0) {
        if (fixWidth >= originalW) {
            w = originalW;
            h = originalH;
        } else {
            w = fixWidth;
            h = qint32(double(originalH) * (double(fixWidth) / double(originalW)));
        }
    }
    if (outputParamWidth)
        *outputParamWidth = w;
    if (outputParamHeight)
        *outputParamHeight = h;
}

// Fits the image inside the box, keeping its proportions and never enlarging it. For 800 by 400 in
// a 200 by 200 box, tall is 80000 and wide is 160000, so the width is the tighter limit and the
// result is 200 by 100.
void FileManager::getThumbWHByFixWidthHeight(qint32 fixWidth, qint32 fixHeight, qint32 originalW, qint32 originalH,
                                             qint32 *outputParamWidth, qint32 *outputParamHeight) const
{
    qint32 w = 0;
    qint32 h = 0;
    if (originalW != 0 && originalH != 0) {
        if (originalW <= fixWidth && originalH <= fixHeight) {
            w = originalW;
            h = originalH;
        } else {
            // 64-bit products: large sizes must not overflow the comparison.
            const qint64 tall = qint64(originalH) * fixWidth;
            const qint64 wide = qint64(originalW) * fixHeight;
            // Equal products mean equal proportions, so the box itself is the answer and no
            // rounding is needed.
            if (tall == wide) {
                w = fixWidth;
                h = fixHeight;
            } else if (tall > wide) {
                h = fixHeight;
                w = qint32(double(originalW) * (double(fixHeight) / double(originalH)));
            } else {
                w = fixWidth;
                h = qint32(double(originalH) * (double(fixWidth) / double(originalW)));
            }
        }
    }
    if (outputParamWidth)
        *outputParamWidth = w;
    if (outputParamHeight)
        *outputParamHeight = h;
}

// The result is always 32 hex digits, which makes a URL or path of any length usable as one file
// name.
QString FileManager::getMd5ByUrl(const QString &url) const
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool FileManager::isCompressFilePathExistWithUser(const QString &userId, const QString &cloudPath) const
{
    return isDirExist(getPathForCompressFileWithUser(userId, cloudPath));
}

bool FileManager::isCompressFilePathExist(const QString &localPath) const
{
    return isDirExist(getPathForCompressFile(localPath));
}

QString FileManager::getPathForCompressFileWithUser(const QString &userId, const QString &cloudPath) const
{
    return getPathForCompressFile(getUserFilePath(userId, cloudPath));
}

// Returns a folder path ending in a slash. The null check keeps a rejected path from being hashed
// into a folder name that looks valid.
QString FileManager::getPathForCompressFile(const QString &localPath) const
{
    if (localPath.isNull())
        return QString();
    return storePath({kCache, kCompress, getDirNameForCompressFile(localPath)}, true);
}

QString FileManager::getDirNameForCompressFileWithUser(const QString &userId, const QString &cloudPath) const
{
    return getDirNameForCompressFile(getUserFilePath(userId, cloudPath));
}

// The hash covers the full local path, root included, so the same file under another root gets a
// different folder name.
QString FileManager::getDirNameForCompressFile(const QString &localPath) const
{
    if (localPath.isNull())
        return QString();
    return getMd5ByUrl(localPath);
}

bool FileManager::isDocPreviewFileExist(const QString &userId, const QString &cloudPath, qint32 pageNo) const
{
    return isFileExist(getDocPreviewFilePathForUser(userId, cloudPath, pageNo));
}

QString FileManager::getDocPreviewFilePathForUser(const QString &userId, const QString &cloudPath, qint32 pageNo) const
{
    if (cloudPath.isNull())
        return QString();
    return getUserFilePath(userId, getDocPreviewCloudPath(cloudPath, pageNo));
}

// Puts previews beside their document: page 3 of "docs/a.pdf" becomes "docs/a.pdf-preview~3".
QString FileManager::getDocPreviewCloudPath(const QString &cloudPath, qint32 pageNo) const
{
    if (cloudPath.isNull())
        return QString();
    return zformat(QStringLiteral("%@-preview~%d"), {cloudPath, pageNo});
}

QString FileManager::getUserTempFilePath(const QString &userId, const QString &cloudPath) const
{
    const QString path = getUserFilePath(userId, cloudPath);
    // Appending to a null path would give the relative name "~temp", so null is passed on instead.
    return path.isNull() ? QString() : path + QStringLiteral("~temp");
}

QString FileManager::getUserFilePath(const QString &userId, const QString &cloudPath) const
{
    if (!isValidUserId(userId))
        return QString();
    // A cloud path with no components, such as null, "" or "/", means the user's own folder, and
    // the result then ends in a slash like that of getUserDir.
    const bool bare = cloudPath.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty();
    return storePath({kDownload, userId, cloudPath}, bare);
}

QString FileManager::getUserPath(const QString &userId, const QString &cloudPath) const
{
    return getUserFilePath(userId, cloudPath);
}

// Returns the first component after the Download folder without checking that it is a valid id;
// getCloudFilePathFromLocalFilePath gets that check through getUserDir.
QString FileManager::getUserFromLocalFilePath(const QString &localPath) const
{
    const QString marker = mRootDir + QLatin1Char('/') + kDownload + QLatin1Char('/');
    const qsizetype at = localPath.indexOf(marker);
    if (at < 0)
        return QString();
    const QStringList rest = localPath.mid(at + marker.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return rest.isEmpty() ? QString() : rest.first();
}

// Reverses getUserFilePath: with root R, "R/Download/42/docs/a.txt" gives user 42 and then
// "docs/a.txt". Leading slashes are not restored, so "/docs/a.txt" also comes back as
// "docs/a.txt". The path "R/Download/42" without a final slash does not contain the user folder's
// text and gives null.
QString FileManager::getCloudFilePathFromLocalFilePath(const QString &localPath) const
{
    const QString dir = getUserDir(getUserFromLocalFilePath(localPath));
    if (dir.isNull())
        return QString();
    const qsizetype at = localPath.indexOf(dir);
    if (at < 0)
        return QString();
    QString cloud = localPath.mid(at + dir.size());
    while (cloud.startsWith(QLatin1Char('/')))
        cloud.remove(0, 1);
    return cloud;
}

bool FileManager::isLocalIconExist(const QString &url) const { return isFileExist(getLocalIconPathByUrl(url)); }

QString FileManager::getLocalIconPathByUrl(const QString &url) const { return thumbPathForVariant(url); }

QString FileManager::getGifUrlByThumbUrl(const QString &url) const
{
    return withParameter(url, QStringLiteral("fmt=gif"));
}

QString FileManager::getBaseThumbUrlFromGifUrl(const QString &url) const
{
    // Matches at the end only: "pic?x=1&fmt=gif" becomes "pic?x=1", but "pic?fmt=gif&x=1" is left
    // alone.
    static const QRegularExpression re(QStringLiteral("[?&]fmt=gif$"));
    return cutBeforeMatch(url, re);
}

QString FileManager::getBaseThumbUrlByCompUrl(const QString &url) const
{
    // Cuts from the first s parameter to the end, so parameters after it are lost as well:
    // "pic?x=1&s=96X&y=2" becomes "pic?x=1".
    static const QRegularExpression re(QStringLiteral("[?&]s=.*$"));
    return cutBeforeMatch(url, re);
}

QString FileManager::getSquareThumbUrl(const QString &url, qint32 thumbLen) const
{
    return withParameter(url, zformat(QStringLiteral("s=sqX%d"), {thumbLen}));
}

QString FileManager::getThumbUrl(const QString &url, qint32 thumbWidth, qint32 thumbHeight) const
{
    return withParameter(url, zformat(QStringLiteral("s=%dX%d"), {thumbWidth, thumbHeight}));
}

QString FileManager::getThumbUrlForThumbWidth(const QString &url, qint32 thumbWidth) const
{
    return withParameter(url, zformat(QStringLiteral("s=%dX"), {thumbWidth}));
}

// These texts must match what the width and square methods produce. Type 96 and a width of 96 both
// give s=96X, hence the same hash and the same stored file. An unknown type returns null, which
// the existence check reports as false.
QString FileManager::getThumbUrlForThumbType(const QString &url, qint32 thumbType) const
{
    QString parameter;
    switch (thumbType) {
    case ThumbTypeSquare72: parameter = QStringLiteral("s=sqX72"); break;
    case ThumbType96: parameter = QStringLiteral("s=96X"); break;
    case ThumbType180: parameter = QStringLiteral("s=180X"); break;
    case ThumbType240: parameter = QStringLiteral("s=240X"); break;
    case ThumbType500: parameter = QStringLiteral("s=500X"); break;
    case ThumbType640: parameter = QStringLiteral("s=640X"); break;
    default: return QString();
    }
    return withParameter(url, parameter);
}

bool FileManager::isSquareThumbFileExist(const QString &url, qint32 thumbLen) const
{
    return isFileExist(getSquareThumbFilePath(url, thumbLen));
}

bool FileManager::isThumbFileExist(const QString &url, qint32 thumbWidth, qint32 thumbHeight) const
{
    return isFileExist(getThumbFilePath(url, thumbWidth, thumbHeight));
}

bool FileManager::isThumbFileExistForThumbWidth(const QString &url, qint32 thumbWidth) const
{
    return isFileExist(getThumbFilePathForThumbWidth(url, thumbWidth));
}

bool FileManager::isThumbFileExistForThumbType(const QString &url, qint32 thumbType) const
{
    return isFileExist(getThumbFilePathForThumbType(url, thumbType));
}

// Each size of an image has its own URL and so its own file. The null check is needed because MD5
// of an empty text is still a valid-looking name.
QString FileManager::thumbPathForVariant(const QString &variantUrl) const
{
    if (variantUrl.isNull())
        return QString();
    return storePath({kThumb, getMd5ByUrl(variantUrl)}, false);
}

QString FileManager::getSquareThumbFilePath(const QString &url, qint32 thumbLen) const
{
    return thumbPathForVariant(getSquareThumbUrl(url, thumbLen));
}

QString FileManager::getThumbFilePath(const QString &url, qint32 thumbWidth, qint32 thumbHeight) const
{
    return thumbPathForVariant(getThumbUrl(url, thumbWidth, thumbHeight));
}

QString FileManager::getThumbFilePathForThumbWidth(const QString &url, qint32 thumbWidth) const
{
    return thumbPathForVariant(getThumbUrlForThumbWidth(url, thumbWidth));
}

QString FileManager::getThumbFilePathForThumbType(const QString &url, qint32 thumbType) const
{
    return thumbPathForVariant(getThumbUrlForThumbType(url, thumbType));
}

QString FileManager::getThumbFilePath(const QString &url) const { return thumbPathForVariant(url); }

bool FileManager::isUserIconExist(const QString &userId) const { return isFileExist(getUserIconPath(userId)); }

QString FileManager::getUserIconPath(const QString &userId) const
{
    if (!isValidUserId(userId))
        return QString();
    return storePath({kUserIcon, userId}, false);
}

// An invalid id gives a null folder path, which mkDir turns into false.
bool FileManager::createDirForUser(const QString &userId) const { return mkDir(getUserDir(userId)); }

// The closing slash is relied on when cloud paths are cut out of local ones: it stops the folder
// of user 42 from matching that of user 421.
QString FileManager::getUserDir(const QString &userId) const
{
    if (!isValidUserId(userId))
        return QString();
    return storePath({kDownload, userId}, true);
}

// A missing root counts as success, as there is nothing to clear. If the root is a link, the link
// is removed and its target is left untouched. The root folder itself goes too and is not created
// again here.
bool FileManager::clearRootDir() const
{
    const EntryStat e = statEntry(mRootDir);
    if (!e.exists)
        return true;
    if (!e.isDir)
        return QFile::remove(mRootDir);
    return QDir(mRootDir).removeRecursively();
}

quint64 FileManager::getRootDirSize() const { return getDirSize(mRootDir); }

// Adds the folder's own entry size to its contents, so an empty folder may report more than 0. A
// missing path, a file or a link gives 0.
quint64 FileManager::getDirSize(const QString &path)
{
    const EntryStat self = statEntry(path);
    if (!self.exists || !self.isDir)
        return 0;
    return self.size + folderContentBytes(QFile::encodeName(path));
}

// Gives 0 for a missing path as well as an empty file. For a link it is the size of the link, not
// of its target.
quint64 FileManager::getFileSize(const QString &path) { return statEntry(path).size; }

// Keeps everything up to the last slash and replaces the rest: "/a/b.txt" with "c.txt" moves to
// "/a/c.txt". A path without a slash is refused.
bool FileManager::renameFile(const QString &path, const QString &newName)
{
    if (path.isNull() || newName.isNull())
        return false;
    const qsizetype index = PathOperator::lastIndexOfChar(path, QLatin1Char('/'));
    if (index == -1) {
        qCWarning(lcFileStore, "renameFile -1 == index");
        return false;
    }
    const QString newFilePath = path.left(index + 1) + newName;
    qCDebug(lcFileStore) << "newFilePath=" << newFilePath;
    return moveFile(path, newFilePath);
}

// Never overwrites: an existing target makes it fail, and since links are not followed, even a
// broken link at the new path counts as existing.
bool FileManager::moveFile(const QString &path, const QString &newPath)
{
    if (path.isNull() || newPath.isNull())
        return false;
    const EntryStat from = statEntry(path);
    if (!from.exists || statEntry(newPath).exists)
        return false;
    if (from.isDir)
        return QDir().rename(path, newPath);
    return QFile::rename(path, newPath);
}

// Unlike clearRootDir, a missing path is a failure here. A link to a folder is removed as a link,
// so the folder's contents survive.
bool FileManager::removeFile(const QString &path)
{
    const EntryStat e = statEntry(path);
    if (!e.exists)
        return false;
    if (e.isDir)
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Differs from removeFile only in logging a failure, so it removes plain files too.
bool FileManager::removeDir(const QString &path)
{
    const bool ok = removeFile(path);
    if (!ok)
        qCWarning(lcFileStore).noquote() << zformat(QStringLiteral("/n************/nRemoveDir:%@\nError:%@"),
                                                      {path, QStringLiteral("could not remove")});
    return ok;
}

// QFileInfo follows links, unlike statEntry: a broken link does not exist here, while moveFile and
// removeFile still see it.
bool FileManager::isFileExist(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool FileManager::isDirExist(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

// Empties a file that already exists. The result of mkDir is not tested because a missing parent
// makes the open fail, which returns false.
bool FileManager::createFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString parent = PathOperator::stringByDeletingLastPathComponent(path);
    if (!parent.isEmpty() && !isDirExist(parent))
        mkDir(parent);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return true;
}

bool FileManager::mkDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty())
        return false;
    // The two branches differ when the folder already exists: mkdir reports false for a
    // one-component path such as "/data", while mkpath reports true for a deeper one and also
    // creates missing parents.
    if (components.size() == 1)
        return QDir().mkdir(path);
    return QDir().mkpath(path);
}
