#pragma once

#include <QString>

// Where the client keeps its data: $ZORV_HOME when set, else the platform's application data location.
// Each folder is created the first time it is asked for (once a path, from any thread).
namespace ZorvPaths {
QString dataFolder();
// "Documents" under the data folder.
QString documentsFolder();
}
