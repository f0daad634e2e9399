#pragma once

#include <QSize>
#include <QString>

// What the thumbnail queue fetches for one thumbnail path.
struct ThumbnailTaskArg {
    enum ArgType : qint32 { ByType = 1, BySize = 2 };
    qint32 argType = ByType;
    QString downloadURL; // the thumbnail URL without size
    qint32 type = 0;     // a thumbnail type code, 100 to 105
    QSize size;
};
