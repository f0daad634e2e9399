#pragma once

#include "CreateOrModifyTopicController.h"
#include "QPQueryFileFolderPropProxyDelegate.h"
#include "UserFolderRoom.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <any>
#include <memory>

class CompoundedListingFactory;
class GuestbookView;
class QFQueryFileFolderPropProxy;
class ZorvPagingCellView;
class ZorvSegmentedControl;
struct FileList;
struct Folder;
struct FolderProp;
struct WfFileList;

// A topic's room: its picture wall ("混排") and the grid of its top-level files and folders
// ("列表"), then one footer page; the head carries follow, upload, the more menu and the edit mode
// with batch delete. Answers to requests a refresh superseded, and answers after the room has gone,
// are dropped.
class UserThemeRoom : public UserFolderRoom,
                      public WaterfallListener,
                      public UserListener,
                      public FollowListener,
                      public CreateOrModifyTopicControllerDelegate,
                      public QPQueryFileFolderPropProxyDelegate
{
    Q_OBJECT
public:
    // userId: whose rooms the title menu leads to; nickName: null unless known; folderName: null
    // when unknown (the topic query then supplies it). The topic query starts at once.
    UserThemeRoom(const QString &userId, const QString &nickName, const QString &folderUserId,
                  const QString &folderNodeId, const QString &folderName, QObject *parent = nullptr);
    UserThemeRoom(const QString &userId, const QString &nickName, const std::shared_ptr<Folder> &folder,
                  QObject *parent = nullptr);
    ~UserThemeRoom() override;

    void viewDidLoad() override;

    void onRefresh(QObject *sender = nullptr) override;
    void onSwitch();
    void onFollow();
    void onMore();
    // The more menu's entries for the present rights, view and room.
    QStringList getMoreBtnMenu();

    // ZorvPagingViewDelegate
    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) override;
    // GridDataDelegate
    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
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
    QString mFolderUserId;
    QString mFolderNodeId;
    QString mCurRemotePath;
    std::shared_ptr<Folder> mCurFolder;
    std::shared_ptr<FolderProp> mCurFolderProp;
    std::shared_ptr<FileList> mPoolList;
    std::shared_ptr<WfFileList> mWaterfallList;
    QStringList mMoreMenuItemArray;
    bool mIsDataFinished = true; // more picture-wall pages remain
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

    CompoundedListingFactory *compoundListingView = nullptr;
    ZorvSegmentedControl *mSwitchView = nullptr;
    ZorvButton *mFollowView = nullptr;
    QPointer<CreateOrModifyTopicController> mModifyTopic;
    QPointer<ZorvPagingCellView> mFooterPage;
    // The footer page's guestbook, while that page exists.
    QPointer<GuestbookView> mCommentView;

protected:
    void enterEditModel() override;
    void exitEditModel() override;
    void deleteFiles() override;

private:
    void getHelp();
    void setTitleInfo();
    void showEditView();
    void showFollowView();
    bool isGridShown() const;
    bool ownRoom() const;
    void showNoItemsView();
    void requestPoolFileList();
    void requestNextWaterfllFileList();
    void resetWaterfall();
    void onModifyDirDoneNotifycation(const QVariant &object);

    std::unique_ptr<QFQueryFileFolderPropProxy> mQueryProxy;
    // Tells answers of the present picture-wall requests from superseded ones.
    void *wallContext() const { return reinterpret_cast<void *>(mWallGeneration); }
    quintptr mWallGeneration = 1;
};
