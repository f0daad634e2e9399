/*
 * Lays out a comments page: a wide left panel for writing and reading comments, a narrow right one
 * for follower portraits. Setting a topic or refreshing passes the comments on to the comment
 * controller and asks the feed for the followers, whose answer returns through the listener method
 * and rebuilds the portrait grid. A generation counter ties that answer to the latest request.
 * Portraits start from the stored pictures and are replaced when the portrait manager's
 * notification names a user shown here.
 */
#include "GuestbookView.h"

#include "CommentView.h"
#include "CommentViewController.h"
#include "FeedZorv.h"
#include "File.h"
#include "Folder.h"
#include "Follower.h"
#include "FollowerList.h"
#include "QFSystem.h"
#include "QFUserPortraitManager.h"
#include "User.h"
#include "UserPortraitView.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvView.h"

#include <QFile>

namespace {
QWidget *whitePanel(const QRect &frame, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setGeometry(frame);
    // A plain child QWidget does not paint its own palette background; without this flag the white
    // set below would not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

// Null when nobody is signed in; showStoredPortrait then leaves the view as it is.
QString signedInUserId()
{
    const std::shared_ptr<User> user = QFSystem::getUser();
    return user ? user->mUserId : QString();
}

void showStoredPortrait(ZorvImageView *view, const QString &userId)
{
    if (!view || userId.isEmpty())
        return;
    const QString path = QFUserPortraitManager::defaultManager()->queryUserPortraitWithUserID(userId);
    if (!path.isEmpty())
        view->setImageWithContentsOfFile(path);
}
} // namespace

GuestbookView::GuestbookView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(QRect(frame.topLeft(), QSize(968, 586)));
    doInit();
}

GuestbookView::~GuestbookView()
{
    // The observer registered in doInit captures this, so it has to go before the view does.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

void GuestbookView::doInit()
{
    QWidget *left = whitePanel(QRect(0, 0, 695, 586), this);
    left->setObjectName(QStringLiteral("guestbookLeft"));
    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("comment_bg.png")), left);
    bg->setGeometry(0, 0, 695, 314);
    mMyPortrait = new PortraitImageView(left);
    mMyPortrait->setObjectName(QStringLiteral("myPortrait"));
    mMyPortrait->setGeometry(18, 12, 48, 48);
    mMyPortrait->setContentMode(ZorvImageView::Center);
    showStoredPortrait(mMyPortrait, signedInUserId());
    auto *input = new ZorvButton(left);
    input->setObjectName(QStringLiteral("guestbookWrite"));
    input->setGeometry(73, 17, 598, 38);
    input->setBackgroundImage(ZorvImage::named(QStringLiteral("comment_input_btn_long.png")));
    connect(input, &ZorvButton::pressed, this, &GuestbookView::writeComment);

    mComments = new CommentViewController(this);
    mComments->setCanReply(true);
    mComments->setCellSize(QSize(685, 246));
    CommentView *list = mComments->commentView();
    list->setParent(left);
    list->setGeometry(5, 70, 685, 491);
    // Qt hides a widget when it is given a new parent, so the list has to be shown again after
    // setParent.
    list->show();

    mRightView = whitePanel(QRect(705, 0, 263, 586), this);
    mRightView->setObjectName(QStringLiteral("guestbookRight"));
    auto *heading = new ZorvLabel(QStringLiteral("最近关注该主题的人"), mRightView);
    heading->setObjectName(QStringLiteral("guestbookHeading"));
    heading->setGeometry(14, 13, 200, 20);
    heading->setFont(ZorvView::systemFont(16));

    ZorvNotificationCenter::defaultCenter().addObserver(this, QFUserPortraitManager::kPortraitUpdateNotification,
                                                        [this](const ZorvNotification &n) {
                                                            // The notification's object is a variant; one that
                                                            // does not hold a user id string is ignored.
                                                            if (n.object.typeId() == QMetaType::QString)
                                                                setUserPortrait(n.object.toString());
                                                        });
}

CommentViewController *GuestbookView::commentController() const
{
    return mComments;
}

void GuestbookView::setFolder(const std::shared_ptr<Folder> &folder)
{
    mFolder = folder;
    if (mComments)
        mComments->setTopicInfo(folder);
    // Called for a null folder too: nothing is requested then, but the generation still moves on,
    // so the previous topic's late answer is dropped.
    getFollower();
}

// Only the comments switch to the file. The followers stay those of the topic, and no new request
// is made for them.
void GuestbookView::setFileItem(const std::shared_ptr<File> &file)
{
    mFileItem = file;
    if (mComments)
        mComments->setFileInfo(file);
}

void GuestbookView::refresh()
{
    if (mComments)
        mComments->refresh();
    getFollower();
}

void GuestbookView::writeComment()
{
    if (mComments)
        mComments->writeCommentToReplyUserId(QString(), QString());
}

void GuestbookView::getFollower()
{
    // Has to come before the early return, so that a topic without a node id also outdates the
    // requests still under way.
    ++mGeneration;
    if (!mFolder || mFolder->mNodeId.isEmpty())
        return;
    // The generation travels as the request's context pointer and is compared as a number on
    // return; it is never dereferenced.
    FeedZorv::instance()->getFolderFollList(mFolder->mNodeId, mFolder->mUserId, 1,
                                            reinterpret_cast<void *>(mGeneration), this);
}

qint32 GuestbookView::getFolderFollListRet(const std::shared_ptr<FollowerList> &list, qint32 retCode, void *userData)
{
    // An outdated, failed or empty-handed answer leaves the portraits already shown in place.
    if (reinterpret_cast<quintptr>(userData) != mGeneration || retCode != 0 || !list)
        return 0;
    setupFollowerImage(list->mList);
    return 0;
}

void GuestbookView::setupFollowerImage(const QList<std::shared_ptr<Follower>> &followers)
{
    // The list and the hash point to the same widgets, so both are emptied once these are deleted;
    // otherwise setUserPortrait could reach a dead view.
    qDeleteAll(mFollowerViews);
    mFollowerViews.clear();
    mFollowerDic.clear();
    // The index is also the grid position, so a null record leaves its place blank instead of
    // moving the later portraits up.
    for (int i = 0; i < kMaxFollowers && i < followers.size(); ++i) {
        const std::shared_ptr<Follower> &f = followers[i];
        if (!f)
            continue;
        // Four to a row, 62 apart. Index 5 is column 1, row 1, at x = 14 + 62 = 76 and y = 45 + 62
        // = 107; index 7 ends at x = 248, inside the 263 wide panel.
        auto *portrait = new UserPortraitView(QRect(14 + (i % 4) * 62, 45 + (i / 4) * 62, 48, 48), mRightView);
        portrait->setObjectName(QStringLiteral("followerPortrait"));
        portrait->setUserId(f->mFollower);
        portrait->setNickName(f->mFollowerNickName);
        portrait->setBackgroundColor(QColor(238, 238, 238));
        showStoredPortrait(portrait, f->mFollower);
        portrait->show();
        mFollowerViews << portrait;
        mFollowerDic.insert(f->mFollower, portrait);
    }
}

// Both places are checked, since the signed-in user may also be among the followers. When no
// picture file exists the current pictures stay.
void GuestbookView::setUserPortrait(const QString &userId)
{
    const QString path = QFUserPortraitManager::userPortraitIconPath(userId);
    if (path.isEmpty() || !QFile::exists(path))
        return;
    if (userId == signedInUserId())
        mMyPortrait->setImageWithContentsOfFile(path);
    // An id that is not in the hash gives a null pointer, so updates for users not shown here end
    // at this test.
    if (UserPortraitView *follower = mFollowerDic.value(userId))
        follower->setImageWithContentsOfFile(path);
}
