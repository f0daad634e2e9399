/*
 * The panel owns the widgets and takes callbacks from three sides: like answers from FeedZorv,
 * choices from action sheets, and the end of a save flow. The page controller creates it, hands
 * itself over through setController and then drives it through the setters. In the other direction
 * the panel reaches the current file through that host and tells the page about leaving or saving
 * a picture by notification.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "FilePreviewHost.h"
#include "OpenInMenu.h"
#include "SaveToZorvViewController.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CommentViewController;
class FileInfoView;
class QLabel;
class ZorvButton;
class ZorvImageView;
struct File;

// The file page's view: title bar, information panel, comment area, the viewer area, and the
// buttons that like, save, save a picture into the album and leave.
class FilePreview : public QWidget,
                    public FileListener,
                    public ZorvActionSheetDelegate,
                    public SaveToZorvViewControllerDelegate
{
    Q_OBJECT
public:
    // Shares the consumer host's string, because observers register by this text and a different
    // one would not reach them.
    static constexpr const char *kDidDismissNotification = FileConsumerHost::kDidDismissNotification;
    static constexpr const char *kSavePhotoNotification = "Save_Photo_to_System_Album_Notification";
    // Carries the signed-in user's new like count, not the file's.
    static constexpr const char *kLikeCountNotification = "User_Like_Count_Changed_Notification";

    explicit FilePreview(const QRect &frame, QWidget *parent = nullptr);
    ~FilePreview() override;

    FilePreviewHost *controller() const { return mController.get(); }
    // The page as a QObject, carried by the page's notifications.
    void setController(FilePreviewHost *host, QObject *page);
    FileInfoView *infoView() const { return mInfoView; }
    QWidget *rightView() const { return mRightView; }
    CommentViewController *commentController() const { return mCommentController; }

    // The button is created on the first call; later calls change nothing.
    void addMoreBtn();
    void setCurrentPage(qint32 current, qint32 total);
    void setTitle(const QString &title);
    void setLikeStatus(bool liked);
    // Hides like, save and more, but only disables the comment button, which stays visible.
    void hideAllButtons();
    void setLikeAndSaveEnabled(bool enabled);

    void backAct();
    void goHomeAct();
    void addComment();
    void likeBtnAction();
    void saveBtnAction();
    void moreBtnAction();
    // The end of a save flow: the count rises only for the file on show.
    void finishedSave(const std::shared_ptr<File> &file, qint32 retCode);
    void openLocalFileWithOtherApp(const QString &path);
    // SaveToZorvViewControllerDelegate: the open save flow ends.
    void cancelSaveToZorvViewController(SaveToZorvViewController *controller) override;
    // Takes the file out of the flow, ends the flow and passes both file and code to the other
    // overload.
    void finishedSave(SaveToZorvViewController *controller, qint32 retCode) override;
    SaveToZorvViewController *saveToZorvViewController() const { return mSaveToZorvViewController; }

    // Both like answers ignore userData, since the requests are sent with a null one.
    void addLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *userData) override;
    void delLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *userData) override;
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *pageLabel() const { return mPageLabel; }
    ZorvImageView *pageBgImage() const { return mPageBgImage; }
    ZorvButton *likeBtn() const { return mLikeBtn; }
    // How many times the user has tapped the like button on this panel.
    quint32 likeTaps() const { return mLikeTaps; }
    ZorvButton *saveBtn() const { return mSaveBtn; }
    ZorvButton *moreBtn() const { return mMoreBtn; }
    ZorvButton *addCommentBtn() const { return mAddCommentBtn; }
    ZorvButton *backButton() const { return mBackButton; }
    ZorvButton *homeButton() const { return mHomeButton; }
    ZorvActionSheet *savePhotoActionSheet() const { return mSavePhotoActionSheet; }
    ZorvActionSheet *noAppsActionSheet() const { return mOpenIn.noAppsActionSheet(); }
    ZorvActionSheet *openInSheet() const { return mOpenIn.openInSheet(); }
    bool docIsActivity() const { return mOpenIn.isShown(); }

private:
    // Null until the host has a consumer.
    std::shared_ptr<File> currentFile() const;
    void prepareToExit();
    void likeAnswer(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, const QString &done);

    ObserverRef<FilePreviewHost> mController;
    // Turns null by itself if the page is destroyed, so a notification then carries a null page
    // rather than a dangling one.
    QPointer<QObject> mPage;
    // The raw widget pointers below are children of the panel or of one another, and Qt deletes
    // them with it.
    FileInfoView *mInfoView;
    QLabel *mTitleLabel;
    CommentViewController *mCommentController;
    ZorvButton *mAddCommentBtn;
    ZorvImageView *mPageBgImage;
    QLabel *mPageLabel;
    ZorvButton *mLikeBtn;
    // Only ever goes up and is not reset for a new file. Readers compare it for equality with an
    // earlier value, so its size has no meaning.
    quint32 mLikeTaps = 0;
    ZorvButton *mSaveBtn;
    // Null until addMoreBtn runs, so uses of it need a test.
    ZorvButton *mMoreBtn = nullptr;
    ZorvButton *mBackButton;
    ZorvButton *mHomeButton;
    QWidget *mRightView;
    // The sheet and the save flow can be destroyed outside this class; QPointer then makes these
    // null instead of leaving them dangling.
    QPointer<ZorvActionSheet> mSavePhotoActionSheet;
    QPointer<SaveToZorvViewController> mSaveToZorvViewController;
    OpenInMenu mOpenIn;
};
