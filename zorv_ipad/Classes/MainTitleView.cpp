/*
 * Lays out a title bar with back, home, title and arrow buttons, and sends the clicks of all four
 * through onButton(). Back and home go straight to the delegate; title and arrow open a popover
 * holding a MenuView, whose choice comes back through didSelectMenuIndex() and is passed on to the
 * delegate. Menu and popover are created on demand and dropped together once the popover is
 * dismissed. Menu items should be set before the title, because setting them only stores the list,
 * while updateTitle() makes the arrow visible.
 */
#include "MainTitleView.h"

#include "MenuView.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"
#include "ZorvViewController.h"

#include <QFontMetricsF>

MainTitleView::MainTitleView(const QRect &frame, QObject *controllerDelegate, QWidget *parent)
    : QWidget(parent), mDelegatePtr(controllerDelegate)
{
    setObjectName(QStringLiteral("MainTitleView"));
    setGeometry(frame);

    mBack = new ZorvButton(this);
    mBack->setObjectName(QStringLiteral("backButton"));
    mBack->setGeometry(10, 3, 48, 48);
    mBack->setImage(ZorvImage::named(QStringLiteral("back_normal")), ZorvButton::Normal);
    mBack->setImage(ZorvImage::named(QStringLiteral("back_hover")), ZorvButton::Highlighted);

    mHome = new ZorvButton(this);
    mHome->setObjectName(QStringLiteral("homeButton"));
    mHome->setGeometry(58, 3, 48, 48);
    mHome->setImage(ZorvImage::named(QStringLiteral("home_normal")), ZorvButton::Normal);
    mHome->setImage(ZorvImage::named(QStringLiteral("home_hover")), ZorvButton::Highlighted);

    mTitle = new ZorvButton(this);
    mTitle->setObjectName(QStringLiteral("titleButton"));
    mTitle->setFont(ZorvView::systemFont(24));
    mTitle->setTitleColor(Qt::white, ZorvButton::Normal);
    mTitle->setTitleColor(Qt::white, ZorvButton::Highlighted);
    mTitle->setGeometry(ZorvView::centeredRect(QSize(300, 50), QPointF(width() / 2.0, 25)));

    mDown = new ZorvButton(this);
    mDown->setObjectName(QStringLiteral("downIcon"));
    mDown->resize(18, 18);
    mDown->setImage(ZorvImage::named(QStringLiteral("down_normal")), ZorvButton::Normal);
    // Stays hidden until updateTitle() runs with a non-empty menu, so a bar without a menu shows
    // no arrow.
    mDown->hide();

    for (ZorvButton *b : {mBack, mHome, mTitle, mDown})
        connect(b, &ZorvButton::clicked, this, [this, b] { onButton(b); });
}

MainTitleView::~MainTitleView()
{
    qCDebug(lcZorvApp) << "MainTitleView dealloc";
    mDelegatePtr = nullptr;
    delete mPopover.data();
}

// Picks the narrowest step that fits the text. The bounds are exclusive: 179.5 gives a button 183
// wide, exactly 180 already gives 276, 270 gives 500, and 500 or more gives 550.
MainTitleView::TitleSizing MainTitleView::titleSizingForTextWidth(qreal w)
{
    if (w < 180)
        return {183, ZorvImage::named(QStringLiteral("title_hover_small"))};
    if (w < 270)
        return {276, ZorvImage::named(QStringLiteral("title_hover_big"))};
    if (w < 500)
        return {500, ZorvImage::named(QStringLiteral("title_hover_500"))};
    return {550, ZorvImage::named(QStringLiteral("title_hover_600"))};
}

void MainTitleView::setTitile(const QString &title)
{
    if (!mTitle)
        return;
    mTitle->setTitle(title, ZorvButton::Normal);
    mTitle->setTitle(title, ZorvButton::Highlighted);
    updateTitle();
}

void MainTitleView::updateTitle()
{
    const QString text = mTitle->title(ZorvButton::Normal);
    // An empty title leaves the button and arrow where they were.
    if (text.isEmpty())
        return;
    // The text as the button draws it in one line 550 wide: a longer one cut in its middle.
    const qreal w = QFontMetricsF(mTitle->font()).horizontalAdvance(mTitle->titleFittedTo(550));
    // The width was measured on the text already fitted to 550, so even a very long title stays
    // within the widest button.
    const TitleSizing sizing = titleSizingForTextWidth(w);
    mTitle->setGeometry(ZorvView::centeredRect(QSize(sizing.buttonWidth, mTitle->height()), QPointF(width() / 2.0, 25)));
    if (!mMenuItems.isEmpty()) {
        mTitle->setBackgroundImage(sizing.hoverImage, ZorvButton::Highlighted);
        mDown->show();
    }
    const QRect t = mTitle->geometry();
    // The arrow is placed by the text's width, not the button's: its centre lies 10 beyond the
    // right end of the centred text. In a bar 1024 wide with a text of 100, that is 512 + 50 + 10
    // = 572, so the 18 wide arrow begins just after the text, which ends at 562.
    mDown->setGeometry(ZorvView::centeredRect(mDown->size(), QPointF(t.x() + t.width() / 2.0 + w / 2 + 10,
                                                                     t.y() + t.height() / 2.0)));
}

void MainTitleView::onButton(QObject *sender)
{
    // Without a living delegate no button reacts, and the menu doesn't open either.
    if (!mDelegatePtr)
        return;
    // The delegate is stored as a QObject, so its interface is found by a cross cast. If it
    // doesn't implement MainTitleDelegate, d is null and back and home do nothing.
    auto *d = dynamic_cast<MainTitleDelegate *>(mDelegatePtr.data());
    if (sender == mBack) {
        if (d)
            d->backPrevView();
    } else if (sender == mHome) {
        if (d)
            d->backHomeView();
    } else if (sender == mTitle || sender == mDown) {
        if (mMenuItems.isEmpty())
            return;
        // The menu takes the item list as it is now; a list set while this menu exists appears
        // only after a dismissal has caused a rebuild.
        if (!mMenuPtr) {
            mMenuPtr = new MenuView(QSize(kMenuEntryWidth, kMenuEntryHeight), mMenuItems);
            mMenuPtr->setMMenuDelegate(this);
        }
        if (!mPopover) {
            mPopover = new ZorvPopoverController(mMenuPtr, ZorvImage::named(QStringLiteral("zorvPop_top")),
                                                 ZorvImage::named(QStringLiteral("zorvPop_mid")),
                                                 ZorvImage::named(QStringLiteral("zorvPop_down")));
            mPopover->setMDelegate(this);
        }
        ZorvViewController *top = ZorvUIManager::getNavigationControllerTopViewController();
        if (top)
            mPopover->presentZorvPopoverFromRect(mTitle->geometry(), top->view(), true);
    }
}

void MainTitleView::ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *popover)
{
    qCDebug(lcZorvApp) << "ZorvPopoverControllerDidDismissPopover";
    // Only the current popover may clear the state below.
    if (popover != mPopover)
        return;
    // Built again on the next open.
    mPopover->deleteLater();
    // The popover is the caller here, so it is deleted later rather than at once. Until then it
    // still exists and the QPointer would stay set, so both pointers are cleared by hand to keep
    // the next click from reusing them.
    mPopover = nullptr;
    mMenuPtr = nullptr;
}

void MainTitleView::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    qCDebug(lcZorvApp).noquote() << zformat(QStringLiteral("didSelectMenuIndex:%d menuItem:%@"),
                                            {index, menuItem ? menuItem->mMenuName : QString()});
    // Dismissal is started before the delegate is told, so the delegate may switch screens in its
    // callback with the menu already closing.
    if (mPopover)
        mPopover->dismissZorvPopoverAnimated(true);
    if (auto *d = dynamic_cast<MainTitleDelegate *>(mDelegatePtr.data()))
        d->didSelectMenuIndex(index, menuItem);
}
