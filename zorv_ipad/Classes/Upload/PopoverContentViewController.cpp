/*
 * Builds the common frame of a popover screen and routes its three buttons to virtual handlers.
 * viewDidLoad makes the two bar buttons and then calls loadContentView for the subclass's own
 * widgets. The footer button sits in the navigation's toolbar and is shared between screens, so
 * each screen connects to it on appearing and disconnects on disappearing.
 */
#include "PopoverContentViewController.h"

#include "ZorvAppLog.h"
#include "ZorvBarNavigationController.h"
#include "ZorvButton.h"
#include "ZorvNavigationItem.h"

PopoverContentViewController::PopoverContentViewController(const QSize &viewSize, QObject *parent)
    : ZorvViewController(parent)
    , mViewSize(viewSize)
{
    ZorvNavigationItem::of(this)->setContentSizeForViewInPopover(viewSize);
}

PopoverContentViewController::~PopoverContentViewController()
{
    // The shared button can outlive this screen, so the connection is cut before the members go.
    QObject::disconnect(mFooterAction);
}

void PopoverContentViewController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("popoverContent"));
    v->setGeometry(0, 0, mViewSize.width(), mViewSize.height());
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    setView(v);
}

void PopoverContentViewController::viewDidLoad()
{
    if (ZorvBarNavigationController *nav = ZorvBarNavigationController::of(this))
        nav->setNavigationBarHidden(false);
    ZorvNavigationItem *item = ZorvNavigationItem::of(this);
    auto *left = new ZorvBarButtonItem;
    left->setTitle(QStringLiteral("取消"));
    left->setStyle(ZorvBarButtonItem::Bordered);
    left->setAction([this] { onLeftBtn(); });
    item->setLeftBarButtonItem(left);
    mLeftBtn = left;
    auto *right = new ZorvBarButtonItem;
    right->setTitle(QStringLiteral("rightBtn"));
    right->setStyle(ZorvBarButtonItem::Done);
    right->setAction([this] { onRightBtn(); });
    item->setRightBarButtonItem(right);
    mRightBtn = right;
    // Comes last so that an override can already retitle or disable the bar buttons.
    loadContentView();
}

// The first screen creates the button and later ones adopt the toolbar's first item; if that is
// not a ZorvButton, mFooterBtn is null and the footer calls do nothing. Clicks are connected only
// in viewWillAppear, so this has to run before it.
void PopoverContentViewController::addFooterBtn()
{
    ZorvBarNavigationController *nav = ZorvBarNavigationController::of(this);
    if (!nav)
        return;
    const QList<QWidget *> items = nav->toolbarItems();
    if (!items.isEmpty()) {
        qCDebug(lcUploadScreens) << "addFooterBtn self.navigationController.toolbarItems count =" << items.size();
        mFooterBtn = qobject_cast<ZorvButton *>(items.first());
        return;
    }
    auto *b = new ZorvButton;
    b->setObjectName(QStringLiteral("popoverFooterBtn"));
    b->setGeometry(kFooterBtnX, kFooterBtnY, kFooterBtnW, kFooterBtnH);
    b->setBackgroundImage(ZorvImage::named(QStringLiteral("popover_footer_btn_normal")));
    b->setBackgroundImage(ZorvImage::named(QStringLiteral("popover_footer_btn_hover")), ZorvButton::Highlighted);
    b->setTitleColor(Qt::white);
    nav->setToolbarItems({b});
    mFooterBtn = b;
}

void PopoverContentViewController::viewWillAppear(bool animated)
{
    // Dropping the old connection first keeps a repeated appearance from running onFooterBtn twice
    // for one click.
    QObject::disconnect(mFooterAction);
    if (mFooterBtn)
        mFooterAction = connect(mFooterBtn.data(), &ZorvButton::clicked, this, [this] { onFooterBtn(); });
}

void PopoverContentViewController::viewWillDisappear(bool animated)
{
    // From here the click belongs to the screen that appears next.
    QObject::disconnect(mFooterAction);
}

void PopoverContentViewController::setLeftBtnTitle(const QString &title)
{
    // The button exists only after viewDidLoad; a title given earlier is dropped. The same holds
    // for the right button's setters.
    if (mLeftBtn)
        mLeftBtn->setTitle(title);
}

void PopoverContentViewController::setRightBtnTitle(const QString &title)
{
    if (mRightBtn)
        mRightBtn->setTitle(title);
}

void PopoverContentViewController::setRightBtnEnable(bool enable)
{
    if (mRightBtn)
        mRightBtn->setEnabled(enable);
}

void PopoverContentViewController::setFooterBtnTitle(const QString &title)
{
    // The text is on the shared button, so it stays when another screen comes on top until that
    // screen sets its own.
    if (mFooterBtn)
        mFooterBtn->setTitle(title);
}

void PopoverContentViewController::setTitle(const QString &title)
{
    ZorvNavigationItem::of(this)->setTitle(title);
}

void PopoverContentViewController::setToolbarHidden(bool hidden)
{
    if (ZorvBarNavigationController *nav = ZorvBarNavigationController::of(this))
        nav->setToolbarHidden(hidden);
}
