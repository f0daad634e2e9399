/*
 * Drives the in-app web viewer through its real toolbar and page widgets while a local server
 * plays the web site. The server and its routes are built once for the whole run, whereas the
 * application delegate is created and torn down around each case, so requests recorded by one case
 * are still there in the next. Cases open a viewer, wait for the page's path and the end of
 * loading, act with mouse or keyboard, then read three records: the server's requests, the hints
 * shown and the URLs passed to the opener. Viewers delete themselves once dismissed, so cases hold
 * them in a QPointer. Page input has to wait until the viewer has slid into place and the engine
 * accepts it, which is what the click helpers are for.
 */
#include "BrowserController.h"
#include "ScreenShot.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "ServiceFixture.h"
#include "StandInWebPages.h"
#include "WebEngineTestSetup.h"
#include "ZorvApplication.h"
#include "ZorvModalViewManager.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvView.h"
#include "ZorvWebView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

namespace {

// Factor given to the application's animations and delays. A case that measures time divides by it
// to get unscaled seconds: 200 ms on the clock is 0.2 / 0.2 = 1 s.
constexpr double kTimeScale = 0.2;

// A link filling the top left of the page, so that a click at (100, 100) follows it; a press on it
// makes the page's title "pressed".
QByteArray linkPage(const QString &title, const QString &href, const QString &extra = QString(),
                    const QString &target = QStringLiteral("_self"))
{
    // The four-argument arg() fills the places in one pass, so a "%1" or "%2" inside a title or
    // address is not replaced a second time. The numbers follow the argument list, not the order
    // in the text: target is %4 although it stands before %3.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
                          "<a id=\"go\" href=\"%2\" target=\"%4\" onmousedown=\"document.title='pressed'\" style=\"position:absolute;left:0;top:0;"
                          "width:400px;height:200px;display:block;background:#ddd\">前往</a>%3</body></html>")
        .arg(title, href, extra, target)
        .toUtf8();
}

// The engine has drawn text on the page (it draws asynchronously, after the load has finished).
bool pagePainted(BrowserController *browser)
{
    // The engine draws into the page widget's focus proxy, so that child is the one to grab.
    const QImage page = browser->webView()->pageWidget()->focusProxy()->grab().toImage();
    // Every fourth pixel in both directions is enough to hit a stroke of text somewhere on the
    // page. Only greys below 128 count, so a blank white page (255) or a light #ddd area (221) is
    // not taken for text.
    for (int y = 0; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            if (qGray(page.pixel(x, y)) < 128)
                return true;
    return false;
}

// Clicks the link page at (100, 100), once the viewer has slid into place, until the page has taken a
// press (the engine drops input that comes before the page can take it; `taken` also counts as taken).
// One press taken is one click: clicking again would start the link's navigation over. False when no
// press was taken within 15 s.
template <class Taken>
bool pressLink(BrowserController *browser, Taken taken)
{
    // The focus proxy is also the widget that receives the engine's mouse events; clicks sent to
    // the outer page widget would not reach the page.
    QWidget *page = browser->webView()->pageWidget()->focusProxy();
    if (!page || !QTest::qWaitFor([&] { return browser->view()->geometry() == QRect(0, 0, 1024, 748); }, 15000))
        return false;
    // A followed link soon replaces the "pressed" title with that of the next page, possibly
    // between two polls. The caller's own sign of success covers that gap and keeps the loop from
    // clicking again.
    const auto pressed = [&] { return browser->webView()->title() == QStringLiteral("pressed") || taken(); };
    QElapsedTimer waited;
    waited.start();
    // The sign is checked before each click and for up to 1 s after it, which allows about fifteen
    // tries. The 15 s limit is looked at only between tries, so the last wait may run slightly
    // past it.
    while (!pressed() && waited.elapsed() < 15000) {
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::qWaitFor(pressed, 1000);
    }
    return pressed();
}

// One click on the link page's link (pressLink), then `followed` within 15 s.
template <class Followed>
bool clickUntil(BrowserController *browser, Followed followed)
{
    // The same condition serves twice: first as a sign that the press arrived, then as the result
    // to wait for. A press that was never taken fails at once, without the second 15 s wait.
    return pressLink(browser, followed) && QTest::qWaitFor(followed, 15000);
}

// The charset has to match the UTF-8 bytes that linkPage() produces, as its link text is Chinese.
StandInReply html(const QByteArray &body)
{
    return StandInReply::raw(body, "text/html; charset=utf-8");
}

} // namespace

// Waits until the viewer's page shows the path and has finished loading.
#define WAIT_LOADED(browser, expectedPath)                                                                    \
    do {                                                                                                       \
        QVERIFY((browser)->webView());                                                                         \
        QTRY_COMPARE_WITH_TIMEOUT((browser)->webView()->url().path(), QString(expectedPath), 15000);           \
        QTRY_VERIFY_WITH_TIMEOUT(!(browser)->webView()->isLoading(), 15000);                                   \
    } while (false)

// QtTest runs the private slots in the order of declaration. A slot ending in _data supplies the
// rows for its namesake, and init() and cleanup() run around each row, not just around each
// function.
class tst_Browser : public QObject
{
    Q_OBJECT
public:
    // QtTest calls a static initMain() before it creates the application object, early enough for
    // settings the web engine reads at start-up.
    static void initMain() { prepareWebEngineTest(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void framesAndDefaultTitle();
    void agreementLinkFollowedAndGoneBack();
    void disclaimerPage();
    void closedAboutOneSecondAfterTap();
    void refusedFirstLoad_data();
    void refusedFirstLoad();
    void refusedNavigation_data();
    void refusedNavigation();
    void newWindowOpensInPlace();
    void downloadsRefused();
    void ownProfileWithoutCookiesOfOthers();
    void engineMissing_data();
    void engineMissing();
    void sandboxRule_data();
    void sandboxRule();

private:
    BrowserController *open(const QString &url, const QString &title = QString());
    // The hints shown in this case, faded or not.
    const QList<HintRecorder::Shown> &hints() const { return mHints.shown(); }

    // Lives for the whole run. Its request log is not emptied between cases, so a case that counts
    // requests compares with an earlier count or uses a path of its own.
    std::unique_ptr<ServiceFixture> mService;
    // Holds an application only between init() and cleanup().
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
    HintRecorder mHints;
    // URLs the opener's handler received during the current case; empty means nothing was passed
    // outside the application.
    QList<QUrl> mOpened;
};

void tst_Browser::initTestCase()
{
    mService = std::make_unique<ServiceFixture>();
    StandInWebPages::install(mService->server);
    StandInServer &s = mService->server;
    s.route(QStringLiteral("/test/plain.html"), [](const RecordedRequest &) {
        return html("<!DOCTYPE html><html><head><title>plain</title></head><body>plain</body></html>");
    });
    s.route(QStringLiteral("/test/ftp-link.html"),
            [](const RecordedRequest &) { return html(linkPage("ftp", "ftp://127.0.0.1/file.txt")); });
    s.route(QStringLiteral("/test/file-link.html"),
            [](const RecordedRequest &) { return html(linkPage("file", "file:///etc/hostname")); });
    s.route(QStringLiteral("/test/mailto-link.html"),
            [](const RecordedRequest &) { return html(linkPage("mailto", "mailto:someone@example.com")); });
    s.route(QStringLiteral("/test/redirect-link.html"),
            [](const RecordedRequest &) { return html(linkPage("redirect", "/test/redirect")); });
    // The link leading here is plain http on the same server, so the click itself is acceptable.
    // The foreign scheme appears only in the Location header, which tests the check on redirects
    // apart from the one on links.
    s.route(QStringLiteral("/test/redirect"), [](const RecordedRequest &) {
        StandInReply r = StandInReply::raw("", "text/html", 302);
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("zorvtest://elsewhere/page")));
        return r;
    });
    s.route(QStringLiteral("/test/blank-link.html"), [](const RecordedRequest &) {
        return html(linkPage("new window", "/test/plain.html", QString(), "_blank"));
    });
    s.route(QStringLiteral("/test/blank-ftp-link.html"), [](const RecordedRequest &) {
        return html(linkPage("new window", "ftp://127.0.0.1/file.txt", QString(), "_blank"));
    });
    s.route(QStringLiteral("/test/download-link.html"),
            [](const RecordedRequest &) { return html(linkPage("download", "/test/zorv-probe.bin")); });
    // The attachment header makes the engine treat the reply as a download instead of a page. The
    // file name starts with the prefix that downloadsRefused() looks for on disk.
    s.route(QStringLiteral("/test/zorv-probe.bin"), [](const RecordedRequest &) {
        StandInReply r = StandInReply::raw(QByteArray(4096, 'x'), "application/octet-stream");
        r.headers.append(
            qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"zorv-probe.bin\"")));
        return r;
    });
    // The frame's data: address loads along with the page, so the refusal comes without a click.
    // At top:300px it lies below the 200px high link and does not cover it.
    s.route(QStringLiteral("/test/frame.html"), [](const RecordedRequest &) {
        return html(linkPage("frame", "/test/plain.html",
                             "<iframe style=\"position:absolute;top:300px\" "
                             "src=\"data:text/html,<p>inner</p>\"></iframe>"));
    });
    // Path=/ makes the cookie go along with requests to /test/plain.html too, the page where
    // ownProfileWithoutCookiesOfOthers() reads it back.
    s.route(QStringLiteral("/test/set-cookie.html"), [](const RecordedRequest &) {
        StandInReply r = html(linkPage("cookie", "/test/plain.html"));
        r.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("probe=1; Path=/")));
        return r;
    });
    ZorvTimeScale::setFactor(kTimeScale);
    ZorvReachability::setSimulatedStatus(1);
    // Records the URL and reports success whatever the kind, so cases can check what would have
    // left the application. It captures this, so the test object must outlive any call to the
    // handler.
    ZorvUrlOpener::setHandler([this](const QUrl &url, ZorvUrlOpener::Kind) {
        mOpened.append(url);
        return true;
    });
}

// The records are emptied before the launch, so whatever the launch itself causes is counted for
// this case.
void tst_Browser::init()
{
    mOpened.clear();
    mHints.clear();
    mDelegate = std::make_unique<zorv_ipadAppDelegate>();
    QVERIFY(ZorvApplication::launch(mDelegate.get()));
}

void tst_Browser::cleanup()
{
    // Dialogs go first and without animation, while the window they are shown in still exists.
    ZorvModalViewManager::instance()->dismissAllModelViewControllerAnimated(false);
    // findChildren() returns a list of its own, so deleting the views during the walk does not
    // disturb it.
    for (HintView *h : mDelegate->window()->findChildren<HintView *>())
        delete h;
    mDelegate.reset();
    // Objects released with deleteLater() are still waiting here. Sending the deferred deletes by
    // hand, after the delegate is gone, keeps them from living on into the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns straight after the viewer has been presented, before it has slid in or loaded anything.
// The pointer is not owned by the caller and dangles once the viewer is dismissed, hence the
// QPointer at the call sites.
BrowserController *tst_Browser::open(const QString &url, const QString &title)
{
    auto *browser = new BrowserController(url, title);
    ZorvUIManager::showModelViewControllerInTopView(browser, true);
    return browser;
}


// The first checks run before the event loop gets a turn, so they see the starting state of the
// animation: one screen height down and fully transparent. The QTRY checks after them see its end.
void tst_Browser::framesAndDefaultTitle()
{
    QPointer<BrowserController> browser = open(mService->url(StandInWebPages::kAgreementPath));
    QWidget *v = browser->view();
    // It fades in while it slides up from below the screen.
    QCOMPARE(v->y(), 768);
    QCOMPARE(ZorvView::alpha(v), 0.0);
    QCOMPARE(browser->contentView(), nullptr);
    // open() passed an empty title, so the viewer falls back to its own. The label keeps to the
    // viewer's title; the page's title is read separately from the web view below.
    QCOMPARE(browser->title(), QStringLiteral("查看网页"));
    QCOMPARE(browser->titleLabel()->text(), QStringLiteral("查看网页"));
    QCOMPARE(browser->toolbar()->geometry(), QRect(0, 0, 1024, 44));
    // The bar's 44 and the page's 704 add up to the view's height of 748, leaving no gap and no
    // overlap.
    QCOMPARE(browser->webView()->geometry(), QRect(0, 44, 1024, 704));
    // Back and forward are off before the page and while there is no history.
    QVERIFY(!browser->goBackButton()->isEnabled());
    QVERIFY(!browser->goForwardButton()->isEnabled());
    QTRY_COMPARE(v->geometry(), QRect(0, 0, 1024, 748));
    QTRY_COMPARE(ZorvView::alpha(v), 1.0);

    // In order, side by side inside the bar: back, forward, reload, title, close.
    const QList<QWidget *> items{browser->goBackButton(), browser->goForwardButton(), browser->refreshButton(),
                                 browser->titleLabel(), browser->closeButton()};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(items.at(i)->size(), QSize(71, 33));
    // The title takes what the close button leaves, so its width depends on that button: one 71
    // wide would give 811 - 40 - 71 - 100 = 600.
    QCOMPARE(browser->titleLabel()->width(), 811 - 2 * 20 - browser->closeButton()->width() - 100);
    // QRect::right() is x + width - 1, so neighbours may touch but not overlap: a 71 wide button
    // at x 0 ends at 70, and the next may start at 71.
    for (int i = 0; i < items.size(); ++i) {
        QVERIFY2(QRect(0, 0, 1024, 44).contains(items.at(i)->geometry()), qPrintable(items.at(i)->objectName()));
        if (i > 0)
            QVERIFY(items.at(i - 1)->geometry().right() < items.at(i)->x());
    }
    QCOMPARE(browser->closeButton()->text(), QStringLiteral("关闭"));

    WAIT_LOADED(browser, StandInWebPages::kAgreementPath);
    QCOMPARE(browser->webView()->title(), QStringLiteral("用户协议"));
    QVERIFY(!browser->goBackButton()->isEnabled());
    QVERIFY(!browser->goForwardButton()->isEnabled());
    // The page request carries nothing of the client's session.
    const QList<RecordedRequest> requests = mService->server.requestsTo(StandInWebPages::kAgreementPath);
    QVERIFY(!requests.isEmpty());
    QVERIFY(requests.last().cookies.isEmpty());
}

void tst_Browser::agreementLinkFollowedAndGoneBack()
{
    QPointer<BrowserController> browser = open(mService->url(StandInWebPages::kAgreementPath),
                                               QStringLiteral("用户协议"));
    WAIT_LOADED(browser, StandInWebPages::kAgreementPath);
    QCOMPARE(browser->titleLabel()->text(), QStringLiteral("用户协议"));
    // The page can finish loading while the viewer is still sliding; the screenshot needs it in
    // its final place.
    QTRY_COMPARE(browser->view()->geometry(), QRect(0, 0, 1024, 748));
    QTRY_VERIFY_WITH_TIMEOUT(pagePainted(browser), 15000);
    saveScreen(browser->view(), QStringLiteral("browser-agreement.png"));

    // The page's one link, reached with the keyboard.
    QWidget *page = browser->webView()->pageWidget()->focusProxy();
    QVERIFY(page);
    // Tab moves to a link only while the page has the keyboard focus, and Return then follows it,
    // so this path needs no position on the page.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Tab);
    QTest::keyClick(page, Qt::Key_Return);
    WAIT_LOADED(browser, StandInWebPages::kPrivacyPath);
    QCOMPARE(browser->webView()->title(), QStringLiteral("隐私政策"));
    // The button may be switched on a little after the load ends, so it is polled; the forward
    // button can then be read directly.
    QTRY_VERIFY(browser->goBackButton()->isEnabled());
    QVERIFY(!browser->goForwardButton()->isEnabled());

    QTest::mouseClick(browser->goBackButton(), Qt::LeftButton);
    WAIT_LOADED(browser, StandInWebPages::kAgreementPath);
    QTRY_VERIFY(browser->goForwardButton()->isEnabled());
    QVERIFY(!browser->goBackButton()->isEnabled());

    QTest::mouseClick(browser->goForwardButton(), Qt::LeftButton);
    WAIT_LOADED(browser, StandInWebPages::kPrivacyPath);
    QTRY_VERIFY(browser->goBackButton()->isEnabled());
    QVERIFY(!browser->goForwardButton()->isEnabled());

    // Reload asks the service again and keeps the history.
    const int before = mService->server.requestsTo(StandInWebPages::kPrivacyPath).size();
    // A reload leaves the address as it is, so WAIT_LOADED could pass before the reload has even
    // begun. The spy is set up before the click so that it cannot miss the signal.
    QSignalSpy finished(browser->webView(), &ZorvWebView::loadFinished);
    QTest::mouseClick(browser->refreshButton(), Qt::LeftButton);
    QVERIFY(finished.wait(15000));
    QCOMPARE(mService->server.requestsTo(StandInWebPages::kPrivacyPath).size(), before + 1);
    QVERIFY(browser->goBackButton()->isEnabled());
    QVERIFY(mOpened.isEmpty());
    QVERIFY(hints().isEmpty());
}

// The disclaimer as the More screen's button opens it: titled "免责声明", the page drawn.
void tst_Browser::disclaimerPage()
{
    QPointer<BrowserController> browser = open(mService->url(StandInWebPages::kDisclaimerPath),
                                               QStringLiteral("免责声明"));
    WAIT_LOADED(browser, StandInWebPages::kDisclaimerPath);
    QCOMPARE(browser->titleLabel()->text(), QStringLiteral("免责声明"));
    QTRY_VERIFY_WITH_TIMEOUT(pagePainted(browser), 15000);
    QVERIFY(saveScreenShowing(browser->view(), QStringLiteral("browser-disclaimer.png")));
}

void tst_Browser::closedAboutOneSecondAfterTap()
{
    QPointer<BrowserController> browser = open(mService->url(StandInWebPages::kAgreementPath));
    // The entrance has to be over before the clock starts, or its animation would mix with the
    // closing one and blur the measured time.
    QTRY_COMPARE(browser->view()->geometry(), QRect(0, 0, 1024, 748));
    QTRY_COMPARE(ZorvView::alpha(browser->view()), 1.0);
    ZorvModalViewManager *manager = ZorvModalViewManager::instance();

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(browser->closeButton(), Qt::LeftButton);
    // A second tap changes nothing.
    QTest::mouseClick(browser->closeButton(), Qt::LeftButton);
    // Slid down below the screen while still shown, then faded out and gone.
    QTRY_COMPARE(browser->view()->geometry(), QRect(0, 768, 1024, 748));
    // Still presented although already below the screen: the manager lets go of the viewer only
    // after the fade that follows the slide.
    QCOMPARE(manager->presentedDialogs().size(), 1);
    QTRY_VERIFY(manager->presentedDialogs().isEmpty());
    // Clock time is turned back into unscaled seconds, so the 0.9 s limit is 180 ms of real time.
    // There is only a lower limit, because polling and a busy machine can add to the time but not
    // shorten it.
    const double seconds = clock.elapsed() / 1000.0 / kTimeScale;
    QVERIFY2(seconds >= 0.9, qPrintable(QString::number(seconds)));
    QTRY_VERIFY(browser.isNull());
}

void tst_Browser::refusedFirstLoad_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("ftp") << "ftp://127.0.0.1/file.txt";
    QTest::newRow("file") << "file:///etc/hostname";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("data") << "data:text/html,<p>x</p>";
    QTest::newRow("about") << "about:blank";
    QTest::newRow("mailto") << "mailto:someone@example.com";
    // The scheme is an accepted one here; the missing host alone has to cause the refusal.
    QTest::newRow("no host") << "http:///ipad/agreement.html";
    QTest::newRow("empty") << "";
}

void tst_Browser::refusedFirstLoad()
{
    QFETCH(QString, url);
    QPointer<BrowserController> browser = open(url, QStringLiteral("用户协议"));
    // The address is judged before a web view is made, so a refused viewer never has one.
    QVERIFY(!browser->webView());
    QTRY_COMPARE(hints().size(), 1);
    QCOMPARE(hints().first().text, QStringLiteral("无法打开该网页"));
    QCOMPARE(hints().first().seconds, 1.5);
    QVERIFY(hints().first().icon.isEmpty());
    // Nothing opens, here or outside.
    QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
    QTRY_VERIFY(browser.isNull());
    // A refused address is not passed to the desktop either, unlike the good address in
    // engineMissing().
    QVERIFY(mOpened.isEmpty());
}

void tst_Browser::refusedNavigation_data()
{
    QTest::addColumn<QString>("path");
    // False for a page that triggers the refusal by itself while loading, so that no click is
    // sent.
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("hint");
    QTest::newRow("ftp link") << "/test/ftp-link.html" << true << true;
    QTest::newRow("mailto link") << "/test/mailto-link.html" << true << true;
    QTest::newRow("redirect to another scheme") << "/test/redirect-link.html" << true << true;
    QTest::newRow("new window of another scheme") << "/test/blank-ftp-link.html" << true << true;
    QTest::newRow("frame") << "/test/frame.html" << false << true;
    // The engine itself stops a web page's link to a local file, before any navigation: no hint.
    QTest::newRow("file link") << "/test/file-link.html" << true << false;
}

void tst_Browser::refusedNavigation()
{
    QFETCH(QString, path);
    QFETCH(bool, click);
    QFETCH(bool, hint);
    QPointer<BrowserController> browser = open(mService->url(path));
    WAIT_LOADED(browser, path);
    QTRY_COMPARE(browser->view()->geometry(), QRect(0, 0, 1024, 748));
    // Reads the live list on each call, so it can serve both as the sign of a taken press and as
    // the awaited result.
    const auto hinted = [&] { return !hints().isEmpty(); };
    if (hint) {
        QVERIFY(click ? clickUntil(browser, hinted) : QTest::qWaitFor(hinted, 15000));
        QCOMPARE(hints().first().text, QStringLiteral("无法打开该网页"));
    } else {
        QVERIFY(click);
        // This link neither navigates nor hints, so the "pressed" title, which then stays in
        // place, is the only sign that the click arrived.
        QVERIFY(pressLink(browser, [] { return false; }));
        // A barrier: a page loaded after the click has seen the click.
        browser->webView()->load(QUrl(mService->url(QStringLiteral("/test/plain.html"))));
        WAIT_LOADED(browser, QStringLiteral("/test/plain.html"));
        QVERIFY(browser->webView()->canGoBack());
        browser->webView()->goBack();
        WAIT_LOADED(browser, path);
        QVERIFY(hints().isEmpty());
        QVERIFY(mOpened.isEmpty());
        // The barrier page has added to the history, so the checks below, which expect none, would
        // fail here.
        return;
    }
    // Nothing moved, nothing opened outside; the viewer stays open.
    QCOMPARE(browser->webView()->url().path(), path);
    QVERIFY(!browser->webView()->canGoBack());
    QVERIFY(!browser->goBackButton()->isEnabled());
    QVERIFY(mOpened.isEmpty());
    QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
}

void tst_Browser::newWindowOpensInPlace()
{
    QPointer<BrowserController> browser = open(mService->url(QStringLiteral("/test/blank-link.html")));
    WAIT_LOADED(browser, QStringLiteral("/test/blank-link.html"));
    // One click: each opens a window whose address restarts the page's load.
    QVERIFY(clickUntil(browser, [&] { return browser->webView()->url().path() == QStringLiteral("/test/plain.html"); }));
    WAIT_LOADED(browser, QStringLiteral("/test/plain.html"));
    // Back is possible because the page replaced the link page in the same web view; a separate
    // window would have started with an empty history.
    QTRY_VERIFY(browser->goBackButton()->isEnabled());
    QVERIFY(hints().isEmpty());
    QVERIFY(mOpened.isEmpty());
}

void tst_Browser::downloadsRefused()
{
    const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // Lists the folder anew on each call. The wildcard also catches a renamed or partial file,
    // such as "zorv-probe (1).bin".
    const auto written = [&] {
        return downloads.entryList({QStringLiteral("zorv-probe*")}, QDir::Files);
    };
    // A file left from earlier would make the final check fail for the wrong reason, so the folder
    // has to be free of them at the start.
    QVERIFY(written().isEmpty());
    const QString path = QStringLiteral("/test/download-link.html");
    QPointer<BrowserController> browser = open(mService->url(path));
    WAIT_LOADED(browser, path);
    const QString file = QStringLiteral("/test/zorv-probe.bin");
    // A download does not change the page's address, so the server's record of the file request is
    // the sign that the link was followed.
    QVERIFY(clickUntil(browser, [&] { return !mService->server.requestsTo(file).isEmpty(); }));
    // A page loaded after the download was asked for: by then it has been turned down.
    browser->webView()->load(QUrl(mService->url(QStringLiteral("/test/plain.html"))));
    WAIT_LOADED(browser, QStringLiteral("/test/plain.html"));
    QVERIFY2(written().isEmpty(), qPrintable(written().join(u' ')));
    QVERIFY(mOpened.isEmpty());
}

void tst_Browser::ownProfileWithoutCookiesOfOthers()
{
    const QString plain = QStringLiteral("/test/plain.html");
    QPointer<BrowserController> first = open(mService->url(QStringLiteral("/test/set-cookie.html")));
    WAIT_LOADED(first, QStringLiteral("/test/set-cookie.html"));
    QVERIFY(clickUntil(first, [&] { return first->webView()->url().path() == plain; }));
    WAIT_LOADED(first, plain);
    // The page's own cookie goes back to it within the viewer...
    QCOMPARE(mService->server.requestsTo(plain).last().cookies.value(QStringLiteral("probe")), QStringLiteral("1"));
    // Waiting for the first viewer to be destroyed makes sure that the second one starts without
    // it, not beside it.
    ZorvUIManager::hideModelViewController(first, false);
    QTRY_VERIFY(first.isNull());

    // ...and never reaches the next one.
    QPointer<BrowserController> second = open(mService->url(plain));
    const int before = mService->server.requestsTo(plain).size();
    // The first viewer asked for this path as well. Without waiting for the count to rise, last()
    // could still be that older request, which carries the cookie.
    QTRY_VERIFY_WITH_TIMEOUT(mService->server.requestsTo(plain).size() > before, 15000);
    QVERIFY(mService->server.requestsTo(plain).last().cookies.isEmpty());
}

void tst_Browser::engineMissing_data()
{
    QTest::addColumn<bool>("rootWithoutSandboxSwitch");
    QTest::newRow("plugin missing") << false;
    QTest::newRow("root without the sandbox switch") << true;
}

void tst_Browser::engineMissing()
{
    QFETCH(bool, rootWithoutSandboxSwitch);
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (rootWithoutSandboxSwitch) {
        // The skip leaves before the variable is touched and before the guard exists, so there is
        // nothing to restore.
        if (!webEngineTestRunsAsRoot())
            QSKIP("needs root");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    } else {
        ZorvWebView::setPluginFile(QDir::temp().filePath(QStringLiteral("no-such-dir/zorv_webengine.so")));
    }
    // QVERIFY and QCOMPARE return from the function when they fail. The guard puts the settings
    // back on that path as well; otherwise later cases would run without an engine.
    auto restore = qScopeGuard([&] {
        ZorvWebView::setPluginFile(QString());
        if (!sandbox.isEmpty())
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    });

    // Both messages have to be announced before open(), which logs them. QtTest also fails the
    // case if an announced message never comes, so these lines are checks too.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^web engine unavailable: ")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("handed to the desktop's URL handler$")));
    const QString url = mService->url(StandInWebPages::kAgreementPath);
    QPointer<BrowserController> browser = open(url, QStringLiteral("用户协议"));
    // Compared without waiting: the URL is passed on within open() itself, exactly once. The
    // viewer still exists at this point and goes away only in the event loop.
    QCOMPARE(mOpened, QList<QUrl>{QUrl(url)});
    QVERIFY(!browser->webView());
    QTRY_VERIFY(ZorvModalViewManager::instance()->presentedDialogs().isEmpty());
    QTRY_VERIFY(browser.isNull());
    QVERIFY(hints().isEmpty());
}

void tst_Browser::sandboxRule_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("forbidden");
    QTest::newRow("user") << false << QByteArray() << QByteArray() << QStringList() << false;
    QTest::newRow("root") << true << QByteArray() << QByteArray() << QStringList() << true;
    QTest::newRow("root, variable") << true << QByteArray("1") << QByteArray() << QStringList() << false;
    QTest::newRow("root, engine flag") << true << QByteArray() << QByteArray("--foo --no-sandbox") << QStringList()
                                       << false;
    // Contains the switch only as the start of a longer word. The start stays forbidden, so flags
    // must be matched whole and not by prefix.
    QTest::newRow("root, other flags") << true << QByteArray() << QByteArray("--no-sandboxes") << QStringList()
                                       << true;
    QTest::newRow("root, argument") << true << QByteArray() << QByteArray() << QStringList{"app", "--no-sandbox"}
                                    << false;
}

void tst_Browser::sandboxRule()
{
    QFETCH(bool, root);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, flags);
    QFETCH(QStringList, arguments);
    QFETCH(bool, forbidden);
    // User, variable, flags and arguments all come in as parameters, so the root rows run under
    // any account, unlike the root row of engineMissing().
    QCOMPARE(ZorvWebView::sandboxForbidsStart(root, variable, flags, arguments), forbidden);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(tst_Browser)
#include "tst_browser.moc"
