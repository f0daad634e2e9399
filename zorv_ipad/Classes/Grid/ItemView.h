#pragma once

#include "ZorvWeakDelegate.h"
#include "touchesDelegate.h"

#include <QPointer>
#include <QWidget>
#include <any>

#include "ZorvButton.h"
#include "ZorvTapGestureRecognizer.h"

// Base of every grid tile: holds the item, hands a one-finger tap to its touches delegate, draws
// the common background and shows the selection mark of the edit mode.
class ItemView : public QWidget
{
    Q_OBJECT
public:
    explicit ItemView(const QRect &frame, QWidget *parent = nullptr);
    ItemView(const QRect &frame, touchesDelegate *delegate, QWidget *parent = nullptr);
    ~ItemView() override;

    void addTap();
    void removeTap();
    virtual void handleTap();
    void addDefaultBkg();
    void showDeleteTagWithState(bool selected);
    virtual void addTag();
    void hideDeleteTage();
    virtual void viewDidAppear();
    virtual void viewDidDisappear();

    touchesDelegate *mTouchesDelegate() const { return mDelegate.get(); }
    void setMTouchesDelegate(touchesDelegate *delegate) { mDelegate.set(delegate); }
    bool mIsSelected() const { return mSelected; }
    const std::any &mData() const { return mItem; }
    void setMData(const std::any &data) { mItem = data; }
    ZorvButton *mTag() const { return mTagButton; }
    ZorvTapGestureRecognizer *mTap() const { return mTapRecognizer; }
    quint32 touch() const { return mTouch; }
    bool mIsShowing() const { return mShowing; }
    // Whether the selection mark is shown.
    bool isTagShown() const;

protected:
    // Taps on `target` (a part of the tile) that keep the touch count current.
    ZorvTapGestureRecognizer *addPartTap(QWidget *target, std::function<void()> action);

private:
    ZorvWeakDelegate<touchesDelegate> mDelegate;
    QPointer<ZorvButton> mTagButton;
    QPointer<ZorvTapGestureRecognizer> mTapRecognizer;
    bool mSelected = false;
    std::any mItem;
    quint32 mTouch = 0;
    bool mShowing = false;
};
