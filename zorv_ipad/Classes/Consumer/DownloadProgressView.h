#pragma once

#include <QColor>
#include <QWidget>

class ClippedImageView;
class QLabel;
class ZorvActivityIndicatorView;
class ZorvImageView;

// The panel that shows a file being cached on the device: spinner, bar and a line of text.
class DownloadProgressView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kBarWidth = 185;
    static constexpr double kBarHeight = 10;

    explicit DownloadProgressView(const QRect &frame, QWidget *parent = nullptr);

    // The filled bar's width becomes done / total of the bar; 0 when the total is 0.
    void setProgress(quint64 done, quint64 total);
    void setProgressCenter(const QPointF &center);
    void setTipLabelFrame(const QRect &frame, const QString &title);
    void setActivityFrame(const QRect &frame);
    void setActivityHidden(bool hidden);
    void setProgressHidden(bool hidden);
    // The panel's fill: grey at 60 % unless a viewer gives its own.
    QColor panelColor() const { return mPanelColor; }
    void setPanelColor(const QColor &color);

    ClippedImageView *progressSlider() const { return mProgressSlider; }
    ZorvImageView *statusViewBkg() const { return mStatusViewBkg; }
    QLabel *textLabel() const { return mTextLabel; }
    ZorvActivityIndicatorView *activity() const { return mActivity; }
    // The filled width as computed, before rounding to whole pixels.
    double filledWidth() const { return mFilledWidth; }

    // done / total of the bar width, 0 when the total is 0.
    static double barWidth(quint64 done, quint64 total, double fullWidth = kBarWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClippedImageView *mProgressSlider;
    ZorvImageView *mStatusViewBkg;
    QLabel *mTextLabel;
    ZorvActivityIndicatorView *mActivity;
    double mFilledWidth = 0;
    QColor mPanelColor;
};

// A panel "正在获取文件信息..." with a spinner; no screen shows it yet.
class WaitingView : public QWidget
{
    Q_OBJECT
public:
    explicit WaitingView(const QRect &frame, QWidget *parent = nullptr);
    QLabel *textLabel() const { return mTextLabel; }
    ZorvActivityIndicatorView *activity() const { return mActivity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *mTextLabel;
    ZorvActivityIndicatorView *mActivity;
};

// A grey panel with a "登录" button that asks for a sign-in ("NOTIFICATION_LOGIN").
class UnloginView : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kLoginNotification = "NOTIFICATION_LOGIN";

    explicit UnloginView(const QRect &frame, QWidget *parent = nullptr);
    QWidget *loginButton() const { return mLoginButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *mLoginButton;
};
