/*
 * Moves the user through the guide, with one controller per page, and completes it on the topic
 * page. The page reports its buttons here, and the page's class decides whether to cancel, go
 * back, push the next page or finish. Finishing is a chain of two requests: following the topics,
 * then reporting the task, with each answer starting the next step. mFinishing blocks both buttons
 * while the chain runs.
 */
#include "NewComerViewController.h"

#include "FeedZorv.h"
#include "NewComerViewFirstPage.h"
#include "NewComerViewSecondPage.h"
#include "NewComerViewThirdPage.h"
#include "ZorvAppLog.h"
#include "ZorvNavigationController.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

const QString NewComerViewController::kTaskType = QStringLiteral("9");

namespace {
constexpr int kHintSuccess = 227;
constexpr int kHintFailure = 228;
} // namespace

NewComerViewController::NewComerViewController(NewComerViewBased *page, QObject *parent)
    : ZorvViewController(parent)
    , mNewComerView(page ? page : new NewComerViewBased(QRect(0, 0, 1024, 768)))
{
    mNewComerView->setDelegate(this);
}

NewComerViewController::~NewComerViewController()
{
    qCDebug(lcNewComer) << "guide page controller dealloc";
}

void NewComerViewController::loadView()
{
    setView(mNewComerView);
}

void NewComerViewController::push(NewComerViewBased *page)
{
    auto *next = new NewComerViewController(page);
    // The dialog's delegate is handed on from controller to controller, so that the last page can
    // still tell it that the guide is done.
    next->setDelegate(mDelegate.get());
    if (ZorvNavigationController *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void NewComerViewController::newComerViewOnLeftBtn(NewComerViewBased *view, ZorvButton *)
{
    if (mFinishing)
        return;
    // Only the welcome page has nothing to go back to, so there the left button ends the guide.
    if (qobject_cast<NewComerViewFirstPage *>(view)) {
        if (NewComerDelegate *d = mDelegate.get())
            d->cancelNewBieGuide();
        return;
    }
    if (ZorvNavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void NewComerViewController::newComerViewOnRightBtn(NewComerViewBased *view, ZorvButton *)
{
    if (mFinishing)
        return;
    if (qobject_cast<NewComerViewFirstPage *>(view)) {
        push(new NewComerViewSecondPage(view->geometry()));
    } else if (auto *second = qobject_cast<NewComerViewSecondPage *>(view)) {
        // The topic page gets the categories ticked at this moment. Going back, changing the ticks
        // and pressing again builds a new topic page with the new choice.
        push(new NewComerViewThirdPage(view->geometry(), second->selectedArray()));
    } else if (qobject_cast<NewComerViewThirdPage *>(view)) {
        finish();
    }
}

void NewComerViewController::showOverlay(int tag)
{
    QWidget *page = mNewComerView;
    ZorvUIManager::showZorvActivityInview(page, ZorvView::centeredRect(QSize(129, 129), QRectF(page->rect()).center()),
                                          tag, QString(), ZorvImage());
}

void NewComerViewController::removeOverlay(int tag)
{
    if (mNewComerView)
        ZorvUIManager::removeZorvActivityInview(mNewComerView, tag);
}

void NewComerViewController::finish()
{
    auto *third = qobject_cast<NewComerViewThirdPage *>(mNewComerView.data());
    if (!third)
        return;
    // Set before the request goes out, so that an answer arriving during the call can still clear
    // it.
    mFinishing = true;
    showOverlay(kFollowOverlayTag);
    QList<std::shared_ptr<Folder>> topics;
    for (const std::shared_ptr<SzFolder> &t : third->selectedTopicArray())
        topics.append(t);
    // A non-zero result is treated as a failed answer and passed to the callback by hand, so the
    // overlay is removed and the buttons work again in one place.
    if (FeedZorv::instance()->batchFollowFolder(topics, nullptr, this) != 0)
        batchFollowFolderRet(-1, nullptr);
}

qint32 NewComerViewController::batchFollowFolderRet(qint32 retCode, void *)
{
    removeOverlay(kFollowOverlayTag);
    auto *third = qobject_cast<NewComerViewThirdPage *>(mNewComerView.data());
    // If the follow fails, the guide stays open on the topic page with its ticks, and the user can
    // press the button again.
    if (retCode != 0 || !third) {
        mFinishing = false;
        return 0;
    }
    showOverlay(kCompleteOverlayTag);
    QList<std::shared_ptr<Folder>> topics;
    for (const std::shared_ptr<SzFolder> &t : third->selectedTopicArray())
        topics.append(t);
    // The topics are read from the page again here, and the categories go along with them. A
    // refused call again goes through the callback, with -1.
    if (FeedZorv::instance()->newbieTaskComplete(kTaskType, third->menuArray(), topics, nullptr, this) != 0)
        newbieTaskCompleteRet(-1, nullptr, nullptr);
    return 0;
}

void NewComerViewController::newbieTaskCompleteRet(qint32 retCode, const std::shared_ptr<NewbieTaskComplete> &, void *)
{
    removeOverlay(kCompleteOverlayTag);
    if (retCode == 0)
        ZorvUIManager::showHintAtCenter(QStringLiteral("任务完成"), kHintSeconds, kHintSuccess);
    else
        ZorvUIManager::showHintAtCenter(QStringLiteral("任务失败"), kHintSeconds, kHintFailure);
    // The guide closes whether or not the report succeeded; only the hint differs. mFinishing
    // stays set, so the buttons do nothing while the dialog goes away.
    if (NewComerDelegate *d = mDelegate.get())
        d->doneNewBieGuide();
}
