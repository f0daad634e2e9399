#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

// The camera behind the camera page: whether there is one, its viewfinder, photos and recordings.
// Results come as signals on the main thread. The process has one current source, the device's
// camera unless a test put another in its place.
class ZorvCaptureSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ZorvCaptureSource() override;

    virtual bool hasCamera() const = 0;
    virtual bool canRecord() const = 0;
    // A live picture of the camera inside `parent`; the source may show it only between start and stop.
    virtual QWidget *createViewfinder(QWidget *parent) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Emits photoTaken, or errorOccurred.
    virtual void takePhoto() = 0;
    // Records into the file at `path` until stopRecording, then emits recordingFinished with that path.
    virtual void startRecording(const QString &path) = 0;
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;

    static ZorvCaptureSource *current();
    // Replaces the current source (tests); null goes back to the device's camera.
    static void setCurrent(std::unique_ptr<ZorvCaptureSource> source);

Q_SIGNALS:
    void photoTaken(const QImage &image);
    void recordingFinished(const QString &path);
    void errorOccurred(const QString &message);
};

// A stand-in camera for tests and demonstrations: generated pictures and a small recorded file.
class ZorvTestCaptureSource : public ZorvCaptureSource
{
    Q_OBJECT
public:
    explicit ZorvTestCaptureSource(bool hasCamera = true, bool canRecord = true, QObject *parent = nullptr);

    bool hasCamera() const override { return mHasCamera; }
    bool canRecord() const override { return mCanRecord; }
    QWidget *createViewfinder(QWidget *parent) override;
    void start() override { mRunning = true; }
    void stop() override { mRunning = false; }
    void takePhoto() override;
    void startRecording(const QString &path) override;
    void stopRecording() override;
    bool isRecording() const override { return !mRecordingPath.isNull(); }

    bool isRunning() const { return mRunning; }
    int photosTaken() const { return mShots; }
    // The next photo fails with errorOccurred instead.
    void failNextShot() { mFailNext = true; }

private:
    bool mHasCamera;
    bool mCanRecord;
    bool mRunning = false;
    bool mFailNext = false;
    int mShots = 0;
    QString mRecordingPath;
};
