#pragma once

#include "FeedZorvListeners.h"
#include "HomeChannelController.h"
#include "ZorvPopoverController.h"

#include <QPointer>
#include <memory>

class CompoundedListingFactory;
class PeopleLikeCategoryChoiceController;
class ZorvImageView;
struct AllLikeCategoryMenu;
struct WfFile;

// The everyone-likes and followed-updates channels: a picture wall paged through the service's
// pages, chosen by the title. Everyone likes pages by number and may be narrowed to a category;
// followed updates pages by a feed-id cursor.
class HomePageViewController : public HomeChannelController,
                               public WaterfallListener,
                               public ZorvPopoverControllerDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kCategoryChoiceKey = "PeopleLikeCategoryChoice";
    static constexpr const char *kGuideKey = "myattentionTopic_firstlaunch";

    // `otherTitles` is not used.
    explicit HomePageViewController(const QString &title, const QStringList &otherTitles = {},
                                    QObject *parent = nullptr);
    ~HomePageViewController() override;

    bool isAllLike() const { return setMainTitle() == kAllLikeTitle; }

    void viewDidLoad() override;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    void refreshView() override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;

    void getAllLikeWaterfallRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;
    void getAllLikeWaterfallWithMenuRet(const std::shared_ptr<WfFileList> &list, qint32 retCode,
                                        void *userData) override;
    void getNewsfeedWaterfallRet(const std::shared_ptr<WfFileListFileUpdate> &list, qint32 retCode,
                                 void *userData) override;

    void onSelectCategory();
    void ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *popover) override;
    void onAllLikeCategoryChange(const std::shared_ptr<AllLikeCategoryMenu> &category);
    void onTapGuide();

    CompoundedListingFactory *compoundListingView() const;
    qint32 currentPageNum() const { return mCurrentPageNum; }
    QString nsFeedMax() const { return mNsFeedMax; }
    qint32 bIsDataFinsh1() const { return mRemainFlag; }
    bool isHasData() const { return mIsHasData; }
    bool IsFail() const { return mIsFail; }
    bool notHaveData() const { return mNotHaveData; }
    std::shared_ptr<AllLikeCategoryMenu> allLikeCategory() const { return mAllLikeCategory; }
    ZorvButton *allLikeCategoryButton() const;
    PeopleLikeCategoryChoiceController *categoryChoiceController() const;
    ZorvImageView *guideView() const;

    // The stored category choice, or none for all categories (also when it lacks name or code).
    static std::shared_ptr<AllLikeCategoryMenu> storedCategory();

private:
    void getList();
    void addGuide();
    void releaseChooser();
    // The answer of either everyone-likes request, once it is known to count.
    void allLikeAnswer(const std::shared_ptr<WfFileList> &list, qint32 retCode, bool withCategory);
    // A page of files added to the wall; an empty one ends fetching until a refresh.
    void addPage(const QList<std::shared_ptr<WfFile>> &files);
    // No more fetching, the empty panel with the text.
    void showNothing(const QString &text);
    void answered();

    qint32 mCurrentPageNum = 1;
    QString mNsFeedMax;
    qint32 mRemainFlag = 1;
    bool mIsHasData = false;
    bool mIsFail = false;
    bool mNotHaveData = false;
    std::shared_ptr<AllLikeCategoryMenu> mAllLikeCategory;
    QPointer<ZorvButton> mCategoryButton;
    QPointer<PeopleLikeCategoryChoiceController> mChoice;
    QPointer<ZorvImageView> mGuideView;
};
