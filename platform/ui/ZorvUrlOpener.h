#pragma once

#include <QUrl>
#include <functional>

// The one way out of the program: links handed to the desktop's URL handler and local files
// handed to the desktop's default application. Tests replace the handler to record the calls.
namespace ZorvUrlOpener {
enum class Kind { Link, LocalFile };
using Handler = std::function<bool(const QUrl &url, Kind kind)>;

// Opens an http(s) link outside the program; any other scheme is refused (false).
bool openUrl(const QUrl &url);
// Hands a local file to the desktop's default application; false when it is not a local file.
bool openLocalFile(const QString &path);

// Replaces the desktop handler (an empty handler restores it); returns the previous one.
Handler setHandler(Handler handler);
}
