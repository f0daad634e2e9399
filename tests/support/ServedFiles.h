#pragma once

#include "FileServing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace servedfiles_detail {
struct Folder {
    QTemporaryDir dir;
};
} // namespace servedfiles_detail

// A temporary folder whose files a stand-in serves (file and thumbnail URLs as FileServing's).
class ServedFiles : private servedfiles_detail::Folder, public FileServing
{
public:
    explicit ServedFiles(StandInServer *server) : FileServing(server, dir.path()) {}

    // Writes `bytes` at `name` in the folder, making the folders on the way; the file's path, empty
    // when it cannot be written.
    QString put(const QString &name, const QByteArray &bytes) const
    {
        const QString path = folder() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }
};
