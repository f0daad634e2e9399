#include "LogCapture.h"
#include "ZorvCamera.h"
#include "ZorvCameraCaptureSource.h"
#include "ZorvMultimedia.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The multimedia module as the platform layer loads it.
class TestMultimedia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Built with the program: it loads, and answers from any thread once loaded.
    void loadsTheBuiltModule()
    {
        ZorvMultimediaEngine *engine = ZorvMultimedia::engine();
        QVERIFY2(engine, qPrintable(ZorvMultimedia::unavailableReason()));
        QCOMPARE(ZorvMultimedia::loadedEngine(), engine);
        QVERIFY(ZorvMultimedia::unavailableReason().isEmpty());
        QVERIFY(engine->createMp3Decoder(44100, 2));
        QVERIFY(engine->createPcmOutput());
    }

    // Without the module there is no camera: none is offered, a photo fails with the camera's
    // error, the viewfinder is an empty frame, and the absence is told once.
    void cameraWithoutModule()
    {
        auto log = std::make_unique<LogCapture>();
        ZorvMultimedia::setPluginFile(QDir::temp().filePath("no-such-dir/zorv_multimedia.so"));
        auto restore = qScopeGuard([] { ZorvMultimedia::setPluginFile(QString()); });
        QVERIFY(!ZorvMultimedia::loadedEngine());
        ZorvCameraCaptureSource camera;
        QVERIFY(!camera.hasCamera());
        QVERIFY(!camera.canRecord());
        QSignalSpy errors(&camera, &ZorvCaptureSource::errorOccurred);
        camera.takePhoto();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QString("camera not ready"));
        camera.start();
        camera.startRecording(QDir::temp().filePath("never.mp4"));
        QVERIFY(!camera.isRecording());
        QWidget parent;
        QVERIFY(camera.createViewfinder(&parent));
        // The start page's question, answered by the device's camera source.
        ZorvCamera::setSimulatedAvailability(-1);
        QVERIFY(!ZorvCamera::isAvailable());
        QVERIFY(!ZorvMultimedia::loadedEngine());
        const QStringList lines = log->lines();
        log.reset();
        QCOMPARE(lines.filter("multimedia engine unavailable").size(), 1);

        ZorvMultimedia::setPluginFile(QString());
        QVERIFY(ZorvMultimedia::engine());
    }
};

QTEST_MAIN(TestMultimedia)
#include "tst_multimedia.moc"
