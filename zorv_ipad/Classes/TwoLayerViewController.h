#pragma once

#include "ZorvViewController.h"

#include <QPointer>

// The frame of every main screen: a 53-point head with the bar artwork and a body below it.
class TwoLayerViewController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit TwoLayerViewController(QObject *parent = nullptr);

    void loadView() override;
    void viewDidLoad() override;
    void appearView();
    void disappearView();
    void showActivity();
    void hideActivity();

    QWidget *mHeadView() const { return mHead; }
    void setMHeadView(QWidget *view) { mHead = view; }
    QWidget *mBodyView() const { return mBody; }
    void setMBodyView(QWidget *view) { mBody = view; }
    QWidget *activityCover() const { return mIndicator; }

private:
    QPointer<QWidget> mHead;
    QPointer<QWidget> mBody;
    QPointer<QWidget> mIndicator;
};
