#pragma once

#include <QString>

// What the download queue fetches for one local path.
struct QFDownloadTaskArg {
    QString downloadURL;
    QString cloudPath;
    QString userId;
    QString nodeId;
};
