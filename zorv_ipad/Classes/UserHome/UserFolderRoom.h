#pragma once

#include "FeedZorvListeners.h"
#include "GridDataDelegate.h"
#include "PagedRoomScreen.h"
#include "UploadManager.h"
#include "ZorvActionSheet.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <any>

class FeedZorv;
class GridFactory;
class ZorvButton;
class ZorvPaginationParticularItem;

// What a topic's room and its folders' rooms share: the room's user and the title menu to his other
// rooms, the head's upload, more, delete and done buttons, the paged grid of the listing with its page
// bar and refresh button, the edit mode's selection for a batch delete, and the upload menu. The
// listing's requests carry the screen's generation; a refresh starts the next one.
class UserFolderRoom : public PagedRoomScreen,
                       public FileListener,
                       public ZorvActionSheetDelegate,
                       public GridDataDelegate
{
    Q_OBJECT
public:
    static constexpr double kToastSeconds = 1.5;

    ~UserFolderRoom() override;

    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;

    virtual void onRefresh(QObject *sender = nullptr) = 0;
    void onUpload();
    void onDelete();
    void onCompleted();

    void selectDeleteItemWithData(const std::any &item) override;
    void disselectDeleteItemWithData(const std::any &item) override;

    const QString &userId() const { return mUserId; }
    const QString &userNickName() const { return mUserNickName; }
    GridFactory *gridFactory() const { return mGridManager; }
    ZorvButton *uploadButton() const { return mUploadView; }
    ZorvButton *moreButton() const { return mMoreView; }
    ZorvButton *deleteButton() const { return mDeleteView; }
    ZorvButton *doneButton() const { return mCompletedView; }
    UploadManager *uploadManager() const { return mUploadManager; }
    // The tiles chosen in the edit mode.
    const QList<std::any> &willDeleteFiles() const { return mWillDeleteFiles; }

protected:
    UserFolderRoom(const QString &userId, const QString &nickName, QObject *parent);

    // The head's buttons: upload, delete and done in one's own room (delete and done hidden), more in
    // every room.
    void loadHeadButtons();
    // The paged grid with `footerPages` footer pages, the page bar with `marks`, the refresh button.
    void loadListingViews(quint32 footerPages, const QList<ZorvPaginationParticularItem *> &marks = {});
    // The edit mode (own room only): delete and done in place of upload and more, the grid's tiles
    // selectable, nothing selected. Leaving it shows more again; each room decides on its upload button.
    virtual void enterEditModel();
    virtual void exitEditModel();
    // The upload menu's and the delete confirmation's choices; false for another sheet.
    bool tookSheetChoice(ZorvActionSheet *sheet, const QString &choice, const QVariantList &uploadDestination,
                         const QRect &uploadFrom);
    virtual void deleteFiles() = 0;
    // "删除成功" or "删除失败".
    static void showDeleteResult(qint32 retCode);
    void updateCaption();
    void updatePageBarMax();
    // After a refresh's first answer: the paging view and the page bar back at page 1.
    void backToFirstPageIfFresh();
    // A folder opens its room, a file its page (asking for a sign-in first when `fileNeedsSignIn`).
    void openItem(const std::any &item, bool fileNeedsSignIn);
    // Posts the sign-in request when nobody is signed in; whether someone is.
    bool requireSignIn();

    QString mUserId;
    QString mUserNickName;
    QList<std::any> mWillDeleteFiles;
    bool isFresh = false;
    FeedZorv *mFeedZorv = nullptr;
    bool mOwnRoom = false;
    // A listing request of the present generation is on its way: the paging view's next questions
    // ask nothing more.
    bool mListAsked = false;

    GridFactory *mGridManager = nullptr;
    ZorvButton *mUploadView = nullptr;
    ZorvButton *mMoreView = nullptr;
    ZorvButton *mDeleteView = nullptr;
    ZorvButton *mCompletedView = nullptr;
    QPointer<ZorvActionSheet> mMoreMenu;
    QPointer<ZorvActionSheet> mUploadMenu;
    QPointer<UploadManager> mUploadManager;
    QPointer<ZorvActionSheet> mDeleteConfirmMenu;
};
