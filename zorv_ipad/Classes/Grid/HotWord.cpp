/*
 * Shows one word as a button and opens a search for it when tapped. The constructor only stores
 * the data and the frame; initView must be called to build the button and label, and does nothing
 * the second time. searchHotWord hands the word and the folder menus to a new
 * SearchViewController.
 */
#include "HotWord.h"

#include "FolderMenu.h"
#include "SearchViewController.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

HotWord::HotWord(const QRect &frame, const ZorvPagingViewItemFactory::Item &title,
                 const QList<ZorvPagingViewItemFactory::Item> &info, QWidget *parent)
    : QWidget(parent), mTitle(title), mInfo(info)
{
    setGeometry(frame);
}

// An item that holds no QString gives an empty word, which searchHotWord then ignores.
QString HotWord::wordTitle() const
{
    const auto *word = std::any_cast<QString>(&mTitle);
    return word ? *word : QString();
}

void HotWord::initView()
{
    if (mButton)
        return;
    mButton = new ZorvButton(this);
    mButton->setObjectName(QStringLiteral("hotWordBut"));
    mButton->setGeometry(rect());
    mButton->setBackgroundImage(ZorvImage::named(QStringLiteral("HotWordSearch_normal.png")));
    mButton->setBackgroundImage(ZorvImage::named(QStringLiteral("HotWordSearch_hover.png")), ZorvButton::Highlighted);
    connect(mButton, &ZorvButton::clicked, this, &HotWord::searchHotWord);
    // Content insets: top 10, left 10, bottom 30, right 10.
    mLabel = new ZorvLabel(wordTitle(), mButton);
    mLabel->setObjectName(QStringLiteral("hotWordTitle"));
    mLabel->setFont(ZorvView::systemFont(24));
    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setLineBreakMode(ZorvLabel::TruncateTail);
    mLabel->setGeometry(10, 10, width() - 20, height() - 40);
    // The label covers most of the button, so it must let clicks through to it.
    mLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HotWord::searchHotWord()
{
    const QString word = wordTitle();
    if (word.isEmpty())
        return;
    QList<std::shared_ptr<FolderMenu>> menus;
    // Entries of other types and null menus are left out.
    for (const ZorvPagingViewItemFactory::Item &i : mInfo)
        if (const auto *m = std::any_cast<std::shared_ptr<FolderMenu>>(&i); m && *m)
            menus << *m;
    ZorvUIManager::showViewControllerWithNavigationController(new SearchViewController(word, menus), true);
}
