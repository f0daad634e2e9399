#pragma once

#include "UploadInfo.h"
#include "ZorvObserver.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class UploadingImageView;
#include "ZorvButton.h"
class ZorvImageView;
class ZorvLabel;

class UploadingImageViewDelegate : public virtual ZorvObserver
{
public:
    virtual void uploadingViewTaskDelete(UploadingImageView *view) = 0;
};

// One entry of the upload list: the picture under a dark cover, the status bar with the progress,
// the status icon and text, and in edit mode a delete tag.
class UploadingImageView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kStatusBarHeight = 23;

    UploadingImageView(const QRect &frame, const std::shared_ptr<UploadInfo> &info, QWidget *parent = nullptr);

    const std::shared_ptr<UploadInfo> &uploadingInfo() const { return mUploadingInfo; }
    UploadingImageViewDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(UploadingImageViewDelegate *delegate) { mDelegate.reset(delegate); }

    void refreshView();
    void setEdit(bool editing);
    bool isEditing() const { return mEditing; }
    void imageTap();
    void imageLongPress();
    void onDelete();

    // The text and the icon name for a status; no icon for an unknown status.
    static QString statusText(qint32 status);
    static QString statusIconName(qint32 status);

    int currentShowStatus() const { return mCurrentShowStatus; }
    QWidget *maskView() const { return mMaskView; }
    ZorvLabel *statusLabel() const { return mStatusLabel; }
    ZorvImageView *statusIcon() const { return mStatusIcon; }
    // The progress bar: its width is the progress times the status bar's width, its image cut at the right.
    QWidget *statusProgressView() const { return mStatusProgressView; }
    QWidget *statusView() const { return mStatusView; }
    QLabel *imageView() const { return mImageView; }
    ZorvButton *editMask() const { return mEditMask; }
    // Whether the cover is clear (the entry is done).
    bool isMaskClear() const { return mMaskClear; }

private:
    void setMaskColor(const QColor &color);

    std::shared_ptr<UploadInfo> mUploadingInfo;
    QWidget *mMaskView = nullptr;
    QWidget *mStatusView = nullptr;
    ZorvLabel *mStatusLabel = nullptr;
    QLabel *mImageView = nullptr;
    QWidget *mStatusProgressView = nullptr;
    ZorvImageView *mStatusIcon = nullptr;
    int mCurrentShowStatus = -1;
    bool mEditing = false;
    bool mHasPicture = false;
    bool mMaskClear = false;
    QPointer<ZorvButton> mEditMask;
    ObserverRef<UploadingImageViewDelegate> mDelegate;
};
