/*
 * Builds and paints three fixed-layout panels: one for a running download, one for waiting and one
 * asking for a sign-in. Shared helpers make the labels, spinners and rounded background, so the
 * first two look alike. In the download panel, the done and total counts become a fractional
 * width, which is kept exactly and rounded only for the fill's geometry. Moving the bar empties
 * it, so progress has to be set again after a move.
 */
#include "DownloadProgressView.h"

#include "ClippedImageView.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace {
constexpr double kCornerRadius = 6;
const QColor kPanelColor(84, 84, 84, int(0.6 * 255));

// Call it only from the widget's own paintEvent, where Qt allows a painter on it. The corners
// outside the rounded rectangle are left unpainted and show what lies behind the panel.
void paintPanel(QWidget *w, const QColor &color = kPanelColor)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(w->rect()), kCornerRadius, kCornerRadius);
}

QLabel *whiteLine(const QString &text, const QRect &frame, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel would guess the format, and a caller's title that looks like HTML would
    // be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ZorvView::systemFont(16));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

ZorvActivityIndicatorView *spinner(ZorvActivityIndicatorView::Style style, int width, QWidget *parent)
{
    auto *activity = new ZorvActivityIndicatorView(style, parent);
    activity->setGeometry(ZorvView::centeredRect(QSize(45, 45), QPointF(width / 2.0, 55)));
    activity->startAnimating();
    return activity;
}
} // namespace

double DownloadProgressView::barWidth(quint64 done, quint64 total, double fullWidth)
{
    if (total == 0)
        return 0;
    // Converting first keeps the fraction that integer division would drop: 50 of 200 over a width
    // of 185 gives 46.25, not 0.
    return double(done) / double(total) * fullWidth;
}

DownloadProgressView::DownloadProgressView(const QRect &frame, QWidget *parent)
    : QWidget(parent), mPanelColor(kPanelColor)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    mActivity = spinner(ZorvActivityIndicatorView::White, frame.width(), this);
    const QRect bar(qRound(21.5), 155, int(kBarWidth), int(kBarHeight));
    mStatusViewBkg = new ZorvImageView(ZorvImage::named(QStringLiteral("file_download_progress_bg")), this);
    mStatusViewBkg->setGeometry(bar);
    // Created after the background, so it stacks above it. It is given the full bar size but
    // starts with zero width, which shows an empty bar.
    mProgressSlider = new ClippedImageView(ZorvImage::named(QStringLiteral("file_download_progress")),
                                           bar.size(), this);
    mProgressSlider->setGeometry(bar.x(), bar.y(), 0, bar.height());
    mTextLabel = whiteLine(QStringLiteral("正在缓存到本地..."), QRect(0, 177, frame.width(), 20), this);
}

void DownloadProgressView::setProgress(quint64 done, quint64 total)
{
    mFilledWidth = barWidth(done, total);
    const QRect g = mProgressSlider->geometry();
    // Only the width changes, so a position set by setProgressCenter stays; 46.25 becomes 46
    // pixels here while mFilledWidth keeps the fraction.
    mProgressSlider->setGeometry(g.x(), g.y(), int(std::lround(mFilledWidth)), g.height());
}

void DownloadProgressView::setProgressCenter(const QPointF &center)
{
    const QRect bar = ZorvView::centeredRect(mStatusViewBkg->size(), center);
    mStatusViewBkg->setGeometry(bar);
    mFilledWidth = 0;
    mProgressSlider->setGeometry(bar.x(), bar.y(), 0, bar.height());
}

void DownloadProgressView::setTipLabelFrame(const QRect &frame, const QString &title)
{
    mTextLabel->setGeometry(frame);
    mTextLabel->setText(title);
}

void DownloadProgressView::setActivityFrame(const QRect &frame)
{
    mActivity->setGeometry(frame);
}

void DownloadProgressView::setActivityHidden(bool hidden)
{
    if (hidden)
        mActivity->stopAnimating();
    else
        mActivity->startAnimating();
}

void DownloadProgressView::setProgressHidden(bool hidden)
{
    // The text and spinner stay, and setProgress keeps updating the fill while it is hidden, so
    // the bar reappears at the latest value.
    mStatusViewBkg->setHidden(hidden);
    mProgressSlider->setHidden(hidden);
}

void DownloadProgressView::setPanelColor(const QColor &color)
{
    mPanelColor = color;
    update();
}

void DownloadProgressView::paintEvent(QPaintEvent *)
{
    paintPanel(this, mPanelColor);
}

WaitingView::WaitingView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    mActivity = spinner(ZorvActivityIndicatorView::Gray, frame.width(), this);
    mTextLabel = whiteLine(QStringLiteral("正在获取文件信息..."), QRect(0, 137, frame.width(), 20), this);
}

void WaitingView::paintEvent(QPaintEvent *)
{
    paintPanel(this);
}

UnloginView::UnloginView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    auto *button = new QPushButton(QStringLiteral("登录"), this);
    button->setGeometry(30, 50, 40, 30);
    button->setFont(ZorvView::systemFont(14));
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #3a5a8c; border: 1px solid #9a9a9a;"
                                         " border-radius: 6px; } QPushButton:pressed { background: #d0d8e8; }"));
    // The panel does no sign-in itself; it posts a notice without an object, and whoever observes
    // that name acts on it.
    connect(button, &QPushButton::clicked, this, []() {
        ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kLoginNotification));
    });
    mLoginButton = button;
}

void UnloginView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole rectangle opaquely, so unlike the other two panels it has square corners and
    // needs no translucent background.
    p.fillRect(rect(), QColor(107, 107, 107));
}
