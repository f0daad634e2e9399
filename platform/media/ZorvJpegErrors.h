#pragma once

#include <QString>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

// What libjpeg reports of one file, kept and never printed. A fatal error jumps back to `fatal`, which
// the caller sets with setjmp before its first call that may fail (no object with a destructor may live
// in between), its text in `error`. Every warning is counted in the manager's num_warnings, and the first
// that tells of missing or corrupt data (a picture whose pixels are not all there) is kept in `damage`.
struct ZorvJpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf fatal;
    QString error;
    QString damage;

    // The manager to put in a decompress or compress object's `err`.
    jpeg_error_mgr *install();
};
