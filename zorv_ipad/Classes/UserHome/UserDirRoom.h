#pragma once

#include "CreateOrModifyDirController.h"
#include "UserFolderRoom.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <any>
#include <memory>

struct File;
struct FileList;

// A folder inside a topic as a paged grid of its files and sub-folders; in one's own room an edit
// mode deletes files; the more menu shares the topic, starts the edit mode or renames the folder.
class UserDirRoom : public UserFolderRoom, public CreateOrModifyDirControllerDelegate
{
    Q_OBJECT
public:
    // Null for a missing node or one that is no folder.
    static UserDirRoom *create(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName,
                               QObject *parent = nullptr);
    ~UserDirRoom() override;

    void viewDidLoad() override;

    // The folder's path for the service: its parent path, its name and "/".
    QString folderPath() const;

    void onRefresh(QObject *sender = nullptr) override;
    void onMore();
    QStringList getMoreBtnMenu() const;

    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

    void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) override;
    void deleteFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, void *userData) override;
    void getFileDetailContentRet(const std::shared_ptr<FileDetail> &, qint32, void *) override {}

    void onCreateOrModifyDirWillAppear(CreateOrModifyDirController *dialog, bool animated) override;
    void onCreateDirResult(CreateOrModifyDirController *dialog, bool success, const QVariant &msg) override;
    void onModifyDirResult(CreateOrModifyDirController *dialog, const QString &newName, bool success,
                           const QVariant &msg) override;

    std::shared_ptr<File> mCurDir;
    std::shared_ptr<FileList> mFiles;
    bool hasNoData = false;
    QPointer<CreateOrModifyDirController> mModifyDir;

protected:
    void exitEditModel() override;
    void deleteFiles() override;

private:
    UserDirRoom(const std::shared_ptr<File> &dir, const QString &userId, const QString &userNickName, QObject *parent);
    void setTitleInfo();
    void requestFileList();
};
