#pragma once

#include "FeedZorvListeners.h"
#include "FileConsumer.h"
#include "QFUncompress.h"
#include "ZorvListView.h"

#include <QHash>
#include <QPointer>
#include <memory>

struct CompressFile;

// The archive viewer: the service's listing of the top-level entries, folders first, and (when asked)
// the download of the archive followed by its extraction into the local store.
class ArchiveConsumer : public FileConsumer,
                        public QFUncompressDelegate,
                        public PreviewListener,
                        public ZorvListDataSource,
                        public ZorvListDelegate
{
    Q_OBJECT
public:
    static constexpr int kX = 321;
    static constexpr int kY = 135;
    static constexpr int kWidth = 655;
    static constexpr int kHeight = 596;
    static constexpr int kLabelLeft = 53;
    static constexpr int kLabelHeight = 50;
    static constexpr int kIconSize = 44;

    explicit ArchiveConsumer(QObject *parent = nullptr);
    ~ArchiveConsumer() override;

    void viewDidLoad() override;

    // PreviewListener
    void getCompressFilePreviewInfoRet(const std::optional<QList<std::shared_ptr<CompressFile>>> &list, qint32 retCode,
                                       void *userData) override;

    // ZorvListDataSource, ZorvListDelegate
    int numberOfRows(ZorvListView *list) override;
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override;
    bool willSelectRow(ZorvListView *list, int row) override { return false; }

    // Downloads the archive with the host's progress panel; its extraction follows the download.
    void download();
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;
    void onCompleteUncompress(const QString &path) override;

    ZorvListView *tableView() const { return mTableView; }
    const QList<std::shared_ptr<CompressFile>> &compressFileArray() const { return mCompressFileArray; }
    QFUncompress *uncompress() const { return mUncompress.get(); }

private:
    QPointer<ZorvListView> mTableView;
    QList<std::shared_ptr<CompressFile>> mCompressFileArray;
    // Cells by their identifier "Cell_%d": each row keeps its own.
    QHash<QString, QPointer<ZorvListCell>> mCells;
    std::unique_ptr<QFUncompress> mUncompress;
};
