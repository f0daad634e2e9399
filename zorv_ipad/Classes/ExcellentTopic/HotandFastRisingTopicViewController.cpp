/*
 * Picks the entry named like the title from the caller's list and supplies its code to the paged
 * list of the base class. The whole list is kept as well, so the title menu can pass it to the
 * next screen.
 */
#include "HotandFastRisingTopicViewController.h"

#include "FeedZorv.h"
#include "FolderMenu.h"
#include "QMUserCenterManager.h"

HotandFastRisingTopicViewController::HotandFastRisingTopicViewController(const QString &title,
                                                                         const FolderMenuList &folderMenuList,
                                                                         QObject *parent)
    : CuratedTopicListScreen(title, parent), mFolderMenuList(folderMenuList)
{
    for (const std::shared_ptr<FolderMenu> &entry : mFolderMenuList) {
        // Null entries are skipped, and if several share the title the last one is kept.
        if (!entry || entry->mName != title)
            continue;
        mFolderInfo = entry;
        if (CuratedMenus::reports())
            FeedZorv::instance()->bestFolderListPageViewReport(QMUserCenterManager::getUserIDString(), entry->mCode);
    }
    // The title menu offers the other of the two hot lists, not the one already on screen.
    const QString middle = title == QStringLiteral("最热主题") ? QStringLiteral("上升最快") : QStringLiteral("最热主题");
    setTitleMenuArray(CuratedMenus::items({QStringLiteral("主题分类"), middle, QStringLiteral("搜索")}));
}

void HotandFastRisingTopicViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    CuratedTopicListScreen::didSelectMenuIndex(index, menuItem);
    if (menuItem)
        CuratedMenus::open(menuItem->mMenuName, mFolderMenuList);
}

QString HotandFastRisingTopicViewController::menuCode() const
{
    return mFolderInfo ? mFolderInfo->mCode : QString();
}
