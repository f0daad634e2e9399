/*
 * Lays out the category chooser and passes a pick to its delegate. The constructor builds the
 * button and the scroll area, covers the area with a spinner and requests the list;
 * getAllLikeMenuListRet removes the cover, then shows a hint or fills a grid of tiles. A tile tap
 * and the all-categories button both end in categoryChoiceCallBack, the button with a null
 * category.
 */
#include "PeopleLikeCategoryChoiceView.h"

#include "AllLikeCategoryMenu.h"
#include "AllLikeMenu.h"
#include "FeedZorv.h"
#include "HintView.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvButton.h"
#include "ZorvScrollView.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

namespace {
constexpr int kAllButtonWidth = 350;
constexpr int kAllButtonHeight = 45;
constexpr int kAllButtonTop = 15;
constexpr int kTilesTop = 68;
// The 68 above the tiles plus 18 left free below them.
constexpr int kTilesHeightLess = 86;
constexpr int kTileLeft = 12;
constexpr int kColumnSlack = 16;
} // namespace

PeopleLikeCategoryChoiceView::PeopleLikeCategoryChoiceView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    mAllButton = new ZorvButton(this);
    mAllButton->setGeometry((width() - kAllButtonWidth) / 2, kAllButtonTop, kAllButtonWidth, kAllButtonHeight);
    mAllButton->setBackgroundImage(ZorvImage::named(QStringLiteral("alllike_category_selectbutton_normal.png")));
    mAllButton->setBackgroundImage(ZorvImage::named(QStringLiteral("alllike_category_selectbutton_hover.png")),
                                   ZorvButton::Highlighted);
    connect(mAllButton, &ZorvButton::clicked, this, &PeopleLikeCategoryChoiceView::onChoiceAll);
    mContentView = new ZorvScrollView(this);
    mContentView->setGeometry(0, kTilesTop, width(), height() - kTilesHeightLess);
    beginActivity();
    // A non-zero result is handled at once as a failed answer, so the spinner goes and the hint
    // appears without waiting for a callback.
    if (FeedZorv::instance()->getAllLikeMenuList(nullptr, this) != 0)
        getAllLikeMenuListRet(-1, nullptr, nullptr);
}

int PeopleLikeCategoryChoiceView::columnCount() const
{
    // At width 500 this is 484 / 119 = 4 columns; the minimum of 1 keeps a narrow view from
    // dividing by zero in the layout.
    return qMax(1, (width() - kColumnSlack) / kColumnPitch);
}

QList<PeopleLikeCategoryView *> PeopleLikeCategoryChoiceView::tiles() const
{
    return mContentView->contentView()->findChildren<PeopleLikeCategoryView *>(Qt::FindDirectChildrenOnly);
}

void PeopleLikeCategoryChoiceView::beginActivity()
{
    if (mActivityView)
        return;
    auto *cover = new QWidget(mContentView);
    cover->setGeometry(mContentView->rect());
    auto *indicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, cover);
    indicator->setGeometry(ZorvView::centeredRect(QSize(20, 20), QPointF(cover->width() / 2.0, cover->height() / 2.0)));
    indicator->startAnimating();
    cover->show();
    cover->raise();
    mActivityView = cover;
}

void PeopleLikeCategoryChoiceView::endActivity()
{
    // The QPointer resets itself, so beginActivity can cover the area again; with no cover this
    // deletes null, which does nothing.
    delete mActivityView.data();
}

void PeopleLikeCategoryChoiceView::getAllLikeMenuListRet(qint32 retCode, const std::shared_ptr<AllLikeMenu> &menuList,
                                                         void *)
{
    endActivity();
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("获取分类信息失败"), 1.5, HintView::Plain);
        return;
    }
    const int columns = columnCount();
    int bottom = 0;
    const auto categories = menuList ? menuList->mCategoryMenuList : QList<std::shared_ptr<AllLikeCategoryMenu>>();
    for (int k = 0; k < categories.size(); ++k) {
        // With 4 columns, k = 5 is column 1 of row 1: x 119 + 12 = 131, y 92.
        const QRect frame(QPoint((k % columns) * kColumnPitch + kTileLeft, (k / columns) * kRowPitch), kTileSize);
        auto *tile = new PeopleLikeCategoryView(frame, categories.at(k), mContentView->contentView());
        tile->setDelegate(this);
        tile->show();
        bottom = frame.y() + kTileSize.height();
    }
    // Tiles go in row by row, so the last is the lowest: six tiles in 4 columns give 92 + 75 =
    // 167, an empty or null list 0.
    mContentView->setContentSize(QSize(width(), bottom));
}

void PeopleLikeCategoryChoiceView::onPeopleLikeCategoryViewTap(PeopleLikeCategoryView *tile)
{
    categoryChoiceCallBack(tile->category());
}

void PeopleLikeCategoryChoiceView::onChoiceAll()
{
    categoryChoiceCallBack(nullptr);
}

void PeopleLikeCategoryChoiceView::categoryChoiceCallBack(const std::shared_ptr<AllLikeCategoryMenu> &category)
{
    // The cast goes from QObject across to the interface; it gives null, and the pick is dropped,
    // when the delegate is unset, destroyed or does not implement it.
    if (auto *d = dynamic_cast<PeopleLikeCategoryChoiceViewDelegate *>(mDelegate.data()))
        d->onPeopleLikeCategoryChoice(category);
}
