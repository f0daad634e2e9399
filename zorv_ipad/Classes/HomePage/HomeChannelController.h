#pragma once

#include "BasedMainViewController.h"
#include "ZorvPaginationViewDelegate.h"
#include "ZorvPagingViewDelegate.h"

#include <QPointer>

class ZorvButton;
class ZorvPagingView;
class ZorvPagingViewItemFactory;
class ZorvPaginationView;
class promotedView;

// What the four home channels share: the title menu leading to the channels, a paged view fed by
// one page factory with its page bar, the refresh button, the empty-list panel, and the
// generation that tells an answer to the current fetch from a late one.
class HomeChannelController : public BasedMainViewController,
                              public ZorvPagingViewDelegate,
                              public ZorvPaginationViewDelegate
{
    Q_OBJECT
public:
    static const QString kAllLikeTitle;
    static const QString kFollowedTitle;
    static const QString kSimilarUsersTitle;
    static const QString kTopicsTitle;

    // The title menu entry of a channel.
    static std::shared_ptr<MenuItem> menuItem(const QString &title);
    // A new screen of the channel of that title, or nullptr for no channel's title.
    static ZorvViewController *createChannel(const QString &title);
    // Pushes a new screen of the item's channel (animated).
    static void openChannel(const std::shared_ptr<MenuItem> &item);

    explicit HomeChannelController(const QString &title, QObject *parent = nullptr);
    ~HomeChannelController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    quint32 numberOfContentPageInZorvPagingView(ZorvPagingView *view) override;
    QWidget *zorvPagingViewCellForPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    QWidget *zorvPagingViewFooterPageAtIndex(ZorvPagingView *view, quint32 page) override;
    void zorvPaginationViewOnPageChanged(int page) override;

    virtual void refreshView() = 0;

    QString setMainTitle() const { return mMainTitle; }
    ZorvPagingView *mPagingView() const;
    ZorvPaginationView *pageinationView() const;
    ZorvButton *btnFresh() const;
    promotedView *topicPromotedView() const;
    bool isFresh() const { return mIsFresh; }

protected:
    // Builds the refresh button, the paged view (inside the body view) and the page bar.
    void buildChannel(const QRect &pagingFrame, const QRect &barFrame, ZorvPagingViewItemFactory *factory);
    ZorvPagingViewItemFactory *factory() const { return mFactory; }
    // The paged view's pages come from `factory` from now on; the previous one goes.
    void replaceFactory(ZorvPagingViewItemFactory *factory);

    // The context of a request of the current fetch; answers carrying another are late.
    void *generationContext() const;
    bool isCurrent(void *userData) const { return userData == generationContext(); }
    // A refresh or a category change: answers to earlier requests are dropped from now on.
    void newGeneration() { ++mGeneration; }

    // The empty-list panel, made once with the text and handed to the paged view.
    void showEmptyPanel(const QString &text);
    // The panel, if any, leaves the paged view.
    void dropEmptyPanel();
    // The page bar follows the paged view's page count.
    void updateBarMaximum();
    // After a refresh, the first answer goes back to page 1.
    void backToFirstPageIfFresh();
    void setFresh(bool on) { mIsFresh = on; }
    void failureToast(double seconds);

private:
    QString mMainTitle;
    QPointer<ZorvPagingView> mPaging;
    QPointer<ZorvPaginationView> mBar;
    QPointer<ZorvButton> mBtnFresh;
    QPointer<promotedView> mPromoted;
    ZorvPagingViewItemFactory *mFactory = nullptr;
    quintptr mGeneration = 1;
    bool mIsFresh = false;
};
