#include "ClickUnder.h"
#include "DocConsumer.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileList.h"
#include "FileManager.h"
#include "FingerSlide.h"
#include "FullScreenViewController.h"
#include "ModelFixture.h"
#include "ViewerPage.h"
#include "QFDownloadCenter.h"
#include "QFImageAlbumCell.h"
#include "ScreenShot.h"
#include "UnknowFileView.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvApplication.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvReachability.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QtTest>

namespace {

// The document viewer as the file page hosts it.
struct Page : ViewerPage<DocConsumer> {
    using ViewerPage::ViewerPage;
    QFImageAlbum *album() const { return viewer->imageAlbum(); }
    QFImageAlbumCell *shown() const { return shownCell(album()); }
    // A click on the page on show once it shows: it goes to the page under the pointer, which full
    // screen drops.
    void clickPage()
    {
        QTRY_VERIFY(shown() && shown()->isSuccessLoadImage());
        QTRY_VERIFY(!host.panel.isVisible());
        QWidget *under = widgetUnder(album()->pagingScrollView(), QPoint(300, 200));
        QVERIFY(shown() && (under == shown() || shown()->isAncestorOf(under)));
        clickUnder(album()->pagingScrollView(), QPoint(300, 200));
    }
    // Opens the pages full screen, taking the guide away if it shows.
    void fullScreen()
    {
        clickPage();
        if (viewer->guideView())
            QTest::mouseClick(viewer->guideView(), Qt::LeftButton, {}, QPoint(500, 400));
    }
};

// The renderer's own view under the viewer's PDF view.
QPdfView *pdfViewOf(DocConsumer *viewer)
{
    return viewer->webView() ? qobject_cast<QPdfView *>(viewer->webView()->pageWidget()) : nullptr;
}

// The PDF view has painted the page on show: dark text inside the page, away from its frame.
bool pdfPagesRendered(ZorvPdfView *view)
{
    const QImage shot = view->viewport()->grab().toImage();
    for (int y = shot.height() / 20; y < shot.height() * 19 / 20; y += 2)
        for (int x = shot.width() / 10; x < shot.width() * 9 / 10; x += 2)
            if (shot.pixelColor(x, y).lightness() < 128)
                return true;
    return false;
}

QByteArray modelWithDocuments()
{
    QVariantMap model = QJsonDocument::fromJson(ModelFixture::sample("model.json")).toVariant().toMap();
    const auto doc = [](const char *name, int pages, const char *conversion) {
        return QVariantMap{{"name", QString::fromUtf8(name)},
                           {"content", QVariantMap{{"kind", "document"}, {"title", "Sample"}, {"pages", pages},
                                                   {"conversion", conversion}}}};
    };
    QVariantList topics = model.value("topics").toList();
    topics << QVariantMap{{"owner", "1002"},
                          {"name", QStringLiteral("文档样本")},
                          {"status", 1},
                          {"items", QVariantList{doc("讲义.pdf", 3, ""), doc("无转换.pdf", 2, "none"),
                                                 doc("空转换.pdf", 2, "empty"), doc("报告.docx", 2, ""),
                                                 doc("无转换.docx", 2, "none")}}};
    model.insert("topics", topics);
    return QJsonDocument::fromVariant(model).toJson();
}

} // namespace

class TestDocViewer : public QObject, protected ViewerSession
{
    Q_OBJECT
    std::shared_ptr<File> listed(const QString &name) { return listedFile(*fx, "1002", "/文档样本/", name); }
    // The lecture's bytes padded after its end to `size`; its bytes before, empty when it is missing.
    QByteArray padLecture(qint64 size)
    {
        QMutexLocker lock(&fx->model.mutex());
        const ModelNode *found = fx->model.nodeByPath("1002", "/文档样本/讲义.pdf");
        if (!found)
            return QByteArray();
        ModelNode *n = fx->model.node(found->id);
        const QByteArray before = n->bytes;
        n->bytes = n->bytes.left(n->bytes.indexOf("%%EOF") + 5);
        n->bytes.append(QByteArray(size - n->bytes.size(), '\n'));
        return before;
    }
    void setLectureBytes(const QByteArray &bytes)
    {
        QMutexLocker lock(&fx->model.mutex());
        fx->model.node(fx->model.nodeByPath("1002", "/文档样本/讲义.pdf")->id)->bytes = bytes;
    }
    void backToRoot()
    {
        while (qobject_cast<FullScreenViewController *>(ZorvUIManager::getNavigationControllerTopViewController()))
            ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(false);
    }

private Q_SLOTS:
    void initTestCase() { startViewers(modelWithDocuments()); }
    void init()
    {
        beginViewerCase();
        fx->server.clearRequests();
        QDir(FileManager::manager().rootDir() + "/Download").removeRecursively();
        // The guide was seen: no guide unless a case asks for it.
        ZorvFileSystemUtility::persistString(DocConsumer::kGuideKey, DocConsumer::kGuideKey);
    }
    void cleanup()
    {
        backToRoot();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { endViewers(); }

    // The pages come as images sliding vertically; the page on show first, then those ahead.
    void pagesSlideVertically()
    {
        auto file = listed("讲义.pdf");
        QVERIFY(file);
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        QCOMPARE(page.album()->slideOrientation(), QFImageAlbum::kVertical);
        QCOMPARE(page.album()->contentSize(), QSize(0, 484 * 3));
        QCOMPARE(page.host.pages.last(), qMakePair(1, 3));
        QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
        QTRY_VERIFY(!page.host.panel.isVisible());
        saveScreen(&page.host.area, "DocConsumer-pages.png");
        const auto pagesAsked = [&] {
            QStringList out;
            for (const RecordedRequest &r : fx->server.requestsTo("/conversion/page"))
                out << r.query.value("p");
            return out;
        };
        QTRY_COMPARE(pagesAsked(), (QStringList{"1", "2", "3"}));
        ZorvScrollViewDriver::dragVertically(page.album()->pagingScrollView(), QPoint(300, 400), -300);
        QTRY_COMPARE(page.host.pages.last(), qMakePair(2, 3));
        QCOMPARE(page.album()->curIndex(), 1);
        // The model's current file is the page; the document stays the document.
        QCOMPARE(page.viewer->fileModel()->fileItem()->mName, QStringLiteral("讲义.pdf-preview~2"));
        QCOMPARE(page.viewer->originalFileItem()->mName, QStringLiteral("讲义.pdf"));
        page.fullScreen();
        QCOMPARE(page.album()->titleLabel()->text(), QStringLiteral("讲义.pdf    2/3"));
        QCOMPARE(page.album()->modeSwitchItem()->title(), QStringLiteral("高质预览"));
    }

    // Below 5 MiB the switch goes at once; from 5 MiB on it asks first.
    void switchToTheOriginal_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("asks");
        QTest::newRow("5,242,879 bytes") << qint64(5242879) << false;
        QTest::newRow("5,242,880 bytes") << qint64(5242880) << true;
    }
    void switchToTheOriginal()
    {
        QFETCH(qint64, size);
        QFETCH(bool, asks);
        // The document's bytes padded after its end to the size asked for, as they were afterwards.
        const QByteArray before = padLecture(size);
        QVERIFY(!before.isEmpty());
        const auto restore = qScopeGuard([&] { setLectureBytes(before); });
        auto file = listed("讲义.pdf");
        QCOMPARE(file->mSize, quint64(size));
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        page.fullScreen();
        QVERIFY(page.album()->isFullScreen());
        fx->server.setFault("/content/file", {StandInFault::Delay, 200}, 1);
        QTest::mouseClick(page.album()->modeSwitchItem()->button(), Qt::LeftButton);
        if (asks) {
            QVERIFY(page.viewer->switchTipView() && page.viewer->switchTipView()->isVisible());
            QVERIFY(windowShows("该文档有点大，打开可能不稳定\n确定切换预览模式？"));
            saveScreen(page.album()->view()->window(), "DocConsumer-switch-ask.png");
            QTest::mouseClick(page.viewer->switchTipOkButton(), Qt::LeftButton);
        }
        QVERIFY(page.viewer->switchProgressView());
        QCOMPARE(page.viewer->switchProgressView()->size(), QSize(268, 179));
        // Black at 60 %, as the question panel before it.
        QCOMPARE(page.viewer->switchProgressView()->panelColor(), QColor(0, 0, 0, 153));
        QVERIFY(!page.viewer->canSwitchMode());
        {
            // The bar, the tip under it and the cancel button under that, apart, in the panel's middle.
            DownloadProgressView *panel = page.viewer->switchProgressView();
            QVERIFY(panel->statusViewBkg()->isVisibleTo(panel));
            const QRect bar = panel->statusViewBkg()->geometry();
            const QRect tip = panel->textLabel()->geometry();
            const QRect cancel = page.viewer->switchCancelButton()->geometry();
            QCOMPARE(panel->textLabel()->text(), QStringLiteral("正在切换模式..."));
            QVERIFY2(bar.bottom() + 10 <= tip.top(), qPrintable(QStringLiteral("%1 %2").arg(bar.bottom()).arg(tip.top())));
            QVERIFY(tip.bottom() + 10 <= cancel.top());
            QVERIFY2(qAbs(bar.top() - (179 - 1 - cancel.bottom())) <= 2,
                     qPrintable(QStringLiteral("%1 %2").arg(bar.top()).arg(cancel.bottom())));
            QVERIFY(qAbs(bar.center().x() - 268 / 2) <= 1);
        }
        if (!asks)
            saveScreen(page.album()->view()->window(), "DocConsumer-switch-progress.png");
        QTRY_VERIFY(page.viewer->inFullScreen());
        QCOMPARE(page.viewer->docMode(), int(DocConsumer::HighQuality));
        QVERIFY(!page.album()->isFullScreen());
        QTRY_COMPARE(page.viewer->webView()->status(), ZorvPdfView::Status::Ready);
        QVERIFY(pdfViewOf(page.viewer.get()));
        QCOMPARE(pdfViewOf(page.viewer.get())->document()->pageCount(), 3);
        QCOMPARE(pdfViewOf(page.viewer.get())->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        QCOMPARE(pdfViewOf(page.viewer.get())->pageMode(), QPdfView::PageMode::MultiPage);
        QCOMPARE(page.viewer->titleLabel()->text(), QStringLiteral("讲义.pdf"));
        QTRY_VERIFY(!page.viewer->switchProgressView());
        QTRY_VERIFY(pdfPagesRendered(page.viewer->webView()));
        saveScreen(page.viewer->webView()->window(), "DocConsumer-original.png");
        // Back leaves the original for the pages, not full screen.
        QTest::mouseClick(page.viewer->toolbar()->items().first()->button(), Qt::LeftButton);
        QVERIFY(!page.viewer->inFullScreen());
        QCOMPARE(page.viewer->docMode(), int(DocConsumer::Pages));
        QVERIFY(!page.album()->isFullScreen());
        // The next full-screen opening switches by itself, the document being cached now; a large
        // one still asks first.
        page.fullScreen();
        if (asks) {
            QTRY_VERIFY(page.viewer->switchTipView());
            QTest::mouseClick(page.viewer->switchTipOkButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(page.viewer->inFullScreen());
        QCOMPARE(page.viewer->docMode(), int(DocConsumer::HighQuality));
    }

    // The host's waiting view shows from the opening until the conversion answers, whatever it says.
    void waitingViewUntilTheConversionAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fault");
        QTest::addColumn<uint>("pages");
        QTest::newRow("pages") << "讲义.pdf" << int(StandInFault::Delay) << 3u;
        QTest::newRow("no conversion") << "无转换.pdf" << int(StandInFault::Delay) << 0u;
        QTest::newRow("conversion fails") << "讲义.pdf" << int(StandInFault::Status500) << 0u;
    }
    void waitingViewUntilTheConversionAnswers()
    {
        QFETCH(QString, name);
        QFETCH(int, fault);
        QFETCH(uint, pages);
        auto file = listed(name);
        QVERIFY(file);
        fx->server.setFault("/conversion/geturl", {StandInFault::Kind(fault), 200}, 1);
        Page page(file);
        // Before any answer could come: the viewer is empty, the host waits.
        QCOMPARE(page.host.waiting, 1);
        QCOMPARE(page.album()->imageCount(), 0u);
        QTRY_COMPARE(page.host.waitingStopped, 1);
        QCOMPARE(page.host.waiting, 0);
        QCOMPARE(fx->server.requestsTo("/conversion/geturl").size(), 1);
        QCOMPARE(page.album()->imageCount(), pages);
    }

    // A page on its way shows the progress over the pages; a page that does not come, the error label.
    void pageLoadingThenError()
    {
        auto file = listed("讲义.pdf");
        QVERIFY(file);
        // Every page is held back: the viewer asks for the shown page and the next ones in no fixed order.
        fx->server.setFault("/conversion/page", {StandInFault::Delay, 1000});
        {
            Page page(file);
            QTRY_COMPARE(page.album()->imageCount(), 3u);
            QTRY_VERIFY(page.host.panel.isVisible());
            QVERIFY(!page.shown() || !page.shown()->isSuccessLoadImage());
            saveScreen(&page.host.area, "docviewer-loading.png");
            fx->server.clearFaults();
            QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
            QTRY_VERIFY(!page.host.panel.isVisible());
        }
        QDir(FileManager::manager().rootDir() + "/Download").removeRecursively();
        fx->server.setFault("/conversion/page", {StandInFault::Status500, 0});
        Page page(file);
        QTRY_VERIFY(page.viewer->errorLabel() && page.viewer->errorLabel()->isVisible());
        QCOMPARE(page.viewer->errorLabel()->text(), QStringLiteral("文件信息获取失败,请查看其他文件"));
        QCOMPARE(page.shown()->customView(), page.viewer->errorLabel());
        QTRY_VERIFY(!page.host.panel.isVisible());
        saveScreen(&page.host.area, "docviewer-error.png");
    }

    void guideOnce()
    {
        ZorvFileSystemUtility::removeStringForKey(DocConsumer::kGuideKey);
        auto file = listed("讲义.pdf");
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        page.clickPage();
        QVERIFY(page.viewer->guideView() && page.viewer->guideView()->isVisible());
        QCOMPARE(page.viewer->guideView()->geometry(), QRect(0, -20, 1024, 768));
        // Over the album's view and its toolbar, whose switch button the picture frames.
        QWidget *albumView = page.album()->view();
        QVERIFY(page.album()->toolbar() && page.album()->toolbar()->isVisible());
        QTRY_VERIFY(albumView->children().indexOf(page.viewer->guideView())
                    > albumView->children().indexOf(page.album()->toolbar()));
        QVERIFY(page.album()->modeSwitchItem());
        QWidget *switchButton = page.album()->modeSwitchItem()->button();
        const QRect inGuide(switchButton->mapTo(albumView, QPoint(0, 0)) - page.viewer->guideView()->pos(),
                            switchButton->size());
        QVERIFY2(QRect(927, 22, 92, 35).contains(inGuide), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(inGuide.x()).arg(inGuide.y()).arg(inGuide.width()).arg(inGuide.height())));
        saveScreen(page.album()->view()->window(), "DocConsumer-guide.png");
        QTest::mouseClick(page.viewer->guideView(), Qt::LeftButton, {}, QPoint(500, 400));
        QTRY_VERIFY(!page.viewer->guideView());
        QVERIFY(!page.album()->isToolbarHide());
        QVERIFY(dismissalsDone());
        QTest::mouseClick(page.album()->buttonItem()->button(), Qt::LeftButton);
        QVERIFY(!page.album()->isFullScreen());
        page.clickPage();
        QVERIFY(!page.viewer->guideView());
    }

    // The original's loading panel lies over the viewer from the start of the original's load to its end;
    // the load being quick here, its picture is taken as the panel comes on top.
    void originalLoadingPanel()
    {
        struct PanelShot : QObject {
            QString tip;
            bool spinning = false;
            QRect spinner, tipFrame, bar;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *panel = qobject_cast<DownloadProgressView *>(watched);
                if (panel && event->type() == QEvent::Show && tip.isNull() && panel->activity()
                    && !panel->activity()->isHidden()) {
                    tip = panel->textLabel()->text();
                    spinning = true;
                    spinner = panel->activity()->geometry();
                    tipFrame = panel->textLabel()->geometry();
                    bar = panel->statusViewBkg()->isVisibleTo(panel) ? panel->statusViewBkg()->geometry() : QRect();
                    // The load ends before the window paints again: the panel's own picture, alone.
                    panel->grab().save(ScreenShot::screensDir() + "/DocConsumer-original-loading.png");
                }
                return false;
            }
        } shot;
        auto file = listed("讲义.pdf");
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        page.fullScreen();
        qApp->installEventFilter(&shot);
        QTest::mouseClick(page.album()->modeSwitchItem()->button(), Qt::LeftButton);
        QTRY_VERIFY(page.viewer->inFullScreen());
        QTRY_COMPARE(page.viewer->webView()->status(), ZorvPdfView::Status::Ready);
        qApp->removeEventFilter(&shot);
        QVERIFY(shot.spinning);
        QCOMPARE(shot.tip, QStringLiteral("正在切换模式..."));
        // The spinner over the tip, apart, in the panel's middle, and no bar.
        QVERIFY(shot.bar.isNull());
        QCOMPARE(shot.spinner.size(), QSize(45, 45));
        QVERIFY(qAbs(shot.spinner.center().x() - 268 / 2) <= 1);
        QVERIFY(shot.spinner.bottom() + 10 <= shot.tipFrame.top());
        QTRY_VERIFY(!page.viewer->switchProgressView());
    }

    // A quick pair of taps on a switch panel's 取消 closes it once: the second reaches nothing while it
    // goes, not the full-screen pages under it (where a tap would hide the toolbar).
    void aSecondTapWhileASwitchPanelClosesGoesNowhere_data()
    {
        QTest::addColumn<bool>("question"); // the large document's question, else the progress panel
        QTest::newRow("the question's 取消") << true;
        QTest::newRow("the progress panel's 取消") << false;
    }
    void aSecondTapWhileASwitchPanelClosesGoesNowhere()
    {
        QFETCH(bool, question);
        const QByteArray before = padLecture(question ? 5242880 : 4096);
        QVERIFY(!before.isEmpty());
        const auto restore = qScopeGuard([&] { setLectureBytes(before); });
        Page page(listed("讲义.pdf"));
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        page.fullScreen();
        QVERIFY(page.album()->isFullScreen());
        fx->server.setFault("/content/file", {StandInFault::NoAnswer, 0}, 1);
        QTest::mouseClick(page.album()->modeSwitchItem()->button(), Qt::LeftButton);
        QWidget *panel = question ? page.viewer->switchTipView() : page.viewer->switchProgressView();
        QPushButton *cancel = question ? page.viewer->switchTipCancelButton() : page.viewer->switchCancelButton();
        QVERIFY(panel && panel->isVisible() && cancel);
        QPointer<QWidget> shown(panel);
        QWidget *window = panel->window();
        const QPoint at = cancel->mapTo(window, cancel->rect().center());
        QVERIFY(dismissalsDone());
        QVERIFY(!page.album()->isToolbarHide());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(!shown || !shown->isVisible());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(dismissalsDone());
        QCoreApplication::processEvents();
        QVERIFY(page.album()->isFullScreen());
        QVERIFY(!page.album()->isToolbarHide());
        fx->server.clearFaults();
    }

    void cancelTheSwitch()
    {
        auto file = listed("讲义.pdf");
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        page.fullScreen();
        fx->server.setFault("/content/file", {StandInFault::NoAnswer, 0}, 1);
        QTest::mouseClick(page.album()->modeSwitchItem()->button(), Qt::LeftButton);
        QVERIFY(page.viewer->switchProgressView());
        QVERIFY(!page.album()->modeSwitchItem()->isEnabled());
        QTest::mouseClick(page.viewer->switchCancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!page.viewer->switchProgressView());
        QCOMPARE(page.viewer->docMode(), int(DocConsumer::Pages));
        QVERIFY(page.viewer->canSwitchMode());
        QCOMPARE(page.album()->modeSwitchItem()->title(), QStringLiteral("高质预览"));
        QVERIFY(page.album()->modeSwitchItem()->isEnabled());
        QVERIFY(page.album()->isFullScreen());
    }

    void failedDocumentDownload()
    {
        auto file = listed("讲义.pdf");
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 3u);
        page.fullScreen();
        fx->server.setFault("/content/file", {StandInFault::Status500, 0});
        QTest::mouseClick(page.album()->modeSwitchItem()->button(), Qt::LeftButton);
        QTRY_VERIFY(windowShows("文件下载失败，请重试"));
        QCOMPARE(page.viewer->docMode(), int(DocConsumer::Pages));
        QTRY_VERIFY(!page.viewer->switchProgressView());
        QVERIFY(page.album()->modeSwitchItem()->isEnabled());
        QVERIFY(!page.viewer->inFullScreen());
    }

    // A sideways drag or flick on the windowed document is no tap: it opens nothing full screen, on
    // the pages as on the original. A tap then does.
    void sidewaysDragOpensNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("msPerStep");
        QTest::newRow("pages, 400 points in 0.5 s") << "讲义.pdf" << 10 << 50;
        QTest::newRow("pages, 40 ms flick") << "讲义.pdf" << 4 << 10;
        QTest::newRow("original, 400 points in 0.5 s") << "无转换.pdf" << 10 << 50;
        QTest::newRow("original, 40 ms flick") << "无转换.pdf" << 4 << 10;
    }
    void sidewaysDragOpensNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, steps);
        QFETCH(int, msPerStep);
        auto file = listed(name);
        QVERIFY(file);
        Page page(file);
        const bool pages = name == QStringLiteral("讲义.pdf");
        QWidget *surface = nullptr;
        if (pages) {
            QTRY_VERIFY(page.shown() && page.shown()->isSuccessLoadImage());
            surface = page.album()->pagingScrollView();
        } else {
            QTRY_VERIFY(page.viewer->webView() && page.viewer->webView()->isVisible());
            QTRY_COMPARE(page.viewer->webView()->status(), ZorvPdfView::Status::Ready);
            surface = page.viewer->webView()->viewport();
        }
        QTRY_VERIFY(!page.host.panel.isVisible());
        const auto opened = [&] { return pages ? page.album()->isFullScreen() : page.viewer->inFullScreen(); };
        slideFinger(surface, QPoint(500, 200), QPoint(100, 200), steps, msPerStep);
        slideFinger(surface, QPoint(100, 250), QPoint(500, 250), steps, msPerStep);
        QTRY_VERIFY(!page.album()->pagingScrollView()->isDecelerating());
        QVERIFY(!opened());
        clickUnder(surface, QPoint(300, 200));
        QTRY_VERIFY(opened());
    }

    // Without a conversion (or with one of no pages) a PDF shows as itself; a docx as other types.
    void noConversion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("original");
        QTest::newRow("pdf") << "无转换.pdf" << true;
        QTest::newRow("pdf of no pages") << "空转换.pdf" << true;
        QTest::newRow("docx") << "无转换.docx" << false;
    }
    void noConversion()
    {
        QFETCH(QString, name);
        QFETCH(bool, original);
        auto file = listed(name);
        QVERIFY(file);
        fx->server.setFault("/content/file", {StandInFault::Delay, 300}, 1);
        Page page(file);
        QTRY_COMPARE(page.viewer->docMode(), int(DocConsumer::NoConversion));
        QVERIFY(page.album()->view()->isHidden());
        if (!original) {
            QVERIFY(page.viewer->otherTypesView());
            QVERIFY(page.viewer->otherTypesView()->isVisible());
            QVERIFY(!page.viewer->webView());
            return;
        }
        QVERIFY(page.host.panel.isVisible());
        QTRY_VERIFY(page.viewer->webView() && page.viewer->webView()->isVisible());
        QTRY_COMPARE(page.viewer->webView()->status(), ZorvPdfView::Status::Ready);
        QTRY_VERIFY(!page.host.panel.isVisible());
        ZorvPdfView *pdf = page.viewer->webView();
        QTest::mouseClick(pdf->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(page.viewer->inFullScreen());
        QVERIFY(!page.viewer->modeSwitchItem());
        // With the toolbar hidden the back band still returns.
        QTest::mouseClick(pdf->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(page.viewer->isToolbarHide());
        QTest::mouseClick(pdf->viewport(), Qt::LeftButton, {}, pdf->viewport()->mapFrom(pdf, QPoint(30, 20)));
        QVERIFY(!page.viewer->inFullScreen());
        QCOMPARE(pdf->parentWidget(), page.viewer->view());
    }

    // Without its renderer module a PDF shows the error label, as a PDF that does not open does.
    void noRendererModule()
    {
        auto file = listed("无转换.pdf");
        QVERIFY(file);
        ZorvPdfView::setPluginFile(QDir::temp().filePath(QStringLiteral("no-such-dir/zorv_pdf.so")));
        Page page(file);
        QTRY_VERIFY(page.viewer->pdfErrorLabel() && page.viewer->pdfErrorLabel()->isVisible());
        QVERIFY(!page.viewer->webView());
        QVERIFY(!ZorvPdfView::unavailableReason().isEmpty());
        ZorvPdfView::setPluginFile(QString());
        QVERIFY(ZorvPdfView::unavailableReason().isEmpty());
    }

    // A docx converts to pages but has no original to switch to.
    void docxPagesHaveNoSwitch()
    {
        auto file = listed("报告.docx");
        Page page(file);
        QTRY_COMPARE(page.album()->imageCount(), 2u);
        QCOMPARE(page.album()->toolbarMode(), 0);
        page.clickPage();
        QVERIFY(page.album()->isFullScreen());
        QVERIFY(!page.album()->modeSwitchItem());
        QVERIFY(!page.viewer->guideView());
    }
};

QTEST_MAIN(TestDocViewer)
#include "tst_docviewer.moc"
