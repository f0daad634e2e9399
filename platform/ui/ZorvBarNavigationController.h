#pragma once

#include "ZorvNavigationController.h"
#include "ZorvNavigationItem.h"

#include <QList>
#include <QPointer>
#include <QSize>

class QLabel;
class QPushButton;

// A navigation stack with a navigation bar above it (the top screen's title and two bar buttons)
// and a toolbar below it. The toolbar's items belong to this controller, not to a screen, so every
// screen of the stack shares them. The size is the top screen's content size plus the bars shown;
// it changes as screens come and go (preferredSizeChanged), which is how a popover sizes itself. A host
// that gives the view less height (a popover cut to the room beside its button) shortens the stack's
// area; the bars keep theirs.
class ZorvBarNavigationController : public ZorvViewController, public ZorvNavigationControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;
    static constexpr int kToolbarHeight = 44;

    explicit ZorvBarNavigationController(ZorvViewController *root, QObject *parent = nullptr);
    ~ZorvBarNavigationController() override;

    ZorvNavigationController *navigation() const { return mNavigation; }
    // The bar controller around the navigation that holds `vc`, else null.
    static ZorvBarNavigationController *of(const ZorvViewController *vc);

    bool isNavigationBarHidden() const { return mBarHidden; }
    void setNavigationBarHidden(bool hidden);
    bool isToolbarHidden() const { return mToolbarHidden; }
    void setToolbarHidden(bool hidden);

    // Views in the toolbar, placed by their own frames; the toolbar owns them.
    QList<QWidget *> toolbarItems() const;
    void setToolbarItems(const QList<QWidget *> &items);

    QWidget *navigationBar() const { return mBar; }
    QWidget *toolbar() const { return mToolbar; }
    QLabel *titleLabel() const { return mTitle; }
    QPushButton *leftButton() const { return mLeft; }
    QPushButton *rightButton() const { return mRight; }

    QSize contentSize() const;
    QSize preferredSize() const;

    void loadView() override;
    void viewDidLoad() override;

    // ZorvNavigationControllerDelegate
    void navigationControllerWillShow(ZorvNavigationController *nav, ZorvViewController *vc, bool animated) override;
    void navigationControllerDidShow(ZorvNavigationController *nav, ZorvViewController *vc, bool animated) override;

Q_SIGNALS:
    void preferredSizeChanged(const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(ZorvViewController *vc);
    void updateBar();
    void layoutBars();

    ZorvNavigationController *mNavigation = nullptr;
    QPointer<ZorvViewController> mShown; // the screen whose item the bar shows
    QPointer<ZorvNavigationItem> mItem;
    QWidget *mBar = nullptr;
    QWidget *mToolbar = nullptr;
    QLabel *mTitle = nullptr;
    QPushButton *mLeft = nullptr;
    QPushButton *mRight = nullptr;
    QList<QPointer<QWidget>> mToolbarItems;
    bool mBarHidden = false;
    bool mToolbarHidden = true;
    QSize mLastSize;
    int mHostHeight = 0; // the view's height as its host last set it
    QSize mLaidOut;      // the view's size as layoutBars last set it
};
