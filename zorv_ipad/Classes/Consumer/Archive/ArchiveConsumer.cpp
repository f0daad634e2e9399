/*
 * Shows an archive's entry listing as a table and, on request, downloads the archive and has it
 * extracted. viewDidLoad asks the service for the listing, and getCompressFilePreviewInfoRet sorts
 * the answer and builds a new table with this object as its data source and delegate. Cells are
 * built on demand and cached by row until the next listing or the destructor deletes them. The
 * second path starts at download: a successful end, reported to viewerControllerFileDidDownloaded,
 * starts the extraction, whose result is only logged.
 */
#include "ArchiveConsumer.h"

#include "CompressFile.h"
#include "DownloadProgressView.h"
#include "FeedZorv.h"
#include "File.h"
#include "QFDownloadCenter.h"
#include "ZorvAppLog.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvListCell.h"

#include <QLabel>

namespace {
constexpr int kBackground = 247;
constexpr int kTextGrey = 127;
} // namespace

ArchiveConsumer::ArchiveConsumer(QObject *parent)
    : FileConsumer(parent)
{
}

ArchiveConsumer::~ArchiveConsumer()
{
    // The table belongs to view() and may still be alive here, so it must stop pointing to this
    // object before the cells it shows are deleted.
    if (mTableView) {
        mTableView->setDataSource(nullptr);
        mTableView->setDelegate(nullptr);
    }
    for (const QPointer<ZorvListCell> &cell : std::as_const(mCells))
        delete cell.data();
}

void ArchiveConsumer::viewDidLoad()
{
    FileConsumer::viewDidLoad();
    view()->setGeometry(kX, kY, kWidth, kHeight);
    // The host's waiting view shows until the listing answers.
    const auto file = fileModel()->fileItem();
    // A return of 0 means an answer will follow, and only that answer removes the waiting view, so
    // the waiting view is added in that case alone.
    if (file && FeedZorv::instance()->getCompressFilePreviewInfo(file->mUserId, file->mNodeId, nullptr, this) == 0
        && controller())
        controller()->addWaitingView();
}

void ArchiveConsumer::getCompressFilePreviewInfoRet(const std::optional<QList<std::shared_ptr<CompressFile>>> &list,
                                                    qint32 retCode, void *)
{
    FileConsumerHost *host = controller();
    if (retCode != 0) {
        qCInfo(lcConsumer) << "archive listing failed, code" << retCode;
        if (host)
            host->removeWaitingView();
        // A failed listing returns before the rebuild, so an earlier table and its entries stay as
        // they were.
        return;
    }
    // A missing list on success counts as an empty one and gives a table without rows.
    const QList<std::shared_ptr<CompressFile>> entries =
        CompressFile::sortCompressFile(list.value_or(QList<std::shared_ptr<CompressFile>>()));
    if (host)
        host->removeWaitingView();
    mCompressFileArray = entries;

    if (mTableView) {
        mTableView->setDataSource(nullptr);
        delete mTableView.data();
    }
    for (const QPointer<ZorvListCell> &cell : std::as_const(mCells))
        delete cell.data();
    // The cache is keyed by row number alone. Cells kept from an earlier listing would show the
    // old names under the new rows.
    mCells.clear();

    mTableView = new ZorvListView(view());
    mTableView->setGeometry(QRect(QPoint(0, 0), view()->size()));
    mTableView->setObjectName(QStringLiteral("archiveTable"));
    // The grey fills the whole viewer, below the last row too: the table draws its own sheet's
    // background (which wins over the page's) instead of leaving it to the rows' content.
    mTableView->setAttribute(Qt::WA_StyledBackground);
    mTableView->setAutoFillBackground(true);
    QPalette p = mTableView->palette();
    p.setColor(QPalette::Window, QColor(kBackground, kBackground, kBackground));
    mTableView->setPalette(p);
    mTableView->setStyleSheet(QStringLiteral("background: rgb(%1, %1, %1);").arg(kBackground));
    mTableView->setDelegate(this);
    mTableView->setDataSource(this);
    mTableView->show();
    mTableView->reloadData();
}

int ArchiveConsumer::numberOfRows(ZorvListView *)
{
    return int(mCompressFileArray.size());
}

ZorvListCell *ArchiveConsumer::cellForRow(ZorvListView *list, int row)
{
    const QString identifier = QStringLiteral("Cell_%1").arg(row);
    // The cache is asked before the range check, which is sound because it is emptied with each
    // new listing. A cell deleted elsewhere leaves a null pointer, so the row is built again.
    if (ZorvListCell *reused = mCells.value(identifier))
        return reused;
    if (row < 0 || row >= mCompressFileArray.size())
        return nullptr;
    const CompressFile &entry = *mCompressFileArray.at(row);
    auto *cell = new ZorvListCell;
    cell->setObjectName(identifier);
    cell->setSelectionStyle(ZorvListCell::SelectionStyle::None);
    const int width = list ? list->width() : view()->width();
    cell->resize(width, list ? list->rowHeight() : 44);
    if (entry.mIsDir) {
        auto *icon = new ZorvImageView(ZorvImage::named(QStringLiteral("file_compress_folder.png")), cell);
        icon->setObjectName(QStringLiteral("folderIcon"));
        icon->setGeometry(0, 0, kIconSize, kIconSize);
    }
    auto *label = new QLabel(cell);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(kLabelLeft, 0, view()->width() - kLabelLeft, kLabelHeight);
    label->setStyleSheet(QStringLiteral("background: transparent; color: rgb(%1, %1, %1);").arg(kTextGrey));
    // The label gets the view's width less kLabelLeft, 655 - 53 = 602 at the size set in
    // viewDidLoad. A longer name loses its middle, so its start and extension stay readable, and
    // the tooltip has it whole.
    label->setText(label->fontMetrics().elidedText(entry.mName, Qt::ElideMiddle, label->width()));
    label->setToolTip(entry.mName);
    mCells.insert(identifier, cell);
    return cell;
}

void ArchiveConsumer::cellDidLeave(ZorvListView *, ZorvListCell *)
{
    // Kept for its row: the viewer owns its cells.
}

void ArchiveConsumer::download()
{
    downloadCurrentFile();
    if (FileConsumerHost *host = controller()) {
        host->setProgress(0, 0);
        if (DownloadProgressView *panel = host->progressView())
            panel->setHidden(false);
    }
}

void ArchiveConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode)
{
    const auto own = fileModel()->fileItem();
    if (retCode == 0 && own) {
        mUncompress = std::make_unique<QFUncompress>();
        // The delegate is set before the extraction starts, so that its completion finds a
        // receiver.
        mUncompress->setDelegate(this);
        mUncompress->uncompress(own->mUserId, QFDownloadCenter::cloudPathOfFile(*own));
    }
    fileDidLoad();
    // The panel goes on success and failure alike, but only for this viewer's own node.
    if (file && own && file->mNodeId == own->mNodeId) {
        if (FileConsumerHost *host = controller())
            if (DownloadProgressView *panel = host->progressView())
                panel->setHidden(true);
    }
}

void ArchiveConsumer::onCompleteUncompress(const QString &path)
{
    if (path.isNull())
        qCInfo(lcConsumer) << "archive not extracted";
    else
        qCInfo(lcConsumer) << "archive extracted";
}
