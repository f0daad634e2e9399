#pragma once

#include "BasedMainViewController.h"
#include "CreateOrModifyTopicController.h"
#include "FeedZorvListeners.h"
#include "GridDataDelegate.h"
#include "QPQueryFileFolderPropProxyDelegate.h"
#include "UploadManager.h"
#include "ZorvActionSheet.h"
#include "ZorvPagingViewDelegate.h"
#include "ZorvPaginationViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <any>
#include <memory>

class CompoundedListingFactory;
class FeedZorv;
class GridFactory;
class GuestbookView;
class QFQueryFileFolderPropProxy;
class ZorvButton;
class ZorvPaginationView;
class ZorvPagingCellView;
class ZorvPagingView;
class ZorvSegmentedControl;
struct FileList;
struct Folder;
struct FolderProp;
struct WfFileList;

// A topic's room: its picture wall ("混排") and the grid of its top-level files and folders
// ("列表"), then one footer page; the head carries follow, upload, the more menu and the edit mode
// with batch delete. Answers to requests a refresh superseded, and answers after the room has gone,
// are dropped.
class UserThemeRoom : public BasedMainViewController,
                      public ZorvPaginationViewDelegate,
                      public WaterfallListener,
                      public FileListener,
                      public UserListener,
                      public FollowListener,
                      public ZorvActionSheetDelegate,
                      public CreateOrModifyTopicControllerDelegate,
                      public QPQueryFileFolderPropProxyDelegate,
                      public ZorvPagingViewDelegate,
                      public GridDataDelegate
{
    Q_OBJECT
public:
    static constexpr double kToastSeconds = 1.5;

    // userId: whose rooms the title menu leads to; nickName: null unless known; folderName: null
    // when unknown (the topic query then supplies it). The topic query starts at once.
    UserThemeRoom(const QString &userId, const QString &nickName, const QString &folderUserId,
                  const QString &folderNodeId, const QString &folderName, QObject *parent = nullptr);
    UserThemeRoom(const QString &userId, const QString &nickName, const std::shared_ptr<Folder> &folder,
                  QObject *parent = nullptr);
    ~UserThemeRoom() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void onRefresh(QObject *sender = nullptr);
    void onSwitch();
    void onFollow();
    void onUpload();
    void onDelete();
    void onCompleted();
    void onMore();
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    // The more menu's entries for the present rights, view and room.
    QStringList getMoreBtnMenu();

    // ZorvPagingViewDelegate
    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) override;
    // ZorvPaginationViewDelegate
    void zorvPaginationViewOnPageChanged(int page) override;
    // GridDataDelegate
    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &item) override;
    void disselectDeleteItemWithData(const std::any &item) override;
    // ZorvActionSheetDelegate
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

    // Service answers
    void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) override;
    void getWaterfallByFolderRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;
    void getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData) override;
    qint32 getMyStatusRet(const std::shared_ptr<MyStatus> &status, qint32 retCode, void *userData) override;
    qint32 newFolderFollowerRet(qint32 retCode, void *userData) override;
    qint32 removeFolderFollerRet(qint32 retCode, void *userData) override;
    void deleteFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) override;
    void queryFolderAndFolderPropProxyCallback(qint32 retCodeFolder, const std::shared_ptr<Folder> &folder,
                                               qint32 retCodeProp,
                                               const std::shared_ptr<FolderProp> &folderProp) override;

    // CreateOrModifyTopicControllerDelegate
    void onCreateTopicDone(CreateOrModifyTopicController *dialog, bool success, const QVariant &msg) override;
    void onModifyTopicDone(CreateOrModifyTopicController *dialog, bool success, const QVariant &msg,
                           const QVariantMap &topicNewInfo) override;
    void onDeleteTopicDone(CreateOrModifyTopicController *dialog, bool success, const QVariant &msg) override;

    // Readable state
    QString mUserId;
    QString mUserNickName;
    QString mFolderUserId;
    QString mFolderNodeId;
    QString mCurRemotePath;
    std::shared_ptr<Folder> mCurFolder;
    std::shared_ptr<FolderProp> mCurFolderProp;
    std::shared_ptr<FileList> mPoolList;
    std::shared_ptr<WfFileList> mWaterfallList;
    QList<std::any> mWillDeleteFiles;
    QStringList mMoreMenuItemArray;
    bool mIsDataFinished = true; // more picture-wall pages remain
    bool isFresh = false;
    bool mFollowStatus = false;
    bool mIsWfFileRefresh = false;
    bool mInviteEditerEnable = false;
    bool waterFallhasIlegalItem = false;
    quint32 gridCurPage = 0;
    quint32 compoundedListingCurPage = 0;
    bool listnotHaveData = false;
    bool notHaveData = false;
    bool deleteFile = false;
    bool deleteFileAllFresh = false;

    ZorvPagingView *mPagingView = nullptr;
    GridFactory *mGridManager = nullptr;
    CompoundedListingFactory *compoundListingView = nullptr;
    ZorvPaginationView *mPaginationView = nullptr;
    ZorvButton *mRefreshView = nullptr;
    ZorvSegmentedControl *mSwitchView = nullptr;
    ZorvButton *mUploadView = nullptr;
    ZorvButton *mMoreView = nullptr;
    ZorvButton *mFollowView = nullptr;
    ZorvButton *mDeleteView = nullptr;
    ZorvButton *mCompletedView = nullptr;
    QPointer<ZorvActionSheet> mMoreMenu;
    QPointer<ZorvActionSheet> mUploadMenu;
    QPointer<UploadManager> mUploadManager;
    QPointer<ZorvActionSheet> mDeleteConfirmMenu;
    QPointer<CreateOrModifyTopicController> mModifyTopic;
    QPointer<ZorvPagingCellView> mFooterPage;
    // The footer page's guestbook, while that page exists.
    QPointer<GuestbookView> mCommentView;

private:
    void getHelp();
    void setTitleInfo();
    void showEditView();
    void showFollowView();
    void enterEditModel();
    void exitEditModel();
    void deleteFiles();
    bool isGridShown() const;
    bool ownRoom() const;
    void showNoItemsView();
    void requestPoolFileList();
    void requestNextWaterfllFileList();
    void resetWaterfall();
    void updatePageBarMax();
    void onModifyDirDoneNotifycation(const QVariant &object);
    // Posts the sign-in request when nobody is signed in; whether someone is.
    bool requireSignIn();
    // The selection's files for the delete request.
    QList<std::shared_ptr<File>> selectedFiles() const;

    FeedZorv *mFeedZorv = nullptr;
    std::unique_ptr<QFQueryFileFolderPropProxy> mQueryProxy;
    bool mOwnRoom = false;
    // Tell answers of the present requests from superseded ones.
    quintptr mListGeneration = 1;
    quintptr mWallGeneration = 1;
};
