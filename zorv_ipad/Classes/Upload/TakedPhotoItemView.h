#pragma once

#include "ZorvButton.h"
#include "ZorvMediaInfo.h"
#include "ZorvObserver.h"

#include <QPointer>
#include <QWidget>

class TakedPhotoItemView;

class TakedPhotoItemViewDelegate : public virtual ZorvObserver
{
public:
    virtual void deleteTakedPhotoItemView(TakedPhotoItemView *tile) = 0;
};

// One taken photo (a movie shows nothing). A long press turns the delete button on or off by the
// parity of the touches begun on the tile.
class TakedPhotoItemView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDeleteSide = 38;

    TakedPhotoItemView(const QRect &frame, const ZorvMediaInfoRef &info, QWidget *parent = nullptr);

    ZorvMediaInfoRef mMediaInfo;
    void setDelegate(TakedPhotoItemViewDelegate *delegate) { mDelegate.reset(delegate); }

    void setEdit(bool edit);
    void addEditMask();
    void removeEditMask();
    void onDelete();
    void imageLongPress();

    bool isEditing() const { return mEditing; }
    ZorvButton *editMask() const { return mEditMask; }
    int touches() const { return mTouches; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ObserverRef<TakedPhotoItemViewDelegate> mDelegate;
    QPointer<ZorvButton> mEditMask;
    int mTouches = 0;
    bool mEditing = false;
};
