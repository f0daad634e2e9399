#pragma once

#include "FileConsumer.h"
#include "ZorvTapTracker.h"
#include "QFTxtModel.h"

#include <QPointer>
#include <memory>

#include <QPlainTextEdit>

// The viewer of plain text files. A file already cached opens paged: a read-only text view that a
// swipe to the left turns to the next page and one to the right to the previous, through the text
// pager. A file that first had to be downloaded opens whole once it has arrived (paged when it is
// larger than kWholeTextLimit), in a read-only view that a tap opens full screen with a toolbar.
class TxtConsumer : public FileConsumer
{
    Q_OBJECT
public:
    static constexpr int kX = 322;
    static constexpr int kY = 135;
    static constexpr int kWidth = 653;
    static constexpr int kHeight = 564;
    static constexpr int kFontSize = 15;
    // The whole-file view's text keeps off its edges, as a page's body does, also full screen.
    static constexpr int kWholeTextMargin = 20;
    // A swipe is a horizontal drag at least this long.
    static constexpr int kSwipeDistance = 60;
    // The full-screen band of the toolbar's back button: above y 40, x from 10 to 50.
    static constexpr int kBandHeight = 40;
    static constexpr int kBackMinX = 10;
    static constexpr int kBackMaxX = 50;
    // Larger downloads open paged: the whole view would hold all of it in memory.
    static constexpr qint64 kWholeTextLimit = 16 * 1024 * 1024;

    explicit TxtConsumer(QObject *parent = nullptr);
    ~TxtConsumer() override;

    void viewDidLoad() override;
    void viewerControllerFileDidDownloaded(const std::shared_ptr<File> &file, qint32 retCode) override;
    void onExitFullScreen() override;

    void openTxtFile();
    void openTxtWithWebView(const QString &localPath);
    void onSwipeLeft();
    void onSwipeRight();
    void webViewEnterFullScreen();

    // The whole-text view (downloaded files) and the paged view (cached files); null until made.
    QPlainTextEdit *webView() const { return mWebView; }
    QPlainTextEdit *textView() const { return mTextView; }
    QFTxtModel *txtModel() const { return mTxtModel.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *makeTextView();
    void showPage(const QString &page);
    void hideProgress();
    // Keeps the whole text's viewport `top` points below the view's top.
    void setWholeTextTopInset(int top);

    QPointer<QPlainTextEdit> mWebView;
    QPointer<QPlainTextEdit> mTextView;
    std::unique_ptr<QFTxtModel> mTxtModel;
    QPoint mPressAt;
    ZorvTapTracker mTap;
    bool mBackWired = false;
};
