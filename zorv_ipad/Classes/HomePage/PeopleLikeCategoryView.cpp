/*
 * Draws a category's name centred over a background image and reports taps. A tap goes through
 * onTap to the delegate, which gets the tile itself and can read category() from it.
 */
#include "PeopleLikeCategoryView.h"

#include "AllLikeCategoryMenu.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvView.h"

namespace {
constexpr int kNameHeight = 18;
const QColor kNameColor(68, 68, 68);
} // namespace

// A null category is accepted and gives a blank name. The children are sized here only, so
// resizing the tile later does not move them.
PeopleLikeCategoryView::PeopleLikeCategoryView(const QRect &frame, const std::shared_ptr<AllLikeCategoryMenu> &category,
                                               QWidget *parent)
    : QWidget(parent), mCategory(category)
{
    setGeometry(frame);
    auto *background = new ZorvImageView(ZorvImage::named(QStringLiteral("alllike_category_bkg.png")), this);
    background->setGeometry(rect());
    mName = new ZorvLabel(category ? category->mName : QString(), this);
    mName->setGeometry(0, (height() - kNameHeight) / 2, width(), kNameHeight);
    mName->setFont(ZorvView::systemFont(16));
    mName->setTextColor(kNameColor);
    mName->setAlignment(Qt::AlignCenter);
    new ZorvTapGestureRecognizer(this, [this](ZorvTapGestureRecognizer *) { onTap(); });
}

void PeopleLikeCategoryView::onTap()
{
    if (mDelegate)
        mDelegate->onPeopleLikeCategoryViewTap(this);
}
