/*
 * Sorts file names into types and groups by their extension, checks names, makes unused names for
 * new files and shortens long ones for display. The type tests go through detectFileType, whose
 * code is also the 1-based position in kTypes, so the order of that table is part of the logic.
 * createRandomFileName can be called from several threads: a mutex guards the set of paths already
 * handed out in this process.
 */
#include "QFZorvFileNameUtility.h"

#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "ZorvFoundationLog.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

namespace {
using G = QFZorvFileNameUtility::FileGroup;

// Codes must run from 1 without gaps and in row order, because lookups index the table with code -
// 1: pdf has code 20 and sits at index 19. Add a new type at the end with the next number.
// Extensions are written without the dot; the last column marks documents that can be previewed.
const QFZorvFileNameUtility::TypeEntry kTypes[] = {
    {1, "png", G::GroupImage, false},
    {2, "jpg", G::GroupImage, false},
    {3, "gif", G::GroupImage, false},
    {4, "bmp", G::GroupImage, false},
    {5, "jpeg", G::GroupImage, false},
    {6, "tif", G::GroupImage, false},
    {7, "tiff", G::GroupImage, false},
    {8, "m4v", G::GroupVideo, false},
    {9, "mov", G::GroupVideo, false},
    {10, "mp4", G::GroupVideo, false},
    {11, "mp3", G::GroupAudio, false},
    {12, "ra", G::GroupAudio, false},
    {13, "ram", G::GroupAudio, false},
    {14, "wav", G::GroupAudio, false},
    {15, "ape", G::GroupAudio, false},
    {16, "acc", G::GroupAudio, false},
    {17, "ogg", G::GroupAudio, false},
    {18, "aac", G::GroupAudio, false},
    {19, "txt", G::GroupDocument, false},
    {20, "pdf", G::GroupDocument, true},
    {21, "doc", G::GroupDocument, true},
    {22, "docx", G::GroupDocument, true},
    {23, "xls", G::GroupDocument, true},
    {24, "xlsx", G::GroupDocument, true},
    {25, "ppt", G::GroupDocument, true},
    {26, "pptx", G::GroupDocument, true},
    {27, "flv", G::GroupVideo, false},
    {28, "rar", G::GroupArchive, false},
    {29, "zip", G::GroupArchive, false},
    {30, "7z", G::GroupArchive, false},
    {31, "torrent", G::GroupArchive, false},
    {32, "rmvb", G::GroupVideo, false},
    {33, "3gp", G::GroupVideo, false},
    {34, "rm", G::GroupVideo, false},
    {35, "wmv", G::GroupVideo, false},
    {36, "avi", G::GroupVideo, false},
    {37, "ts", G::GroupVideo, false},
    {38, "asf", G::GroupVideo, false},
    {39, "mpg", G::GroupVideo, false},
    {40, "mkv", G::GroupVideo, false},
    {41, "mpv", G::GroupVideo, false},
    {42, "lrc", G::GroupDocument, false},
    {43, "wma", G::GroupAudio, false},
    {44, "flac", G::GroupAudio, false},
    {45, "f4v", G::GroupVideo, false},
    {46, "exe", G::GroupApplication, false},
    {47, "msi", G::GroupApplication, false},
    {48, "bat", G::GroupApplication, false},
    {49, "com", G::GroupApplication, false},
};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);

const QFZorvFileNameUtility::TypeEntry *entryOf(const QString &name)
{
    const qint32 code = QFZorvFileNameUtility::detectFileType(name);
    // Code 0 means an unknown type and has no row, so it becomes null and every group test on it
    // is false.
    return code > 0 ? &kTypes[code - 1] : nullptr;
}

bool inGroup(const QString &name, G group)
{
    const auto *e = entryOf(name);
    return e && e->group == group;
}

// Names handed out by createRandomFileName in this process (queued uploads may not exist yet).
QMutex gIssuedMutex;
// Entries are never removed, so a path stays taken for the life of the process even if its file is
// never created. Access needs gIssuedMutex.
QSet<QString> gIssued;

// Exclusive upper bound: the numbers drawn run from 0 to 9999.
constexpr int kRandomBound = 10000;
constexpr int kDrawsPerDateText = 200;
} // namespace

const QFZorvFileNameUtility::TypeEntry *QFZorvFileNameUtility::typeTable(int *count)
{
    if (count)
        *count = kTypeCount;
    return kTypes;
}

bool QFZorvFileNameUtility::checkFileNameLegeal(const QString &name)
{
    // Null counts as empty here. The two dot names stand for directories, not files.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

qint32 QFZorvFileNameUtility::detectFileType(const QString &name)
{
    if (name.isNull())
        return 0;
    QString last = name;
    // Trailing slashes are dropped so that a path such as a/b.png/ is judged by b.png. A name of
    // slashes alone ends up empty and gives 0.
    while (last.endsWith(QLatin1Char('/')))
        last.chop(1);
    last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
    // The last dot counts: x.tar.zip is a zip, code 29. A leading dot is enough, so .png gives 1,
    // while a name ending in a dot has no extension and gives 0.
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    const QString ext = last.mid(dot + 1);
    if (ext.isEmpty())
        return 0;
    for (const auto &e : kTypes) {
        if (ext.compare(QLatin1String(e.extension), Qt::CaseInsensitive) == 0)
            return e.code;
    }
    return 0;
}

QFZorvFileNameUtility::FileGroup QFZorvFileNameUtility::groupOfType(qint32 code)
{
    // The range check keeps the index inside the table: 0 and 50 both give GroupNone.
    return code >= 1 && code <= kTypeCount ? kTypes[code - 1].group : GroupNone;
}

bool QFZorvFileNameUtility::isAudioFile(const QString &name) { return inGroup(name, GroupAudio); }
bool QFZorvFileNameUtility::isVedioFile(const QString &name) { return inGroup(name, GroupVideo); }
bool QFZorvFileNameUtility::isDocumentFile(const QString &name) { return inGroup(name, GroupDocument); }
bool QFZorvFileNameUtility::isImageFile(const QString &name) { return inGroup(name, GroupImage); }
bool QFZorvFileNameUtility::isArchiveFile(const QString &name) { return inGroup(name, GroupArchive); }
bool QFZorvFileNameUtility::isAppFile(const QString &name) { return inGroup(name, GroupApplication); }
bool QFZorvFileNameUtility::isSupportedVedioFile(const QString &name) { return isVedioFile(name); }
bool QFZorvFileNameUtility::isSupportedAudioFile(const QString &name) { return isAudioFile(name); }
bool QFZorvFileNameUtility::isSupportedDocumentFile(const QString &name) { return isDocumentFile(name); }
bool QFZorvFileNameUtility::isSupportedImageFile(const QString &name) { return isImageFile(name); }

// Narrower than isSupportedDocumentFile: a txt or lrc file is a document but has no preview.
bool QFZorvFileNameUtility::isSupportedDocPreview(const QString &name)
{
    const auto *e = entryOf(name);
    return e && e->previewable;
}

bool QFZorvFileNameUtility::isSupportedFile(const QString &name)
{
    // Applications are the one group left out, so a.zip is supported and setup.exe is not,
    // although its type is known.
    return isSupportedImageFile(name) || isSupportedVedioFile(name) || isSupportedAudioFile(name)
        || isSupportedDocumentFile(name) || isArchiveFile(name);
}

QString QFZorvFileNameUtility::createRandomFileName(const QString &folder, const QString &fileType)
{
    auto dateText = [] {
        QString t = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QStringLiteral(" +0000");
        return t.remove(QStringLiteral("+0000"));
    };
    QString date = dateText();
    // Held from the first draw until the path is recorded, so two threads cannot both find the
    // same path free.
    QMutexLocker lock(&gIssuedMutex);
    for (int draws = 0;; ++draws) {
        // Every number of this second may be taken: move on to a fresh date text.
        if (draws == kDrawsPerDateText) {
            // After 200 taken draws the clock is read again. If the second has not changed yet,
            // the loop just draws another 200.
            date = dateText();
            draws = 0;
        }
        const int number = int(QRandomGenerator::system()->bounded(kRandomBound));
        QString fileName = zformat(QStringLiteral("%@_%d.%@"), {date, number, fileType});
        // The separators are stripped from the whole name, including fileType, but not from the
        // folder, which is added later. What remains is 14 digits of UTC time, the number and the
        // extension, so number 42 with type png ends in 42.png.
        fileName.remove(QLatin1Char(' '));
        fileName.remove(QLatin1Char('_'));
        fileName.remove(QLatin1Char('-'));
        fileName.remove(QLatin1Char(':'));
        QString path = zformat(QStringLiteral("%@/%@"), {folder, fileName});
        // Lets the folder end in a slash: /a/b/ plus the name would otherwise contain a double
        // slash, and the same file would be recorded under two spellings.
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
        // Both tests are needed: the set knows names whose files are not written yet, the disk
        // knows files this process did not name.
        if (gIssued.contains(path) || ZorvFileSystemUtility::isFileExist(path))
            continue;
        gIssued.insert(path);
        qCDebug(lcFileNames).noquote() << zformat(QStringLiteral("create image named:%@"), {path});
        return path;
    }
}

QString QFZorvFileNameUtility::filenameForNewsfeedDisplay(const QString &name)
{
    // The short form has 4 + 3 + 6 = 13 characters, so a shorter name would only grow.
    // holidayphoto.png, with 16, becomes holi...to.png, which keeps the extension in sight.
    if (name.isNull() || name.size() < 13)
        return name;
    return zformat(QStringLiteral("%@...%@"), {name.left(4), name.right(6)});
}
