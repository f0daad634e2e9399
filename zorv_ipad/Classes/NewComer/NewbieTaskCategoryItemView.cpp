/*
 * Builds a category tile from a menu entry: the picture, a bar with the name along its lower edge,
 * and the tick. The picture comes either at once, when the download centre returns a file path, or
 * later through a notification that downloadCompleted() matches to this tile by URL. The observer
 * registered in the constructor lasts until the destructor removes it. styleTick() is static so
 * that other kinds of tile can take the same mark.
 */
#include "NewbieTaskCategoryItemView.h"

#include "QFDownloadCenter.h"
#include "QFDownloadRet.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvView.h"

NewbieTaskCategoryItemView::NewbieTaskCategoryItemView(const std::shared_ptr<NewbieTaskCategoryMenu> &menu,
                                                       QWidget *parent)
    : ItemView(QRect(0, 0, 181, 134), parent)
    , mTaskCategoryData(menu)
{
    setMData(menu);
    addDefaultBkg();
    mNail = new ZorvImageView(this);
    mNail->setObjectName(QStringLiteral("categoryNail"));
    mNail->setContentMode(ZorvImageView::ScaleAspectFill);
    mNail->setGeometry((width() - 165) / 2, (height() - 117) / 2, 165, 117);
    auto *bar = new ZorvImageView(ZorvImage::named(QStringLiteral("guide_type_bg")), this);
    // QRect::bottom() is the last row inside, hence the + 1: the picture spans y 8 to 125, so the
    // bar starts at 93 and ends flush with it.
    bar->setGeometry(mNail->x(), mNail->geometry().bottom() + 1 - 32, 165, 32);
    mName = new ZorvLabel(menu ? menu->mName : QString(), bar);
    mName->setObjectName(QStringLiteral("categoryName"));
    mName->setGeometry(bar->rect().adjusted(4, 0, -6, 0));
    mName->setFont(ZorvView::systemFont(18));
    mName->setTextColor(Qt::white);
    mName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    if (!menu || menu->mImgUrl.isEmpty())
        return;
    // Observing starts before the request, so a completion posted during the request itself is not
    // missed.
    ZorvNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
        [this](const ZorvNotification &n) { downloadCompleted(QFDownloadRet::fromNotification(n)); });
    const QString cached = QFDownloadCenter::defaultCenter()->requestThumbWithURL(menu->mImgUrl);
    if (!cached.isEmpty())
        mNail->setImageWithContentsOfFile(cached);
}

NewbieTaskCategoryItemView::~NewbieTaskCategoryItemView()
{
    // The callback captures this, so it must not outlive the tile.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
}

void NewbieTaskCategoryItemView::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    // Notifications for other tiles' pictures arrive here too; a different URL or a non-zero code
    // leaves the picture as it is.
    if (!ret || !mTaskCategoryData || ret->mDownloadURL != mTaskCategoryData->mImgUrl || ret->mRetCode != 0)
        return;
    mNail->setImageWithContentsOfFile(ret->mLocalPath);
}

void NewbieTaskCategoryItemView::styleTick(ItemView *tile)
{
    ZorvButton *tag = tile->mTag();
    if (!tag)
        return;
    tag->setBackgroundImage(ZorvImage(), ZorvButton::Normal);
    tag->setBackgroundImage(ZorvImage(), ZorvButton::Highlighted);
    tag->setBackgroundImage(ZorvImage::named(QStringLiteral("guide_selected")), ZorvButton::Selected);
    tag->setGeometry(15 - 22, 15 - 22, 44, 44);
}

void NewbieTaskCategoryItemView::addTag()
{
    ItemView::addTag();
    styleTick(this);
}
