#pragma once

#include <QString>

// Where the client keeps its data: $ZORV_HOME when set, else the platform's application data location.
namespace ZorvPaths {
QString dataFolder();
// "Documents" under the data folder; created on first use.
QString documentsFolder();
}
