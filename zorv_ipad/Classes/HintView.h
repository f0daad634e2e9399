#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class ZorvImageView;

// The timed toast: fades in over 0.2 s, stays showTime seconds, fades out over 0.2 s and removes itself.
// While shown it stays over every other view of its parent: one raised or shown later goes under it.
class HintView : public QWidget
{
    Q_OBJECT
public:
    enum Type { Plain = 226, Success = 227, Failure = 228 };
    static constexpr double kFadeSeconds = 0.2;

    explicit HintView(const QRect &frame, QWidget *parent = nullptr);

    void showHintInView(QWidget *view, const QString &titleText, const QString &hintText, double showTimeInSecond,
                        int type);
    void dismissShow();

    double showTime() const { return mShowTime; }
    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *hintLabel() const { return mHintLabel; }
    ZorvImageView *iconView() const { return mIcon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepOnTop();

    double mShowTime = 0;
    QLabel *mTitleLabel = nullptr;
    QLabel *mHintLabel = nullptr;
    ZorvImageView *mIcon = nullptr;
    bool mDismissing = false;
    bool mRaiseQueued = false;
};
