#pragma once

#include "FeedZorvListeners.h"
#include "PeopleLikeCategoryView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ZorvButton;
class ZorvScrollView;
struct AllLikeCategoryMenu;

class PeopleLikeCategoryChoiceViewDelegate
{
public:
    virtual ~PeopleLikeCategoryChoiceViewDelegate() = default;
    // The chosen category, or none for all categories.
    virtual void onPeopleLikeCategoryChoice(const std::shared_ptr<AllLikeCategoryMenu> &category) = 0;
};

// The chooser's content: the all-categories button and one tile per category of the service's
// list, which it asks for as soon as it is made.
class PeopleLikeCategoryChoiceView : public QWidget, public WaterfallListener, public PeopleLikeCategoryViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kColumnPitch = 119;
    static constexpr int kRowPitch = 92;
    static constexpr QSize kTileSize{111, 75};

    explicit PeopleLikeCategoryChoiceView(const QRect &frame, QWidget *parent = nullptr);

    // The delegate is a QObject implementing PeopleLikeCategoryChoiceViewDelegate; not owned.
    QObject *delegate() const { return mDelegate; }
    void setDelegate(QObject *delegate) { mDelegate = delegate; }

    void getAllLikeMenuListRet(qint32 retCode, const std::shared_ptr<AllLikeMenu> &menuList, void *userData) override;
    void onPeopleLikeCategoryViewTap(PeopleLikeCategoryView *tile) override;
    void onChoiceAll();

    // Columns of tiles at the view's width.
    int columnCount() const;
    ZorvButton *allButton() const { return mAllButton; }
    ZorvScrollView *contentView() const { return mContentView; }
    QWidget *activityView() const { return mActivityView; }
    QList<PeopleLikeCategoryView *> tiles() const;

private:
    void beginActivity();
    void endActivity();
    void categoryChoiceCallBack(const std::shared_ptr<AllLikeCategoryMenu> &category);

    ZorvButton *mAllButton = nullptr;
    ZorvScrollView *mContentView = nullptr;
    QPointer<QWidget> mActivityView;
    QPointer<QObject> mDelegate;
};
