#pragma once

#include "FeedZorvListeners.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvListView.h"
#include "ZorvViewController.h"

#include <QList>
#include <QPointer>
#include <memory>

struct FolderCategory;

class TopicSelectCategoryControllerDelegate
{
public:
    virtual ~TopicSelectCategoryControllerDelegate() = default;
    virtual void onCategorySelected(const QString &name, int categoryId) = 0;
};

// The category picker shown in the topic dialog's popover: loads the category list, then shows one
// row per category; a tap on a row reports it. Nothing is reported until the user picks a row.
class TopicSelectCategoryController : public ZorvViewController,
                                      public FolderListener,
                                      public ZorvListDataSource,
                                      public ZorvListDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;

    explicit TopicSelectCategoryController(QObject *parent = nullptr);

    void loadView() override;
    void viewDidLoad() override;

    // The delegate, a QObject implementing TopicSelectCategoryControllerDelegate; not owned.
    void setDelegate(QObject *delegate) { mDelegate = delegate; }

    void getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &categories, qint32 code,
                                  void *userData) override;

    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void didSelectRow(ZorvListView *list, int row) override;

    ZorvListView *categoryPicker() const { return mPicker; }
    ZorvActivityIndicatorView *activity() const { return mActivity; }
    const QList<std::shared_ptr<FolderCategory>> &categoryListArray() const { return mCategories; }

private:
    QPointer<ZorvListView> mPicker;
    QPointer<ZorvActivityIndicatorView> mActivity;
    QList<std::shared_ptr<FolderCategory>> mCategories;
    bool mHasList = false;
    QPointer<QObject> mDelegate;
};
