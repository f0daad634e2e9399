/*
 * Shows one web page in a modal view that slides up from below the screen, with back, forward,
 * refresh and close controls above it. Loading builds the toolbar first, then checks the address
 * and the web engine; if either check fails, the view is closed without sliding in. While a page
 * is open, signals from the web view keep the navigation buttons current. Both ways of closing set
 * mClosing, so a close is started only once.
 */
#include "BrowserController.h"

#include "HintView.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvImage.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvView.h"
#include "ZorvWebView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 748;
constexpr int kScreenHeight = 768;
// Toolbar items: an edge margin, a gap between neighbours, the fixed spaces around the close item.
constexpr int kEdge = 12;
constexpr int kGap = 8;
constexpr int kFixedSpace = 20;
constexpr int kCloseHeight = 30;
} // namespace

BrowserController::BrowserController(const QString &url, const QString &title, QObject *parent)
    : ModalViewController(parent)
    , mURL(url)
    , mTitle(title.isNull() ? QStringLiteral("查看网页") : title)
{
}

void BrowserController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    QWidget *v = view();
    v->setObjectName(QStringLiteral("browserView"));
    v->setGeometry(0, 0, kViewWidth, kViewHeight);
    // Must precede the web view's signal connections, because updateButtonState uses the back and
    // forward buttons without a null check.
    buildToolbar();

    // Rejected before a web view is created, so an unsuitable address is neither loaded nor handed
    // to the desktop.
    if (!zorvIsWebUrl(mURL)) {
        refuse(mURL);
        closeAtOnce();
        return;
    }
    mWebView = ZorvWebView::create(v);
    if (!mWebView) {
        // Logs the host alone, which keeps the path and query of the address out of the log.
        qCWarning(lcBrowser).noquote() << "no web engine: page of" << mURL.host()
                                       << "handed to the desktop's URL handler";
        ZorvUrlOpener::openUrl(mURL);
        closeAtOnce();
        return;
    }
    mWebView->setObjectName(QStringLiteral("browserWebView"));
    mWebView->setGeometry(0, kToolbarHeight, kViewWidth, kViewHeight - kToolbarHeight);
    connect(mWebView, &ZorvWebView::loadFinished, this, &BrowserController::updateButtonState);
    connect(mWebView, &ZorvWebView::urlChanged, this, &BrowserController::updateButtonState);
    // A navigation refused later only shows the hint and writes the log line; the current page
    // stays open, unlike the refusal above, which also closes the view.
    connect(mWebView, &ZorvWebView::navigationRefused, this, &BrowserController::refuse);
    mWebView->show();
    mWebView->load(mURL);
    updateButtonState();

    // Slides up from below the screen.
    v->setGeometry(0, kScreenHeight, kViewWidth, kViewHeight);
    ZorvView::animate(this, {ZorvView::frameTo(v, QRect(0, 0, kViewWidth, kViewHeight), kSlideSeconds,
                                               ZorvView::Curve::EaseInOut)});
}

void BrowserController::buildToolbar()
{
    auto *bar = new QWidget(view());
    mToolbar = bar;
    bar->setObjectName(QStringLiteral("browserToolbar"));
    bar->setGeometry(0, 0, kViewWidth, kToolbarHeight);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Qt::black);
    bar->setPalette(pal);

    const int buttonY = (kToolbarHeight - kButtonHeight) / 2;
    // A button that can be off shows it with a dimmed image.
    auto makeButton = [&](const char *name, const char *image, const char *disabledImage, int x,
                          void (BrowserController::*action)()) {
        auto *b = new ZorvButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setImage(ZorvImage::named(QLatin1String(image)));
        if (disabledImage)
            b->setImage(ZorvImage::named(QLatin1String(disabledImage)), ZorvButton::Disabled);
        b->setGeometry(x, buttonY, kButtonWidth, kButtonHeight);
        connect(b, &ZorvButton::clicked, this, action);
        return b;
    };
    int x = kEdge;
    goBackBtn =
        makeButton("browserBack", "webview_back_normal.png", "webview_back_disabled", x, &BrowserController::goBack);
    // Each button starts one button width plus the 8 pixel gap after the previous one, beginning
    // at 12.
    x += kButtonWidth + kGap;
    goForwardBtn = makeButton("browserForward", "webview_forward_normal.png", "webview_forward_disabled", x,
                              &BrowserController::goForward);
    x += kButtonWidth + kGap;
    mRefreshBtn =
        makeButton("browserRefresh", "webview_refresh_normal.png", nullptr, x, &BrowserController::refreshWebView);
    const int leftEnd = x + kButtonWidth;

    // Right: the close item between two fixed spaces.
    const int closeX = kViewWidth - kEdge - kFixedSpace - kCloseWidth;
    auto *close = new QPushButton(QStringLiteral("关闭"), bar);
    mCloseBtn = close;
    close->setObjectName(QStringLiteral("browserClose"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setFont(ZorvView::systemFont(15));
    close->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-weight: bold; background: #2f6fd0; border: 1px solid #1c4c99;"
        " border-radius: 5px; } QPushButton:pressed { background: #1f56a8; }"));
    close->setGeometry(closeX, (kToolbarHeight - kCloseHeight) / 2, kCloseWidth, kCloseHeight);
    connect(close, &QPushButton::clicked, this, &BrowserController::onFinishBtn);

    // The title, centred between the flexible spaces.
    const int titleWidth = 811 - 2 * kFixedSpace - kCloseWidth - 100;
    const int rightStart = closeX - kFixedSpace;
    auto *label = new QLabel(bar);
    mTitleLabel = label;
    label->setObjectName(QStringLiteral("browserTitle"));
    // Any markup in the title is shown literally instead of being interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = ZorvView::systemFont(18);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Measured with the same bold font the label uses, so the shortened text matches the width
    // reserved for it.
    label->setText(QFontMetrics(font).elidedText(mTitle, Qt::ElideRight, titleWidth));
    // Splits the space left over between the refresh button and the close item's left fixed space
    // equally on both sides of the label.
    label->setGeometry(leftEnd + (rightStart - leftEnd - titleWidth) / 2, 0, titleWidth, kToolbarHeight);
}

void BrowserController::goBack()
{
    if (mWebView)
        mWebView->goBack();
    updateButtonState();
}

void BrowserController::goForward()
{
    if (mWebView)
        mWebView->goForward();
    updateButtonState();
}

void BrowserController::refreshWebView()
{
    if (mWebView)
        mWebView->reload();
    updateButtonState();
}

void BrowserController::updateButtonState()
{
    // Without a web view both values are false, so both buttons are switched off.
    const bool back = mWebView && mWebView->canGoBack();
    const bool forward = mWebView && mWebView->canGoForward();
    goBackBtn->setEnabled(back);
    goForwardBtn->setEnabled(forward);
}

void BrowserController::onFinishBtn()
{
    // A second click during the slide would otherwise start another animation and schedule a
    // second hide.
    if (mClosing)
        return;
    mClosing = true;
    ZorvView::animate(this, {ZorvView::frameTo(view(), QRect(0, kScreenHeight, kViewWidth, kViewHeight),
                                               kSlideSeconds, ZorvView::Curve::EaseInOut)});
    // The hide is driven by this timer, not by the end of the animation. With this object as
    // context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kHideDelaySeconds), this, &BrowserController::hide);
}

void BrowserController::hide()
{
    ZorvUIManager::hideModelViewController(this, true);
}

void BrowserController::refuse(const QUrl &url)
{
    // An address such as "example.com/page" parses without a scheme and is logged as "(none)".
    const QString scheme = url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme();
    qCInfo(lcBrowser).noquote() << "refused to open a page of scheme" << scheme;
    ZorvUIManager::showHintAtCenter(QStringLiteral("无法打开该网页"), kHintSeconds, HintView::Plain);
}

void BrowserController::closeAtOnce()
{
    // Set at once so that a click on the close button before the timer fires does nothing.
    mClosing = true;
    // The zero delay postpones the hide until control returns to the event loop, letting
    // viewDidLoad finish before the controller is taken down.
    QTimer::singleShot(0, this, [this] { ZorvUIManager::hideModelViewController(this, false); });
}
