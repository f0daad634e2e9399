/*
 * Builds a grid with one tile for each unfinished entry of the upload queue, polls the entries on
 * a timer and switches between a normal and an edit mode. When tiles leave, removeTiles takes them
 * out of the lists, then changeImageViewPos closes the gaps and checkActionButtonHide settles the
 * buttons and the empty view. Both a new layout and a scroll end in updateTileRepaints, which
 * decides which tiles are live. Retry and delete commands go to the application's shared upload
 * manager.
 */
#include "UploadListView.h"

#include "MoreGroupedCell.h"
#include "MoreTouchFilter.h"
#include "QFUploadManager.h"
#include "ViewController.h"
#include "ZorvButton.h"
#include "ZorvScrollView.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "promotedView.h"

#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>

UploadListView::UploadListView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    MoreGroupedCell::setWhiteBackground(this);
    const int w = width();

    // The queue is read only here: an entry queued later gets no tile in this pane. Without a
    // queue the list stays empty and the empty view shows.
    if (QFUploadManager *q = queue())
        mUploadInfoArray = q->uploadList();

    mActionButton = makeButton(QStringLiteral("uploadlist_edit_normal.png"), QStringLiteral("uploadlist_edit_hover.png"),
                               w - 113, QStringLiteral("uploadEditButton"));
    connect(mActionButton, &ZorvButton::clicked, this, &UploadListView::onEdit);

    mListView = new ZorvScrollView(this);
    mListView->setObjectName(QStringLiteral("uploadGrid"));
    mListView->setScrollDirections(Qt::Vertical);
    mListView->setGeometry(0, kGridTop, w, height());
    MoreGroupedCell::setWhiteBackground(mListView);
    connect(mListView, &ZorvScrollView::didScroll, this, &UploadListView::updateTileRepaints);

    for (const std::shared_ptr<UploadInfo> &info : std::as_const(mUploadInfoArray)) {
        if (!info || info->status() == UploadInfo::Done)
            continue;
        auto *tile = new UploadingImageView(QRect(0, 0, kTileWidth, kTileHeight), info, mListView->contentView());
        tile->setDelegate(this);
        // Repaints are for the tiles in view (see updateTileRepaints).
        tile->setUpdatesEnabled(false);
        tile->show();
        mUploadingTaskViewList.append(tile);
    }
    // The tiles were all made at the same place with updates off; this lays them out and wakes
    // those in view.
    changeImageViewPos();
    checkActionButtonHide();

    mTaskRefreshTimer = new QTimer(this);
    mTaskRefreshTimer->setInterval(ZorvTimeScale::scaledMs(kRefreshSeconds));
    connect(mTaskRefreshTimer, &QTimer::timeout, this, &UploadListView::refreshTask);
    mTaskRefreshTimer->start();

    // A filter made this way follows only its own view, so the pane and the grid lying on it need
    // one each.
    new MoreTouchFilter(this, [this] { onBkgTap(); });
    new MoreTouchFilter(mListView, [this] { onBkgTap(); });
}

UploadListView::~UploadListView() = default;

QFUploadManager *UploadListView::queue()
{
    // Null while there is no root controller, so callers check the result before each use.
    ViewController *root = ZorvUIManager::rootViewController();
    return root ? root->getGlobalUploadManager() : nullptr;
}

void UploadListView::mousePressEvent(QMouseEvent *event)
{
    // A plain widget ignores a press, which then goes on to its parent along with the release.
    // Accepting it makes the release come here, where the tap filter waits for it.
    event->accept();
}

void UploadListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

ZorvButton *UploadListView::makeButton(const QString &normal, const QString &hover, int x, const QString &name)
{
    auto *button = new ZorvButton(this);
    button->setObjectName(name);
    button->setGeometry(x, 15, 92, 34);
    button->setBackgroundImage(ZorvImage::named(normal), ZorvButton::Normal);
    button->setBackgroundImage(ZorvImage::named(hover), ZorvButton::Highlighted);
    button->show();
    return button;
}

int UploadListView::columnsForWidth(int width)
{
    const int span = width - 10;
    // Rounds (width - 10) / 171 up: a width of 864 gives (854 + 170) / 171 = 5 columns. The
    // minimum of one also keeps the divisions by the column count valid for a very narrow pane.
    return qMax(1, (span + kColumnPitch - 1) / kColumnPitch);
}

QRect UploadListView::tileFrame(int index, int columns)
{
    // Tiles fill a row from left to right, then the next: with 5 columns, index 7 is column 2 of
    // row 1, so x = 20 + 2 * 171 = 362 and y = 156.
    return QRect(20 + (index % columns) * kColumnPitch, (index / columns) * kRowPitch, kTileWidth, kTileHeight);
}

QList<UploadingImageView *> UploadListView::uploadingTaskViewList() const
{
    // The result is a separate list of the tiles still alive, so a caller may change the pane's
    // own list while walking it.
    QList<UploadingImageView *> out;
    for (const QPointer<UploadingImageView> &tile : mUploadingTaskViewList)
        if (tile)
            out.append(tile);
    return out;
}

void UploadListView::changeImageViewPos()
{
    const int columns = columnsForWidth(width());
    const int count = int(mUploadingTaskViewList.size());
    for (int k = 0; k < count; ++k)
        if (UploadingImageView *tile = mUploadingTaskViewList.at(k))
            tile->setGeometry(tileFrame(k, columns));
    // A part-filled last row counts as a whole one: 11 tiles in 5 columns give 15 / 5 = 3 rows,
    // 468 pixels high. No tiles give no rows.
    const int rows = (count + columns - 1) / columns;
    mListView->setContentSize(QSize(width(), rows * kRowPitch));
    // The tiles have moved without a scroll, so which of them are in view must be worked out
    // again.
    updateTileRepaints();
}

// Only the tiles in view take repaints and refreshes: every widget marked for a repaint costs the
// window's repaint a walk over its siblings, so a refresh of a thousand tiles would cost a thousand
// walks over a thousand tiles. A tile coming into view is brought up to date and repaints whole.
// Only the grid rows that can meet the view are looked at.
void UploadListView::updateTileRepaints()
{
    const QRect shown(mListView->contentOffset(), mListView->size());
    const int columns = columnsForWidth(width());
    const qsizetype count = mUploadingTaskViewList.size();
    // Row r covers 156r to 156r + 125, so the first row showing is the one after floor((top - 126)
    // / 156). With the view from 300 to 899 that is 1 + 1 = 2, and endRow is ceil(900 / 156) = 6,
    // so rows 2 to 5 are checked. At the top of the grid floor(-126 / 156) is -1, giving row 0; a
    // plain cast would round to 0 and lose that row.
    const int firstRow = std::max(0, int(std::floor(double(shown.top() - kTileHeight) / kRowPitch)) + 1);
    const int endRow = std::max(0, int(std::ceil(double(shown.bottom() + 1) / kRowPitch)));
    const qsizetype from = std::min(count, qsizetype(firstRow) * columns);
    // Limiting the end to at least the start leaves an empty range, not a backward one, when the
    // view lies past the last tile.
    const qsizetype to = std::clamp(qsizetype(endRow) * columns, from, count);
    QList<QPointer<UploadingImageView>> inView;
    for (qsizetype k = from; k < to; ++k)
        if (UploadingImageView *tile = mUploadingTaskViewList.at(k); tile && tile->geometry().intersects(shown))
            inView.append(tile);
    for (const QPointer<UploadingImageView> &tile : std::as_const(mTilesInView))
        if (tile && !inView.contains(tile))
            tile->setUpdatesEnabled(false);
    for (const QPointer<UploadingImageView> &tile : std::as_const(inView))
        if (!tile->updatesEnabled()) {
            tile->setUpdatesEnabled(true);
            tile->refreshView();
        }
    mTilesInView = inView;
}

void UploadListView::checkActionButtonHide()
{
    const bool hasTiles = !mUploadingTaskViewList.isEmpty();
    for (ZorvButton *b : {mActionButton.data(), mDeleteAllButton.data(), mRetryAllButton.data(),
                          mActionCancelButton.data()})
        if (b)
            b->setVisible(hasTiles);
    if (hasTiles) {
        // The pointer clears itself on this delete, so the view is built anew the next time the
        // list runs empty.
        delete mEmptyView.data();
        return;
    }
    if (!mEmptyView) {
        mEmptyView = new promotedView(QRect(QPoint(0, 0), mListView->size()), QStringLiteral("您的上传列表为空"), this);
        mEmptyView->setObjectName(QStringLiteral("uploadEmptyView"));
    }
    mEmptyView->show();
    mEmptyView->raise();
}

void UploadListView::removeTile(UploadingImageView *tile)
{
    removeTiles({tile});
}

void UploadListView::removeTiles(const QList<UploadingImageView *> &tiles)
{
    // The set lets one pass over each list drop any number of tiles, so emptying a long list
    // doesn't search it once for each tile.
    const QSet<UploadingImageView *> gone(tiles.cbegin(), tiles.cend());
    const auto leaves = [&gone](const QPointer<UploadingImageView> &t) { return gone.contains(t.data()); };
    mUploadingTaskViewList.removeIf(leaves);
    mUploadEndClearList.removeIf(leaves);
    for (UploadingImageView *tile : tiles) {
        // A tile in view is hidden; one out of view (it takes no repaints) is only moved left of the
        // grid, where the view never goes, till it is deleted: hiding a tile tells each of its views.
        if (tile->updatesEnabled())
            tile->hide();
        else
            tile->move(-4 * std::max(width(), kColumnPitch), tile->y());
        // The tile lives on until the event loop deletes it; without a delegate a late click on
        // its delete tag no longer reaches the pane.
        tile->setDelegate(nullptr);
        // A tile may be taken away from inside its own button's signal.
        tile->deleteLater();
    }
}

void UploadListView::refreshTask()
{
    // Finished tiles leave in two steps: one refresh finds the entry done and notes its tile, the
    // next takes it away, so the finished state can be seen for one interval. The tiles are copied
    // out first because removeTiles edits mUploadEndClearList itself.
    QList<UploadingImageView *> ended;
    for (const QPointer<UploadingImageView> &tile : std::as_const(mUploadEndClearList))
        if (tile)
            ended.append(tile);
    removeTiles(ended);
    mUploadEndClearList.clear();
    checkActionButtonHide();
    // The grid moves only when tiles left it.
    if (!ended.isEmpty())
        changeImageViewPos();
    // The tiles in view show the entries' state now; the others when they come into view. A finished
    // entry leaves at the next refresh, wherever its tile is.
    for (const QPointer<UploadingImageView> &tile : std::as_const(mTilesInView))
        if (tile)
            tile->refreshView();
    for (const QPointer<UploadingImageView> &tile : std::as_const(mUploadingTaskViewList))
        if (tile && tile->uploadingInfo() && tile->uploadingInfo()->status() == UploadInfo::Done)
            mUploadEndClearList.append(tile);
}

void UploadListView::setEdit(bool editing)
{
    // Entering a mode twice would build a second set of its buttons over the first.
    if (mEditing == editing)
        return;
    mEditing = editing;
    if (editing)
        changeToEditView();
    else
        changeToNormalView();
}

void UploadListView::changeToEditView()
{
    // Coming from onEdit this pointer is already null and nothing happens; the button is deleted
    // here only when setEdit is called some other way.
    delete mActionButton.data();
    const int w = width();
    // The buttons are 92 wide and placed 102 apart from the right edge, leaving gaps of 10: in a
    // pane 864 wide they start at 751, 649 and 547.
    mActionCancelButton = makeButton(QStringLiteral("uploadlist_cancel_normal.png"),
                                     QStringLiteral("uploadlist_cancel_hover.png"), w - 113,
                                     QStringLiteral("uploadCancelButton"));
    connect(mActionCancelButton, &ZorvButton::clicked, this, &UploadListView::onCancelEdit);
    mRetryAllButton = makeButton(QStringLiteral("uploadlist_retry_normal.png"), QStringLiteral("uploadlist_retry_hover.png"),
                                 w - 215, QStringLiteral("uploadRetryAllButton"));
    connect(mRetryAllButton, &ZorvButton::clicked, this, &UploadListView::onRetryAll);
    mDeleteAllButton = makeButton(QStringLiteral("uploadlist_deleteall_normal.png"),
                                  QStringLiteral("uploadlist_deleteall_hover.png"), w - 317,
                                  QStringLiteral("uploadDeleteAllButton"));
    connect(mDeleteAllButton, &ZorvButton::clicked, this, &UploadListView::onDeleteAll);
    for (UploadingImageView *tile : uploadingTaskViewList())
        tile->setEdit(true);
}

void UploadListView::changeToNormalView()
{
    // The buttons may be taken away from inside one's own signal.
    for (ZorvButton *b : {mActionCancelButton.data(), mRetryAllButton.data(), mDeleteAllButton.data()})
        if (b) {
            b->hide();
            b->deleteLater();
        }
    // deleteLater leaves these pointers set until the event loop runs, and checkActionButtonHide
    // below would then show the hidden buttons again.
    mActionCancelButton = nullptr;
    mRetryAllButton = nullptr;
    mDeleteAllButton = nullptr;
    mActionButton = makeButton(QStringLiteral("uploadlist_edit_normal.png"), QStringLiteral("uploadlist_edit_hover.png"),
                               width() - 113, QStringLiteral("uploadEditButton"));
    connect(mActionButton, &ZorvButton::clicked, this, &UploadListView::onEdit);
    for (UploadingImageView *tile : uploadingTaskViewList())
        tile->setEdit(false);
    // The list may have been emptied during editing, in which case the new edit button must be
    // hidden too.
    checkActionButtonHide();
}

void UploadListView::onEdit()
{
    if (mActionButton) {
        // The edit button is taken away from inside its own signal.
        mActionButton->hide();
        mActionButton->deleteLater();
        // Cleared so that changeToEditView doesn't delete the button at once, while its clicked
        // signal is still being sent.
        mActionButton = nullptr;
    }
    setEdit(true);
}

void UploadListView::onCancelEdit()
{
    setEdit(false);
}

void UploadListView::onBkgTap()
{
    // Outside edit mode this closes the delete tags that long presses opened on single tiles. In
    // edit mode the tags belong to the mode and go only when it ends.
    if (mEditing)
        return;
    for (UploadingImageView *tile : uploadingTaskViewList())
        tile->setEdit(false);
}

void UploadListView::onRetryAll()
{
    // Only the queue is told; the tiles in view pick up the new states at the next refreshTask.
    if (QFUploadManager *q = queue())
        q->uploadAllFailedTask();
}

void UploadListView::onDeleteAll()
{
    // One sheet at a time, and only while the button it points at exists.
    if (mDeleteAllConfirm || !mDeleteAllButton)
        return;
    auto *sheet = new ZorvActionSheet(QStringLiteral("正在上传中的任务也会被删除，是否清空？"), this, QStringLiteral("取消"),
                                      QString(), {QStringLiteral("确认")});
    mDeleteAllConfirm = sheet;
    sheet->showFromRect(mDeleteAllButton->geometry(), this, true);
}

void UploadListView::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    if (sheet != mDeleteAllConfirm)
        return;
    // Forgotten before the answer is acted on, so the question can be asked again. Index 0 is
    // taken as the confirm button; another answer leaves the queue as it is.
    mDeleteAllConfirm = nullptr;
    if (buttonIndex == 0)
        clearAllTask();
}

void UploadListView::clearAllTask()
{
    if (QFUploadManager *q = queue())
        q->clearAllTask();
    removeTiles(uploadingTaskViewList());
    // removeTiles drops only the tiles passed to it, so slots whose tile had already gone are
    // cleared here. The edit mode stays on, with its buttons hidden.
    mUploadingTaskViewList.clear();
    mUploadEndClearList.clear();
    changeImageViewPos();
    checkActionButtonHide();
}

void UploadListView::uploadingViewTaskDelete(UploadingImageView *view)
{
    // A tile already removed may still exist until the event loop deletes it; a second request
    // from it must not reach the queue.
    if (!mUploadingTaskViewList.contains(view))
        return;
    // The entry is read from the tile, so the queue is told before the tile is let go.
    if (QFUploadManager *q = queue())
        q->deleteUploadTask(view->uploadingInfo());
    removeTile(view);
    changeImageViewPos();
    checkActionButtonHide();
}
