/*
 * Declares the controller of the search entry page, which is at once the page source, the listener
 * for the keyword answer and the delegate of its own search field.
 */
#pragma once

#include "CuratedMenus.h"
#include "FeedZorvListeners.h"
#include "PagedRoomScreen.h"
#include "SearchKeyWordDelegate.h"

class HotWordViewFactory;
class SearchView;

// The search entry page: a search field over the service's hot words, 12 a page.
class SearchTopicViewController : public PagedRoomScreen, public BestListener, public SearchKeyWordDelegate
{
    Q_OBJECT
public:
    SearchTopicViewController(const QString &title, const FolderMenuList &folderMenuList, QObject *parent = nullptr);
    ~SearchTopicViewController() override;

    void viewDidLoad() override;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    void getKeywordListRet(const std::shared_ptr<BestKeyword> &keywords, qint32 retCode, void *userData) override;
    void refreshView();
    void getSearchResult(const QString &keyword) override;

    SearchView *searchTopic() const { return mSearchView; }
    HotWordViewFactory *hotWordPageView() const { return mFactory; }
    FolderMenuList folderMenuList() const { return mFolderMenuList; }

private:
    QString mMainTitle;
    FolderMenuList mFolderMenuList;
    SearchView *mSearchView = nullptr;
    HotWordViewFactory *mFactory = nullptr;
    // Means "already asked since loading or the last refresh", not "request running": the answer
    // does not clear it.
    bool isGetData = false;
    // True from a refresh until the next good answer, which then returns to the first page.
    bool isFresh = false;
};
