#include "ZorvCameraCaptureSource.h"

#include "ZorvPlatformLog.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaRecorder>
#include <QUrl>
#include <QVideoWidget>

ZorvCameraCaptureSource::ZorvCameraCaptureSource(QObject *parent)
    : ZorvCaptureSource(parent)
{
}

ZorvCameraCaptureSource::~ZorvCameraCaptureSource() = default;

bool ZorvCameraCaptureSource::hasCamera() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}


bool ZorvCameraCaptureSource::ensureSession()
{
    if (mSession)
        return true;
    if (!hasCamera())
        return false;
    mSession = new QMediaCaptureSession(this);
    mCamera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    mImageCapture = new QImageCapture(this);
    mRecorder = new QMediaRecorder(this);
    mSession->setCamera(mCamera);
    mSession->setImageCapture(mImageCapture);
    mSession->setRecorder(mRecorder);
    connect(mCamera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(lcMedia) << "camera error:" << text;
        Q_EMIT errorOccurred(text);
    });
    connect(mImageCapture, &QImageCapture::imageCaptured, this,
            [this](int, const QImage &image) { Q_EMIT photoTaken(image); });
    connect(mImageCapture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &text) {
                qCWarning(lcMedia) << "photo capture error:" << text;
                Q_EMIT errorOccurred(text);
            });
    connect(mRecorder, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
        if (state == QMediaRecorder::StoppedState && !mRecordingPath.isNull()) {
            const QString path = mRecordingPath;
            mRecordingPath.clear();
            Q_EMIT recordingFinished(path);
        }
    });
    connect(mRecorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString &text) {
        qCWarning(lcMedia) << "recording error:" << text;
        mRecordingPath.clear();
        Q_EMIT errorOccurred(text);
    });
    return true;
}

bool ZorvCameraCaptureSource::canRecord() const
{
    return hasCamera() && (!mRecorder || mRecorder->isAvailable());
}

QWidget *ZorvCameraCaptureSource::createViewfinder(QWidget *parent)
{
    auto *v = new QVideoWidget(parent);
    mViewfinder = v;
    if (ensureSession())
        mSession->setVideoOutput(v);
    return v;
}

void ZorvCameraCaptureSource::start()
{
    if (ensureSession())
        mCamera->start();
}

void ZorvCameraCaptureSource::stop()
{
    if (mCamera)
        mCamera->stop();
}

void ZorvCameraCaptureSource::takePhoto()
{
    if (!ensureSession() || !mImageCapture->isReadyForCapture()) {
        Q_EMIT errorOccurred(QStringLiteral("camera not ready"));
        return;
    }
    mImageCapture->capture();
}

void ZorvCameraCaptureSource::startRecording(const QString &path)
{
    if (!ensureSession() || isRecording())
        return;
    mRecordingPath = path;
    mRecorder->setOutputLocation(QUrl::fromLocalFile(path));
    mRecorder->record();
}

void ZorvCameraCaptureSource::stopRecording()
{
    if (mRecorder && isRecording())
        mRecorder->stop();
}

bool ZorvCameraCaptureSource::isRecording() const
{
    return !mRecordingPath.isNull();
}
