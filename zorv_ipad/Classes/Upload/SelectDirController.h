#pragma once

#include "DirListUI.h"
#include "UploadTipView.h"
#include "DirPathChain.h"
#include "FeedZorvListeners.h"
#include "PopoverContentViewController.h"

#include <QPointer>
#include <QVariantList>

// The host of a folder picker.
class UseSelectDirDelegae : public virtual ZorvObserver
{
public:
    // The result: path, topic node id, folder node id, owner id, topic status; empty for none.
    virtual void didSelectDir(const QVariantList &result) = 0;
    virtual void cancelSelectDir() = 0;
    virtual void createTopic() = 0;
    virtual void createDir(const DirPathChain &chain) = 0;
};

// One level of the folder picker inside a popover: the signed-in user's topics where he may add files
// (first level), or the sub-folders of the folder chosen above. "选择" gives the chain's destination,
// "返回" goes up a level, the footer button asks the host for a new topic or folder.
class SelectDirController : public PopoverContentViewController,
                            public DirListDidSelectRowAtIndexPathCallBack,
                            public FolderListener,
                            public FileListener
{
    Q_OBJECT
public:
    static constexpr int kActivityTag = 226;

    explicit SelectDirController(const QSize &viewSize, QObject *parent = nullptr);
    SelectDirController(const QSize &viewSize, const DirPathChain &chain, QObject *parent = nullptr);
    ~SelectDirController() override;

    void setTitleString(const QString &title);
    void setDelegate(UseSelectDirDelegae *delegate) { mDelegate.reset(delegate); }
    UseSelectDirDelegae *delegate() const { return mDelegate.get(); }

    void viewDidLoad() override;
    void loadContentView() override;
    void viewWillAppear(bool animated) override;

    void getCurDirListAndShow();
    void updateSelectBtn();
    void addAlert(const QString &text);
    void onGoSubDir(const DirRecord &record) override;
    void preDirList();

    void onLeftBtn() override;
    void onRightBtn() override;
    void onFooterBtn() override;

    void getFolderListRet(const std::shared_ptr<FolderList> &list, qint32 retCode, void *userData) override;
    void getUserFileListRet(const std::shared_ptr<FileList> &list, qint32 retCode, void *userData) override;

    const DirPathChain &chain() const { return mCurrentDirPathInfoArray; }
    DirListUI *dirList() const { return mCurrentDirListUI; }
    QWidget *tipView() const { return mTip; }
    QString titleString() const { return mTitle; }

private:
    void *nextRequest();
    bool isCurrent(void *userData) const;
    void removeTip();

    DirPathChain mCurrentDirPathInfoArray;
    DirListUI *mCurrentDirListUI = nullptr;
    ObserverRef<UseSelectDirDelegae> mDelegate;
    QString mTitle;
    QPointer<QWidget> mTip;
    quintptr mRequest = 0; // the listing in flight; earlier answers are dropped
};
