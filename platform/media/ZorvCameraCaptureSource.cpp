/*
 * Turns a camera device of the multimedia engine into a capture source: calls go down to the
 * device, and its listener callbacks come back up as signals. ensureSession() makes the device
 * when it is first needed, with this object as listener. mRecordingPath is the whole recording
 * state: startRecording() sets it, and the stop report or a recording error clears it.
 */
#include "ZorvCameraCaptureSource.h"

#include "ZorvMultimedia.h"
#include "ZorvPlatformLog.h"

#include <QLabel>

ZorvCameraCaptureSource::ZorvCameraCaptureSource(QObject *parent)
    : ZorvCaptureSource(parent)
{
}

ZorvCameraCaptureSource::~ZorvCameraCaptureSource() = default;

bool ZorvCameraCaptureSource::hasCamera() const
{
    ZorvMultimediaEngine *engine = ZorvMultimedia::engine();
    return engine && engine->hasVideoInput();
}

bool ZorvCameraCaptureSource::ensureSession()
{
    if (mDevice)
        return true;
    if (!hasCamera())
        return false;
    // A failed creation leaves mDevice null, so the next call tries again.
    mDevice = ZorvMultimedia::engine()->createCamera(this);
    return mDevice != nullptr;
}

void ZorvCameraCaptureSource::cameraPhotoTaken(const QImage &image)
{
    Q_EMIT photoTaken(image);
}

void ZorvCameraCaptureSource::cameraRecordingStopped()
{
    // A recording error has already cleared the path, so a stop report after it emits nothing.
    if (mRecordingPath.isNull())
        return;
    const QString path = mRecordingPath;
    // Cleared before the signal, so that receivers already see isRecording() false.
    mRecordingPath.clear();
    Q_EMIT recordingFinished(path);
}

void ZorvCameraCaptureSource::cameraErrorOccurred(int source, const QString &text)
{
    switch (source) {
    case CameraError:
        qCWarning(lcMedia) << "camera error:" << text;
        break;
    case PhotoError:
        qCWarning(lcMedia) << "photo capture error:" << text;
        break;
    default:
        qCWarning(lcMedia) << "recording error:" << text;
        mRecordingPath.clear();
        break;
    }
    Q_EMIT errorOccurred(text);
}

bool ZorvCameraCaptureSource::canRecord() const
{
    // Until the device exists, having a camera counts as being able to record.
    return hasCamera() && (!mDevice || mDevice->canRecord());
}

QWidget *ZorvCameraCaptureSource::createViewfinder(QWidget *parent)
{
    if (ensureSession())
        return mDevice->createViewfinder(parent);
    // No camera to show: a black frame in its place.
    auto *v = new QLabel(parent);
    v->setStyleSheet(QStringLiteral("background: black;"));
    return v;
}

void ZorvCameraCaptureSource::start()
{
    if (ensureSession())
        mDevice->start();
}

void ZorvCameraCaptureSource::stop()
{
    if (mDevice)
        mDevice->stop();
}

void ZorvCameraCaptureSource::takePhoto()
{
    if (!ensureSession() || !mDevice->takePhoto())
        Q_EMIT errorOccurred(QStringLiteral("camera not ready"));
}

void ZorvCameraCaptureSource::startRecording(const QString &path)
{
    if (!ensureSession() || isRecording())
        return;
    // Set before the device starts, so that an error raised during the call finds the path and
    // clears it.
    mRecordingPath = path;
    mDevice->startRecording(path);
}

void ZorvCameraCaptureSource::stopRecording()
{
    if (mDevice && isRecording())
        mDevice->stopRecording();
}

bool ZorvCameraCaptureSource::isRecording() const
{
    return !mRecordingPath.isNull();
}
