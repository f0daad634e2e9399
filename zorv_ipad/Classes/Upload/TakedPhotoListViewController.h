#pragma once

#include "TakedPhotoItemView.h"
#include "ZorvListView.h"
#include "ZorvViewController.h"

#include <QList>
#include <memory>

class ZorvButton;

class TakedPhotoListViewControllerDelegate : public virtual ZorvObserver
{
public:
    virtual void continueTakePhoto() = 0;
};

// The items the camera took, in the camera upload screen: one large picture a row, and a button
// under the rows to take another.
using MediaInfoList = std::shared_ptr<QList<ZorvMediaInfoRef>>;

class TakedPhotoListViewController : public ZorvViewController,
                                     public ZorvListDataSource,
                                     public ZorvListDelegate,
                                     public TakedPhotoItemViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kFooterHeight = 60;

    explicit TakedPhotoListViewController(const QSize &viewSize, QObject *parent = nullptr);

    void loadView() override;
    void viewDidLoad() override;
    ZorvListView *tableView();
    void takePhoto();
    void deleteTakedPhotoItemView(TakedPhotoItemView *tile) override;

    // Shared with the camera upload screen.
    MediaInfoList mTakedPhotoInfoArray;
    void setTakedPhotoDelegate(TakedPhotoListViewControllerDelegate *d) { mTakedPhotoDelegate.reset(d); }
    TakedPhotoListViewControllerDelegate *takedPhotoDelegate() const { return mTakedPhotoDelegate.get(); }
    ZorvButton *continueButton() const { return mContinueTakePhoto; }
    int rowHeight() const;
    // The tile shown for a row, else null.
    TakedPhotoItemView *tileForRow(int row);

    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    int heightForRow(ZorvListView *list, int row) override { return rowHeight(); }
    bool willSelectRow(ZorvListView *list, int row) override { return false; }

private:
    QSize mViewSize;
    QWidget *mFooterView = nullptr;
    ZorvButton *mContinueTakePhoto = nullptr;
    ObserverRef<TakedPhotoListViewControllerDelegate> mTakedPhotoDelegate;
};
