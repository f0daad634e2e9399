#include "ArchiveConsumer.h"
#include "CompressFile.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileList.h"
#include "FileManager.h"
#include "ModelFixture.h"
#include "QFDownloadCenter.h"
#include "QFUncompress.h"
#include "ScreenShot.h"
#include "ViewerPage.h"
#include "ZorvApplication.h"
#include "ZorvImageView.h"
#include "ZorvListCell.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDirIterator>
#include <QLabel>
#include <QtTest>

namespace {

using Page = ViewerPage<ArchiveConsumer>;

std::shared_ptr<CompressFile> entry(const QString &name, bool dir)
{
    auto e = std::make_shared<CompressFile>();
    e->mName = name;
    e->mIsDir = dir;
    return e;
}

QString nameInCell(ZorvListCell *cell)
{
    auto *label = cell ? cell->findChild<QLabel *>("nameLabel") : nullptr;
    return label ? label->text() : QString();
}

// The names of the rows, in order, as their cells show them.
QStringList shownNames(ArchiveConsumer *viewer)
{
    QStringList out;
    for (int row = 0; row < viewer->numberOfRows(viewer->tableView()); ++row)
        out << nameInCell(viewer->cellForRow(viewer->tableView(), row));
    return out;
}

} // namespace

class TestArchiveViewer : public QObject, protected ViewerSession
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startViewers(); }
    void init() { beginViewerCase(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void cleanupTestCase() { endViewers(); }

    // Folders first, then files, each group by name; folders carry the icon; the table fills the
    // viewer in light grey, at the viewer's frame.
    void answerSortsAndDrawsRows()
    {
        auto file = std::make_shared<File>();
        file->mName = "a.zip";
        Page page(file);
        ArchiveConsumer *v = page.viewer.get();
        QCOMPARE(v->view()->geometry().size(), QSize(655, 596));
        QVERIFY(!v->tableView());
        QList<std::shared_ptr<CompressFile>> list{entry("b.txt", false), entry("z", true), entry("a.txt", false),
                                                  entry("c", true)};
        v->getCompressFilePreviewInfoRet(list, 0, nullptr);
        QCOMPARE(page.host.waitingStopped, 1);
        QVERIFY(v->tableView());
        QCOMPARE(v->tableView()->geometry(), QRect(0, 0, 655, 596));
        QCOMPARE(v->tableView()->palette().color(QPalette::Window), QColor(247, 247, 247));
        QCOMPARE(shownNames(v), (QStringList{"c", "z", "a.txt", "b.txt"}));
        // The grey reaches the viewer's bottom, far below the last of the four rows.
        // Drawn as part of the page, under the page's own background.
        const QImage shown = page.host.area.grab().toImage();
        for (const QPoint &at : {QPoint(300, 400), QPoint(10, 595), QPoint(654, 595)})
            QCOMPARE(shown.pixelColor(v->tableView()->mapTo(&page.host.area, at)), QColor(247, 247, 247));
        for (int row = 0; row < 4; ++row) {
            ZorvListCell *cell = v->cellForRow(v->tableView(), row);
            auto *icon = cell->findChild<ZorvImageView *>("folderIcon");
            QCOMPARE(icon != nullptr, row < 2);
            if (icon) {
                QCOMPARE(icon->geometry(), QRect(0, 0, 44, 44));
                QCOMPARE(icon->image().name(), QString("file_compress_folder.png"));
            }
            auto *label = cell->findChild<QLabel *>("nameLabel");
            QCOMPARE(label->geometry(), QRect(53, 0, 655 - 53, 50));
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(cell->objectName(), QString("Cell_%1").arg(row));
        }
        // A tap selects nothing.
        QTest::mouseClick(v->tableView()->cellForRow(0), Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(v->tableView()->selectedRows().isEmpty());

        // A later answer replaces the rows.
        v->getCompressFilePreviewInfoRet(QList<std::shared_ptr<CompressFile>>{entry("only", false)}, 0, nullptr);
        QCOMPARE(shownNames(v), QStringList{"only"});
        QCOMPARE(v->tableView()->numberOfRows(), 1);
    }

    void emptyAndFailedListings_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("listing");
        QTest::addColumn<bool>("table");
        QTest::newRow("empty list") << 0 << true << true;
        QTest::newRow("no listing, code 0") << 0 << false << true;
        QTest::newRow("failed") << -1 << false << false;
        QTest::newRow("failed with entries") << 5 << true << false;
    }
    void emptyAndFailedListings()
    {
        QFETCH(int, code);
        QFETCH(bool, listing);
        QFETCH(bool, table);
        Page page(std::make_shared<File>());
        ArchiveConsumer *v = page.viewer.get();
        std::optional<QList<std::shared_ptr<CompressFile>>> list;
        if (listing)
            list = code == 0 ? QList<std::shared_ptr<CompressFile>>() : QList{entry("x", false)};
        v->getCompressFilePreviewInfoRet(list, code, nullptr);
        // The spinner stops whatever the answer.
        QCOMPARE(page.host.waitingStopped, 1);
        QCOMPARE(v->tableView() != nullptr, table);
        if (table)
            QCOMPARE(v->tableView()->numberOfRows(), 0);
        QVERIFY(v->compressFileArray().isEmpty());
    }

    // Each row keeps its own cell: scrolled away and back, a row shows the same cell with its name.
    void longListingKeepsCellsByRow()
    {
        Page page(std::make_shared<File>());
        ArchiveConsumer *v = page.viewer.get();
        QList<std::shared_ptr<CompressFile>> list;
        for (int i = 0; i < 200; ++i)
            list << entry(QString("文件%1.txt").arg(i, 3, 10, QChar('0')), false);
        v->getCompressFilePreviewInfoRet(list, 0, nullptr);
        ZorvListView *table = v->tableView();
        QVERIFY(table->cellForRow(0));
        ZorvListCell *first = table->cellForRow(0);
        table->scrollToRow(199);
        QVERIFY(!table->visibleRows().contains(0));
        QVERIFY(table->cellForRow(199));
        QCOMPARE(nameInCell(table->cellForRow(199)), QString("文件199.txt"));
        table->scrollToRow(0);
        QCOMPARE(table->cellForRow(0), first);
        QCOMPARE(nameInCell(first), QString("文件000.txt"));
        QCOMPARE(v->cellForRow(table, 0), first);
    }

    // The listing over the service: an archive whose names are GB18030 without the UTF-8 flag.
    void listingFromTheService()
    {
        auto file = listed("1002", "/设计稿/", "旧稿.zip");
        QVERIFY(file);
        Page page(file);
        // The host's waiting view shows while the listing is awaited.
        QCOMPARE(page.host.waiting, 1);
        ArchiveConsumer *v = page.viewer.get();
        QTRY_VERIFY(v->tableView());
        QCOMPARE(page.host.waiting, 0);
        QCOMPARE(shownNames(v), (QStringList{"草图", "配色", "字体.txt", "说明.txt"}));
        const auto asked = fx->server.requestsTo("/conversion/geturl");
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.last().query.value("storagekey"), file->mNodeId);
        QCOMPARE(asked.last().query.value("userid"), QString("1002"));
        QCOMPARE(page.host.waitingStopped, 1);
        saveScreen(&page.host.area, "ArchiveConsumer-chinese-names.png");
    }

    void refusedListingLeavesItEmpty()
    {
        // A 500 from the conversion endpoint: no table, the spinner stops.
        auto file = listed("1002", "/设计稿/", "旧稿.zip");
        QVERIFY(file);
        fx->server.setFault("/conversion/geturl", StandInFault{StandInFault::Status500}, 1);
        Page page(file);
        QCOMPARE(page.host.waiting, 1);
        QTRY_COMPARE(page.host.waitingStopped, 1);
        QCOMPARE(page.host.waiting, 0);
        QVERIFY(!page.viewer->tableView());
    }

    // download: the progress panel at 0 of 0, the archive comes, is extracted into its own folder,
    // and the panel hides.
    void downloadThenExtract()
    {
        auto file = listed("1002", "/设计稿/", "旧稿.zip");
        QVERIFY(file);
        Page page(file);
        ArchiveConsumer *v = page.viewer.get();
        v->download();
        QCOMPARE(page.host.progress.value(0), (QPair<quint64, quint64>(0, 0)));
        QVERIFY(page.host.panel.isVisibleTo(&page.host.area));
        const QString folder = FileManager::manager().getPathForCompressFileWithUser("1002", QFDownloadCenter::cloudPathOfFile(*file));
        QTRY_VERIFY(QFile::exists(folder + "/草图/首页.txt"));
        QTRY_COMPARE(QFUncompress::runningJobs(), 0);
        QVERIFY(!page.host.panel.isVisibleTo(&page.host.area));
        QFile f(folder + "/说明.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("旧版设计稿\n"));
        QVERIFY(!(f.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
    }

    // A download that fails starts no extraction and still hides the panel.
    void failedDownloadExtractsNothing()
    {
        auto file = listed("1002", "/设计稿/", "素材.zip");
        QVERIFY(file);
        Page page(file);
        ArchiveConsumer *v = page.viewer.get();
        v->viewerControllerFileDidDownloaded(file, -1);
        QVERIFY(!v->uncompress());
        QVERIFY(!page.host.panel.isVisibleTo(&page.host.area));
        // Another file's end leaves the panel alone.
        page.host.panel.show();
        auto other = std::make_shared<File>(*file);
        other->mNodeId = "1";
        v->viewerControllerFileDidDownloaded(other, -1);
        QVERIFY(page.host.panel.isVisibleTo(&page.host.area));
    }

    // A viewer that goes while its extraction runs is never called; the job ends.
    void viewerGoneMidExtraction()
    {
        auto file = listed("1002", "/设计稿/", "旧稿.zip");
        QVERIFY(file);
        {
            Page page(file);
            page.viewer->download();
            QTRY_VERIFY(QFile::exists(QFDownloadCenter::localPathWithFile(file)));
            page.viewer->viewerControllerFileDidDownloaded(file, 0);
            QVERIFY(page.viewer->uncompress());
        }
        QTRY_COMPARE(QFUncompress::runningJobs(), 0);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestArchiveViewer)
#include "tst_archiveviewer.moc"
