#pragma once

#include <QChar>
#include <QString>

// String operations on paths shared by the local store and the screens.
namespace PathOperator {

// Index of the first / last occurrence of one UTF-16 code unit, or -1.
qsizetype firstIndexOfChar(const QString &text, QChar c);
qsizetype lastIndexOfChar(const QString &text, QChar c);

// A copy of base with every non-empty component of path appended in turn with a single separator;
// base unchanged when path is null.
QString stringByAppendingPathComponents(const QString &base, const QString &path);

// The last component of a path ("/a/b.txt" -> "b.txt", "/a/" -> "a", "/" -> "/").
QString lastPathComponent(const QString &path);
// The path without its last component ("/a/b.txt" -> "/a", "/a.txt" -> "/", "a.txt" -> "").
QString stringByDeletingLastPathComponent(const QString &path);

} // namespace PathOperator
