/*
 * Joins the save panel's roles in one controller: it is the view's delegate, the picker's host,
 * the listener for the save request and the host of the new topic and new folder dialogs. A caller
 * gets one from create(), sets a delegate and, if needed, the popover's rectangle and arrow, then
 * calls begin(). The outcome leaves through SaveToZorvViewControllerDelegate, as a cancel or as a
 * finished save with its code.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "PopoverContentViewController.h"
#include "PopoverDialogHost.h"
#include "SaveToZorvView.h"
#include "SelectDirController.h"
#include "UploadPopover.h"
#include "ZorvBarNavigationController.h"

#include <QPointer>
#include <QRect>
#include <QVariantList>
#include <memory>

struct File;
class SaveToZorvViewController;

class SaveToZorvViewControllerDelegate : public virtual ZorvObserver
{
public:
    virtual void cancelSaveToZorvViewController(SaveToZorvViewController *controller) = 0;
    // 0 means saved.
    virtual void finishedSave(SaveToZorvViewController *controller, qint32 retCode) = 0;
};

// Saving another user's file into a folder of one's own space, in a popover: the destination, the
// storage figures this save would give, "取消" and "转存". The file must fit the quota unless it
// goes into a curated topic.
class SaveToZorvViewController : public PopoverContentViewController,
                                 public SaveToZorvViewDelegate,
                                 public UseSelectDirDelegae,
                                 public FileListener,
                                 public PopoverDialogHost
{
    Q_OBJECT
public:
    static constexpr int kCuratedStatus = 100;
    // The return code that selects the hint about lack of space instead of the general failure
    // hint.
    static constexpr int kNoSpaceCode = 6;

    // Null without a file or a view.
    static SaveToZorvViewController *create(const QSize &viewSize, const std::shared_ptr<File> &saveFile,
                                            QWidget *superView, QObject *parent = nullptr);
    ~SaveToZorvViewController() override;

    void begin();
    void presentSavePopover();
    // Call after a change to mSavePathInfoArray: label, alert, bar and button state are all
    // derived from it.
    void updateSavePathInfo();

    void viewDidLoad() override;
    void loadContentView() override;
    void viewWillAppear(bool animated) override;

    // SaveToZorvViewDelegate
    void selectDir() override;
    // UseSelectDirDelegae
    void didSelectDir(const QVariantList &result) override;
    void cancelSelectDir() override;
    void createTopic() override;
    void createDir(const DirPathChain &chain) override;

    void onLeftBtn() override;
    void onRightBtn() override;
    void saveFileRet(qint32 retCode, void *userData) override;

    QWidget *mSuperView() const { return mSuperViewPtr; }
    // Empty until a folder is picked. Entry 0 is the path, 3 the owner's id and 4 the topic's
    // status, which decides whether the quota applies.
    QVariantList mSavePathInfoArray;
    std::shared_ptr<File> mSaveFileInfo;
    void setMDelegate(SaveToZorvViewControllerDelegate *delegate) { mDelegate.reset(delegate); }
    // Read each time the popover is presented, so a change shows at the next presentation.
    QRect mPopoverRect{800, 100, 20, 20};
    unsigned mPopoverArrowDirection = 1;

    SaveToZorvView *saveView() const { return mSaveToZorvView; }
    UploadPopover *savePopover() const { return mSavePopover; }
    ZorvBarNavigationController *saveNav() const { return mSaveNav; }

protected:
    UploadPopover *dialogsPopover() const override { return mSavePopover; }
    void presentDialogsPopover() override { presentSavePopover(); }

private:
    SaveToZorvViewController(const QSize &viewSize, const std::shared_ptr<File> &saveFile, QWidget *superView,
                             QObject *parent);
    void dropPopover(bool animated);

    // Null until loadContentView() runs; the controller's view is its parent and deletes it.
    SaveToZorvView *mSaveToZorvView = nullptr;
    QPointer<QWidget> mSuperViewPtr;
    ObserverRef<SaveToZorvViewControllerDelegate> mDelegate;
    // QPointers, so that begin() can tell which of the two has been destroyed and rebuild it.
    QPointer<UploadPopover> mSavePopover;
    QPointer<ZorvBarNavigationController> mSaveNav;
};
