/*
 * Declares a room that takes the paging view's questions, the grid's tile calls and the service's
 * answers on topics, files and following. Its list state falls into a topics half and a files
 * half, and not all flag names tell which half they belong to.
 */
#pragma once

#include "GridDataDelegate.h"
#include "UserSocialRoom.h"
#include "ZorvImageView.h"
#include "ZorvSegmentedControl.h"

#include <QPointer>
#include <memory>

struct SzFolderList;
struct WfFileList;
class CompoundedListingFactory;
class GridFactory;
class ZorvButton;

// A user's space ("%@的空间"): his topics as a grid and his files as a picture wall, switched by a
// two-segment control; in another user's room a button to follow or unfollow him.
class UserMainRoom : public UserSocialRoom,
                     public GridDataDelegate,
                     public StyleZorvListener,
                     public WaterfallListener,
                     public FansListener
{
    Q_OBJECT
public:
    // The values are the control's segment indexes and must match the order of its captions: files
    // first, topics second.
    enum Segment { kFiles = 0, kTopics = 1 };
    static constexpr const char *kGuideKey = "somebodyattentionTopic_firstlaunch";

    UserMainRoom(const QString &userId, const QString &nickName, QObject *parent = nullptr);
    ~UserMainRoom() override;

    void viewDidLoad() override;
    void onRefresh(QObject *sender);
    void onSwitch();
    void onFollowing();
    void onTapGuide();

    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;

    void getUserStyleZorvRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) override;
    void getWaterfallByUserRet(const std::shared_ptr<WfFileList> &list, qint32 retCode, void *userData) override;
    void getFollowUserStateRet(qint32 retCode, qint32 followState, void *userData) override;
    void followOtherUserRet(qint32 retCode, void *userData) override;
    void removeFollowUserRet(qint32 retCode, void *userData) override;

    QWidget *viewForGridWithData(const std::any &item) override;
    void onItemWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &) override {}
    void disselectDeleteItemWithData(const std::any &) override {}

    int shownSegment() const;
    ZorvSegmentedControl *mSwitchView() const { return mSwitch; }
    ZorvButton *mFollowingView() const { return mFollowButton; }
    bool mFollowStatus() const { return mFollowing; }
    ZorvImageView *guideView() const { return mGuide; }
    GridFactory *mGridManager() const { return mGrid; }
    CompoundedListingFactory *compoundListingView() const { return mWall; }
    std::shared_ptr<SzFolderList> mFolderList() const { return mTopics; }
    std::shared_ptr<WfFileList> mFileList() const { return mFiles; }

private:
    bool getNextData();
    bool requestNextFileList();
    void showFollowingView();
    void addGuide();
    // The shown list's factory feeds the paging view; its own no-items view, if it is empty.
    void showSegment(int segment);
    void showEmptyView();
    QString emptyText() const;

    // These widgets can be deleted along with their parents, which turns the pointers null; the
    // methods test for that.
    QPointer<ZorvSegmentedControl> mSwitch;
    QPointer<ZorvButton> mFollowButton;
    QPointer<ZorvImageView> mGuide;
    GridFactory *mGrid = nullptr;
    CompoundedListingFactory *mWall = nullptr;
    // The first answer's list, extended with the files of later pages; its mCurPageNum is the last
    // page added.
    std::shared_ptr<WfFileList> mFiles;
    // The whole list of topics from a single answer; while it is null, the paging view's question
    // can request it.
    std::shared_ptr<SzFolderList> mTopics;
    bool mFollowing = false;
    // Files only: false once the last page or an empty answer is in.
    bool mIsDataUnfinished = true;
    // Set while a files request is unanswered, whatever started it, not just a refresh.
    bool mIsFileRefresh = false;
    bool mIsTopicRefresh = false;
    // The topics answer was empty; mFilesEmpty says the same of the files.
    bool hasNoData = false;
    bool mFilesEmpty = false;
    bool isFistIn = true;
    // The last topics request failed; this blocks further ones until a switch to the topics or a
    // refresh. notHaveData2 does the same for the files.
    bool notHaveData = false;
    bool notHaveData2 = false;
    quint32 gridCurPage = 0;
    quint32 compoundedListingCurPage = 0;
    // Answers of a list asked before its refresh are dropped.
    quintptr mTopicGeneration = 1;
    quintptr mFileGeneration = 1;
};
