/*
 * Carries a save from popover to server answer. begin() builds a navigation round this controller
 * and a popover round the navigation; selectDir() pushes a folder picker, whose answer comes back
 * through didSelectDir(). Each new destination goes through updateSavePathInfo(), which sets the
 * texts, the storage bar and whether "转存" can be pressed. onRightBtn() sends the request and
 * closes the popover at once, so this object has to outlive its popover until saveFileRet()
 * reports to the delegate.
 */
#include "SaveToZorvViewController.h"

#include "FeedZorv.h"
#include "File.h"
#include "QMUserCenterManager.h"
#include "UploadPopover.h"
#include "ZorvAppLog.h"
#include "ZorvNavigationController.h"
#include "ZorvBarNavigationController.h"
#include "ZorvUIManager.h"

namespace {
constexpr double kHintSeconds = 1.5;
constexpr int kHintSuccess = 227;
constexpr int kHintFailure = 228;
const QString kCuratedTip = QStringLiteral("转存到精品主题中的内容不会占据您的空间");
} // namespace

SaveToZorvViewController *SaveToZorvViewController::create(const QSize &viewSize, const std::shared_ptr<File> &saveFile,
                                                           QWidget *superView, QObject *parent)
{
    // The constructor is private, so this check covers the later uses of mSaveFileInfo, which have
    // no null test of their own.
    if (!saveFile || !superView)
        return nullptr;
    return new SaveToZorvViewController(viewSize, saveFile, superView, parent);
}

SaveToZorvViewController::SaveToZorvViewController(const QSize &viewSize, const std::shared_ptr<File> &saveFile,
                                                   QWidget *superView, QObject *parent)
    : PopoverContentViewController(viewSize, parent)
    , mSaveFileInfo(saveFile)
    , mSuperViewPtr(superView)
{
}

SaveToZorvViewController::~SaveToZorvViewController()
{
    dropPopover(false);
}

void SaveToZorvViewController::begin()
{
    // A root without a parent would become the navigation's, and go with it.
    if (!parent())
        setParent(mSuperViewPtr);
    // The two are restored separately: without a navigation both are built again, while a popover
    // that alone has gone is made anew round the navigation still there.
    if (!mSaveNav) {
        mSaveNav = new ZorvBarNavigationController(this, this);
        // A popover left from before was built round an earlier navigation, so it goes before the
        // new one is made.
        delete mSavePopover.data();
        mSavePopover = new UploadPopover(mSaveNav, this);
    } else if (!mSavePopover) {
        mSavePopover = new UploadPopover(mSaveNav, this);
    }
    presentSavePopover();
}

void SaveToZorvViewController::presentSavePopover()
{
    if (!mSuperViewPtr || !mSavePopover)
        return;
    mSavePopover->present(mPopoverRect, mSuperViewPtr, mPopoverArrowDirection);
}

void SaveToZorvViewController::dropPopover(bool animated)
{
    if (mSavePopover) {
        mSavePopover->dismiss(animated);
        delete mSavePopover.data();
    }
    mSavePopover = nullptr;
    // Later: the press that got here may be running in the navigation's bar.
    if (mSaveNav)
        mSaveNav->deleteLater();
    mSaveNav = nullptr;
}

void SaveToZorvViewController::viewDidLoad()
{
    PopoverContentViewController::viewDidLoad();
    setToolbarHidden(true);
    setRightBtnTitle(QStringLiteral("转存"));
    setTitle(QStringLiteral("转存"));
}

void SaveToZorvViewController::loadContentView()
{
    mSaveToZorvView = new SaveToZorvView(QRect(QPoint(0, 0), view()->size()), mSaveFileInfo->mSize, view());
    mSaveToZorvView->setDelegate(this);
    mSaveToZorvView->show();
}

void SaveToZorvViewController::viewWillAppear(bool animated)
{
    PopoverContentViewController::viewWillAppear(animated);
    setToolbarHidden(true);
    // Done on each appearance, so quota and used space are read again when the panel comes back
    // from the picker.
    updateSavePathInfo();
}

void SaveToZorvViewController::updateSavePathInfo()
{
    // Asking for the view first gets loadContentView() run, which is what sets mSaveToZorvView.
    view();
    if (!Destination::hasPath(mSavePathInfoArray)) {
        mSaveToZorvView->updateSavePathLable(QStringLiteral("选择转存路径"));
        mSaveToZorvView->addSpaceAlert(kCuratedTip);
        setRightBtnEnable(false);
        return;
    }
    mSaveToZorvView->updateSavePathLable(mSavePathInfoArray.first().toString());
    // value(4) gives an invalid QVariant when the list has fewer than five entries; that, or text
    // such as "100", counts as status 0.
    const QVariant status = mSavePathInfoArray.value(4);
    const bool isNumber = status.typeId() == QMetaType::Int || status.typeId() == QMetaType::LongLong
                          || status.typeId() == QMetaType::Double;
    const int topicStatus = isNumber ? status.toInt() : 0;
    if (topicStatus == kCuratedStatus) {
        // A curated topic takes nothing from the quota, so this save is drawn as 0 and the button
        // is enabled without the space check.
        mSaveToZorvView->updateFooterViewWithFileSize(0);
        mSaveToZorvView->addSpaceAlert(kCuratedTip);
        setRightBtnEnable(true);
        return;
    }
    mSaveToZorvView->updateFooterViewWithFileSize(mSaveFileInfo->mSize);
    // Signed arithmetic lets a shortage show as a negative number: a quota of 1000 with 900 used
    // and a file of 200 gives -100 and blocks the save, where unsigned values would wrap to a huge
    // remainder. An exact fit gives 0 and is allowed.
    const qint64 left = qint64(QMUserCenterManager::getUserSpaceCapability())
                        - qint64(QMUserCenterManager::getUserSpaceUsedSize()) - qint64(mSaveFileInfo->mSize);
    if (left < 0) {
        mSaveToZorvView->addSpaceAlert(QStringLiteral("您的空间不足，转存到精品主题中的内容不会占据您的空间"));
        setRightBtnEnable(false);
    } else {
        mSaveToZorvView->addSpaceAlert(QString());
        setRightBtnEnable(true);
    }
}

void SaveToZorvViewController::selectDir()
{
    ZorvNavigationController *nav = navigationController();
    if (!nav) {
        qCDebug(lcUploadScreens) << "self.navigationController == nil";
        return;
    }
    // A picker made without a chain starts with an empty one, so each opening begins at the list
    // of topics, whatever was chosen before.
    auto *picker = new SelectDirController(view()->size());
    picker->setTitleString(QStringLiteral("文件转存至"));
    picker->setDelegate(this);
    nav->pushViewController(picker, true);
}

void SaveToZorvViewController::didSelectDir(const QVariantList &result)
{
    mSavePathInfoArray = result;
    updateSavePathInfo();
}

void SaveToZorvViewController::cancelSelectDir()
{
    // A cancel leaves the earlier choice in place, so just the label is set again.
    mSaveToZorvView->updateSavePathLable(Destination::hasPath(mSavePathInfoArray)
                                             ? mSavePathInfoArray.first().toString()
                                             : QStringLiteral("选择转存路径"));
}

void SaveToZorvViewController::createTopic()
{
    openNewTopicDialog();
}

void SaveToZorvViewController::createDir(const DirPathChain &chain)
{
    openNewFolderDialog(chain);
}

void SaveToZorvViewController::onRightBtn()
{
    const QString path = Destination::at(mSavePathInfoArray, 0);
    if (path.isEmpty()) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("请先选择目录"), kHintSeconds);
        return;
    }
    // Entry 3 is the destination owner's id; the answer comes to saveFileRet() on this object.
    FeedZorv::instance()->saveFile(mSaveFileInfo->mUserId, mSaveFileInfo->mNodeId, path,
                                   Destination::at(mSavePathInfoArray, 3), nullptr, this);
    dropPopover(true);
}

void SaveToZorvViewController::saveFileRet(qint32 retCode, void *userData)
{
    if (retCode == 0)
        ZorvUIManager::showHintAtCenter(QStringLiteral("转存成功"), kHintSeconds, kHintSuccess);
    else if (retCode == kNoSpaceCode)
        ZorvUIManager::showHintAtCenter(QStringLiteral("转存失败，空间不足"), kHintSeconds, kHintFailure);
    else
        ZorvUIManager::showHintAtCenter(QStringLiteral("转存失败"), kHintSeconds, kHintFailure);
    QMUserCenterManager::instance()->refreshUserSpace();
    if (SaveToZorvViewControllerDelegate *d = mDelegate.get())
        d->finishedSave(this, retCode);
}

void SaveToZorvViewController::onLeftBtn()
{
    dropPopover(true);
    if (SaveToZorvViewControllerDelegate *d = mDelegate.get())
        d->cancelSaveToZorvViewController(this);
}
