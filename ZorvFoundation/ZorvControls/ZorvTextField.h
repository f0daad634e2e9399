#pragma once

#include "ZorvImage.h"
#include "ZorvTextInput.h"

class ZorvImageView;

// A text field over a background image, with fixed insets for its text and placeholder measured
// from an optional left view.
class ZorvTextField : public ZorvTextInput
{
    Q_OBJECT
public:
    ZorvTextField(const QRect &frame, const ZorvImage &bkgImage, QWidget *parent = nullptr);

    // Holds the background image and its frame; the field draws it behind everything.
    ZorvImageView *bkgImageView() const { return mBkgImageView; }

    qint32 placeHolderLeft() const { return mPlaceHolderLeft; }
    void setPlaceHolderLeft(qint32 v);
    qint32 placeHolderDisWithLeftView() const { return mPlaceHolderDisWithLeftView; }
    void setPlaceHolderDisWithLeftView(qint32 v);
    qint32 editAreaLeft() const { return mEditAreaLeft; }
    void setEditAreaLeft(qint32 v);
    qint32 editAreaDisWidthLeftView() const { return mEditAreaDisWidthLeftView; }
    void setEditAreaDisWidthLeftView(qint32 v);
    qint32 editAreaDisWidthRightView() const { return mEditAreaDisWidthRightView; }
    void setEditAreaDisWidthRightView(qint32 v) { mEditAreaDisWidthRightView = v; }
    qint32 leftViewLeft() const { return mLeftViewLeft; }
    void setLeftViewLeft(qint32 v);

    QRect leftViewRectForBounds(const QRect &bounds) const override;
    QRect editingRectForBounds(const QRect &bounds) const override;
    QRect textRectForBounds(const QRect &bounds) const;
    QRect placeholderRectForBounds(const QRect &bounds) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The left edges of the text (L) and of the placeholder (P).
    int textLeft() const;
    int placeholderLeft() const;

    ZorvImageView *mBkgImageView = nullptr;
    qint32 mPlaceHolderLeft = 3;
    qint32 mPlaceHolderDisWithLeftView = 10;
    qint32 mEditAreaLeft = 3;
    qint32 mEditAreaDisWidthLeftView = 10;
    qint32 mEditAreaDisWidthRightView = 10;
    qint32 mLeftViewLeft = 14;
};
