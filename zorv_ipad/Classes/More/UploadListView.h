/*
 * Declares a pane that is parent, delegate and timer owner for its tiles, and delegate of the
 * sheet that confirms emptying the queue. Three lists of weak pointers describe the tiles: those
 * in the grid, those about to leave and those in view. The buttons are weak pointers as well,
 * since each change of mode deletes one set and makes the other.
 */
#pragma once

#include "UploadInfo.h"
#include "UploadingImageView.h"
#include "ZorvActionSheet.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QFUploadManager;
class QTimer;
#include "ZorvButton.h"
class ZorvScrollView;
#include "promotedView.h"

// The upload list pane: a grid of the queue's unfinished entries, refreshed every second; a tap
// retries a failed entry, a long press or the edit button shows the delete tags; in edit mode the
// pane retries all failed entries or empties the queue.
class UploadListView : public QWidget, public UploadingImageViewDelegate, public ZorvActionSheetDelegate
{
    Q_OBJECT
public:
    static constexpr double kRefreshSeconds = 1.0;
    static constexpr int kTileWidth = 141;
    static constexpr int kTileHeight = 126;
    // The pitches are the tile's size plus a gap of 30 each way: 141 + 30 and 126 + 30.
    static constexpr int kColumnPitch = 171;
    static constexpr int kRowPitch = 156;
    static constexpr int kGridTop = 70;

    explicit UploadListView(const QRect &frame, QWidget *parent = nullptr);
    ~UploadListView() override;

    void refreshTask();
    void changeImageViewPos();
    void checkActionButtonHide();
    void setEdit(bool editing);
    bool isEditing() const { return mEditing; }
    void clearAllTask();
    void onEdit();
    void onCancelEdit();
    void onRetryAll();
    void onDeleteAll();
    void onBkgTap();

    void uploadingViewTaskDelete(UploadingImageView *view) override;
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

    // Columns of the grid for a pane width.
    static int columnsForWidth(int width);
    // The frame of the k-th tile (from 0).
    static QRect tileFrame(int index, int columns);

    QList<UploadingImageView *> uploadingTaskViewList() const;
    ZorvScrollView *listView() const { return mListView; }
    ZorvButton *actionButton() const { return mActionButton; }
    ZorvButton *deleteAllButton() const { return mDeleteAllButton; }
    ZorvButton *retryAllButton() const { return mRetryAllButton; }
    ZorvButton *actionCancelButton() const { return mActionCancelButton; }
    ZorvActionSheet *deleteAllConfirm() const { return mDeleteAllConfirm; }
    promotedView *emptyView() const { return mEmptyView; }
    QTimer *taskRefreshTimer() const { return mTaskRefreshTimer; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ZorvButton *makeButton(const QString &normal, const QString &hover, int x, const QString &name);
    void changeToEditView();
    void changeToNormalView();
    void removeTile(UploadingImageView *tile);
    // Neither closes the gaps nor updates the buttons: the caller follows with changeImageViewPos
    // and checkActionButtonHide.
    void removeTiles(const QList<UploadingImageView *> &tiles);
    void updateTileRepaints();
    static QFUploadManager *queue();

    // The entries as read at construction, finished ones included; tiles leaving the grid don't
    // shorten it.
    QList<std::shared_ptr<UploadInfo>> mUploadInfoArray;
    QTimer *mTaskRefreshTimer = nullptr;
    QList<QPointer<UploadingImageView>> mUploadingTaskViewList;
    // Tiles whose entry was found done at the last refresh; the next one removes them.
    QList<QPointer<UploadingImageView>> mUploadEndClearList;
    // The tiles with updates on, as of the last updateTileRepaints. It may name a removed tile
    // until the next layout.
    QList<QPointer<UploadingImageView>> mTilesInView;
    ZorvScrollView *mListView = nullptr;
    QPointer<ZorvButton> mActionButton;
    bool mEditing = false;
    QPointer<ZorvButton> mDeleteAllButton;
    QPointer<ZorvButton> mRetryAllButton;
    QPointer<ZorvButton> mActionCancelButton;
    // Set while the question is open, which blocks a second sheet and tells a current answer from
    // a stale one.
    QPointer<ZorvActionSheet> mDeleteAllConfirm;
    QPointer<promotedView> mEmptyView;
};
