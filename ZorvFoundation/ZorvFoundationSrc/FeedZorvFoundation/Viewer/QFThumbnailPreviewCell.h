#pragma once

#include "ZorvObserver.h"

#include <QPointer>
#include <QWidget>

#include "ZorvImageView.h"

class QFThumbnailPreviewCellDelegate : public virtual ZorvObserver
{
public:
    virtual void touchThumbnailWithIndex(qint32 index) = 0;
};

// One tile of the thumbnail strip: the thumbnail over an inactive or (larger) active background. The
// backgrounds are given in tile coordinates and are kept there, in the tile's parent, under the tile.
class QFThumbnailPreviewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRect kThumbFrame{14, 14, 68, 40};
    static constexpr QRect kActiveThumbFrame{0, 0, 96, 68};
    static constexpr QRect kBackgroundFrame{7, 7, 82, 54};
    static constexpr QRect kActiveBackgroundFrame{-7, -7, 110, 83};

    QFThumbnailPreviewCell(const QString &imagePath, qint32 index, QWidget *parent = nullptr);
    ~QFThumbnailPreviewCell() override;

    void setBGView(ZorvImageView *view);
    void setBGActiveView(ZorvImageView *view);
    void setActivity(bool active);
    // Reloads the thumbnail from its file.
    void refresh();

    qint32 indexInList() const { return mIndexInList; }
    bool active() const { return mActive; }
    ZorvImageView *imageView() const { return mImageView; }
    QString imagePath() const { return mImagePath; }
    QFThumbnailPreviewCellDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QFThumbnailPreviewCellDelegate *delegate) { mDelegate.reset(delegate); }
    ZorvImageView *bGView() const { return mBG.view; }
    ZorvImageView *bgActiveView() const { return mBgActive.view; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Background {
        QPointer<ZorvImageView> view;
        QRect frame; // in tile coordinates
    };
    void adoptBackground(Background &slot, ZorvImageView *view);
    void placeBackgrounds();

    qint32 mIndexInList = 0;
    bool mActive = false;
    QPointer<ZorvImageView> mImageView;
    QString mImagePath;
    ObserverRef<QFThumbnailPreviewCellDelegate> mDelegate;
    Background mBG;
    Background mBgActive;
};
