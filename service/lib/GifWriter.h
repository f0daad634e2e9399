#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes an animated GIF (Qt reads GIF but has no writer): every frame in a 6 x 6 x 6 colour cube,
// looping forever, `delayCs` hundredths of a second apart. The picture data uses literal codes only
// (a clear code keeps the code width at 9 bits), which any decoder reads.
namespace GifWriter {
QByteArray encode(const QList<QImage> &frames, int delayCs);
// Frames of a moving stripe pattern of the size.
QList<QImage> sampleFrames(int width, int height, int count, int seed);
} // namespace GifWriter
