/*
 * Keeps the state a paged view needs about one page and puts a loading overlay over it on request.
 * The overlay is a child widget built at the first beginActivity and destroyed by endActivity, so
 * a later wait builds it afresh. Being loading and being on screen are separate flags, and neither
 * changes the other.
 */
#include "ZorvPagingCellView.h"

#include "ZorvActivityIndicatorView.h"

#include <QLabel>

ZorvPagingCellView::ZorvPagingCellView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

ZorvPagingCellView::~ZorvPagingCellView()
{
    endActivity();
}

void ZorvPagingCellView::updatePagingCellEditingState(bool editing)
{
    mIsEditingState = editing;
}

void ZorvPagingCellView::beginActivity()
{
    if (!mIndicator) {
        auto *overlay = new QWidget(this);
        overlay->setObjectName(QStringLiteral("loadingPlaceholder"));
        overlay->setGeometry(rect());
        overlay->setAttribute(Qt::WA_TranslucentBackground);

        auto *imageView = new QWidget(overlay);
        // Centred with whole-number division: a page 320 wide puts the box at x = 95.
        imageView->setGeometry((width() - 129) / 2, (height() - 129) / 2, 129, 129);

        // Busy indicator: 40 x 40, centred at (64.5, 44.5) of the image view.
        auto *spinner = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, imageView);
        spinner->setObjectName(QStringLiteral("activityIndicator"));
        spinner->setGeometry(44, 24, 40, 40);
        spinner->startAnimating();

        auto *label = new QLabel(imageView);
        label->setObjectName(QStringLiteral("loadingLabel"));
        label->setTextFormat(Qt::PlainText);
        label->setText(QStringLiteral("请稍候..."));
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(20);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        // Centre 26 points below the image view's middle.
        label->setGeometry(0, 74, 129, 32);
        overlay->show();
        mIndicator = overlay;
    }
    mIsLoading = true;
}

void ZorvPagingCellView::endActivity()
{
    // The QPointer turns null with the deletion, so a repeated call does nothing and beginActivity
    // can build again.
    if (mIndicator)
        delete mIndicator.data();
    mIsLoading = false;
}

void ZorvPagingCellView::viewDidAppear()
{
    mIsShowing = true;
}

void ZorvPagingCellView::viewDidDisappear()
{
    mIsShowing = false;
}
