/*
 * Walks the folder tree with one controller for each level, all sharing a single chain of the
 * records chosen so far. Each appearance asks the server for the listing that fits the chain's
 * present length, and the answer fills the list or puts up a tip. Choosing a row appends to the
 * chain and pushes the next level; going back removes the last record and pops. The chain must
 * therefore be changed before the navigation moves, or the level that appears would list the wrong
 * folder.
 */
#include "SelectDirController.h"

#include "FeedZorv.h"
#include "FileList.h"
#include "FolderList.h"
#include "QMUserCenterManager.h"
#include "ZorvAppLog.h"
#include "ZorvNavigationController.h"
#include "ZorvBarNavigationController.h"
#include "ZorvButton.h"
#include "ZorvUIManager.h"

namespace {
constexpr double kHintSeconds = 1.5;
constexpr int kTipHeight = 40;
constexpr int kActivitySide = 60;

// A destination needs its node and its owner (an absent user id reads as "0").
bool listable(const QString &nodeId, const QString &userId)
{
    return !nodeId.isEmpty() && !userId.isEmpty() && userId != QLatin1String("0");
}
} // namespace

SelectDirController::SelectDirController(const QSize &viewSize, QObject *parent)
    : SelectDirController(viewSize, nullptr, parent)
{
}

// A given chain is shared, not copied, so what a deeper level appends or removes is seen by the
// levels beneath it. A null chain starts a new, empty one.
SelectDirController::SelectDirController(const QSize &viewSize, const DirPathChain &chain, QObject *parent)
    : PopoverContentViewController(viewSize, parent)
    , mCurrentDirPathInfoArray(chain ? chain : std::make_shared<QList<DirRecord>>())
{
    if (!chain)
        mCurrentDirPathInfoArray->reserve(10);
}

SelectDirController::~SelectDirController() = default;

void SelectDirController::setTitleString(const QString &title)
{
    mTitle = title;
    setTitle(title);
}

void SelectDirController::viewDidLoad()
{
    PopoverContentViewController::viewDidLoad();
    setToolbarHidden(false);
    addFooterBtn();
    setRightBtnTitle(QStringLiteral("选择"));
    setLeftBtnTitle(QStringLiteral("返回"));
}

void SelectDirController::loadContentView()
{
    mCurrentDirListUI = new DirListUI(view()->size(), this);
    mCurrentDirListUI->mDelegate = this;
    mCurrentDirListUI->view()->setParent(view());
    mCurrentDirListUI->view()->show();
}

void SelectDirController::viewWillAppear(bool animated)
{
    PopoverContentViewController::viewWillAppear(animated);
    setToolbarHidden(false);
    // Listed on each appearance, not once at loading, because a deeper level may have been on top
    // and worked on the shared chain meanwhile.
    getCurDirListAndShow();
    updateSelectBtn();
    if (mFooterBtn)
        mFooterBtn->setContentLeftAligned(false);
}

void *SelectDirController::nextRequest()
{
    // The counter itself travels as the user data and is not a pointer to anything. Raising it
    // first makes the first request 1, so a null user data does not match it.
    return reinterpret_cast<void *>(++mRequest);
}

bool SelectDirController::isCurrent(void *userData) const
{
    // If the level appears twice, requests 1 and 2 are sent and mRequest is 2; a late answer to 1
    // is then dropped. Topic and folder listings share the counter, so neither can overwrite the
    // other.
    return reinterpret_cast<quintptr>(userData) == mRequest;
}

void SelectDirController::getCurDirListAndShow()
{
    FeedZorv *fz = FeedZorv::instance();
    if (mCurrentDirPathInfoArray->isEmpty()) {
        setTitle(mTitle);
        setFooterBtnTitle(QStringLiteral("新建主题"));
        fz->getFolderList(QMUserCenterManager::getUserIDString(), nextRequest(), this);
    } else {
        setFooterBtnTitle(QStringLiteral("新建目录"));
        const QString path = DirPath::pathOf(mCurrentDirPathInfoArray);
        QString owner, name;
        // The deepest folder gives title and owner; with just a topic in the chain, the topic
        // does. For topic A and folder B the title is B.
        if (const auto dir = DirPath::lastDirOf(mCurrentDirPathInfoArray)) {
            owner = dir->mUserId;
            name = dir->mName;
        } else if (const auto topic = DirPath::topicOf(mCurrentDirPathInfoArray)) {
            owner = topic->mUserId;
            name = topic->mName;
        }
        setTitle(name);
        fz->getUserFileList(owner, path, nextRequest(), this);
    }
    mCurrentDirListUI->view()->hide();
    // Removing first keeps a repeated call from stacking a second activity view on one still
    // running.
    ZorvUIManager::removeZorvActivityInview(view(), kActivityTag);
    const QRect frame((view()->width() - kActivitySide) / 2, (view()->height() - kActivitySide) / 2, kActivitySide,
                      kActivitySide);
    ZorvUIManager::showZorvActivityInview(view(), frame, kActivityTag, QString(), ZorvImage());
}

void SelectDirController::updateSelectBtn()
{
    setRightBtnEnable(!mCurrentDirPathInfoArray->isEmpty());
}

void SelectDirController::removeTip()
{
    delete mTip.data();
    mTip = nullptr;
}

void SelectDirController::addAlert(const QString &text)
{
    removeTip();
    // Leaves a margin of 30 on either side of the tip.
    const int w = view()->width() - 60;
    mTip = UploadTipView::create(view(), QRect((view()->width() - w) / 2, (view()->height() - kTipHeight) / 2, w,
                                               kTipHeight),
                                 text);
}

void SelectDirController::getFolderListRet(const std::shared_ptr<FolderList> &list, qint32 retCode, void *userData)
{
    qCDebug(lcUploadScreens) << "getFolderListRet ";
    // An outdated answer must return before the next step, as the activity view now belongs to the
    // newer request.
    if (!isCurrent(userData))
        return;
    ZorvUIManager::removeZorvActivityInview(view(), kActivityTag);
    // On failure the list stays hidden, as getCurDirListAndShow() left it, and its old rows are
    // not replaced.
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("获取主题列表失败"), kHintSeconds);
        return;
    }
    // Topics pass with follow status 1 or 22, and just when they have the node and owner ids that
    // a destination needs.
    QList<DirRecord> topics;
    if (list)
        for (const auto &topic : list->mFolderList)
            if (topic && (topic->mFollowStatus == 1 || topic->mFollowStatus == 22)
                && listable(topic->mNodeId, topic->mUserId))
                topics.append(topic);
    removeTip();
    mCurrentDirListUI->mCurrentDirArray = topics;
    if (topics.isEmpty()) {
        mCurrentDirListUI->view()->hide();
        addAlert(QStringLiteral("暂无主题,点击下方按钮新建主题"));
        qCWarning(lcUploadScreens) << "warning::您暂时还未建立任何主题";
        return;
    }
    mCurrentDirListUI->view()->show();
    mCurrentDirListUI->tableView()->reloadData();
}

void SelectDirController::getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData)
{
    qCDebug(lcUploadScreens) << "getUserFileListRet code =" << retCode;
    if (!isCurrent(userData))
        return;
    ZorvUIManager::removeZorvActivityInview(view(), kActivityTag);
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("获取文件列表失败"), kHintSeconds);
        return;
    }
    const auto topic = DirPath::topicOf(mCurrentDirPathInfoArray);
    QList<DirRecord> dirs;
    if (list)
        for (const auto &entry : list->mList) {
            if (!entry || !entry->mIsDir)
                continue;
            // An entry with status 0 takes status, follow status, owner and node id from the
            // chain's topic: under a topic of status 100 the folder gets 100 too. This precedes
            // listable(), which would otherwise drop an entry that came without an owner. The
            // shared File record itself is changed.
            if (entry->mTopicStatus == 0 && topic) {
                entry->mTopicStatus = topic->mDirStatus;
                entry->mTopicFollowerStatus = topic->mFollowStatus;
                entry->mUserId = topic->mUserId;
                entry->mTopicNodeId = topic->mNodeId;
            }
            if (listable(entry->mNodeId, entry->mUserId))
                dirs.append(entry);
        }
    removeTip();
    mCurrentDirListUI->mCurrentDirArray = dirs;
    if (dirs.isEmpty()) {
        mCurrentDirListUI->view()->hide();
        addAlert(QStringLiteral("当前目录没有子目录,点击下方按钮新建子目录"));
        return;
    }
    mCurrentDirListUI->view()->show();
    mCurrentDirListUI->tableView()->reloadData();
}

void SelectDirController::onGoSubDir(const DirRecord &record)
{
    // A topic is the root of a path, so choosing one empties the chain first; a folder is added
    // below what is there. A null record changes nothing.
    if (const auto *topic = std::get_if<std::shared_ptr<Folder>>(&record); topic && *topic) {
        mCurrentDirPathInfoArray->clear();
        qCDebug(lcUploadScreens) << "selectTopic name=" << (*topic)->mName;
    } else if (const auto *dir = std::get_if<std::shared_ptr<File>>(&record); dir && *dir) {
        qCDebug(lcUploadScreens) << "selectDir name=" << (*dir)->mName;
    } else {
        qCWarning(lcUploadScreens) << "error";
        return;
    }
    mCurrentDirPathInfoArray->append(record);
    updateSelectBtn();
    preDirList();
}

void SelectDirController::preDirList()
{
    ZorvNavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *next = new SelectDirController(contentSize(), mCurrentDirPathInfoArray);
    next->setDelegate(mDelegate.get());
    // Set directly, without setTitle(): the pushed level takes its visible title from the chain,
    // and mTitle is shown where the chain is empty.
    next->mTitle = mTitle;
    nav->pushViewController(next, true);
}

void SelectDirController::onLeftBtn()
{
    // With topic and folder in the chain, going back leaves the topic, and the level beneath then
    // lists that topic's folders. An empty chain means the topics level, where going back cancels
    // the whole choice.
    if (!mCurrentDirPathInfoArray->isEmpty())
        mCurrentDirPathInfoArray->removeLast();
    else if (UseSelectDirDelegae *d = mDelegate.get())
        d->cancelSelectDir();
    ZorvNavigationController *nav = navigationController();
    if (nav && nav->topViewController() == this)
        nav->popViewControllerAnimated(true);
}

void SelectDirController::onRightBtn()
{
    // The host may destroy this picker inside didSelectDir(), so the guard is tested before a
    // member is used again.
    QPointer<SelectDirController> self(this);
    if (UseSelectDirDelegae *d = mDelegate.get())
        d->didSelectDir(DirPath::destinationOf(mCurrentDirPathInfoArray));
    if (!self)
        return;
    ZorvNavigationController *nav = navigationController();
    // Leaves all picker levels in one step, provided the host has not already moved the
    // navigation.
    if (nav && nav->topViewController() == this)
        nav->popToRootViewControllerAnimated(true);
}

void SelectDirController::onFooterBtn()
{
    // Tests the same condition that chose the button's title in getCurDirListAndShow(), so text
    // and action agree.
    UseSelectDirDelegae *d = mDelegate.get();
    if (!mCurrentDirPathInfoArray->isEmpty()) {
        qCDebug(lcUploadScreens) << "新建目录";
        if (d)
            d->createDir(mCurrentDirPathInfoArray);
    } else {
        qCDebug(lcUploadScreens) << "新建主题";
        if (d)
            d->createTopic();
    }
}
