/*
 * Shows topics for the chosen categories, loaded page by page as the paged view asks for more, and
 * keeps the ticked ones. moreDataForZorvPagingView sends a request, and the answer adds the new
 * topics to the grid and reloads it. mWaiting, mIsDataOver and mFailedOnPage together decide
 * whether another request may go out. Unlike the categories, topics start ticked, so the user
 * removes those not wanted.
 */
#include "NewComerViewThirdPage.h"

#include "FeedZorv.h"
#include "GridFactory.h"
#include "NewbieThomeItemView.h"
#include "SzFolderList.h"
#include "ZorvPagingView.h"

namespace {
const NewComerGridPage::Layout kLayout{2, 32, 60, QMarginsF(8, 2, 8, 0), 2, 4};

std::shared_ptr<SzFolder> topicOf(const std::any &item)
{
    if (const auto *p = std::any_cast<std::shared_ptr<SzFolder>>(&item))
        return *p;
    return nullptr;
}
} // namespace

NewComerViewThirdPage::NewComerViewThirdPage(const QRect &frame,
                                             const QList<std::shared_ptr<NewbieTaskCategoryMenu>> &newbieMenuArray,
                                             QWidget *parent)
    : NewComerGridPage(frame, kLayout, parent)
    , mMenuArray(newbieMenuArray)
{
    setButtonImages(leftBtn(), QStringLiteral("guide_pre_normal"), QStringLiteral("guide_pre_hover"));
    setButtonImages(rightBtn(), QStringLiteral("guide_finished_normal"), QStringLiteral("guide_finished_hover"));
    mSelectedTopicArray.reserve(15);
    loadBodyView(bodyView());
    // The paging state is set before reloadPages, since the reload may lead the paged view to ask
    // for data. The constructor sends no request itself; the first one goes out from
    // moreDataForZorvPagingView.
    mIsDataOver = false;
    mNextDownPage = 1;
    reloadPages();
}

// Both ids have to match: node 7 of user 1 and node 7 of user 2 are different topics.
bool NewComerViewThirdPage::sameTopic(const SzFolder &a, const SzFolder &b)
{
    return a.mUserId == b.mUserId && a.mNodeId == b.mNodeId;
}

bool NewComerViewThirdPage::isChosen(const std::shared_ptr<SzFolder> &topic) const
{
    for (const auto &t : mSelectedTopicArray)
        if (sameTopic(*t, *topic))
            return true;
    return false;
}

bool NewComerViewThirdPage::inGrid(const SzFolder &topic) const
{
    for (const std::any &item : gridFactory()->listItems)
        if (const std::shared_ptr<SzFolder> t = topicOf(item); t && sameTopic(*t, topic))
            return true;
    return false;
}

// True means that more topics are on their way, either from this call or from a request still
// open, so no second request is sent meanwhile. If the call is refused, the page number stays as
// it was and the next attempt asks for the same page.
bool NewComerViewThirdPage::moreDataForZorvPagingView(ZorvPagingView *view)
{
    if (mIsDataOver || mFailedOnPage != 0)
        return false;
    if (mWaiting)
        return true;
    if (FeedZorv::instance()->getNewbieFolderListWithMenu(mMenuArray, qint32(mNextDownPage), nullptr, this) != 0)
        return false;
    mWaiting = true;
    ++mNextDownPage;
    Q_UNUSED(view);
    return true;
}

void NewComerViewThirdPage::zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page)
{
    // The base version moves the page bar, so it must still be called.
    NewComerGridPage::zorvPagingViewChangedToPage(view, page);
    if (mFailedOnPage != 0 && page != mFailedOnPage)
        mFailedOnPage = 0;
}

void NewComerViewThirdPage::getNewbieFolderListWithMenuRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                                           void *)
{
    mWaiting = false;
    if (retCode != 0 || !list) {
        // The page is asked again only after the user moves on; the placeholder ends now.
        if (mNextDownPage > 1)
            --mNextDownPage;
        // Zero means that nothing has failed, so the stored page is at least 1.
        mFailedOnPage = qMax<quint32>(1, pagingView() ? pagingView()->currentPageNumber() : 1);
        reloadPages();
        return;
    }
    // Page 3 of 3 ends the loading. An empty list ends it too, whatever the total says; otherwise
    // the grid could go on asking without gaining a topic.
    mIsDataOver = list->mCurPageNum >= list->mTotalPageNum || list->mFolderList.isEmpty();
    QList<std::any> items;
    for (const std::shared_ptr<SzFolder> &t : list->mFolderList) {
        // A topic already in the grid is skipped altogether. This avoids a second tile and also
        // keeps a topic the user has unticked from being ticked again by a later answer.
        if (!t || inGrid(*t))
            continue;
        items.append(t);
        if (!isChosen(t))
            mSelectedTopicArray.append(t);
    }
    gridFactory()->dynamicOnGetItems(0, items);
    reloadPages();
}

QWidget *NewComerViewThirdPage::viewForGridWithData(const std::any &item)
{
    const std::shared_ptr<SzFolder> topic = topicOf(item);
    if (!topic)
        return nullptr;
    return NewbieThomeItemView::create(topic);
}

bool NewComerViewThirdPage::isSelectedItemWithData(const std::any &item)
{
    const std::shared_ptr<SzFolder> topic = topicOf(item);
    return topic && isChosen(topic);
}

void NewComerViewThirdPage::selectDeleteItemWithData(const std::any &item)
{
    const std::shared_ptr<SzFolder> topic = topicOf(item);
    if (topic && !isChosen(topic))
        mSelectedTopicArray.append(topic);
}

void NewComerViewThirdPage::disselectDeleteItemWithData(const std::any &item)
{
    const std::shared_ptr<SzFolder> topic = topicOf(item);
    if (!topic)
        return;
    // Only the tick goes; the topic stays in the grid's items, which is how inGrid still
    // recognises it.
    mSelectedTopicArray.removeIf([&](const auto &t) { return sameTopic(*t, *topic); });
}
