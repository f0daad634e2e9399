#pragma once

#include "FeedZorvListeners.h"
#include "NewComerGridPage.h"
#include "NewbieTaskCategoryMenu.h"
#include "SzFolder.h"

#include <QList>
#include <memory>

// The guide's topic page: the topics the service recommends for the ticked categories, fetched page
// by page, all ticked at first; the user unticks the ones he does not want.
class NewComerViewThirdPage : public NewComerGridPage, public newbieTaskListener
{
    Q_OBJECT
public:
    NewComerViewThirdPage(const QRect &frame, const QList<std::shared_ptr<NewbieTaskCategoryMenu>> &newbieMenuArray,
                          QWidget *parent = nullptr);

    void getNewbieFolderListWithMenuRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                        void *userData) override;

    QWidget *viewForGridWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &item) override;
    void disselectDeleteItemWithData(const std::any &item) override;
    bool isSelectedItemWithData(const std::any &item) override;
    bool moreDataForZorvPagingView(ZorvPagingView *view) override;
    void zorvPagingViewChangedToPage(ZorvPagingView *view, quint32 page) override;

    QList<std::shared_ptr<NewbieTaskCategoryMenu>> menuArray() const { return mMenuArray; }
    // The ticked topics, each once (by owner and node id).
    QList<std::shared_ptr<SzFolder>> selectedTopicArray() const { return mSelectedTopicArray; }
    bool isDataOver() const { return mIsDataOver; }
    quint32 nextDownPage() const { return mNextDownPage; }

private:
    bool isChosen(const std::shared_ptr<SzFolder> &topic) const;
    static bool sameTopic(const SzFolder &a, const SzFolder &b);
    bool inGrid(const SzFolder &topic) const;

    QList<std::shared_ptr<NewbieTaskCategoryMenu>> mMenuArray;
    bool mIsDataOver = false;
    quint32 mNextDownPage = 1;
    QList<std::shared_ptr<SzFolder>> mSelectedTopicArray;
    // A topic page failed while this page of the grid was shown: it is asked again only once the
    // user has moved to another page.
    quint32 mFailedOnPage = 0;
    bool mWaiting = false;
};
