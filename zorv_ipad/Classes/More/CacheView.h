/*
 * Declares a pane that serves its own two-row list and also receives the answers of the size
 * query, the clearing and the confirmation alert. The three callbacks share mUsedSize, the size
 * label and the pending alert, which is why they live in one class.
 */
#pragma once

#include "CacheViewDelegate.h"
#include "QFUserDirInfoManager.h"
#include "ZorvAlertView.h"
#include "ZorvListView.h"

#include <QPointer>
#include <QWidget>

class ZorvLabel;
class ZorvListCell;

// The cache pane: the size of the local store ("已用缓存") and its clearing ("清空全部缓存"),
// measured and cleared off the main thread by the user-folder manager.
class CacheView : public QWidget,
                  public ZorvListDataSource,
                  public ZorvListDelegate,
                  public QPUserDirManagerGetRootDirSizeDelegate,
                  public UserDirClearRootDirDelegate,
                  public ZorvAlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 55;

    explicit CacheView(const QRect &frame, QWidget *parent = nullptr);
    ~CacheView() override;

    CacheViewDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(CacheViewDelegate *delegate) { mDelegate.reset(delegate); }

    void clearCache();

    void UserDirQueryManagerGetRootDirSizeCallBack(qint32 code, quint64 rootDirSize) override;
    void UserDirClearRootDirRet(qint32 result) override;
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;

    int numberOfRows(ZorvListView *list) override { return 2; }
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override {}
    int heightForRow(ZorvListView *list, int row) override;
    // Row 0 just displays the size, so it refuses selection; row 1 is the clear command.
    bool willSelectRow(ZorvListView *list, int row) override { return row == 1; }
    void didSelectRow(ZorvListView *list, int row) override;

    quint64 mCachUsedSize() const { return mUsedSize; }
    ZorvListView *cacheTableView() const { return mCacheTableView; }
    ZorvAlertView *clearCachAlert() const { return mClearCachAlert; }
    // The size row's value text.
    QString sizeText() const;

private:
    void reloadSizeRow();

    // The last known size, which sizeText formats; a failed query leaves it unchanged.
    quint64 mUsedSize = 0;
    QPointer<ZorvListView> mCacheTableView;
    QPointer<ZorvAlertView> mClearCachAlert;
    ObserverRef<CacheViewDelegate> mDelegate;
    // Indexed by row, so the array must be as long as numberOfRows says.
    QPointer<ZorvListCell> mCells[2];
    // Lies inside row 0's cell and is null until that cell is built, so it is checked before use.
    QPointer<ZorvLabel> mSizeLabel;
};
