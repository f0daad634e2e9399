#pragma once

#include "BasedMainViewController.h"
#include "CacheViewDelegate.h"
#include "ZorvListView.h"

#include <QHash>
#include <QPointer>

class ZorvListCell;

// The More screen "更多": a menu on the left chooses the pane shown on the right (upload list,
// account, cache, feedback, about). Each pane is built afresh when its row is chosen.
class MoreController : public BasedMainViewController,
                       public ZorvListDataSource,
                       public ZorvListDelegate,
                       public CacheViewDelegate
{
    Q_OBJECT
public:
    enum ViewType { kNone = 0, kUploadList = 1, kAccount = 2, kCache = 3, kFeedBack = 4, kAbout = 5 };

    static constexpr int kMenuRowHeight = 59;
    static constexpr int kWaitPanelTag = 1111;

    explicit MoreController(QObject *parent = nullptr);
    ~MoreController() override;

    void viewDidLoad() override;

    void showUploadListView();
    void showAccountView();
    void showCacheView();
    void showFeedBackView();
    void showAboutView();
    void didSelectWithRow(int row);
    void removeContentViewContent();

    // CacheViewDelegate
    void onClearCacheBegin() override;
    void onClearCacheEnd() override;

    // ZorvListDataSource and ZorvListDelegate of the menu
    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override;
    int heightForRow(ZorvListView *list, int row) override;
    void didSelectRow(ZorvListView *list, int row) override;

    // The pane for a menu row by the sign-in state, kNone beyond the last row.
    static int paneForRow(int row, bool signedIn);
    // The menu's text of a row by the sign-in state.
    static QString rowText(int row, bool signedIn);

    ZorvListView *moreTable() const { return mMoreTable; }
    QWidget *contentView() const { return mContentView; }
    int viewType() const { return mViewType; }
    unsigned rowNum() const { return mRowNum; }
    // The pane on show, if any.
    QWidget *currentPane() const;

private:
    // Shows a pane unless it is the one on show; `make` builds it at the pane area's bounds.
    template <class Make>
    void showPane(int type, Make make);

    QPointer<ZorvListView> mMoreTable;
    QPointer<QWidget> mContentView;
    int mViewType = kNone;
    unsigned mRowNum = 0;
    QHash<int, QPointer<ZorvListCell>> mCells;
};
