#pragma once

#include "CuratedMenus.h"
#include "FeedZorvListeners.h"
#include "PagedRoomScreen.h"

class ExcellentTopicViewFactory;

// The curated topics page: category tiles placed by the service on one or more pages. The menu is
// asked once in the screen's life.
class ExcellentTopicViewController : public PagedRoomScreen, public BestListener
{
    Q_OBJECT
public:
    explicit ExcellentTopicViewController(const QString &title, QObject *parent = nullptr);
    ~ExcellentTopicViewController() override;

    void viewDidLoad() override;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    void getMenuListRet(const std::shared_ptr<BestMenu> &menu, qint32 retCode, void *userData) override;

    QString setMainTitle() const { return mMainTitle; }
    FolderMenuList menuTopic() const { return mMenuTopic; }
    ExcellentTopicViewFactory *excellentTopicView() const { return mFactory; }

private:
    QString mMainTitle;
    FolderMenuList mMenuTopic;
    ExcellentTopicViewFactory *mFactory = nullptr;
    bool isGetData = false;
};
