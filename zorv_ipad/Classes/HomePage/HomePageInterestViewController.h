#pragma once

#include "FeedZorvListeners.h"
#include "GridDataDelegate.h"
#include "HomeChannelController.h"

#include <QPointer>
#include <any>

class GridFactory;
class QLabel;

// The similar-users and recommended-topics channels, chosen by the title: grids of user tiles
// (4 x 4, one request) or topic tiles (2 x 4, paged) that open the users' and topics' rooms.
class HomePageInterestViewController : public HomeChannelController,
                                       public GridDataDelegate,
                                       public UserListener,
                                       public StyleZorvListener
{
    Q_OBJECT
public:
    static constexpr int kToastSeconds = 2;

    // `otherTitles` is not used.
    explicit HomePageInterestViewController(const QString &title, const QStringList &otherTitles = {},
                                            QObject *parent = nullptr);
    ~HomePageInterestViewController() override;

    bool isSimilarUsers() const { return setMainTitle() == kSimilarUsersTitle; }

    void viewDidLoad() override;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    void refreshView() override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;

    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &) override {}
    void disselectDeleteItemWithData(const std::any &) override {}

    void getSimilarityUserRet(const std::shared_ptr<SimilarUsersList> &list, qint32 retCode, void *userData) override;
    void getRecommendFolderStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                        void *userData) override;

    GridFactory *mGridManager() const;
    const QList<std::any> &mItemList() const { return mItems; }
    QLabel *promotedInfo() const;
    qint32 currentPageNum() const { return mCurrentPageNum; }
    qint32 totalPageNum() const { return mTotalPageNum; }
    bool isOverData() const { return mIsOverData; }
    bool notHaveData() const { return mNotHaveData; }

private:
    void requestUsers();
    void requestTopics();
    void answered();
    void undoNotice();
    // The grid of the channel; under the notice, the popular users' grid of the shrunken pages.
    GridFactory *makeGrid(bool underNotice);
    // A failed answer: the toast, and nothing more until a refresh.
    void failed();

    QList<std::any> mItems;
    QPointer<QLabel> mPromotedInfo;
    qint32 mCurrentPageNum = 1;
    qint32 mTotalPageNum = 0;
    bool mIsOverData = false;
    bool mNotHaveData = false;
};
