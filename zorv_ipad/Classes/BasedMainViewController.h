/*
 * Declares the shared screen base, which is its own title bar's delegate: back and menu selections
 * arrive through the MainTitleDelegate overrides.
 */
#pragma once

#include "MainTitleView.h"
#include "TwoLayerViewController.h"
#include "ZorvActivityIndicatorView.h"

#include <QPointer>
#include <QMutex>



// The base of every main screen: the two-layer frame with the title bar and a counted waiting indicator.
class BasedMainViewController : public TwoLayerViewController, public MainTitleDelegate
{
    Q_OBJECT
public:
    explicit BasedMainViewController(QObject *parent = nullptr);
    ~BasedMainViewController() override;

    void viewDidLoad() override;
    void setTitleMenuArray(const MenuItemList &items);
    MenuItemList titleMenuArray() const { return mTitleMenuArray; }
    void setTitle(const QString &title);
    void showWaitingBar();
    void dismissWaitingBar();

    void backHomeView() override;
    void backPrevView() override;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;

    MainTitleView *mTitleView() const { return mTitleViewPtr; }
    void setMTitleView(MainTitleView *view) { mTitleViewPtr = view; }
    ZorvActivityIndicatorView *waitingBar() const { return mWaitingBar; }
    int waitingBarShowCount() const { return mWaitingBarShowCount; }

private:
    MenuItemList mTitleMenuArray;
    // Clears itself if the bar is destroyed, after which setters fall back to storing values.
    QPointer<MainTitleView> mTitleViewPtr;
    // Holds a title set while there is no bar; once the bar exists, setTitle leaves this
    // unchanged.
    QString mTitle;
    QPointer<ZorvActivityIndicatorView> mWaitingBar;
    // Shows not yet dismissed; it never drops below zero. Changed only with mWaitingLock held.
    int mWaitingBarShowCount = 0;
    QMutex mWaitingLock; // show and dismiss never nest
};
