#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "ZorvImageView.h"

// One photo of the library grid. Photos off screen are only this record; the thumbnail is read for
// the rows on screen and may be dropped again.
struct PhotoItem {
    QUrl mAssetUrl;
    QString mPath;
    QSize mPixelSize;
    QImage mImage; // the thumbnail, null while not read
    bool mIsSelect = false;
    bool mLoading = false;
};
using PhotoItemRef = std::shared_ptr<PhotoItem>;

// The tile of a photo on screen: the thumbnail over a red ground, and the selection mark at the
// top-left while selected. A press toggles the selection.
class PhotoItemView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSelectTagSize = 31;

    PhotoItemView(const QRect &frame, const PhotoItemRef &item, QWidget *parent = nullptr);

    PhotoItemRef item() const { return mItem; }
    bool isSelected() const { return mItem && mItem->mIsSelect; }
    QWidget *selectTag() const { return mSelectTag; }
    // The thumbnail arrived (or went).
    void updateImage();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMark();

    PhotoItemRef mItem;
    ZorvImageView *mSelectTag = nullptr;
};
