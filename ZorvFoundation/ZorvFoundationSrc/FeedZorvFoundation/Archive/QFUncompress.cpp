/*
 * Extracts zip archives on worker threads, checking each archive's whole listing before writing
 * anything. A job carries copies of its arguments, a shared stop flag and a guarded pointer to its
 * owner, so it can outlive the object that started it. The worker resolves the archive path, runs
 * the extraction and then blocks while the result is handed over on the application's thread. The
 * size caps are applied twice, to the sizes the headers declare and again to the bytes really
 * inflated.
 */
#include "QFUncompress.h"

#include "FileManager.h"
#include "ZorvSettings.h"
#include "ZorvFoundationLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>

#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic_int gRunningJobs{0};

// Output up to 64 MiB is never judged by ratio, so small archives that compress very well still
// pass.
constexpr qint64 kRatioFloor = 64LL * 1024 * 1024;
constexpr int kReadChunk = 64 * 1024;
// Bit 11 of a zip entry's flags marks its name as UTF-8.
constexpr uLong kUtf8Flag = 1u << 11;

struct Entry
{
    QString name; // decoded, "/" separated, relative
    bool folder = false;
    quint64 size = 0;
};

// The limits for one archive. With a ratio of 100, a 1 MiB archive may grow to 100 MiB, while a
// 100 KiB one is held only by the 64 MiB floor, as 100 times its size lies below that.
struct Caps
{
    qint64 entries, bytes, ratio, archiveSize;
    bool overRatio(qint64 written) const { return written > kRatioFloor && written > ratio * archiveSize; }
};

// A null flag means the work cannot be stopped.
bool stopped(const std::atomic_bool *stop) { return stop && stop->load(); }

// Decodes and checks one entry name; a null string refuses the archive.
QString checkedName(const QByteArray &raw, uLong flag)
{
    // System calls end a path at the first NUL, so a name holding one would be checked as one path
    // and created as another.
    if (raw.isEmpty() || raw.contains('\0'))
        return QString();
    QString name;
    if (flag & kUtf8Flag) {
        QStringDecoder dec(QStringDecoder::Utf8);
        name = dec.decode(raw);
        if (dec.hasError())
            return QString();
    } else {
        // Names without the UTF-8 flag are read as GB18030. Where Qt has no such codec the decoder
        // is invalid and the archive is refused.
        QStringDecoder dec("GB18030");
        if (!dec.isValid())
            return QString();
        name = dec.decode(raw);
    }
    // Must come before the checks below, so that "..\x" is seen as "../x" and refused.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QString();
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        if (p == QLatin1String(".") || p == QLatin1String("..") || p.contains(QChar(0)))
            return QString();
        // Only the last part may be empty, which is how a folder entry looks: "a/b/" splits into
        // "a", "b" and "". A name such as "a//b" is refused.
        if (p.isEmpty() && i != parts.size() - 1)
            return QString();
    }
    return name;
}

bool isLink(const unz_file_info64 &info)
{
    // The high byte of the version names the system that made the entry, 3 being Unix, and the
    // upper 16 bits of the external attributes then hold the Unix mode. Mode 0120777 masked with
    // 0170000 leaves 0120000, a symbolic link.
    const uLong host = info.version >> 8;
    const uLong mode = info.external_fa >> 16;
    return host == 3 && (mode & 0170000) == 0120000;
}

// Reads and checks every entry's header; false refuses the archive.
bool listEntries(unzFile zf, const Caps &caps, const QString &archivePath, QList<Entry> *out)
{
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zf, &global) != UNZ_OK)
        return false;
    if (qint64(global.number_entry) > caps.entries) {
        qCWarning(lcArchive) << "archive refused: more than" << caps.entries << "entries";
        return false;
    }
    quint64 declared = 0;
    int rc = unzGoToFirstFile(zf);
    while (rc == UNZ_OK) {
        // The count in the archive's global record is only a claim, so the entries really walked
        // are counted too.
        if (out->size() >= caps.entries) {
            qCWarning(lcArchive) << "archive refused: more than" << caps.entries << "entries";
            return false;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // The first call gives the name's length, the second fills a buffer of just that size.
        QByteArray raw(qsizetype(info.size_filename), Qt::Uninitialized);
        if (unzGetCurrentFileInfo64(zf, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        const QString name = checkedName(raw, info.flag);
        if (name.isNull() || isLink(info)) {
            qCWarning(lcArchive) << "archive refused: an entry name leaves the folder or is a link";
            return false;
        }
        Entry e;
        e.folder = name.endsWith(QLatin1Char('/'));
        e.name = e.folder ? name.chopped(1) : name;
        e.size = e.folder ? 0 : info.uncompressed_size;
        declared += e.size;
        if (declared > quint64(caps.bytes)) {
            qCWarning(lcArchive) << "archive refused: declared size past" << caps.bytes << "bytes";
            return false;
        }
        if (caps.overRatio(qint64(declared))) {
            qCWarning(lcArchive) << "archive refused: declared size past" << caps.ratio << "times the archive";
            return false;
        }
        out->append(e);
        rc = unzGoToNextFile(zf);
    }
    // The walk must stop at the end of the list; any other code means the directory could not be
    // read through.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        qCWarning(lcArchive) << "archive unreadable:" << QFileInfo(archivePath).fileName();
        return false;
    }
    return true;
}

// Makes folder/relative as real folders, 0755, following no link on the way.
bool makeFolders(const QString &folder, const QString &relative)
{
    QString path = folder;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        // lstat looks at the link itself, so a link standing where a folder is needed fails here
        // even if it points at a folder.
        if (::lstat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // The process umask cuts the mode given to mkdir, so chmod sets the full 0755 afterwards.
        // Folders that already stood there keep their mode.
        if (::mkdir(native.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        ::chmod(native.constData(), 0755);
    }
    return true;
}

// Inflates the current entry into a temporary beside its target and moves it into place once its
// CRC checks; the partial file is removed on any failure.
bool extractFile(unzFile zf, const QString &target, const Caps &caps, qint64 *written,
                 const std::atomic_bool *stop)
{
    // The temporary lies in the target's own folder so that the final rename stays within one file
    // system. mkstemp writes the real name into tmpl, which the rename and the unlink below use,
    // and creates the file private to its owner, hence the fchmod.
    QByteArray tmpl = QFile::encodeName(QFileInfo(target).path() + QStringLiteral("/.zorv-part-XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    bool ok = unzOpenCurrentFile(zf) == UNZ_OK;
    // Kept apart from ok, which later failures clear, so that an opened entry is closed on those
    // paths too.
    bool opened = ok;
    QByteArray buf(kReadChunk, Qt::Uninitialized);
    while (ok) {
        if (stopped(stop)) {
            ok = false;
            break;
        }
        const int n = unzReadCurrentFile(zf, buf.data(), unsigned(buf.size()));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        *written += n;
        // written runs on over all entries of the archive, so the caps bound the total output and
        // not each file, whatever sizes the headers declared.
        if (*written > caps.bytes) {
            qCWarning(lcArchive) << "archive refused: inflated past" << caps.bytes << "bytes";
            ok = false;
            break;
        }
        if (caps.overRatio(*written)) {
            qCWarning(lcArchive) << "archive refused: inflated past" << caps.ratio << "times the archive";
            ok = false;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on from off until the chunk is
        // out.
        for (int off = 0; ok && off < n;) {
            const ssize_t w = ::write(fd, buf.constData() + off, size_t(n - off));
            if (w <= 0)
                ok = false;
            else
                off += int(w);
        }
    }
    // Once an entry has been read to its end, minizip reports a CRC mismatch from this close, so
    // it has to come before the rename.
    if (opened && unzCloseCurrentFile(zf) != UNZ_OK)
        ok = false;
    // Some write errors only show up at close, so its result counts as well.
    if (::close(fd) != 0)
        ok = false;
    if (ok) {
        const QByteArray dest = QFile::encodeName(target);
        struct stat st;
        if (::lstat(dest.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            ok = false;
        // rename replaces a file or a link itself, never what a link points at.
        else if (::rename(tmpl.constData(), dest.constData()) != 0)
            ok = false;
    }
    if (!ok)
        ::unlink(tmpl.constData());
    return ok;
}

// Body of the worker thread. A stopped job reports nothing, while a failed one reports a null
// path.
void runJob(const QFUncompressArg &arg, const QString &folder, const std::shared_ptr<std::atomic_bool> &stop,
            const QPointer<QFUncompress> &owner)
{
    const QString archive = FileManager::manager().getUserFilePath(arg.userID(), arg.remotePath());
    const int result = archive.isNull() || folder.isNull() ? 1 : QFUncompress::UnzipFrom(archive, folder, stop.get());
    QCoreApplication *app = QCoreApplication::instance();
    if (stop->load() || !app)
        return;
    const QString path = result == 0 ? folder : QString();
    // owner and stop are looked at again inside the call, because the object may have gone while
    // the call was queued. The worker waits until the delegate returns, so the application's
    // thread must never wait for this worker or both would hang.
    QMetaObject::invokeMethod(
        app,
        [owner, stop, path] {
            if (!owner || stop->load() || !owner->delegate())
                return;
            owner->delegate()->onCompleteUncompress(path);
        },
        Qt::BlockingQueuedConnection);
}

} // namespace

QFUncompress::QFUncompress(QObject *parent)
    : QObject(parent), mStop(std::make_shared<std::atomic_bool>(false))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stopJobs(); });
}

QFUncompress::~QFUncompress()
{
    stopJobs();
}

// Running jobs hold the old flag through their own shared pointers and see it turn true; the new
// flag lets later jobs run. The threads are not waited for.
void QFUncompress::stopJobs()
{
    mStop->store(true);
    mStop = std::make_shared<std::atomic_bool>(false);
}

int QFUncompress::runningJobs()
{
    return gRunningJobs.load();
}

QString QFUncompress::getUncompressPath(const QString &userId, const QString &cloudPath) const
{
    return FileManager::manager().getPathForCompressFileWithUser(userId, cloudPath);
}

void QFUncompress::uncompress(const QString &userId, const QString &remotePath)
{
    // A null path is answered at once, on the caller's thread and before this method returns;
    // other results arrive later.
    if (remotePath.isNull()) {
        if (mDelegate)
            mDelegate->onCompleteUncompress(QString());
        return;
    }
    QFUncompressArg arg;
    arg.setUserID(userId);
    arg.setRemotePath(remotePath);
    const QString folder = getUncompressPath(userId, remotePath);
    const std::shared_ptr<std::atomic_bool> stop = mStop;
    const QPointer<QFUncompress> owner(this);
    // Counted before the thread starts, so runningJobs covers the job from here on.
    ++gRunningJobs;
    QThread *thread = QThread::create([arg, folder, stop, owner] { runJob(arg, folder, stop, owner); });
    // With the QThread object as context, the handler runs on the thread that called uncompress,
    // and needs its event loop.
    connect(thread, &QThread::finished, thread, [thread] {
        --gRunningJobs;
        thread->deleteLater();
    });
    thread->start();
}

// Works in two passes: a refused listing leaves the folder untouched, but a failure in the second
// pass leaves the files already extracted in place.
int QFUncompress::UnzipFrom(const QString &archivePath, const QString &folder, const std::atomic_bool *stop)
{
    unzFile zf = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!zf) {
        qCWarning(lcArchive) << "archive cannot be opened:" << QFileInfo(archivePath).fileName();
        return 1;
    }
    Caps caps{ZorvSettings::archiveMaxEntries(), ZorvSettings::archiveMaxBytes(), ZorvSettings::archiveMaxRatio(),
              QFileInfo(archivePath).size()};
    // A ratio of zero or less would refuse anything above the floor.
    if (caps.ratio < 1)
        caps.ratio = 1;
    QList<Entry> entries;
    bool ok = listEntries(zf, caps, archivePath, &entries) && QDir().mkpath(folder);
    qint64 written = 0;
    if (ok) {
        int rc = unzGoToFirstFile(zf);
        // The list and the archive's cursor advance in step, both in directory order, so e
        // describes the current entry.
        for (const Entry &e : std::as_const(entries)) {
            if (rc != UNZ_OK || stopped(stop)) {
                ok = false;
                break;
            }
            // Parent folders are made even when they have no entry of their own: "a/b/c.txt" needs
            // "a/b". For "c.txt" slash is -1, the path is empty and no folder is made.
            const qsizetype slash = e.name.lastIndexOf(QLatin1Char('/'));
            if (!makeFolders(folder, e.folder ? e.name : e.name.left(qMax<qsizetype>(slash, 0)))
                || (!e.folder && !extractFile(zf, folder + QLatin1Char('/') + e.name, caps, &written, stop))) {
                ok = false;
                break;
            }
            rc = unzGoToNextFile(zf);
        }
    }
    unzClose(zf);
    if (!ok)
        qCWarning(lcArchive) << "archive not extracted:" << QFileInfo(archivePath).fileName();
    return ok ? 0 : 1;
}
