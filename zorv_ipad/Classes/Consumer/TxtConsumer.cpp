#include "TxtConsumer.h"

#include "DownloadProgressView.h"
#include "File.h"
#include "QFTxtLayoutMeasurer.h"
#include "ZorvAppLog.h"
#include "ZorvToolbar.h"
#include "ZorvView.h"

#include <QFile>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

TxtConsumer::TxtConsumer(QObject *parent)
    : FileConsumer(parent)
{
}

TxtConsumer::~TxtConsumer()
{
    // The views' viewports must not call back into this viewer while the views are being deleted.
    for (QPlainTextEdit *v : {mWebView.data(), mTextView.data()})
        if (v)
            v->viewport()->removeEventFilter(this);
    delete mWebView.data();
    delete mTextView.data();
}

void TxtConsumer::viewDidLoad()
{
    FileConsumer::viewDidLoad();
    view()->setGeometry(kX, kY, kWidth, kHeight);
    if (controller())
        controller()->removeWaitingView();
    if (isCurrentFileExist()) {
        openTxtFile();
        hideProgress();
        return;
    }
    downloadCurrentFile();
    if (controller()) {
        controller()->setProgress(0, 0);
        controller()->progressView()->show();
    }
}

void TxtConsumer::hideProgress()
{
    if (controller())
        controller()->progressView()->hide();
}

QPlainTextEdit *TxtConsumer::makeTextView()
{
    auto *text = new QPlainTextEdit(view());
    text->setGeometry(0, 0, kWidth, kHeight);
    text->setReadOnly(true);
    text->setFont(ZorvView::systemFont(kFontSize));
    text->setFrameShape(QFrame::NoFrame);
    text->setContextMenuPolicy(Qt::NoContextMenu);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    text->viewport()->installEventFilter(this);
    text->show();
    // Lay the viewport out now, even while the viewer is not on screen: pages are measured in it.
    QResizeEvent resize(text->size(), QSize());
    QCoreApplication::sendEvent(text, &resize);
    return text;
}

void TxtConsumer::openTxtFile()
{
    if (!mTextView) {
        mTextView = makeTextView();
        mTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    auto measurer = std::make_shared<QFTxtLayoutMeasurer>(QFTxtLayoutMeasurer::forTextView(mTextView));
    mTxtModel = std::make_unique<QFTxtModel>(currentLocalPath(), measurer);
    mTxtModel->setPageSize(QFTxtModel::kViewerPageSize);
    showPage(mTxtModel->nextPage());
}

// A page's last "\n" would only open an empty line at its foot.
void TxtConsumer::showPage(const QString &page)
{
    if (page.isNull() || !mTextView)
        return;
    mTextView->setPlainText(page.endsWith(QLatin1Char('\n')) ? page.chopped(1) : page);
}

void TxtConsumer::onSwipeLeft()
{
    if (mTxtModel)
        showPage(mTxtModel->nextPage());
}

void TxtConsumer::onSwipeRight()
{
    if (mTxtModel)
        showPage(mTxtModel->prePage());
}

void TxtConsumer::viewerControllerFileDidDownloaded(const std::shared_ptr<File> &, qint32 retCode)
{
    if (retCode == 0) {
        const QString path = currentLocalPath();
        if (QFile(path).size() > kWholeTextLimit)
            openTxtFile();
        else
            openTxtWithWebView(path);
    }
    fileDidLoad();
    hideProgress();
}

void TxtConsumer::openTxtWithWebView(const QString &localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcConsumer) << "Cannot read the downloaded text";
        return;
    }
    const QByteArray bytes = file.readAll();
    const QString text = QFTxtModel::decodeText(bytes, QFTxtModel::detectEncoding(bytes.first(std::min<qsizetype>(bytes.size(), QFTxtModel::kDetectBytes))));
    if (!mWebView)
        mWebView = makeTextView();
    mWebView->setPlainText(text);
    mWebView->document()->setDocumentMargin(kWholeTextMargin);
    mInFullScreen = false;
}

void TxtConsumer::webViewEnterFullScreen()
{
    if (!mWebView || !enterFullScreenOnTap(mWebView))
        return;
    // The toolbar's back item acts by itself; the band filter covers the band while it is hidden.
    if (!mBackWired && toolbar() && !toolbar()->items().isEmpty()) {
        mBackWired = true;
        connect(toolbar()->items().first()->button(), &QPushButton::clicked, this,
                [this] { if (mInFullScreen) setViewExitFullScreen(true); });
    }
    if (const auto file = fileModel()->fileItem())
        setTitle(file->mName);
}

void TxtConsumer::onExitFullScreen()
{
    mInFullScreen = false;
    if (mWebView) {
        mWebView->setParent(view());
        mWebView->setGeometry(0, 0, kWidth, kHeight);
        mWebView->show();
    }
}

// Taps and swipes on the two text views: a press and release close together is a tap (whole
// view), a horizontal drag of kSwipeDistance or more a swipe (paged view).
bool TxtConsumer::eventFilter(QObject *watched, QEvent *event)
{
    const bool paged = mTextView && watched == mTextView->viewport();
    const bool whole = mWebView && watched == mWebView->viewport();
    if (!paged && !whole)
        return FileConsumer::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        mPressed = e->button() == Qt::LeftButton;
        mPressAt = e->position().toPoint();
        if (whole && mInFullScreen && mPressAt.y() < kBandHeight && mPressAt.x() >= kBackMinX
            && mPressAt.x() <= kBackMaxX) {
            mPressed = false;
            setViewExitFullScreen(true);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!mPressed || e->button() != Qt::LeftButton)
            return false;
        mPressed = false;
        const QPoint d = e->position().toPoint() - mPressAt;
        if (paged && std::abs(d.x()) >= kSwipeDistance && std::abs(d.x()) > std::abs(d.y())) {
            if (d.x() < 0)
                onSwipeLeft();
            else
                onSwipeRight();
            return true;
        }
        if (whole && d.manhattanLength() < kSwipeDistance / 4) {
            webViewEnterFullScreen();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
