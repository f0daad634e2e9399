#pragma once

#include "ZorvCaptureSource.h"
#include "ZorvMediaInfo.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

// The full-window camera: the viewfinder, a shutter, a photo/video switch where the source records,
// and "取消". A photo is written into the album folder under a unique name; a recording goes into a
// new folder of its own there as "capturedvideo.MOV". Each ends the page: finishedPicking with the
// shot, or cancelled (also after a camera error, with byError set).
class ZorvCameraPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRecordingName = "capturedvideo.MOV";

    explicit ZorvCameraPage(ZorvCaptureSource *source, QWidget *parent = nullptr);
    ~ZorvCameraPage() override;

    bool isVideoMode() const { return mVideoMode; }
    void setVideoMode(bool video);

    QPushButton *shutterButton() const { return mShutter; }
    QPushButton *cancelButton() const { return mCancel; }
    QPushButton *photoModeButton() const { return mPhotoMode; }
    QPushButton *videoModeButton() const { return mVideoModeBtn; }
    QWidget *viewfinder() const { return mViewfinder; }

    // A new file name in the album folder: "<prefix><date digits>[-n]<suffix>", unused so far.
    static QString uniqueAlbumPath(const QString &prefix, const QString &suffix);

Q_SIGNALS:
    void finishedPicking(const ZorvMediaInfoRef &info);
    void cancelled(bool byError);

private:
    void onShutter();
    void onPhoto(const QImage &image);
    void onRecorded(const QString &path);
    void onError(const QString &message);
    void finish();
    void updateButtons();

    QPointer<ZorvCaptureSource> mSource;
    QWidget *mViewfinder = nullptr;
    QPushButton *mShutter = nullptr;
    QPushButton *mCancel = nullptr;
    QPushButton *mPhotoMode = nullptr;
    QPushButton *mVideoModeBtn = nullptr;
    bool mVideoMode = false;
    bool mBusy = false; // a shot is on its way
    bool mDone = false;
};
