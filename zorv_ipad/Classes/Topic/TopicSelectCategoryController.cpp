/*
 * Loads folder categories and shows them as a tappable list. viewDidLoad() starts a spinner and
 * the request; the answer removes the spinner and, on success, builds the list, which then pulls
 * its rows from mCategories. A tap passes the category's name and id to the delegate.
 */
#include "TopicSelectCategoryController.h"

#include "FeedZorv.h"
#include "FolderCategory.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvView.h"

namespace {
class CategoryCell : public ZorvListCell
{
public:
    explicit CategoryCell(const QString &name)
    {
        label = new ZorvLabel(name, this);
        label->setFont(ZorvView::systemFont(18));
        label->setTextColor(QColor(68, 68, 68));
        label->setAlignment(Qt::AlignCenter);
        label->setNumberOfLines(1);
        label->setLineBreakMode(ZorvLabel::TruncateTail);
    }
    ZorvLabel *label = nullptr;

protected:
    // The label follows the cell's size with 10 pixels free on each side: a 300-wide cell gives it
    // 280, and longer names are cut at the tail.
    void resizeEvent(QResizeEvent *) override { label->setGeometry(10, 0, width() - 20, height()); }
};
} // namespace

TopicSelectCategoryController::TopicSelectCategoryController(QObject *parent) : ZorvViewController(parent) {}

void TopicSelectCategoryController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("topicCategoryPicker"));
    v->resize(300, 180);
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    setView(v);
}

void TopicSelectCategoryController::viewDidLoad()
{
    QWidget *v = view();
    mActivity = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::White, v);
    mActivity->setGeometry(ZorvView::centeredRect(QSize(36, 36), QPointF(v->width() / 2.0, v->height() / 2.0)));
    mActivity->startAnimating();
    FeedZorv::instance()->getFolderCategoryList(nullptr, this);
}

void TopicSelectCategoryController::getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &categories,
                                                             qint32 code, void *)
{
    // A failed answer leaves the stored categories untouched. An empty list with code 0 still
    // counts as loaded and gives a picker without rows.
    if (code == 0) {
        mCategories = categories;
        mHasList = true;
    }
    if (mActivity) {
        mActivity->stopAnimating();
        // Deleting the spinner also nulls the QPointer, so a further answer skips this block.
        delete mActivity.data();
    }
    // Without a successful answer there is nothing to show, and an existing picker must not be
    // built a second time.
    if (!mHasList || mPicker)
        return;
    mPicker = new ZorvListView(view());
    mPicker->setObjectName(QStringLiteral("categoryList"));
    mPicker->setGeometry(view()->rect());
    mPicker->setRowHeight(kRowHeight);
    mPicker->setAutoFillBackground(true);
    mPicker->setPalette(view()->palette());
    mPicker->setDataSource(this);
    mPicker->setDelegate(this);
    mPicker->reloadData();
    // A child added to a widget that is already visible stays hidden until it is shown explicitly.
    mPicker->show();
}

int TopicSelectCategoryController::numberOfRows(ZorvListView *)
{
    return int(mCategories.size());
}

ZorvListCell *TopicSelectCategoryController::cellForRow(ZorvListView *, int row)
{
    const auto &c = mCategories.at(row);
    // A null entry keeps its row, with an empty label, so row numbers still match the indexes in
    // mCategories; didSelectRow() ignores a tap on it.
    return new CategoryCell(c ? c->mName : QString());
}

void TopicSelectCategoryController::didSelectRow(ZorvListView *, int row)
{
    if (row < 0 || row >= mCategories.size() || !mCategories.at(row))
        return;
    // The delegate is held as a QObject so that the QPointer turns null when it is destroyed. The
    // cast crosses over to the callback interface and gives null for a missing delegate or one
    // that doesn't implement it.
    if (auto *d = dynamic_cast<TopicSelectCategoryControllerDelegate *>(mDelegate.data()))
        d->onCategorySelected(mCategories.at(row)->mName, mCategories.at(row)->mId);
}
