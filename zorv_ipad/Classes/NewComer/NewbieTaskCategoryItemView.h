#pragma once

#include "ItemView.h"
#include "NewbieTaskCategoryMenu.h"

#include <memory>

struct QFDownloadRet;
class ZorvImageView;
class ZorvLabel;

// A category tile of the guide: the category's picture with its name on a bar, and the tick mark.
class NewbieTaskCategoryItemView : public ItemView
{
    Q_OBJECT
public:
    explicit NewbieTaskCategoryItemView(const std::shared_ptr<NewbieTaskCategoryMenu> &menu, QWidget *parent = nullptr);
    ~NewbieTaskCategoryItemView() override;

    void addTag() override;

    std::shared_ptr<NewbieTaskCategoryMenu> taskCategoryData() const { return mTaskCategoryData; }
    ZorvImageView *nail() const { return mNail; }
    ZorvLabel *nameLabel() const { return mName; }

    // Sets the guide's tick mark on a tile's tag: 44 x 44 centred on (15, 15), shown only when ticked.
    static void styleTick(ItemView *tile);

private:
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);

    std::shared_ptr<NewbieTaskCategoryMenu> mTaskCategoryData;
    ZorvImageView *mNail = nullptr;
    ZorvLabel *mName = nullptr;
};
