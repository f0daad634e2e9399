/*
 * Keeps what a viewer shows: the current record, the record list, the local paths at the same
 * positions and the current index. getFileList runs one QFFileGroup at a time and takes its answer
 * in getFileGroupRet. Downloads go to the shared QFDownloadCenter and are remembered by URL in
 * mAsked. Their end, whether notified by the centre or found at once as a cached copy, arrives in
 * downloadCompleted, which looks for the matching record and tells the delegate.
 */
#include "QFFileViewerModel.h"

#include "File.h"
#include "FileManager.h"
#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "QFSystem.h"
#include "QFZorvFileNameUtility.h"
#include "ZorvClock.h"
#include "ZorvNotificationCenter.h"
#include "ZorvSettings.h"
#include "ZorvFoundationLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>

namespace {
constexpr int kThumbSide = 640;
constexpr int kAlbumNameTries = 1000;

// Copies the picture at `source` into the album folder under a new name; the error text, null when done.
QString copyIntoAlbum(const QString &source)
{
    QImageReader reader(source);
    // The content decides the format, not the file name, so a PNG stored under a .jpg name is
    // saved with the ending png.
    reader.setDecideFormatFromContent(true);
    QString format = QString::fromLatin1(reader.format()).toLower();
    if (format.isEmpty() || !reader.canRead())
        return QStringLiteral("not a picture");
    if (format == QLatin1String("jpeg"))
        format = QStringLiteral("jpg");
    const QString folder = ZorvSettings::albumFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QStringLiteral("no album folder");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the picture");
    const QString stamp = ZorvClock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Pictures saved within the same second share the stamp, so the counter tells them apart: if
    // the name ending in -1.jpg is taken, -2.jpg is tried. NewOnly makes open fail on an existing
    // file, so nothing in the album is overwritten.
    for (int counter = 1; counter <= kAlbumNameTries; ++counter) {
        QFile out(QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(stamp).arg(counter).arg(format)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue; // taken (or not writable: the next tries fail the same way)
        bool ok = true;
        while (ok && !in.atEnd()) {
            const QByteArray piece = in.read(64 * 1024);
            // An empty read before the end counts as a failure; otherwise a read error would keep
            // the loop running for ever.
            ok = !piece.isEmpty() && out.write(piece) == piece.size();
        }
        // Writes are buffered, so a full disk may show only at the flush; its result has to be
        // checked before the copy counts as done.
        ok = ok && out.flush()
             && out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        out.close();
        if (!ok) {
            // A partly written copy is removed so that the album does not show a broken picture.
            out.remove();
            return QStringLiteral("cannot write into the album");
        }
        return QString();
    }
    return QStringLiteral("no free name in the album");
}
} // namespace

QFFileViewerModel::QFFileViewerModel()
{
    listen();
}

QFFileViewerModel::QFFileViewerModel(const std::shared_ptr<File> &file)
    : mFileItem(file)
{
    listen();
}

// The notification handler captures this, so it has to be removed before the model goes. The group
// may live a little longer, held by its own running call, so its delegate is cleared as well.
QFFileViewerModel::~QFFileViewerModel()
{
    qCDebug(lcViewerModel, "QFFileViewerModel dealloc.");
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mFileItem)
        withdrawAsk(mFileItem->mDownloadURL);
    if (mFileGroupManager)
        mFileGroupManager->setDelegate(nullptr);
}

void QFFileViewerModel::listen()
{
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
        [this](const ZorvNotification &n) {
            if (auto ret = QFDownloadRet::fromNotification(n))
                downloadCompleted(ret);
        });
}

// Compares node ids rather than pointers, so a record from a new listing is found by an older
// record of the same file. Null entries are skipped.
qint32 QFFileViewerModel::indexInFileList(const std::shared_ptr<File> &file) const
{
    if (!file || !mFileItemList)
        return -1;
    for (qsizetype i = 0; i < mFileItemList->size(); ++i)
        if (mFileItemList->at(i) && mFileItemList->at(i)->mNodeId == file->mNodeId)
            return qint32(i);
    return -1;
}

qint32 QFFileViewerModel::indexInLocalPathList(const QString &path) const
{
    // A null path has to be refused because entries without a cache path are stored as null and
    // would match it.
    if (path.isNull())
        return -1;
    return qint32(mFileLocalPathList.indexOf(path));
}

QString QFFileViewerModel::localPathOfFile(const std::shared_ptr<File> &file)
{
    return QFDownloadCenter::localPathWithFile(file);
}

// The range is that of the local paths, which also exist without records. In that case only the
// index moves and the current record stays.
void QFFileViewerModel::changeCurrentIndexTo(qint32 index)
{
    if (index < 0 || index >= mFileLocalPathList.size())
        return;
    mCurrentFileIndex = index;
    if (mFileItemList && index < mFileItemList->size())
        mFileItem = mFileItemList->at(index);
}

void QFFileViewerModel::getFileList()
{
    // A call made while a grouping is still running is ignored; the answer of the running one
    // serves both.
    if (mFileGroupManager || !mFileItem)
        return;
    // With a list at hand the group picks from it without asking the service, and then the answer
    // arrives before getFileList returns.
    auto group = mFileItemList ? std::make_shared<QFFileGroup>(*mFileItemList) : std::make_shared<QFFileGroup>();
    group->setUserID(mFileItem->mUserId);
    group->setPath(mFileItem->mPath);
    group->setDelegate(this);
    // Has to be stored before the group is started: an answer that comes at once resets this
    // member, and storing it afterwards would block every later getFileList.
    mFileGroupManager = group;
    switch (QFFileGroup::getFileGroupTypeWithName(mFileItem->mName)) {
    case QFFileGroup::KindVideo: group->getVideoFileList(); break;
    case QFFileGroup::KindAudio: group->getAudioFileList(); break;
    case QFFileGroup::KindImage: group->getImageFileList(); break;
    case QFFileGroup::KindDocument: group->getDocFileList(); break;
    case QFFileGroup::KindArchive:
    case QFFileGroup::KindOther: group->getAllFileList(); break;
    }
}

void QFFileViewerModel::setFileItemList(const QFFileItems &list, qint32 index)
{
    // An index outside the list, which includes any index into an empty one, changes nothing: the
    // old list, index and file stay.
    if (index < 0 || index >= list.size())
        return;
    mFileItemList = list;
    mCurrentFileIndex = index;
    mFileItem = list.at(index);
    getLocalPathListWithFileItemList(mFileItemList);
}

void QFFileViewerModel::imageWriteToAlbum(const QString &imagePath)
{
    // The copy is made here, within the call; only the report is put off. A null error means
    // success.
    const QString error = copyIntoAlbum(imagePath);
    if (!error.isNull())
        qCWarning(lcViewerModel, "Saving into the album failed: %s", qPrintable(error));
    // Queued so that the delegate hears of the result after this method has returned. With this as
    // the context object, the call is dropped if the model is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, imagePath, error]() {
            if (QFFileViewerModelDelegate *d = mDelegate.get())
                d->image(imagePath, error, nullptr);
        },
        Qt::QueuedConnection);
}

QString QFFileViewerModel::currentFileLocalPath() const
{
    return localPathOfFile(mFileItem);
}

// Replaces the stored paths as well as returning them; without a list they end up empty and the
// result is none.
std::optional<QStringList> QFFileViewerModel::getLocalPathListWithFileItemList(const std::optional<QFFileItems> &list)
{
    mFileLocalPathList.clear();
    if (!list)
        return std::nullopt;
    // An entry without a cache path keeps its place with a null path.
    for (const auto &file : *list)
        mFileLocalPathList.append(localPathOfFile(file));
    return mFileLocalPathList;
}

bool QFFileViewerModel::isFileDownloaded(const std::shared_ptr<File> &file)
{
    const QString path = localPathOfFile(file);
    // Asks for a regular file, so a folder at that path does not count as downloaded.
    return !path.isNull() && QFileInfo(path).isFile();
}

// The result only tells whether a file was given, not whether a download runs; success or failure
// comes through fileDidDownloaded.
bool QFFileViewerModel::downloadFile(const std::shared_ptr<File> &file)
{
    if (!file)
        return false;
    // One ask per download: a second one would leave a count behind that nobody withdraws.
    if (mAsked.contains(file->mDownloadURL))
        return true;
    const QString url = file->mDownloadURL;
    const QString local = QFDownloadCenter::defaultCenter()->requestFile(file);
    // A cached copy is reported through the same path as a finished download, before this method
    // returns, and is not entered in mAsked, as there is nothing to withdraw.
    if (!local.isNull()) {
        auto ret = std::make_shared<QFDownloadRet>();
        ret->mRetCode = 0;
        ret->mDownloadURL = url;
        ret->mLocalPath = local;
        // The ask is noted only if the centre really has the file in request, so that a later
        // cancel withdraws something that exists.
        downloadCompleted(ret);
    } else if (QFDownloadCenter::defaultCenter()->isFileInRequest(file)) {
        mAsked.insert(url);
    }
    return true;
}

// Chooses the picture's URL by detected type: 1, 2, 4 and 5 take the 640 by 640 thumb, 3 takes the
// GIF form except on an iPad, and the others keep the file's own URL. That URL is also the
// fallback when there is no thumb base or the built URL is empty.
QString QFFileViewerModel::imageDownloadURL(const File &file)
{
    if (file.mThumb.isEmpty())
        return file.mDownloadURL;
    switch (QFZorvFileNameUtility::detectFileType(file.mName)) {
    case 1: case 2: case 4: case 5: {
        const QString thumb = QFDownloadCenter::thumbURLForBase(file.mThumb, QSizeF(kThumbSide, kThumbSide));
        return thumb.isEmpty() ? file.mDownloadURL : thumb;
    }
    case 3:
        if (!QFSystem::isIpadDevice()) {
            const QString gif = QFDownloadCenter::gifURLForBase(file.mThumb, QSizeF(kThumbSide, kThumbSide));
            return gif.isEmpty() ? file.mDownloadURL : gif;
        }
        return file.mDownloadURL;
    default:
        return file.mDownloadURL;
    }
}

bool QFFileViewerModel::downloadImageFile(const std::shared_ptr<File> &file)
{
    // Changes the record before the ask, so that the request, mAsked, a later cancel and the
    // matching in downloadCompleted use the same URL.
    if (file)
        file->mDownloadURL = imageDownloadURL(*file);
    return downloadFile(file);
}

void QFFileViewerModel::withdrawAsk(const QString &url)
{
    // Only an ask made by this model is withdrawn, and only once; a download requested by others
    // under the same URL is left alone.
    if (!mAsked.remove(url))
        return;
    // mAsked holds URLs and no records, so a bare File carrying just the URL stands in for the
    // cancel.
    auto asked = std::make_shared<File>();
    asked->mDownloadURL = url;
    QFDownloadCenter::defaultCenter()->cancelRequestFile(asked);
}

void QFFileViewerModel::cancelDownloadWithFile(const std::shared_ptr<File> &file)
{
    if (file)
        withdrawAsk(file->mDownloadURL);
}

void QFFileViewerModel::getFileGroupRet(const std::optional<QFFileItems> &list)
{
    // A failed listing leaves the list, paths and index as they were. After a good one the index
    // is -1 if the current file is not among the picked entries.
    if (list) {
        mFileItemList = *list;
        getLocalPathListWithFileItemList(mFileItemList);
        mCurrentFileIndex = indexInFileList(mFileItem);
    }
    // The group is still set during this callback, so a getFileList made from inside it does
    // nothing.
    if (QFFileViewerModelDelegate *d = mDelegate.get())
        d->getFileListRet(list);
    // The group keeps itself alive until its call returns.
    if (mFileGroupManager)
        mFileGroupManager->setDelegate(nullptr);
    mFileGroupManager.reset();
}

void QFFileViewerModel::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    if (!ret)
        return;
    // The centre has settled its request: a later cancel must not reach someone else's new one.
    mAsked.remove(ret->mDownloadURL);
    std::shared_ptr<File> file;
    // The centre's notifications also cover downloads of other requesters, so the answer has to be
    // matched. The current file comes first and also matches by its 640 by 640 thumb URL, because
    // its record may not carry the URL that was fetched.
    if (mFileItem
        && (File::isSameDownloadURL(ret->mDownloadURL, mFileItem->mDownloadURL)
            || (!mFileItem->mThumb.isNull()
                && ret->mDownloadURL == FileManager::manager().getThumbUrl(mFileItem->mThumb, kThumbSide, kThumbSide))))
        file = mFileItem;
    if (!file && mFileItemList) {
        for (const auto &entry : *mFileItemList) {
            // Takes the first entry with exactly this URL. The null check keeps an answer without
            // a URL from matching a record that has none either.
            if (entry && !ret->mDownloadURL.isNull() && entry->mDownloadURL == ret->mDownloadURL) {
                file = entry;
                break;
            }
        }
    }
    // The answer belongs to no file held here, so the delegate is not told.
    if (!file)
        return;
    if (QFFileViewerModelDelegate *d = mDelegate.get())
        d->fileDidDownloaded(file, ret->mRetCode);
}
