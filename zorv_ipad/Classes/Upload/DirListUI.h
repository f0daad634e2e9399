#pragma once

#include "DirPathChain.h"
#include "ZorvListView.h"
#include "ZorvViewController.h"

#include <QList>
#include <QPointer>

class DirListDidSelectRowAtIndexPathCallBack
{
public:
    virtual ~DirListDidSelectRowAtIndexPathCallBack() = default;
    virtual void onGoSubDir(const DirRecord &record) = 0;
};

// The table of one level of the folder picker: topics or folders, 55 high each.
class DirListUI : public ZorvViewController, public ZorvListDataSource, public ZorvListDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 55;
    // The kind line's grey, dark enough to read on the white rows (about 4.8 : 1).
    static constexpr double kKindGrey = 0.45;

    explicit DirListUI(const QSize &size, QObject *parent = nullptr);

    void loadView() override;
    ZorvListView *tableView();

    QList<DirRecord> mCurrentDirArray;
    DirListDidSelectRowAtIndexPathCallBack *mDelegate = nullptr;

    // The kind label of a record ("文件夹", "公开主题", ...).
    static QString kindText(const DirRecord &record);

    // ZorvListDataSource / ZorvListDelegate
    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    int heightForRow(ZorvListView *list, int row) override { return kRowHeight; }
    void didSelectRow(ZorvListView *list, int row) override;

private:
    QSize mSize;
};
