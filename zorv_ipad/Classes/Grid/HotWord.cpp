#include "HotWord.h"

#include "ZorvLabel.h"

HotWord::HotWord(const QRect &frame, const ZorvPagingViewItemFactory::Item &title,
                 const QList<ZorvPagingViewItemFactory::Item> &info, QWidget *parent)
    : QWidget(parent), mTitle(title), mInfo(info)
{
    setGeometry(frame);
}

void HotWord::initView()
{
    if (mLabel)
        return;
    mLabel = new ZorvLabel(this);
    mLabel->setFontSize(20);
    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setGeometry(rect());
    if (const auto *word = std::any_cast<QString>(&mTitle))
        mLabel->setText(*word);
}
