#pragma once

#include "NewComerDelegate.h"

#include <QWidget>

class ZorvButton;
class ZorvLabel;

// The frame of a guide page: the title bar with its two buttons and title, and the body below.
// A page class fills the body in loadBodyView, called from its own constructor.
class NewComerViewBased : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 56;
    static constexpr int kBottomCapHeight = 17;
    static const QString kDefaultTitle; // "欢迎使用OmbrixPellivo"

    explicit NewComerViewBased(const QRect &frame, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    virtual void loadBodyView(QWidget *body) {}

    void onLeftBtn();
    void onRightBtn();

    QWidget *titleView() const { return mTitleView; }
    QWidget *bodyView() const { return mBodyView; }
    ZorvButton *leftBtn() const { return mLeftBtn; }
    ZorvButton *rightBtn() const { return mRightBtn; }
    ZorvLabel *titleLable() const { return mTitleLable; }
    NewComerViewDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(NewComerViewDelegate *delegate) { mDelegate.reset(delegate); }

protected:
    // Sets a title-bar button's normal and highlighted images.
    static void setButtonImages(ZorvButton *button, const QString &normal, const QString &hover);

private:
    QWidget *mTitleView = nullptr;
    QWidget *mBodyView = nullptr;
    ZorvButton *mLeftBtn = nullptr;
    ZorvButton *mRightBtn = nullptr;
    ZorvLabel *mTitleLable = nullptr;
    ObserverRef<NewComerViewDelegate> mDelegate;
};
