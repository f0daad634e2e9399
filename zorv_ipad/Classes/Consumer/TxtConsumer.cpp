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

namespace {
// A read-only text view whose text can keep clear of a bar laid over its top.
class InsetTextView : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setTopInset(int top) { setViewportMargins(0, top, 0, 0); }
};
} // namespace

TxtConsumer::TxtConsumer(QObject *parent)
    : FileConsumer(parent)
{
}

TxtConsumer::~TxtConsumer()
{
    // The views' viewports must not call back into this viewer while the views are being deleted.
    for (QPlainTextEdit *v : {mWebView.data(), mTextView.data()})
        if (v) {
            v->removeEventFilter(this);
            v->viewport()->removeEventFilter(this);
        }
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
    auto *text = new InsetTextView(view());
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
    if (!mWebView) {
        mWebView = makeTextView();
        // The band above the text, full screen: the same ground as the text's, and it takes taps too.
        mWebView->setAutoFillBackground(true);
        mWebView->setBackgroundRole(QPalette::Base);
        mWebView->installEventFilter(this);
    }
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
    // The toolbar lies over the text's top: the first line starts below it, hidden or shown.
    if (toolbar())
        setWholeTextTopInset(toolbar()->geometry().bottom() + 1);
}

void TxtConsumer::setWholeTextTopInset(int top)
{
    if (mWebView)
        static_cast<InsetTextView *>(mWebView.data())->setTopInset(top);
}

void TxtConsumer::onExitFullScreen()
{
    mInFullScreen = false;
    if (mWebView) {
        mWebView->setParent(view());
        mWebView->setGeometry(0, 0, kWidth, kHeight);
        setWholeTextTopInset(0);
        mWebView->show();
    }
}

// Taps and swipes on the two text views: a press and release close together is a tap (whole
// view), a horizontal drag of kSwipeDistance or more a swipe (paged view).
bool TxtConsumer::eventFilter(QObject *watched, QEvent *event)
{
    const bool paged = mTextView && watched == mTextView->viewport();
    bool whole = mWebView && watched == mWebView->viewport();
    const QEvent::Type type = event->type();
    if (mWebView && watched == mWebView.data() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // The band above the viewport; what reaches the view from its viewport was seen there.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        whole = !mWebView->viewport()->geometry().contains(at);
    }
    if (!paged && !whole)
        return FileConsumer::eventFilter(watched, event);
    // Positions in the text view's own frame, where the toolbar lies.
    auto *source = static_cast<QWidget *>(watched);
    const auto position = [source, this](QMouseEvent *e) {
        const QPoint at = e->position().toPoint();
        return mWebView && source != mWebView.data() && mWebView->isAncestorOf(source) ? source->mapTo(mWebView, at) : at;
    };
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        mPressAt = position(e);
        mTap.press(e);
        if (whole && mInFullScreen && mPressAt.y() < kBandHeight && mPressAt.x() >= kBackMinX
            && mPressAt.x() <= kBackMaxX) {
            mTap.cancel();
            setViewExitFullScreen(true);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
        mTap.move(static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!mTap.isPressed() || e->button() != Qt::LeftButton)
            return false;
        const bool tap = mTap.release(e);
        const QPoint d = position(e) - mPressAt;
        if (paged && std::abs(d.x()) >= kSwipeDistance && std::abs(d.x()) > std::abs(d.y())) {
            if (d.x() < 0)
                onSwipeLeft();
            else
                onSwipeRight();
            return true;
        }
        if (whole && tap) {
            webViewEnterFullScreen();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
