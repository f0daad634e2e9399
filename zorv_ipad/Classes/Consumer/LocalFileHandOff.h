#pragma once

#include <QString>

// Whether a cached file may be handed to another application of the desktop, and the hand-off
// itself. Programs of every kind stay here: the application group by name, executables, shared
// libraries, scripts, desktop entries, Windows programs and installers and Java archives by name or
// content, and files starting with "#!", ELF or "MZ".
namespace LocalFileHandOff {
// `name` is the file's own name (its extension may differ from the cache path's).
bool isRefused(const QString &path, const QString &name);
// Clears the execute bits, checks again and hands the file's URL to the outside opener; false when
// refused or when nothing opens it.
bool open(const QString &path, const QString &name);
}
