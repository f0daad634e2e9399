/*
 * Reduces the flat path list of an archive answer to its top-level entries and orders them. Each
 * path first loses its root component; what remains is either a plain name, kept as a file, or a
 * deeper path, folded into one folder entry that adds up counts and sizes. A hash from name to
 * list position finds the entry to extend or replace.
 */
#include "CompressFile.h"

#include "RecordSupport.h"

#include <QHash>
#include <algorithm>

using namespace AnswerValue;

std::optional<QList<std::shared_ptr<CompressFile>>> CompressFile::createCompressFileListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || int64(answer, QStringLiteral("listcount")) == 0)
        return std::nullopt;
    QList<std::shared_ptr<CompressFile>> out;
    QHash<QString, qsizetype> byName;
    byName.reserve(4);
    for (const QVariant &item : list(answer, QStringLiteral("value"))) {
        if (!isMap(item))
            continue;
        const QVariantMap entry = item.toMap();
        const QString fileName = string(entry, QStringLiteral("FileName"));
        if (fileName.isNull())
            continue;
        const qsizetype firstSlash = fileName.indexOf(QLatin1Char('/'));
        // "root/docs/a.txt" becomes "docs/a.txt"; a path without a slash stays whole.
        const QString relative = firstSlash < 0 ? fileName : fileName.mid(firstSlash + 1);
        // The root folder's own entry names nothing at the top level.
        if (relative.isEmpty())
            continue;
        const quint64 size = uint64(entry, QStringLiteral("FileSize"));
        auto record = std::make_shared<CompressFile>();
        const qsizetype slash = relative.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            const QString top = relative.left(slash);
            const auto known = byName.constFind(top);
            if (known != byName.constEnd()) {
                CompressFile &folder = *out[known.value()];
                folder.mSubFileNum += 1;
                folder.mSize += size;
                continue;
            }
            record->mIsDir = true;
            record->mName = top;
            // The path that first reveals a folder also counts in it: docs/a.txt of 10 bytes and
            // docs/b.txt of 5 give "docs" with count 2 and size 15.
            record->mSubFileNum = 1;
            record->mSize = size;
        } else {
            record->mName = relative;
            record->mSize = size;
        }
        const auto known = byName.constFind(record->mName);
        if (known != byName.constEnd()) {
            // Reusing the slot keeps the positions stored in byName valid.
            out[known.value()] = record;
        } else {
            byName.insert(record->mName, out.size());
            out.append(record);
        }
    }
    return out;
}

QList<std::shared_ptr<CompressFile>> CompressFile::sortCompressFile(const QList<std::shared_ptr<CompressFile>> &files)
{
    QList<std::shared_ptr<CompressFile>> sorted;
    for (const auto &f : files) {
        // Null entries are dropped here because the comparator dereferences both sides.
        if (f)
            sorted.append(f);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        if (a->mIsDir != b->mIsDir)
            return a->mIsDir;
        return QString::compare(a->mName, b->mName, Qt::CaseSensitive) < 0;
    });
    return sorted;
}
