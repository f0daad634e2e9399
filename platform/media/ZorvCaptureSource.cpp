/*
 * Owns the one capture source of the process and implements the test camera. current() makes the
 * device camera when no source is set, and setCurrent() destroys the previous source, so pointers
 * got earlier from current() end there. The test camera delivers its results through zero timers,
 * after the call has returned; with the source as context, a result is dropped when the source is
 * destroyed first.
 */
#include "ZorvCaptureSource.h"

#include "ZorvCameraCaptureSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {
std::unique_ptr<ZorvCaptureSource> &currentSource()
{
    static std::unique_ptr<ZorvCaptureSource> source;
    return source;
}
} // namespace

ZorvCaptureSource::~ZorvCaptureSource() = default;

ZorvCaptureSource *ZorvCaptureSource::current()
{
    std::unique_ptr<ZorvCaptureSource> &source = currentSource();
    if (!source)
        source = std::make_unique<ZorvCameraCaptureSource>();
    return source.get();
}

void ZorvCaptureSource::setCurrent(std::unique_ptr<ZorvCaptureSource> source)
{
    currentSource() = std::move(source);
}

ZorvTestCaptureSource::ZorvTestCaptureSource(bool hasCamera, bool canRecord, QObject *parent)
    : ZorvCaptureSource(parent)
    , mHasCamera(hasCamera)
    , mCanRecord(canRecord)
{
}

QWidget *ZorvTestCaptureSource::createViewfinder(QWidget *parent)
{
    auto *v = new QLabel(parent);
    v->setObjectName(QStringLiteral("testViewfinder"));
    v->setAlignment(Qt::AlignCenter);
    v->setStyleSheet(QStringLiteral("background: #204060; color: white;"));
    v->setText(QStringLiteral("Test camera"));
    return v;
}

void ZorvTestCaptureSource::takePhoto()
{
    if (mFailNext) {
        // One failure per request: the flag is cleared and the shot is not counted.
        mFailNext = false;
        QTimer::singleShot(0, this, [this] { Q_EMIT errorOccurred(QStringLiteral("capture failed")); });
        return;
    }
    const int shot = ++mShots;
    // A picture that differs from shot to shot.
    QImage image(640, 480, QImage::Format_RGB32);
    // The hue moves 47 degrees per shot and wraps: shot 1 has 47, shot 8 has 376 - 360 = 16.
    image.fill(QColor::fromHsv((shot * 47) % 360, 160, 220));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("sans"), 96));
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(shot));
    // Ended before the lambda copies the image, so the copy is taken of a finished picture.
    p.end();
    QTimer::singleShot(0, this, [this, image] { Q_EMIT photoTaken(image); });
}

void ZorvTestCaptureSource::startRecording(const QString &path)
{
    if (!mCanRecord || isRecording())
        return;
    mRecordingPath = path;
}

void ZorvTestCaptureSource::stopRecording()
{
    if (!isRecording())
        return;
    const QString path = mRecordingPath;
    // Cleared before writing, so isRecording() is false on both outcomes; the file is written only
    // now, not in startRecording().
    mRecordingPath.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A small file standing for the recording.
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(4096, 'm')) != 4096) {
        QTimer::singleShot(0, this, [this] { Q_EMIT errorOccurred(QStringLiteral("recording failed")); });
        return;
    }
    f.close();
    QTimer::singleShot(0, this, [this, path] { Q_EMIT recordingFinished(path); });
}
