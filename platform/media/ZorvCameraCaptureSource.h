#pragma once

#include "ZorvCaptureSource.h"

#include <QPointer>
#include <QVideoWidget>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaRecorder;

// The device's default camera through Qt Multimedia.
class ZorvCameraCaptureSource : public ZorvCaptureSource
{
    Q_OBJECT
public:
    explicit ZorvCameraCaptureSource(QObject *parent = nullptr);
    ~ZorvCameraCaptureSource() override;

    bool hasCamera() const override;
    bool canRecord() const override;
    QWidget *createViewfinder(QWidget *parent) override;
    void start() override;
    void stop() override;
    void takePhoto() override;
    void startRecording(const QString &path) override;
    void stopRecording() override;
    bool isRecording() const override;

private:
    // Made on first use, so that a machine without a camera never opens one.
    bool ensureSession();

    QMediaCaptureSession *mSession = nullptr;
    QCamera *mCamera = nullptr;
    QImageCapture *mImageCapture = nullptr;
    QMediaRecorder *mRecorder = nullptr;
    QPointer<QVideoWidget> mViewfinder;
    QString mRecordingPath;
};
