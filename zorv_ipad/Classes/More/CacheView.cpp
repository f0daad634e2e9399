/*
 * Shows how much the local store uses and clears it on request. The constructor asks the
 * user-folder manager for the size, and a later callback replaces that figure and refreshes the
 * label. Clearing goes from didSelectRow through clearCache to an alert, then to clearRootDir, and
 * ends in UserDirClearRootDirRet, which reports the result and asks for the size again. The
 * delegate hears of the begin and the end, so its host can show a wait panel in between.
 */
#include "CacheView.h"

#include "MoreGroupedCell.h"
#include "QFUploadManager.h"
#include "ViewController.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvLabel.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

namespace {
const QColor kGrey(68, 68, 68);
const QColor kGreen(127, 184, 6);

// Whether the upload queue still holds an entry that is not done.
bool hasUnfinishedUpload()
{
    // Without a root view controller there is no upload list to ask, and that counts as nothing
    // unfinished.
    ViewController *root = ZorvUIManager::rootViewController();
    if (!root)
        return false;
    const QList<std::shared_ptr<UploadInfo>> list = root->getGlobalUploadManager()->uploadList();
    // Null entries are skipped, and the first entry with a status other than Done settles the
    // answer.
    for (const std::shared_ptr<UploadInfo> &info : list)
        if (info && info->status() != UploadInfo::Done)
            return true;
    return false;
}
} // namespace

CacheView::CacheView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    MoreGroupedCell::setWhiteBackground(this);

    ZorvListView *table = MoreGroupedCell::makeGroupedTable(rect(), this);
    table->setObjectName(QStringLiteral("cacheTableView"));
    table->setDataSource(this);
    table->setDelegate(this);
    mCacheTableView = table;

    // The returned value is what the row shows at first; the callback brings the measured one. It
    // is set before the reload because the size cell takes its text from mUsedSize.
    mUsedSize = QFUserDirInfoManager::instance()->queryRootDirSize(this);
    table->reloadData();
}

CacheView::~CacheView() = default;

QString CacheView::sizeText() const
{
    return ZorvFileSystemUtility::formattedFileSize(mUsedSize);
}

ZorvListCell *CacheView::cellForRow(ZorvListView *list, int row)
{
    if (row < 0 || row > 1)
        return nullptr;
    if (mCells[row])
        return mCells[row];
    auto *cell = new MoreGroupedCell(list->width(), kRowHeight);
    cell->setObjectName(QStringLiteral("Cell_%1_0").arg(row));
    QWidget *content = cell->contentView();
    if (row == 0) {
        cell->setSelectionStyle(ZorvListCell::SelectionStyle::None);
        auto *title = new ZorvLabel(QStringLiteral("已用缓存"), content);
        title->setObjectName(QStringLiteral("sizeTitle"));
        title->setFont(ZorvView::systemFont(16));
        title->setTextColor(kGrey);
        title->setGeometry(10, 0, 150, kRowHeight);
        auto *value = new ZorvLabel(sizeText(), content);
        value->setObjectName(QStringLiteral("sizeValue"));
        value->setFont(ZorvView::systemFont(18));
        value->setTextColor(kGreen);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Starts at 160 and leaves 10 free on the right: a content width of 600 gives a label 430
        // wide that ends at 590.
        value->setGeometry(160, 0, content->width() - 170, kRowHeight);
        mSizeLabel = value;
    } else {
        cell->setSelectionStyle(ZorvListCell::SelectionStyle::Gray);
        auto *label = new ZorvLabel(QStringLiteral("清空全部缓存"), content);
        label->setObjectName(QStringLiteral("clearLabel"));
        label->setFont(ZorvView::systemFont(16));
        label->setTextColor(kGrey);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(250, 16, 100, 20);
    }
    mCells[row] = cell;
    return cell;
}

int CacheView::heightForRow(ZorvListView *, int)
{
    return MoreGroupedCell::rowHeightWithGap(kRowHeight);
}

void CacheView::didSelectRow(ZorvListView *, int row)
{
    if (row == 1)
        clearCache();
}

void CacheView::reloadSizeRow()
{
    // The label exists only once row 0 has been built; until then the new size waits in mUsedSize
    // and cellForRow picks it up.
    if (mSizeLabel)
        mSizeLabel->setText(sizeText());
}

void CacheView::UserDirQueryManagerGetRootDirSizeCallBack(qint32 code, quint64 rootDirSize)
{
    // A failed measurement keeps the figure already shown.
    if (code != 0)
        return;
    mUsedSize = rootDirSize;
    reloadSizeRow();
}

void CacheView::clearCache()
{
    // One question at a time: while the alert is open, a further call does nothing.
    if (mClearCachAlert)
        return;
    ZorvAlertView *alert = nullptr;
    if (hasUnfinishedUpload())
        alert = new ZorvAlertView(QStringLiteral("提示"),
                                  QStringLiteral("您还有没上传完成的任务,清空缓存会影响您的上传,确定清空缓存?"), this,
                                  QStringLiteral("取消"), {QStringLiteral("确定")});
    else
        alert = new ZorvAlertView(QStringLiteral("确定清空缓存?"), QStringLiteral("缓存较多则需要较长时间"), this,
                                  QStringLiteral("取消"), {QStringLiteral("确定")});
    mClearCachAlert = alert;
    alert->show();
}

void CacheView::alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex)
{
    // Answers from an alert other than the pending one are ignored, so they cannot start a
    // clearing.
    if (alert != mClearCachAlert)
        return;
    if (mCacheTableView)
        mCacheTableView->deselectRow(1, true);
    // Reset for both answers, otherwise the guard in clearCache could still see this alert on the
    // next tap.
    mClearCachAlert = nullptr;
    if (buttonIndex != 1)
        return;
    QFUserDirInfoManager::instance()->clearRootDir(this);
    if (CacheViewDelegate *d = mDelegate.get())
        d->onClearCacheBegin();
}

void CacheView::UserDirClearRootDirRet(qint32 result)
{
    // Told before the result is looked at, so the host can end its waiting state after a failure
    // too.
    if (CacheViewDelegate *d = mDelegate.get())
        d->onClearCacheEnd();
    // The null delegate keeps the closing of this message out of alertViewClickedButtonAtIndex.
    auto *alert = new ZorvAlertView(result == 0 ? QStringLiteral("清除缓存成功") : QStringLiteral("清除缓存失败,请重试"),
                                    QString(), nullptr, QStringLiteral("确定"));
    alert->show();
    mUsedSize = QFUserDirInfoManager::instance()->queryRootDirSize(this);
    reloadSizeRow();
}
