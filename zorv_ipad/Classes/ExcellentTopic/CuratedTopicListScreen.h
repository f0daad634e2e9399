#pragma once

#include "CuratedMenus.h"
#include "FeedZorvListeners.h"
#include "GridDataDelegate.h"
#include "PagedRoomScreen.h"
#include "promotedView.h"

#include <QPointer>

struct SzFolder;
class GridFactory;

// A paged grid of topic tiles, 8 a page, fetched from the service page by page: a curated
// category, a hot list, search results. A tap opens the topic's room.
class CuratedTopicListScreen : public PagedRoomScreen, public BestListener, public GridDataDelegate
{
    Q_OBJECT
public:
    explicit CuratedTopicListScreen(const QString &title, QObject *parent = nullptr);
    ~CuratedTopicListScreen() override;

    void viewDidLoad() override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    // Asks the next page unless the last one arrived; true when a request went out.
    bool getNextData();
    void getBestFolderListRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) override;
    // Starts again from page 1.
    virtual void refreshView();

    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &) override {}
    void disselectDeleteItemWithData(const std::any &) override {}

    QString setMainTitle() const { return mMainTitle; }
    GridFactory *mGridManager() const { return mGrid; }
    bool isDataOver() const { return mIsDataOver; }
    bool notHaveData() const { return mNotHaveData; }
    int currentPageNum() const { return mCurrentPageNum; }
    int totalPageNum() const { return mTotalPageNum; }
    promotedView *topicPromotedView() const { return mPromoted; }

protected:
    // The menu code of the list; empty when it has none.
    virtual QString menuCode() const = 0;
    // Sends the request of page currentPageNum; its result code.
    virtual qint32 issueRequest();
    virtual void reportClick(const SzFolder &topic);
    // A failed request: the toast, no more pages until a refresh.
    void failed();
    // Back to the state before page 1 (the factory emptied too).
    void resetPaging();
    // Appends a page of topics and moves the page count on.
    void takePage(const SzFolderList &list, qint32 retCode);

    QString mMainTitle;
    GridFactory *mGrid = nullptr;
    QPointer<promotedView> mPromoted;
    bool mIsDataOver = false;
    bool mNotHaveData = false;
    bool isFresh = false;
    int mCurrentPageNum = 1;
    int mTotalPageNum = 0;
};
