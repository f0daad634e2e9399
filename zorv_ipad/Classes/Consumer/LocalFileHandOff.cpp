#include "LocalFileHandOff.h"

#include "QFZorvFileNameUtility.h"
#include "ZorvAppLog.h"
#include "ZorvUrlOpener.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {
// Program types; a type that is or inherits one of them is refused.
const char *const kProgramTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-desktop",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-ms-installer",
    "application/x-bat",
    "application/x-msdos-program",
    "application/java-archive",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "text/x-python",
    "text/x-python3",
    "application/x-perl",
    "application/x-ruby",
    "application/javascript",
    "application/x-php",
};

bool isProgramType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    for (const char *name : kProgramTypes) {
        const QString n = QString::fromLatin1(name);
        if (type.name() == n || type.inherits(n) || type.aliases().contains(n))
            return true;
    }
    return false;
}

bool startsLikeAProgram(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ");
}
} // namespace

namespace LocalFileHandOff {

bool isRefused(const QString &path, const QString &name)
{
    for (const QString &n : {name, QFileInfo(path).fileName()}) {
        if (n.isEmpty())
            continue;
        if (QFZorvFileNameUtility::isAppFile(n))
            return true;
        const QMimeDatabase db;
        for (const QMimeType &t : db.mimeTypesForFileName(n))
            if (isProgramType(t))
                return true;
    }
    const QMimeDatabase db;
    if (isProgramType(db.mimeTypeForFile(path, QMimeDatabase::MatchContent)))
        return true;
    return startsLikeAProgram(path);
}

bool open(const QString &path, const QString &name)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                          | QFileDevice::ExeOther;
    QFile file(path);
    if ((file.permissions() & exec) && !file.setPermissions(file.permissions() & ~exec)) {
        qCWarning(lcConsumer, "Cannot clear the execute bits of a cached file; not handed on");
        return false;
    }
    if (isRefused(path, name))
        return false;
    return ZorvUrlOpener::openLocalFile(path);
}

} // namespace LocalFileHandOff
