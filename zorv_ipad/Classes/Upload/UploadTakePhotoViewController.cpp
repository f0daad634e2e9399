/*
 * Gathers the camera's items, shows them in a list and turns them into upload items. This screen
 * and its list hold the same shared QList, so addPhotoInfo works before the view is loaded too:
 * the items wait there until loadContentView reloads the table.
 */
#include "UploadTakePhotoViewController.h"

#include "ZorvAppLog.h"

UploadTakePhotoViewController::UploadTakePhotoViewController(const QSize &viewSize, const QVariantList &uploadPathInfo,
                                                             QObject *parent)
    : UploadViewController(viewSize, uploadPathInfo, parent)
    , mTakePhotoInfoArray(std::make_shared<QList<ZorvMediaInfoRef>>())
{
    mTakePhotoInfoArray->reserve(10);
}

void UploadTakePhotoViewController::loadContentView()
{
    mTakedPhotoList = new TakedPhotoListViewController(view()->size(), this);
    // The delegate is passed on only here, so it has to be set before the view loads.
    mTakedPhotoList->setTakedPhotoDelegate(mTakedPhotoDelegate.get());
    mTakedPhotoList->mTakedPhotoInfoArray = mTakePhotoInfoArray;
    mTakedPhotoList->view()->setParent(view());
    mTakedPhotoList->view()->show();
    mTakedPhotoList->tableView()->reloadData();
    setTitle(QStringLiteral("拍照上传"));
}

void UploadTakePhotoViewController::addPhotoInfo(const QList<ZorvMediaInfoRef> &infos)
{
    mTakePhotoInfoArray->append(infos);
    if (mTakedPhotoList) {
        mTakedPhotoList->mTakedPhotoInfoArray = mTakePhotoInfoArray;
        qCDebug(lcUploadScreens) << "mTakedPhotoList.tableView reloadData";
        mTakedPhotoList->tableView()->reloadData();
    } else {
        qCDebug(lcUploadScreens) << "warning::mTakedPhotoList==nil";
    }
}

QList<UploadItem> UploadTakePhotoViewController::getUploadItemArray()
{
    QList<UploadItem> items;
    // The list screen's array counts once that screen exists; before that, the items gathered here
    // do.
    const MediaInfoList list = mTakedPhotoList ? mTakedPhotoList->mTakedPhotoInfoArray : mTakePhotoInfoArray;
    for (const ZorvMediaInfoRef &info : *list) {
        UploadItem item;
        item.media = info;
        // The kind decides how startBatch names the item and which queue call takes it. An item of
        // kind Other is counted in the batch but never queued, so the batch ends as failed.
        switch (info->mediaType) {
        case ZorvMediaInfo::MediaType::Image:
            item.kind = UploadItem::Kind::Image;
            break;
        case ZorvMediaInfo::MediaType::Movie:
            item.kind = UploadItem::Kind::Movie;
            break;
        default:
            item.kind = UploadItem::Kind::Other;
            break;
        }
        items.append(item);
    }
    return items;
}
