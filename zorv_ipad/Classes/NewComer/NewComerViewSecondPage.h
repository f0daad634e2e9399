#pragma once

#include "FeedZorvListeners.h"
#include "NewComerGridPage.h"
#include "NewbieTaskCategoryMenu.h"

#include <QList>
#include <memory>

// The guide's category page: the categories as a paged grid in which the user ticks the ones he
// likes; none is ticked at first.
class NewComerViewSecondPage : public NewComerGridPage, public newbieTaskListener
{
    Q_OBJECT
public:
    explicit NewComerViewSecondPage(const QRect &frame, QWidget *parent = nullptr);

    void getNewbieMenu();
    void getNewbieMenuListRet(const std::shared_ptr<NewbieTaskMenu> &menu, qint32 retCode, void *userData) override;

    QWidget *viewForGridWithData(const std::any &item) override;
    void selectDeleteItemWithData(const std::any &item) override;
    void disselectDeleteItemWithData(const std::any &item) override;
    bool isSelectedItemWithData(const std::any &item) override;
    // The list comes in one answer.
    bool moreDataForZorvPagingView(ZorvPagingView *view) override { return false; }

    // The ticked categories in the order they were ticked, each once (by code).
    QList<std::shared_ptr<NewbieTaskCategoryMenu>> selectedArray() const { return mSelectedArray; }

private:
    bool isChosen(const std::shared_ptr<NewbieTaskCategoryMenu> &menu) const;

    QList<std::shared_ptr<NewbieTaskCategoryMenu>> mSelectedArray;
};
