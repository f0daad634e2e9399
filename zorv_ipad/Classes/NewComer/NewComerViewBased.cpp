/*
 * Builds the frame that guide pages share: a title bar with two buttons and a centred title, and a
 * body with its background images. A click goes through onLeftBtn or onRightBtn to the delegate
 * together with the page, so the receiver can tell which page it came from; without a delegate it
 * has no effect. The constructor leaves loadBodyView to the derived constructors, since a virtual
 * call from here would reach only the empty base version.
 */
#include "NewComerViewBased.h"

#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

#include <cmath>

const QString NewComerViewBased::kDefaultTitle = QStringLiteral("欢迎使用OmbrixPellivo");

NewComerViewBased::NewComerViewBased(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // The children are placed once from this size, so the frame must already have its final width
    // and height.
    setGeometry(frame);
    const int W = width();
    const int H = height();

    mTitleView = new ZorvImageView(ZorvImage::named(QStringLiteral("guide_top")), this);
    mTitleView->setObjectName(QStringLiteral("guideTitleView"));
    mTitleView->setGeometry(0, 0, W, kTitleBarHeight);

    mLeftBtn = new ZorvButton(mTitleView);
    mLeftBtn->setObjectName(QStringLiteral("guideLeftBtn"));
    mLeftBtn->setGeometry(20, 15, 113, 40);
    connect(mLeftBtn, &ZorvButton::clicked, this, &NewComerViewBased::onLeftBtn);
    mRightBtn = new ZorvButton(mTitleView);
    mRightBtn->setObjectName(QStringLiteral("guideRightBtn"));
    mRightBtn->setGeometry(W - 144, 15, 124, 40);
    connect(mRightBtn, &ZorvButton::clicked, this, &NewComerViewBased::onRightBtn);

    mTitleLable = new ZorvLabel(mTitleView);
    mTitleLable->setObjectName(QStringLiteral("guideTitle"));
    mTitleLable->setFont(ZorvView::systemFont(20));
    mTitleLable->setTextColor(QColor(68, 68, 68));
    mTitleLable->setAlignment(Qt::AlignCenter);
    // The title is measured with the label's font, so the font has to be set first.
    setTitle(kDefaultTitle);

    mBodyView = new QWidget(this);
    mBodyView->setObjectName(QStringLiteral("guideBody"));
    mBodyView->setGeometry(0, kTitleBarHeight, W, H - kTitleBarHeight);
    // The two images share the body's height: in a page 728 high the body has 672, of which the
    // upper image takes 655 and the cap 17.
    auto *mid = new ZorvImageView(ZorvImage::named(QStringLiteral("guide_mid")), mBodyView);
    mid->setGeometry(0, 0, W, H - kTitleBarHeight - kBottomCapHeight);
    auto *down = new ZorvImageView(ZorvImage::named(QStringLiteral("guide_down")), mBodyView);
    down->setGeometry(0, H - kTitleBarHeight - kBottomCapHeight, W, kBottomCapHeight);
}

void NewComerViewBased::setButtonImages(ZorvButton *button, const QString &normal, const QString &hover)
{
    button->setBackgroundImage(ZorvImage::named(normal), ZorvButton::Normal);
    button->setBackgroundImage(ZorvImage::named(hover), ZorvButton::Highlighted);
}

void NewComerViewBased::setTitle(const QString &title)
{
    mTitleLable->setText(title.isNull() ? QString() : title);
    const QSizeF fit = mTitleLable->sizeThatFits(QSizeF(width() - 200, kTitleBarHeight));
    // Rounding up keeps the last fraction of a pixel of the text: a width of 240.3 gives 241, and
    // in a page 1002 wide the label starts at 380.
    const int w = int(std::ceil(fit.width()));
    const int h = int(std::ceil(fit.height()));
    mTitleLable->setGeometry((width() - w) / 2, 25, w, h);
}

void NewComerViewBased::onLeftBtn()
{
    if (NewComerViewDelegate *d = mDelegate.get())
        d->newComerViewOnLeftBtn(this, mLeftBtn);
}

void NewComerViewBased::onRightBtn()
{
    if (NewComerViewDelegate *d = mDelegate.get())
        d->newComerViewOnRightBtn(this, mRightBtn);
}
