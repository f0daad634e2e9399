#pragma once

#include "ModalViewController.h"
#include "ZorvButton.h"
#include "ZorvWebView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QUrl>

// One web page inside the program, as a dialog without a panel that slides up over the screen: a
// black toolbar (back, forward, reload, the title, "关闭") above the page. Only web pages open
// (http, https), also on every link or redirect; anything else gets a hint and nothing moves. When
// the web engine cannot start here, the page goes to the desktop's URL handler instead.
// Made, shown with ZorvUIManager::showModelViewControllerInTopView and let go by the caller; it
// closes itself.
class BrowserController : public ModalViewController
{
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kHideDelaySeconds = 0.6;
    static constexpr double kHintSeconds = 1.5;
    static constexpr int kToolbarHeight = 44;
    static constexpr int kButtonWidth = 71;
    static constexpr int kButtonHeight = 33;
    static constexpr int kCloseWidth = 60;

    // A null title shows "查看网页".
    explicit BrowserController(const QString &url, const QString &title = QString(), QObject *parent = nullptr);

    void viewDidLoad() override;

    void goBack();
    void goForward();
    void refreshWebView();
    void updateButtonState();
    void onFinishBtn();
    void hide();

    QUrl url() const { return mURL; }
    QString title() const { return mTitle; }
    // Null before the view is made, and when the page did not open inside the program.
    ZorvWebView *webView() const { return mWebView; }
    QWidget *toolbar() const { return mToolbar; }
    ZorvButton *goBackButton() const { return goBackBtn; }
    ZorvButton *goForwardButton() const { return goForwardBtn; }
    ZorvButton *refreshButton() const { return mRefreshBtn; }
    QLabel *titleLabel() const { return mTitleLabel; }
    QPushButton *closeButton() const { return mCloseBtn; }

private:
    void buildToolbar();
    void refuse(const QUrl &url);
    void closeAtOnce();

    QUrl mURL;
    QString mTitle;
    QPointer<ZorvWebView> mWebView;
    QPointer<QWidget> mToolbar;
    QPointer<ZorvButton> goBackBtn;
    QPointer<ZorvButton> goForwardBtn;
    QPointer<ZorvButton> mRefreshBtn;
    QPointer<QLabel> mTitleLabel;
    QPointer<QPushButton> mCloseBtn;
    bool mClosing = false;
};
