#pragma once

#include <QByteArray>
#include <QString>

// A progressive JPEG holds the coefficients of the whole picture while it decodes, and decodes every scan
// again on each read. Its sequential copy has the same coefficients (the same pixels, not coded again), its
// markers (orientation, colour profile) kept, and reads a band of rows without the rest. Safe on any thread.
class ZorvSequentialJpeg
{
public:
    // The sequential copy of the progressive JPEG at `path`; empty when the file is no progressive JPEG
    // or the library reports it damaged (a file read as it is then tells its own fault).
    static QByteArray copyOfProgressive(const QString &path);
};
