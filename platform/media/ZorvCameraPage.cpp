/*
 * Runs one shot from viewfinder to result: the constructor connects and starts the source, the
 * shutter asks it for a photo or a recording, and the source's signals come back to the handlers
 * that end the page. Each ending sets mDone, calls finish() to disconnect and stop the source, and
 * only then emits its signal. With mDone set, later shutter or cancel clicks and later results do
 * nothing. mBusy blocks a second photo and a change of mode while a result is awaited. The source
 * is not owned and may vanish, hence the checks of mSource.
 */
#include "ZorvCameraPage.h"

#include "ZorvCaptureSource.h"
#include "ZorvClock.h"
#include "ZorvPlatformLog.h"
#include "ZorvSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>

namespace {
const QRect kBounds(0, 0, 1024, 768);
const QRect kCancelFrame(924, 24, 80, 40);
const QRect kPhotoModeFrame(924, 270, 80, 36);
const QRect kVideoModeFrame(924, 312, 80, 36);
const QRect kShutterFrame(924, 384, 80, 80);

QPushButton *button(QWidget *parent, const QRect &frame, const QString &title, const QString &name)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setGeometry(frame);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

ZorvCameraPage::ZorvCameraPage(ZorvCaptureSource *source, QWidget *parent)
    : QWidget(parent)
    , mSource(source)
{
    setObjectName(QStringLiteral("cameraPage"));
    setGeometry(kBounds);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "#cameraPage { background: black; }"
        "QPushButton { color: white; background: rgba(60,60,60,200); border: 1px solid #888; border-radius: 6px;"
        " font-size: 16px; }"
        "QPushButton:checked { background: rgba(200,200,200,220); color: black; }"
        "#shutter { border-radius: 40px; background: white; color: black; border: 4px solid #aaa; }"
        "#shutter[recording=\"true\"] { background: #d02020; color: white; }"));
    if (mSource) {
        mViewfinder = mSource->createViewfinder(this);
        // The viewfinder takes 904 of the 1024 pixels, leaving a strip of 120 where the 80 wide
        // buttons starting at 924 keep 20 on either side.
        mViewfinder->setGeometry(0, 0, 904, 768);
        connect(mSource, &ZorvCaptureSource::photoTaken, this, &ZorvCameraPage::onPhoto);
        connect(mSource, &ZorvCaptureSource::recordingFinished, this, &ZorvCameraPage::onRecorded);
        connect(mSource, &ZorvCaptureSource::errorOccurred, this, &ZorvCameraPage::onError);
        mSource->start();
    }
    mCancel = button(this, kCancelFrame, QStringLiteral("取消"), QStringLiteral("cancel"));
    mPhotoMode = button(this, kPhotoModeFrame, QStringLiteral("照片"), QStringLiteral("photoMode"));
    mVideoModeBtn = button(this, kVideoModeFrame, QStringLiteral("视频"), QStringLiteral("videoMode"));
    mPhotoMode->setCheckable(true);
    mVideoModeBtn->setCheckable(true);
    mShutter = button(this, kShutterFrame, QStringLiteral("拍摄"), QStringLiteral("shutter"));
    // Asked after createViewfinder(), which may have opened the device, so that the device itself
    // can give the answer.
    const bool records = mSource && mSource->canRecord();
    mPhotoMode->setVisible(records);
    mVideoModeBtn->setVisible(records);
    connect(mCancel, &QPushButton::clicked, this, [this] {
        if (mDone)
            return;
        // A running recording is stopped, but once finish() has disconnected the source a later
        // recordingFinished no longer reaches the page.
        if (mSource && mSource->isRecording())
            mSource->stopRecording();
        mDone = true;
        finish();
        Q_EMIT cancelled(false);
    });
    connect(mPhotoMode, &QPushButton::clicked, this, [this] { setVideoMode(false); });
    connect(mVideoModeBtn, &QPushButton::clicked, this, [this] { setVideoMode(true); });
    connect(mShutter, &QPushButton::clicked, this, &ZorvCameraPage::onShutter);
    updateButtons();
}

ZorvCameraPage::~ZorvCameraPage()
{
    finish();
}

void ZorvCameraPage::setVideoMode(bool video)
{
    if (mBusy || (video && !(mSource && mSource->canRecord())))
        return;
    mVideoMode = video;
    updateButtons();
}

void ZorvCameraPage::updateButtons()
{
    const bool recording = mSource && mSource->isRecording();
    mPhotoMode->setChecked(!mVideoMode);
    mVideoModeBtn->setChecked(mVideoMode);
    mPhotoMode->setEnabled(!recording);
    mVideoModeBtn->setEnabled(!recording);
    mShutter->setText(!mVideoMode ? QStringLiteral("拍摄") : recording ? QStringLiteral("停止") : QStringLiteral("录制"));
    mShutter->setProperty("recording", recording);
    // Qt does not re-evaluate a style sheet's property selector when the property changes;
    // polishing anew applies the recording colours.
    mShutter->style()->unpolish(mShutter);
    mShutter->style()->polish(mShutter);
}

QString ZorvCameraPage::uniqueAlbumPath(const QString &prefix, const QString &suffix)
{
    const QDir album(ZorvSettings::albumFolder());
    const QString stamp = ZorvClock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = album.filePath(prefix + stamp + suffix);
    // With "IMG_" and ".png", a second photo within the same second gets "-1" between stamp and
    // suffix, a third "-2". The name is only looked up, not reserved.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = album.filePath(prefix + stamp + QLatin1Char('-') + QString::number(n) + suffix);
    return path;
}

void ZorvCameraPage::onShutter()
{
    if (!mSource || mDone)
        return;
    if (!mVideoMode) {
        if (mBusy)
            return;
        // Set before the call, since takePhoto() can emit errorOccurred before it returns and
        // thereby end the page.
        mBusy = true;
        mSource->takePhoto();
        return;
    }
    if (mSource->isRecording()) {
        mBusy = true;
        mSource->stopRecording();
    } else {
        // An empty suffix gives a name for a folder; as the folder is new, the fixed file name
        // inside does not collide with an earlier recording.
        const QString folder = uniqueAlbumPath(QStringLiteral("VID_"), QString());
        if (!QDir().mkpath(folder)) {
            onError(QStringLiteral("cannot make the recording folder"));
            return;
        }
        mSource->startRecording(QDir(folder).filePath(QString::fromLatin1(kRecordingName)));
    }
    updateButtons();
}

void ZorvCameraPage::onPhoto(const QImage &image)
{
    if (mDone)
        return;
    mBusy = false;
    QDir().mkpath(ZorvSettings::albumFolder());
    const QString path = uniqueAlbumPath(QStringLiteral("IMG_"), QStringLiteral(".png"));
    // A failed write is only logged: the receiver still gets the picture through originalImage.
    if (!image.save(path, "PNG"))
        qCWarning(lcMedia) << "the photo could not be written into the album";
    auto info = std::make_shared<ZorvMediaInfo>();
    info->mediaType = ZorvMediaInfo::MediaType::Image;
    info->originalImage = image;
    mDone = true;
    finish();
    Q_EMIT finishedPicking(info);
}

void ZorvCameraPage::onRecorded(const QString &path)
{
    if (mDone)
        return;
    mBusy = false;
    auto info = std::make_shared<ZorvMediaInfo>();
    info->mediaType = ZorvMediaInfo::MediaType::Movie;
    info->mediaURL = QUrl::fromLocalFile(path);
    mDone = true;
    finish();
    Q_EMIT finishedPicking(info);
}

void ZorvCameraPage::onError(const QString &message)
{
    if (mDone)
        return;
    qCWarning(lcMedia) << "the camera page closes after an error:" << message;
    mDone = true;
    finish();
    Q_EMIT cancelled(true);
}

void ZorvCameraPage::finish()
{
    // Runs when the page ends and again from the destructor, so the source has to accept stop()
    // when already stopped. Disconnecting first keeps signals raised by stop() from coming back
    // into the page.
    if (mSource) {
        disconnect(mSource, nullptr, this, nullptr);
        mSource->stop();
    }
}
