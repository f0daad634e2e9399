#pragma once

#include "ZorvCaptureSource.h"
#include "ZorvMultimediaInterface.h"

#include <memory>

// The device's default camera, through the multimedia module. Without the module there is no camera.
class ZorvCameraCaptureSource : public ZorvCaptureSource, private ZorvCameraListener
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
    void cameraPhotoTaken(const QImage &image) override;
    void cameraRecordingStopped() override;
    void cameraErrorOccurred(int source, const QString &text) override;

    std::unique_ptr<ZorvCameraDevice> mDevice;
    QString mRecordingPath;
};
