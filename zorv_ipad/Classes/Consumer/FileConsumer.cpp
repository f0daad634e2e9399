/*
 * Resolves a file's local path, forwards download progress to the host page and lends a content
 * widget to a full-screen container. Lending records the widget's geometry and puts it in a
 * container on the navigation stack; leaving undoes this in a strict order, widget first and
 * container after, and ends with a hook for subclasses. The toolbar is created on first use, then
 * reused, and its hidden flag decides what a tap in full screen does. Once the host link is
 * dropped on dismissal, progress reports go nowhere.
 */
#include "FileConsumer.h"

#include "FeedZorv.h"
#include "File.h"
#include "FileManager.h"
#include "FileTaskInfo.h"
#include "FullScreenViewController.h"
#include "PathOperator.h"
#include "QFSystem.h"
#include "User.h"
#include "ZorvAppLog.h"
#include "ZorvDismissal.h"
#include "ZorvNotificationCenter.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QLabel>

namespace {
const QRect kFullScreenFrame(0, 0, 1024, 748);
const QRect kToolbarFrame(0, 0, 1024, 40);
// Leaves 100 pixels free on each side of the 1024-wide bar (100 + 824 = 924), which keeps the
// title centred.
const QRect kTitleFrame(100, 0, 824, 40);
} // namespace

FileConsumer::FileConsumer(QObject *parent)
    : QFFileViewerController(parent)
{
}

FileConsumer::~FileConsumer()
{
    // The observer added in viewDidLoad captures this, so it must be gone before the object is.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    mController.reset();
    // The lent view is taken out first so that deleting the container does not destroy it too.
    if (mFullScreenViewController) {
        mFullScreenViewController->takeView();
        // One on the navigation stack is the stack's to let go.
        if (!mFullScreenViewController->navigationController())
            delete mFullScreenViewController.data();
    }
    delete mToolbar.data();
    cancelCurrentDownload();
}

void FileConsumer::viewDidLoad()
{
    QFFileViewerController::viewDidLoad();
    setDelegate(this);
    view()->setAttribute(Qt::WA_TranslucentBackground);
    view()->setAutoFillBackground(false);
    // Only the dismissal of this viewer's own page counts.
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(FileConsumerHost::kDidDismissNotification), [this](const ZorvNotification &n) {
            if (isOwnDismissal(n))
                controllerWillBack();
        });
}

bool FileConsumer::isOwnDismissal(const ZorvNotification &notification) const
{
    QObject *page = notification.object.value<QObject *>();
    FileConsumerHost *host = mController.get();
    // The cast goes across from QObject to the host interface so that both pointers have the same
    // type and can be compared; a page that is no host gives null and does not match.
    return host && page && dynamic_cast<FileConsumerHost *>(page) == host;
}

QString FileConsumer::localPathForFile(const std::shared_ptr<File> &file)
{
    // Tests for null, not empty: a non-null empty mPath passes, while a missing part yields a null
    // string, which currentIndexInList tests with isNull().
    if (!file || file->mUserId.isNull() || file->mName.isNull() || file->mPath.isNull())
        return QString();
    return FileManager::manager().getUserFilePath(file->mUserId,
                                                  PathOperator::stringByAppendingPathComponents(file->mPath, file->mName));
}

QString FileConsumer::currentLocalPath()
{
    return localPathForFile(fileModel()->fileItem());
}

qint32 FileConsumer::currentIndexInList(const QStringList &paths)
{
    const QString current = currentLocalPath();
    const qsizetype i = current.isNull() ? -1 : paths.indexOf(current);
    return i < 0 ? 0 : qint32(i);
}

void FileConsumer::controllerWillBack()
{
    mController.reset();
}

void FileConsumer::setViewToFullScreen(QWidget *view, bool animated)
{
    if (!view)
        return;
    // Read before the resize, or leaving would restore the full-screen frame. A second call before
    // leaving would overwrite it in the same way.
    mOriginFrame = view->geometry();
    view->setGeometry(kFullScreenFrame);
    mFullScreenView = view;
    mFullScreenViewController = new FullScreenViewController;
    mFullScreenViewController->setView(view);
    ZorvUIManager::showViewControllerWithNavigationController(mFullScreenViewController, animated);
}

void FileConsumer::setViewExitFullScreen(bool animated)
{
    // The full screen goes at once, animated or not (its view comes back first, so nothing slides):
    // its picture fades out over the page, and a second tap of 返回 reaches nothing meanwhile.
    ZorvDismissal::fadeOut(mFullScreenView);
    hideToolbar();
    QWidget *lent = mFullScreenView;
    if (lent)
        lent->setGeometry(mOriginFrame);
    mOriginFrame = QRect();
    // The view comes back to the viewer before the full-screen screen goes, so that its leaving never
    // carries the view along (an animated pop would slide it out of the viewer); a subclass then puts
    // it where it belongs.
    if (mFullScreenViewController)
        mFullScreenViewController->takeView();
    if (lent) {
        if (lent->parentWidget() != view())
            lent->setParent(view());
        // setParent hides a widget in Qt, so it has to be shown again after moving.
        lent->show();
    }
    if (mFullScreenViewController) {
        // Dismisses only when this container is on top; otherwise the call would remove some other
        // screen.
        if (ZorvUIManager::getNavigationControllerTopViewController() == mFullScreenViewController)
            ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(animated);
        // The navigation stack lets go of it later; one never pushed goes now.
        if (mFullScreenViewController && !mFullScreenViewController->navigationController()
            && !mFullScreenViewController->parent())
            delete mFullScreenViewController.data();
        mFullScreenViewController.clear();
    }
    mFullScreenView.clear();
    // mInFullScreen is left as it is here; while it stays true, later taps on the content only
    // toggle the toolbar.
    onExitFullScreen();
}

void FileConsumer::onClickBackBtn()
{
    setViewExitFullScreen(false);
}

void FileConsumer::showToolbar()
{
    if (mToolbar) {
        mToolbar->show();
        mToolbar->raise();
        mIsToolbarHide = false;
        return;
    }
    // The parent and the mode are read only on creation: a bar first shown in full screen belongs
    // to the lent view, and setToolbarMode has no effect on a bar that already exists.
    QWidget *host = mFullScreenView ? mFullScreenView.data() : view();
    mToolbar = new ZorvToolbar(host);
    mToolbar->setGeometry(kToolbarFrame);
    // The item leaves nothing by itself: viewers watch its area with a touch filter of their own.
    mToolbar->addItem(QStringLiteral("返回"));
    if (mToolbarMode == kToolbarModeSwitch)
        addSwitchModeBtn();
    mToolbar->show();
    mToolbar->raise();
    mIsToolbarHide = false;
}

void FileConsumer::addSwitchModeBtn()
{
    if (!mToolbar)
        return;
    mToolbar->addFlexibleSpace();
    mModeSwitchItem = mToolbar->addItem(QStringLiteral("普通预览"));
}

void FileConsumer::setSwitchModeItemTitle(const QString &title)
{
    if (mModeSwitchItem)
        mModeSwitchItem->setTitle(title);
}

void FileConsumer::setSwitchModeItemEnabled(bool enabled)
{
    if (mModeSwitchItem)
        mModeSwitchItem->setEnabled(enabled);
}

bool FileConsumer::enterFullScreenOnTap(QWidget *content)
{
    if (mInFullScreen) {
        if (isToolbarHide())
            showToolbar();
        else
            hideToolbar();
        return false;
    }
    // Full screen comes first, because showToolbar picks the lent view as the parent of a new bar.
    setViewToFullScreen(content, false);
    mInFullScreen = true;
    showToolbar();
    return true;
}

void FileConsumer::hideToolbar()
{
    if (mToolbar)
        mToolbar->hide();
    // Set even without a toolbar, so the next tap in full screen calls showToolbar, which creates
    // one.
    mIsToolbarHide = true;
}

void FileConsumer::setTitle(const QString &title)
{
    if (mToolbar)
        mToolbar->setTitle(title, kTitleFrame);
}

void FileConsumer::reportDownload()
{
    if (!QFSystem::isLoged())
        return;
    const auto user = QFSystem::getUser();
    const auto file = fileModel()->fileItem();
    if (!user || !file || user->mUserId.isEmpty() || file->mNodeId.isEmpty())
        return;
    FeedZorv::instance()->fileDownloadButtonClickReport(user->mUserId, file->mNodeId);
}

void FileConsumer::fileWillLoad()
{
    qCDebug(lcConsumer, "FileConsumer:fileWillLoad");
}

void FileConsumer::fileDidLoad()
{
    qCDebug(lcConsumer, "FileConsumer:fileDidLoad");
}

void FileConsumer::viewerControllerProgressForFile(const std::shared_ptr<File> &file,
                                                   const std::shared_ptr<FileTaskInfo> &info)
{
    // Compares node ids, not pointers, so another File object for the same node still counts as
    // the current file.
    const auto current = fileModel()->fileItem();
    if (!file || !info || !current || file->mNodeId != current->mNodeId)
        return;
    if (FileConsumerHost *host = mController.get())
        host->setProgress(info->mOperatedSize.load(), info->mFileSize.load());
}
