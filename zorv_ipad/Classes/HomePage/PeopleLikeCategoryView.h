#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class PeopleLikeCategoryView;
class ZorvLabel;
struct AllLikeCategoryMenu;

class PeopleLikeCategoryViewDelegate
{
public:
    virtual ~PeopleLikeCategoryViewDelegate() = default;
    virtual void onPeopleLikeCategoryViewTap(PeopleLikeCategoryView *tile) = 0;
};

// One tile of the everyone-likes category chooser: the category's name on the tile artwork.
class PeopleLikeCategoryView : public QWidget
{
    Q_OBJECT
public:
    PeopleLikeCategoryView(const QRect &frame, const std::shared_ptr<AllLikeCategoryMenu> &category,
                           QWidget *parent = nullptr);

    std::shared_ptr<AllLikeCategoryMenu> category() const { return mCategory; }
    PeopleLikeCategoryViewDelegate *delegate() const { return mDelegate; }
    void setDelegate(PeopleLikeCategoryViewDelegate *delegate) { mDelegate = delegate; }
    ZorvLabel *nameLabel() const { return mName; }

    void onTap();

private:
    std::shared_ptr<AllLikeCategoryMenu> mCategory;
    // The chooser view holding the tile, so never dangling.
    PeopleLikeCategoryViewDelegate *mDelegate = nullptr;
    ZorvLabel *mName = nullptr;
};
