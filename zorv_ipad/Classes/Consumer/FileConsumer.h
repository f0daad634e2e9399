#pragma once

#include "FileConsumerHost.h"
#include "FullScreenViewController.h"
#include "QFFileViewerController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvToolbar.h"

#include <QLabel>
#include <QPointer>
#include <QRect>

// The base of every viewer on the file page: the local copy's path, full-screen viewing with its
// toolbar, the download report and the link to the host page. It is its own viewer-base delegate.
class FileConsumer : public QFFileViewerController, public QFFileViewerControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int kToolbarModeSwitch = 1;

    explicit FileConsumer(QObject *parent = nullptr);
    ~FileConsumer() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return true; }

    static QString localPathForFile(const std::shared_ptr<File> &file);
    QString currentLocalPath();
    // The index of the current file's local path in the list; 0 when it is not there.
    qint32 currentIndexInList(const QStringList &paths);

    FileConsumerHost *controller() const { return mController.get(); }
    void setController(FileConsumerHost *host) { mController.reset(host); }
    void controllerWillBack();
    // Whether a dismissal notice ("NOTIFICATION_FILEPREVIEW_DID_DISSMISS") is for this viewer's own page.
    bool isOwnDismissal(const ZorvNotification &notification) const;

    void setViewToFullScreen(QWidget *view, bool animated);
    void setViewExitFullScreen(bool animated);
    virtual void onClickBackBtn();
    virtual void onExitFullScreen() {}
    virtual void onSwitchDocMode() {}
    void showToolbar();
    void hideToolbar();
    void addSwitchModeBtn();
    void setSwitchModeItemTitle(const QString &title);
    void setSwitchModeItemEnabled(bool enabled);
    void setTitle(const QString &title);
    bool isToolbarHide() const { return mIsToolbarHide; }
    void setIsToolbarHide(bool hide) { mIsToolbarHide = hide; }
    int toolbarMode() const { return mToolbarMode; }
    void setToolbarMode(int mode) { mToolbarMode = mode; }
    void setControllerToFullScreen() {}

    void reportDownload();

    void fileWillLoad() override;
    void fileDidLoad() override;

    // Only reports for the current file reach the host's progress panel.
    void viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                         const std::shared_ptr<FileTaskInfo> &info) override;

    FullScreenViewController *fullScreenViewController() const { return mFullScreenViewController; }
    QRect originFrame() const { return mOriginFrame; }
    ZorvToolbar *toolbar() const { return mToolbar; }
    ZorvToolbarItem *modeSwitchItem() const { return mModeSwitchItem; }
    QLabel *titleLabel() const { return mToolbar ? mToolbar->titleLabel() : nullptr; }

    // The view lent to the full-screen container; null when none.
    QWidget *fullScreenView() const { return mFullScreenView; }
    // Whether the viewer's content is in full screen by a tap on it (enterFullScreenOnTap).
    bool inFullScreen() const { return mInFullScreen; }

protected:
    // A tap on the content: in full screen the toolbar shows or hides (false); otherwise `content` goes
    // full screen with the toolbar shown (true).
    bool enterFullScreenOnTap(QWidget *content);

    bool mInFullScreen = false;

private:
    ObserverRef<FileConsumerHost> mController;
    QPointer<FullScreenViewController> mFullScreenViewController;
    QPointer<QWidget> mFullScreenView;
    QRect mOriginFrame;
    QPointer<ZorvToolbar> mToolbar;
    ZorvToolbarItem *mModeSwitchItem = nullptr;
    bool mIsToolbarHide = false;
    int mToolbarMode = 0;
};
