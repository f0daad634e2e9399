#include "TopicImageView.h"

#include "CategoryMenu.h"
#include "ZorvLabel.h"

TopicImageView::TopicImageView(const QRect &frame, const std::shared_ptr<CategoryMenu> &info, QWidget *parent)
    : QWidget(parent), mInfo(info)
{
    setGeometry(frame);
}

void TopicImageView::initView()
{
    if (mLabel)
        return;
    mLabel = new ZorvLabel(this);
    mLabel->setFontSize(18);
    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setGeometry(rect());
    if (mInfo)
        mLabel->setText(mInfo->mName);
}
