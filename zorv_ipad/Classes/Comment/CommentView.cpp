/*
 * Joins a paged table to a comment data manager and keeps one row per comment id. The table asks
 * for a page through getCurrentListAndShow, the manager answers in commentDataGetCommentListRet,
 * and the outcome goes back to the table through dynamicOnGetListItems. Both the user id and the
 * node id must be set before a page is asked for. Rows are built once in cellFor and rest on a
 * hidden shelf while off screen.
 */
#include "CommentView.h"

#include "Comment.h"
#include "CommentList.h"
#include "CommentMoreCell.h"
#include "CommentViewCell.h"
#include "CommentViewController.h"
#include "QMCommentDataManager.h"

CommentView::CommentView(const QRect &frame, QWidget *parent)
    : ZorvTableView(frame, 1, kDefaultRowHeight, false, parent)
{
    setDelegate(this);
    // A child of the list, so Qt deletes the rows parked on it together with the list.
    mShelf = new QWidget(this);
    mShelf->setObjectName(QStringLiteral("keptRows"));
    mShelf->hide();
}

CommentView::~CommentView()
{
    if (mManager)
        mManager->closeManager();
}

CommentViewController *CommentView::controller() const
{
    return mController;
}

void CommentView::setController(CommentViewController *controller)
{
    mController = controller;
}

void CommentView::setupMoreBtn()
{
    // The controller and its cell size must be set before this runs: the row picks its button or
    // label form from this width, and a later cell size does not reach it.
    const int w = mController ? mController->cellSize().width() : width();
    auto *more = new CommentMoreCell(w);
    setMoreCell(more);
    more->setDelegate(this);
}

void CommentView::onMoreButtonClick()
{
    onMoInfoClicked();
}

void CommentView::refreshList()
{
    refresh();
}

void CommentView::clearComments()
{
    // The ids are emptied before refresh(), so that a page request coming from there ends at the
    // id check in getCurrentListAndShow.
    mUserId = QString();
    mNodeId = QString();
    // Whatever the earlier subject still had on its way is dropped with its manager.
    if (mManager)
        mManager->closeManager();
    mManager.reset();
    stopLoading();
    refresh();
}

void CommentView::startLoading()
{
    beginWait();
}

void CommentView::stopLoading()
{
    endWait();
}

void CommentView::getCurrentListAndShow(quint32 pageNo, qint32 type)
{
    if (mUserId.isEmpty() || mNodeId.isEmpty())
        return;
    if (pageNo <= 1 || !mManager) {
        // From the first page on, with a manager of its own.
        if (mManager)
            mManager->closeManager();
        mManager = std::make_unique<QMCommentDataManager>();
        mManager->openManagerWithUserID(mUserId, mNodeId);
        mManager->setDelegate(this);
    }
    startLoading();
    // Set before the request goes out, because the answer's callback carries no page number and a
    // failed answer is reported under this one.
    mAskedPage = pageNo;
    if (!mManager->getDataForCommentList(pageNo, type, nullptr)) {
        // Not sent: ends as a failed answer would.
        stopLoading();
        dynamicOnGetListItems(-1, {}, pageNo, totalPageNum());
    }
}

void CommentView::commentDataGetCommentListRet(qint32 retCode, bool hasNew,
                                               const std::optional<QList<std::shared_ptr<Comment>>> &commentList,
                                               void *userData, quint32 mode)
{
    stopLoading();
    if (retCode != 0) {
        dynamicOnGetListItems(retCode, {}, mAskedPage, totalPageNum());
        return;
    }
    QList<ZorvTableItem> items;
    if (commentList)
        for (const std::shared_ptr<Comment> &c : *commentList)
            items.append(c);
    // The page that came back tells its number and the page count; a page without comments ends the list.
    const std::shared_ptr<CommentList> page = mManager ? mManager->mLastRet() : nullptr;
    // Page 3 of 7 is passed on as 3 of 7. If the manager holds no page, or a different one, the
    // asked page is given as its own total, 3 of 3.
    if (page && quint32(page->mPageNo) == mAskedPage)
        dynamicOnGetListItems(0, items, quint32(page->mPageNo), quint32(std::max(0, page->mPageCount)));
    else
        dynamicOnGetListItems(0, items, mAskedPage, mAskedPage);
}

CommentViewCell *CommentView::cellFor(const std::shared_ptr<Comment> &comment)
{
    // The id is the key under which a row is kept, so a comment without one gets no row and takes
    // kOtherItemHeight.
    if (!comment || comment->mCommentId.isEmpty())
        return nullptr;
    if (auto *cell = qobject_cast<CommentViewCell *>(viewCells().value(comment->mCommentId).data()))
        return cell;
    const QSize size = mController ? mController->cellSize() : QSize(width(), 246);
    auto *cell = new CommentViewCell(comment, mCanReply, size, mShelf);
    cell->hide();
    cell->setSelectionStyle(ZorvListCell::SelectionStyle::None);
    cell->setNodeId(mNodeId);
    cell->setUserId(mUserId);
    cell->setCanReply(mCanReply);
    cell->setController(mController);
    viewCells().insert(comment->mCommentId, cell);
    // Filling the row here gives it its final height, which getCellHeightFromItem reads; the
    // height passed to the constructor is just a start value.
    cell->analyseCommentAndShow();
    return cell;
}

ZorvListCell *CommentView::getCellFromItem(const ZorvTableItem &item, const QString &, int)
{
    CommentViewCell *cell = cellFor(item.as<Comment>());
    // Filled again each time the table fetches the row, since the age text depends on the current
    // time.
    if (cell)
        cell->showComment();
    return cell;
}

void CommentView::cellDidLeave(ZorvListView *list, ZorvListCell *cell)
{
    auto *row = qobject_cast<CommentViewCell *>(cell);
    // Kept only if it is the very row cellFor would return for this comment; any other goes the
    // base class's way.
    if (row && row->comment() && viewCells().value(row->comment()->mCommentId) == cell) {
        cell->setParent(mShelf);
        return;
    }
    ZorvTableView::cellDidLeave(list, cell);
}

qint32 CommentView::getCellHeightFromItem(const ZorvTableItem &item, int)
{
    CommentViewCell *cell = cellFor(item.as<Comment>());
    return cell ? cell->height() : kOtherItemHeight;
}
