#pragma once

#include "ZorvImage.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class ZorvImageView;
class ZorvLabel;

// The audio player's cover: a picture that turns between two images while playing, a disc in its
// middle and the file's name over it.
class MusicCoverView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 402;
    static constexpr int kDiscSize = 189;
    static constexpr int kTitleSize = 141;
    static constexpr double kFrameSeconds = 0.5;

    explicit MusicCoverView(const QRect &frame, QWidget *parent = nullptr);

    ZorvImageView *coverImageView() const { return mCoverImageView; }
    ZorvLabel *titleLabel() const { return mTitleLabel; }
    void setTitle(const QString &title);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return mTimer.isActive(); }

private:
    ZorvImageView *mCoverImageView = nullptr;
    ZorvLabel *mTitleLabel = nullptr;
    QTimer mTimer;
    QList<ZorvImage> mFrames;
    int mFrame = 0;
};
