/*
 * Joins and takes apart slash-separated paths purely as text, without touching the file system.
 * The two functions that split off the last component first strip trailing separators through one
 * shared helper, so "/a/b" and "/a/b/" give the same answer.
 */
#include "PathOperator.h"

#include <QStringList>

namespace PathOperator {

qsizetype firstIndexOfChar(const QString &text, QChar c) { return text.indexOf(c); }

qsizetype lastIndexOfChar(const QString &text, QChar c) { return text.lastIndexOf(c); }

QString stringByAppendingPathComponents(const QString &base, const QString &path)
{
    QString result = base;
    if (path.isNull())
        return result;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // An empty base takes the first component bare, so "" with "/a//b" gives the relative
        // "a/b".
        if (result.isEmpty())
            result = part;
        else if (result.endsWith(QLatin1Char('/')))
            result += part;
        else
            result += QLatin1Char('/') + part;
    }
    return result;
}

namespace {
QString withoutTrailingSeparators(const QString &path)
{
    QString p = path;
    // Stops at one character, so "///" shrinks to "/" and the root survives.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}
} // namespace

QString lastPathComponent(const QString &path)
{
    const QString p = withoutTrailingSeparators(path);
    if (p == QLatin1String("/"))
        return p;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? p : p.mid(slash + 1);
}

QString stringByDeletingLastPathComponent(const QString &path)
{
    const QString p = withoutTrailingSeparators(path);
    if (p == QLatin1String("/"))
        return p;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("");
    if (slash == 0)
        return QStringLiteral("/");
    // Strips again because a doubled separator leaves one behind: "/a//b" is cut to "/a/" and
    // returned as "/a".
    return withoutTrailingSeparators(p.left(slash));
}

} // namespace PathOperator
