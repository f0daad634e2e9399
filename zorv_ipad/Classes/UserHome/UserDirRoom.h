#pragma once

#include "BasedMainViewController.h"
#include "CreateOrModifyDirController.h"
#include "FeedZorvListeners.h"
#include "GridDataDelegate.h"
#include "ZorvActionSheet.h"
#include "ZorvPagingViewDelegate.h"
#include "ZorvPaginationViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <any>
#include <memory>

class FeedZorv;
class GridFactory;
class ZorvButton;
class ZorvPaginationView;
class ZorvPagingView;
struct File;
struct FileList;

// A folder inside a topic as a paged grid of its files and sub-folders; in one's own room an edit
// mode deletes files; the more menu shares the topic, starts the edit mode or renames the folder.
class UserDirRoom : public BasedMainViewController,
                    public ZorvPaginationViewDelegate,
                    public FileListener,
                    public ZorvActionSheetDelegate,
                    public CreateOrModifyDirControllerDelegate,
                    public ZorvPagingViewDelegate,
                    public GridDataDelegate
{
    Q_OBJECT
public:
    static constexpr double kToastSeconds = 1.5;

    // Null for a missing node or one that is no folder.
    static UserDirRoom *create(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName,
                               QObject *parent = nullptr);
    ~UserDirRoom() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The folder's path for the service: its parent path, its name and "/".
    QString folderPath() const;

    void onRefresh(QObject *sender = nullptr);
    void onUpload();
    void onDelete();
    void onCompleted();
    void onMore();
    QStringList getMoreBtnMenu() const;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;

    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPaginationViewOnPageChanged(int page) override;
    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &item) override;
    void disselectDeleteItemWithData(const std::any &item) override;
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

    void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) override;
    void deleteFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) override;
    void getFileDetailContentRet(const std::shared_ptr<FileDetail> &, qint32, void *) override {}

    void onCreateOrModifyDirWillAppear(CreateOrModifyDirController *dialog, bool animated) override;
    void onCreateDirResult(CreateOrModifyDirController *dialog, bool success, const QVariant &msg) override;
    void onModifyDirResult(CreateOrModifyDirController *dialog, const QString &newName, bool success,
                           const QVariant &msg) override;

    QString mUserId;
    QString mUserNickName;
    std::shared_ptr<File> mCurDir;
    std::shared_ptr<FileList> mFiles;
    QList<std::any> mWillDeleteFiles;
    bool isFresh = false;
    bool hasNoData = false;

    ZorvPagingView *mPagingView = nullptr;
    GridFactory *mGridManager = nullptr;
    ZorvPaginationView *mPaginationView = nullptr;
    ZorvButton *mRefreshView = nullptr;
    ZorvButton *mUploadView = nullptr;
    ZorvButton *mMoreView = nullptr;
    ZorvButton *mDeleteView = nullptr;
    ZorvButton *mCompletedView = nullptr;
    QPointer<ZorvActionSheet> mMoreMenu;
    QPointer<ZorvActionSheet> mDeleteConfirmMenu;
    QPointer<CreateOrModifyDirController> mModifyDir;

private:
    UserDirRoom(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName, QObject *parent);
    void setTitleInfo();
    void requestFileList();
    void enterEditModel();
    void exitEditModel();
    void deleteFiles();
    void updateCaption();
    void updatePageBarMax();
    bool requireSignIn();

    FeedZorv *mFeedZorv = nullptr;
    bool mOwnRoom = false;
    quintptr mListGeneration = 1;
};
