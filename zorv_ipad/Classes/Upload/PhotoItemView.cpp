/*
 * Paints one photo record and flips its selection flag on a left press. Image and selection are
 * read from the shared PhotoItem, so a tile rebuilt after scrolling shows the same selection.
 * Whoever changes the image must call updateImage to get a repaint.
 */
#include "PhotoItemView.h"

#include "ZorvAppLog.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"

#include <QMouseEvent>
#include <QPainter>

PhotoItemView::PhotoItemView(const QRect &frame, const PhotoItemRef &item, QWidget *parent)
    : QWidget(parent)
    , mItem(item)
{
    setObjectName(QStringLiteral("photoItem"));
    setGeometry(frame);
    updateMark();
}

void PhotoItemView::updateImage()
{
    update();
}

void PhotoItemView::updateMark()
{
    // The mark is created on the first selection and afterwards only shown or hidden, so tiles
    // never selected carry no extra widget.
    if (isSelected() && !mSelectTag) {
        mSelectTag = new ZorvImageView(this);
        mSelectTag->setObjectName(QStringLiteral("selectTag"));
        mSelectTag->setImage(ZorvImage::named(QStringLiteral("selected_tag")));
        mSelectTag->setGeometry(0, 0, kSelectTagSize, kSelectTagSize);
    }
    if (mSelectTag)
        mSelectTag->setVisible(isSelected());
}

void PhotoItemView::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lcUploadScreens) << "PhotoItemView touchesBegan";
    if (mItem && event->button() == Qt::LeftButton) {
        mItem->mIsSelect = !mItem->mIsSelect;
        updateMark();
        update();
    }
    QWidget::mousePressEvent(event);
}

void PhotoItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::red);
    if (mItem && !mItem->mImage.isNull())
        p.drawImage(rect(), mItem->mImage);
}
