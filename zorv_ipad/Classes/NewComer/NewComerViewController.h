#pragma once

#include "FeedZorvListeners.h"
#include "NewComerDelegate.h"
#include "ZorvViewController.h"

#include <QPointer>

class NewComerViewBased;

// The controller of one guide page: moves between the pages and, on the last, follows the chosen
// topics and reports the onboarding task as done.
class NewComerViewController : public ZorvViewController,
                               public NewComerViewDelegate,
                               public FollowListener,
                               public newbieTaskListener
{
    Q_OBJECT
public:
    static constexpr int kFollowOverlayTag = 100;
    static constexpr int kCompleteOverlayTag = 101;
    static constexpr double kHintSeconds = 1.5;
    static const QString kTaskType; // "9"

    // A missing page is replaced by a plain page of 1024 x 768; the controller becomes its delegate.
    explicit NewComerViewController(NewComerViewBased *page, QObject *parent = nullptr);
    ~NewComerViewController() override;

    void loadView() override;

    void newComerViewOnLeftBtn(NewComerViewBased *view, ZorvButton *button) override;
    void newComerViewOnRightBtn(NewComerViewBased *view, ZorvButton *button) override;
    qint32 batchFollowFolderRet(qint32 retCode, void *userData) override;
    void newbieTaskCompleteRet(qint32 retCode, const std::shared_ptr<NewbieTaskComplete> &taskState,
                               void *userData) override;

    NewComerViewBased *newComerView() const { return mNewComerView; }
    NewComerDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(NewComerDelegate *delegate) { mDelegate.reset(delegate); }
    bool isFinishing() const { return mFinishing; }

private:
    void push(NewComerViewBased *page);
    void showOverlay(int tag);
    void removeOverlay(int tag);
    void finish();

    QPointer<NewComerViewBased> mNewComerView;
    ObserverRef<NewComerDelegate> mDelegate;
    bool mFinishing = false;
};
