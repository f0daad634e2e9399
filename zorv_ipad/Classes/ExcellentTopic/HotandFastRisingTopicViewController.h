#pragma once

#include "CuratedTopicListScreen.h"

// One of the service's fixed lists, "最热主题" or "上升最快": the entry of the caller's list whose
// name is the title.
class HotandFastRisingTopicViewController : public CuratedTopicListScreen
{
    Q_OBJECT
public:
    HotandFastRisingTopicViewController(const QString &title, const FolderMenuList &folderMenuList,
                                        QObject *parent = nullptr);

    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;

    std::shared_ptr<FolderMenu> folderInfo() const { return mFolderInfo; }
    FolderMenuList folderMenuList() const { return mFolderMenuList; }

protected:
    QString menuCode() const override;

private:
    FolderMenuList mFolderMenuList;
    std::shared_ptr<FolderMenu> mFolderInfo;
};
