/*
 * Wraps a navigation stack in a top bar and a bottom toolbar, and sizes the whole to the screen on
 * top. The stack announces screens through the delegate calls; follow() binds to that screen's
 * navigation item, then updateBar() fills the bar and layoutBars() places everything. A change of
 * the item runs the same pair. Both do nothing until the view is loaded, and viewDidLoad() catches
 * up. layoutBars() records the size it sets, so the event filter can tell a host's resize from its
 * own.
 */
#include "ZorvBarNavigationController.h"

#include "ZorvNavigationItem.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kButtonHeight = 30;
constexpr int kButtonMargin = 6;
constexpr int kButtonMinWidth = 52;

const char *styleFor(ZorvBarButtonItem::Style style)
{
    switch (style) {
    case ZorvBarButtonItem::Done:
        return "QPushButton { color: white; background: #2f6fd0; border: 1px solid #1d4f9f; border-radius: 5px;"
               " padding: 0 8px; font-size: 14px; font-weight: bold; }"
               "QPushButton:pressed { background: #1d4f9f; }"
               "QPushButton:disabled { color: #c8d4e8; background: #7d9ccd; border-color: #6d88b5; }";
    case ZorvBarButtonItem::Plain:
        return "QPushButton { color: white; background: transparent; border: none; font-size: 14px; }"
               "QPushButton:disabled { color: #8a8f96; }";
    case ZorvBarButtonItem::Bordered:
    default:
        return "QPushButton { color: white; background: #4a5360; border: 1px solid #2c323a; border-radius: 5px;"
               " padding: 0 8px; font-size: 14px; }"
               "QPushButton:pressed { background: #2c323a; }"
               "QPushButton:disabled { color: #8a8f96; }";
    }
}

void showItem(QPushButton *button, ZorvBarButtonItem *item)
{
    if (!item) {
        // Being hidden also matters to layoutBars(), which reserves no title room for a hidden
        // button.
        button->hide();
        return;
    }
    button->setText(item->title());
    button->setEnabled(item->isEnabled());
    button->setStyleSheet(QString::fromLatin1(styleFor(item->style())));
    // The 24 is room around the text: a title 60 wide gives a button of 84, while one 20 wide
    // gives 44 and is raised to 52.
    const int width = qMax(kButtonMinWidth, button->fontMetrics().horizontalAdvance(item->title()) + 24);
    button->resize(width, kButtonHeight);
    button->show();
}
} // namespace

ZorvBarNavigationController::ZorvBarNavigationController(ZorvViewController *root, QObject *parent)
    : ZorvViewController(parent)
    , mNavigation(new ZorvNavigationController(root, this))
{
    // The stack received its root before this object became its delegate, so the root is followed
    // by hand.
    mNavigation->setDelegate(this);
    follow(root);
}

ZorvBarNavigationController::~ZorvBarNavigationController()
{
    // The stack is a child object and outlives this destructor's body, so it must not call back
    // into a controller that is already gone.
    mNavigation->setDelegate(nullptr);
    // A screen that someone else keeps keeps its view too, for the next navigation it is shown in.
    for (ZorvViewController *vc : mNavigation->viewControllers())
        if (vc->parent() != mNavigation && vc->isViewLoaded() && vc->view()->parentWidget() == mNavigation->view()) {
            vc->view()->hide();
            // Taken out of the stack's view, since deleting a widget deletes its children too.
            vc->view()->setParent(nullptr);
        }
}

ZorvBarNavigationController *ZorvBarNavigationController::of(const ZorvViewController *vc)
{
    if (!vc)
        return nullptr;
    ZorvNavigationController *nav = vc->navigationController();
    // Relies on the constructor making the bar controller the QObject parent of its stack; a stack
    // with any other parent gives null.
    return nav ? qobject_cast<ZorvBarNavigationController *>(nav->parent()) : nullptr;
}

void ZorvBarNavigationController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("barNavigationView"));
    v->setAttribute(Qt::WA_StyledBackground);
    v->setStyleSheet(QStringLiteral("#barNavigationView { background: white; }"));
    QWidget *content = mNavigation->view();
    content->setParent(v);

    mBar = new QWidget(v);
    mBar->setObjectName(QStringLiteral("navigationBar"));
    mBar->setAttribute(Qt::WA_StyledBackground);
    mBar->setStyleSheet(QStringLiteral("#navigationBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                       " stop:0 #6f7986, stop:1 #3d4550); }"));
    mTitle = new QLabel(mBar);
    mTitle->setObjectName(QStringLiteral("navigationTitle"));
    mTitle->setAlignment(Qt::AlignCenter);
    mTitle->setTextFormat(Qt::PlainText);
    mTitle->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold; background: transparent;"));
    mLeft = new QPushButton(mBar);
    mLeft->setObjectName(QStringLiteral("leftBarButton"));
    mRight = new QPushButton(mBar);
    mRight->setObjectName(QStringLiteral("rightBarButton"));
    // Clicking a bar button leaves the keyboard focus where it is.
    for (QPushButton *b : {mLeft, mRight})
        b->setFocusPolicy(Qt::NoFocus);
    // The item is looked up at the click, so this one connection serves whichever screen is
    // followed then. mItem is a QPointer and turns null if the item is destroyed.
    connect(mLeft, &QPushButton::clicked, this, [this] {
        if (mItem && mItem->leftBarButtonItem())
            mItem->leftBarButtonItem()->trigger();
    });
    connect(mRight, &QPushButton::clicked, this, [this] {
        if (mItem && mItem->rightBarButtonItem())
            mItem->rightBarButtonItem()->trigger();
    });

    mToolbar = new QWidget(v);
    mToolbar->setObjectName(QStringLiteral("navigationToolbar"));
    mToolbar->setAttribute(Qt::WA_StyledBackground);
    mToolbar->setStyleSheet(QStringLiteral("#navigationToolbar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                           " stop:0 #5d6672, stop:1 #363d47); }"));
    setView(v);
    v->installEventFilter(this);
}

bool ZorvBarNavigationController::eventFilter(QObject *watched, QEvent *event)
{
    // A size that layoutBars did not set came from the host (a resize of a hidden view arrives late).
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view() && view()->size() != mLaidOut) {
        // Only the height is taken over; layoutBars() puts the width back to the preferred one.
        mHostHeight = view()->height();
        layoutBars();
    }
    return ZorvViewController::eventFilter(watched, event);
}

void ZorvBarNavigationController::viewDidLoad()
{
    updateBar();
    layoutBars();
    // setParent() in loadView() hides a widget that was showing, so the stack's view is shown
    // explicitly.
    mNavigation->view()->show();
}

void ZorvBarNavigationController::setNavigationBarHidden(bool hidden)
{
    mBarHidden = hidden;
    layoutBars();
}

void ZorvBarNavigationController::setToolbarHidden(bool hidden)
{
    mToolbarHidden = hidden;
    layoutBars();
}

QList<QWidget *> ZorvBarNavigationController::toolbarItems() const
{
    QList<QWidget *> out;
    for (const auto &w : mToolbarItems)
        if (w)
            out.append(w);
    return out;
}

void ZorvBarNavigationController::setToolbarItems(const QList<QWidget *> &items)
{
    // mToolbar is created in loadView(), so the view has to be loaded before items can be put in
    // it.
    view();
    // Items also in the new list are kept; the others are destroyed, but only back in the event
    // loop, so an item may replace the toolbar from its own signal handler. Entries already
    // deleted elsewhere are null and skipped. The new list itself must hold no null.
    for (const auto &w : mToolbarItems)
        if (w && !items.contains(w.data()))
            w->deleteLater();
    mToolbarItems.clear();
    for (QWidget *w : items) {
        w->setParent(mToolbar);
        w->show();
        mToolbarItems.append(w);
    }
}

QSize ZorvBarNavigationController::contentSize() const
{
    ZorvViewController *top = mNavigation->topViewController();
    // The size declared by the screen comes first, then the current size of its loaded view, then
    // 320 x 480. A default QSize is invalid, but 0 x 0 is valid and would be used.
    QSize size = top ? ZorvNavigationItem::of(top)->contentSizeForViewInPopover() : QSize();
    if (!size.isValid() && top && top->isViewLoaded())
        size = top->view()->size();
    return size.isValid() ? size : QSize(320, 480);
}

QSize ZorvBarNavigationController::preferredSize() const
{
    // With the bar shown and the toolbar hidden, a content of 320 x 480 gives 320 x 524.
    const QSize content = contentSize();
    return QSize(content.width(),
                 content.height() + (mBarHidden ? 0 : kBarHeight) + (mToolbarHidden ? 0 : kToolbarHeight));
}

void ZorvBarNavigationController::navigationControllerWillShow(ZorvNavigationController *, ZorvViewController *vc, bool)
{
    follow(vc);
}

void ZorvBarNavigationController::navigationControllerDidShow(ZorvNavigationController *, ZorvViewController *vc, bool)
{
    // Does nothing when the screen was already followed on the will-show call, so a usual
    // transition binds once.
    if (vc != mShown)
        follow(vc);
}

void ZorvBarNavigationController::follow(ZorvViewController *vc)
{
    // Without this the former item would still redraw the bar, and following the same item twice
    // would run the handler twice per change. The lambda is connected with this as its context, so
    // the wildcard finds it.
    if (mItem)
        disconnect(mItem, nullptr, this, nullptr);
    mShown = vc;
    mItem = ZorvNavigationItem::of(vc);
    if (mItem)
        connect(mItem, &ZorvNavigationItem::changed, this, [this] {
            updateBar();
            layoutBars();
        });
    updateBar();
    layoutBars();
}

void ZorvBarNavigationController::updateBar()
{
    if (!isViewLoaded())
        return;
    // Sets the whole title; layoutBars() must run afterwards to shorten it, and it also needs the
    // button widths settled here.
    mTitle->setText(mItem ? mItem->title() : QString());
    showItem(mLeft, mItem ? mItem->leftBarButtonItem() : nullptr);
    showItem(mRight, mItem ? mItem->rightBarButtonItem() : nullptr);
}

void ZorvBarNavigationController::layoutBars()
{
    if (!isViewLoaded())
        return;
    const QSize content = contentSize();
    const QSize size = preferredSize();
    const int w = size.width();
    // Never taller than the host made it.
    const int h = mHostHeight > 0 ? qMin(mHostHeight, size.height()) : size.height();
    // Recorded before resize(), because the resize event can arrive during that call and
    // eventFilter() would take it for the host's.
    mLaidOut = QSize(w, h);
    view()->resize(mLaidOut);
    const int top = mBarHidden ? 0 : kBarHeight;
    mBar->setGeometry(0, 0, w, kBarHeight);
    mBar->setVisible(!mBarHidden);
    const int buttonY = (kBarHeight - kButtonHeight) / 2;
    mLeft->move(kButtonMargin, buttonY);
    mRight->move(w - kButtonMargin - mRight->width(), buttonY);
    // The title keeps clear of both buttons and is elided to the room between them; a button counts
    // unless hidden, also while the bar is laid out before it shows.
    const int side = qMax(mLeft->isHidden() ? 0 : mLeft->width(), mRight->isHidden() ? 0 : mRight->width())
                     + 2 * kButtonMargin;
    // The wider button's room is kept free on both sides, so the title stays centred. With buttons
    // of 52 and 84 in a width of 320, side is 96 and the title gets 128.
    const int titleWidth = qMax(0, w - 2 * side);
    mTitle->setGeometry(side, 0, titleWidth, kBarHeight);
    if (mItem)
        mTitle->setText(mTitle->fontMetrics().elidedText(mItem->title(), Qt::ElideMiddle, titleWidth));
    // The stack absorbs any shortage. With a host height of 300, both bars shown and content 480
    // high, middle is 300 - 44 - 44 = 212 and the toolbar starts at 256. A host lower than the
    // bars leaves it 0.
    const int middle = qBound(0, h - top - (mToolbarHidden ? 0 : kToolbarHeight), content.height());
    mNavigation->view()->setGeometry(0, top, w, middle);
    mToolbar->setGeometry(0, top + middle, w, kToolbarHeight);
    mToolbar->setVisible(!mToolbarHidden);
    if (size != mLastSize) {
        // Stored before the signal, so a listener that resizes the view and re-enters here does
        // not set off the same signal again. The size sent is the preferred one, not the one cut
        // to the host.
        mLastSize = size;
        Q_EMIT preferredSizeChanged(size);
    }
}
