#include "DismissalsDone.h"
#include "DownloadProgressView.h"
#include "File.h"
#include "FileList.h"
#include "FullScreenViewController.h"
#include "ModelFixture.h"
#include "QFDownloadCenter.h"
#include "ScreenShot.h"
#include "TxtConsumer.h"
#include "ViewerPage.h"
#include "ZorvApplication.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvToolbar.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringEncoder>
#include <QtTest>

namespace {

// The text viewer as the page hosts it, in the viewer area of a window-sized view.
using Page = ViewerPage<TxtConsumer>;

QString longText()
{
    QString t;
    for (int i = 1; i <= 400; ++i)
        t += QStringLiteral("第%1行：滑动翻页的文本，每一行都不一样。line %1\n").arg(i);
    return t;
}

QByteArray encoded(const QString &text, const char *encoding, bool mark)
{
    QStringEncoder e(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return e.encode(text);
}

// The sample model with a topic of bob's holding texts in several encodings.
QByteArray modelWithTexts()
{
    QVariantMap model = QJsonDocument::fromJson(ModelFixture::sample("model.json")).toVariant().toMap();
    const QString text = QStringLiteral("编码测试：中文与 English 混排。\n第二行。\n");
    const auto item = [&](const char *name, const char *encoding, bool mark) {
        return QVariantMap{{"name", QString::fromUtf8(name)},
                           {"content", QVariantMap{{"kind", "text"}, {"text", text}, {"encoding", encoding}, {"mark", mark}}}};
    };
    QVariantList topics = model.value("topics").toList();
    topics << QVariantMap{{"owner", "1002"},
                          {"name", QStringLiteral("编码样本")},
                          {"status", 1},
                          {"items", QVariantList{item("国标.txt", "GB18030", false), item("小端.txt", "UTF-16LE", true),
                                                 item("大端.txt", "UTF-16BE", true), item("无标记.txt", "UTF-8", false)}}};
    model.insert("topics", topics);
    return QJsonDocument::fromVariant(model).toJson();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void swipe(QWidget *viewport, int dx, int dy = 0)
{
    const QPoint from(viewport->width() / 2, viewport->height() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(dx / 2, dy / 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, dy));
}


// Every frame a widget takes from now on.
class GeometryLog : public QObject
{
public:
    explicit GeometryLog(QWidget *w) : mWidget(w) { w->installEventFilter(this); }
    ~GeometryLog() override
    {
        if (mWidget)
            mWidget->removeEventFilter(this);
    }
    QList<QRect> seen;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == mWidget && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            seen << mWidget->geometry();
        return false;
    }

private:
    QPointer<QWidget> mWidget;
};
} // namespace

class TestTxtViewer : public QObject, protected ViewerSession
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startViewers(modelWithTexts()); }
    void init() { beginViewerCase(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void cleanupTestCase() { endViewers(); }

    // A cached file pages: a swipe of 60 points or more to the left turns on, to the right back.
    void cachedFilePagesWithSwipes()
    {
        auto file = listed("1002", "/美食/", QStringLiteral("菜谱.txt"));
        QVERIFY(file);
        const QString text = longText();
        writeFile(QFDownloadCenter::localPathWithFile(file), text.toUtf8());
        Page page(file);
        QPlainTextEdit *view = page.viewer->textView();
        QVERIFY(view);
        QVERIFY(!page.viewer->webView());
        QVERIFY(view->isReadOnly());
        QVERIFY(!page.host.panel.isVisible());
        QCOMPARE(page.viewer->view()->geometry(), QRect(21, 60, 653, 564));
        const QString first = view->toPlainText();
        QVERIFY(text.startsWith(first));
        QVERIFY(first.count(QLatin1Char('\n')) >= 15); // a page fills the view
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        saveScreen(&page.host.area, "TxtConsumer-paged.png");

        swipe(view->viewport(), 40); // too short
        QCOMPARE(view->toPlainText(), first);
        swipe(view->viewport(), 61); // right on the first page: it stays
        QCOMPARE(view->toPlainText(), first);
        swipe(view->viewport(), -60);
        const QString second = view->toPlainText();
        QVERIFY(second != first);
        QVERIFY(text.contains(first + QLatin1Char('\n') + second) || text.contains(first + second));
        swipe(view->viewport(), 80);
        QCOMPARE(view->toPlainText(), first);
        swipe(view->viewport(), -30, -200); // mostly vertical: no swipe
        QCOMPARE(view->toPlainText(), first);
    }

    // A file that first had to be downloaded shows whole, in its own encoding.
    void downloadedFileShowsWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("gb18030") << "国标.txt";
        QTest::newRow("utf-16 le") << "小端.txt";
        QTest::newRow("utf-16 be") << "大端.txt";
        QTest::newRow("utf-8 without mark") << "无标记.txt";
    }
    void downloadedFileShowsWhole()
    {
        QFETCH(QString, name);
        auto file = listed("1002", "/编码样本/", name);
        QVERIFY(file);
        QFile::remove(QFDownloadCenter::localPathWithFile(file));
        fx->server.setFault("/content/file", {StandInFault::Delay, 150}, 1);
        Page page(file);
        QVERIFY(page.host.panel.isVisible());
        if (name == QStringLiteral("国标.txt"))
            saveScreen(&page.host.area, "TxtConsumer-loading.png");
        QTRY_VERIFY(page.viewer->webView());
        QTRY_VERIFY(!page.host.panel.isVisible());
        QCOMPARE(page.viewer->webView()->toPlainText(), QStringLiteral("编码测试：中文与 English 混排。\n第二行。\n"));
        QVERIFY(!page.viewer->textView());
        if (name == QStringLiteral("国标.txt"))
            saveScreen(&page.host.area, "TxtConsumer-whole.png");

        // Opened again, now cached: paged.
        Page again(file);
        QVERIFY(again.viewer->textView());
        QCOMPARE(again.viewer->textView()->toPlainText(), QStringLiteral("编码测试：中文与 English 混排。\n第二行。"));
    }

    void failedDownloadShowsNothing()
    {
        auto file = listed("1002", "/编码样本/", QStringLiteral("国标.txt"));
        QVERIFY(file);
        QFile::remove(QFDownloadCenter::localPathWithFile(file));
        fx->server.setFault("/content/file", {StandInFault::Status500, 0}, 1);
        Page page(file);
        QVERIFY(page.host.panel.isVisible());
        QTRY_VERIFY(!page.host.panel.isVisible());
        QVERIFY(!page.viewer->webView());
        QVERIFY(!page.viewer->textView());
    }

    // A tap opens the whole text full screen; a tap there toggles the toolbar; back returns.
    void wholeTextFullScreen()
    {
        auto file = listed("1002", "/编码样本/", QStringLiteral("小端.txt"));
        QVERIFY(file);
        QFile::remove(QFDownloadCenter::localPathWithFile(file));
        Page page(file);
        QTRY_VERIFY(page.viewer->webView());
        QPlainTextEdit *whole = page.viewer->webView();
        QTest::mouseClick(whole->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(page.viewer->inFullScreen());
        QCOMPARE(whole->geometry(), QRect(0, 0, 1024, 748));
        QVERIFY(dynamic_cast<FullScreenViewController *>(ZorvUIManager::getNavigationControllerTopViewController()));
        QVERIFY(page.viewer->toolbar() && page.viewer->toolbar()->isVisible());
        QCOMPARE(page.viewer->titleLabel()->text(), QStringLiteral("小端.txt"));
        // The text keeps a margin of 20 points off the screen's edge.
        QTextCursor start(whole->document());
        QVERIFY2(qAbs(whole->cursorRect(start).left() - 20) <= 2, qPrintable(QString::number(whole->cursorRect(start).left())));
        // The first line starts below the toolbar, 20 points off its edge.
        const QRect toolbar = page.viewer->toolbar()->geometry();
        QCOMPARE(toolbar, QRect(0, 0, 1024, 40));
        const QRect firstLine = whole->cursorRect(start).translated(whole->viewport()->pos());
        QVERIFY2(firstLine.top() >= 40 + 20 - 2 && firstLine.top() <= 40 + 20 + 2,
                 qPrintable(QString::number(firstLine.top())));
        QVERIFY(saveScreenShowing(whole, "TxtConsumer-fullscreen.png"));
        QTest::mouseClick(whole->viewport(), Qt::LeftButton, {}, QPoint(500, 400));
        QVERIFY(page.viewer->isToolbarHide());
        // With the toolbar hidden the back button's band still leaves full screen, once. The text
        // is back in its place at once and stays there while the full-screen screen goes (its
        // animated leaving never carries the text along).
        QPointer<FullScreenViewController> fullScreen =
            dynamic_cast<FullScreenViewController *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(fullScreen);
        GeometryLog moves(whole);
        QTest::mouseClick(whole, Qt::LeftButton, {}, QPoint(30, 20));
        QTRY_VERIFY(!page.viewer->inFullScreen());
        QCOMPARE(whole->parentWidget(), page.viewer->view());
        QCOMPARE(whole->geometry(), QRect(0, 0, 653, 564));
        // Back in the viewer, the text keeps its 20 points above the first line.
        QVERIFY2(qAbs(whole->cursorRect(QTextCursor(whole->document())).top() - 20) <= 2,
                 qPrintable(QString::number(whole->cursorRect(QTextCursor(whole->document())).top())));
        QTRY_VERIFY(!fullScreen);
        QCOMPARE(whole->geometry(), QRect(0, 0, 653, 564));
        for (const QRect &r : moves.seen)
            QCOMPARE(r, QRect(0, 0, 653, 564));

        // Again, once the full screen has faded out, leaving by the toolbar's own back item.
        QVERIFY(dismissalsDone());
        QTest::mouseClick(whole->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(page.viewer->inFullScreen());
        QPushButton *back = page.viewer->toolbar()->items().first()->button();
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(!page.viewer->inFullScreen());
        QVERIFY(!dynamic_cast<FullScreenViewController *>(ZorvUIManager::getNavigationControllerTopViewController()));
    }
};

QTEST_MAIN(TestTxtViewer)
#include "tst_txtviewer.moc"
