/*
 * Supplies the category's code to the base class, which does the paging, and reports the page view
 * on construction; a null category gives an empty code, which the base treats as a failed request.
 */
#include "TopicFromExcellentTopicViewController.h"

#include "CategoryMenu.h"
#include "FeedZorv.h"
#include "QMUserCenterManager.h"

TopicFromExcellentTopicViewController::TopicFromExcellentTopicViewController(
    const QString &title, const std::shared_ptr<CategoryMenu> &category, QObject *parent)
    : CuratedTopicListScreen(title, parent), mCategory(category)
{
    if (CuratedMenus::reports() && mCategory)
        FeedZorv::instance()->bestFolderListPageViewReport(QMUserCenterManager::getUserIDString(), mCategory->mCode);
}

QString TopicFromExcellentTopicViewController::menuCode() const
{
    return mCategory ? mCategory->mCode : QString();
}
