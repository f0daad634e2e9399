#pragma once

#include <QImage>

// Counts the full-size pictures decoded for upload while they live, so that what holds them can be
// seen: a picture counts from its decode until its last copy is gone. Thread-safe.
class ZorvDecodedPictures
{
public:
    // `picture`, counted while it or a copy of it lives; its pixels are not copied.
    static QImage counted(QImage picture);
    // Pictures alive now, and the most alive at once since the last resetPeak().
    static int live();
    static int peak();
    static void resetPeak();
};
