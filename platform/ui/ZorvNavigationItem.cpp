/*
 * Holds the data a navigation bar shows for a screen and reports changes to it. Setters emit
 * changed() even when the value stays the same, and a button's signal is passed on through its
 * navigation item, so a listener needs to connect to the item alone.
 */
#include "ZorvNavigationItem.h"

#include "ZorvViewController.h"

ZorvBarButtonItem::ZorvBarButtonItem(QObject *parent)
    : QObject(parent)
{
}

void ZorvBarButtonItem::setTitle(const QString &title)
{
    mTitle = title;
    Q_EMIT changed();
}

void ZorvBarButtonItem::setStyle(Style style)
{
    mStyle = style;
    Q_EMIT changed();
}

void ZorvBarButtonItem::setEnabled(bool enabled)
{
    mEnabled = enabled;
    Q_EMIT changed();
}

void ZorvBarButtonItem::trigger()
{
    if (mEnabled && mAction) {
        // The action may drop the item's screen; keep the function alive for its run.
        const std::function<void()> action = mAction;
        action();
    }
}

ZorvNavigationItem::ZorvNavigationItem(ZorvViewController *vc)
    : QObject(vc)
{
    setObjectName(QStringLiteral("navigationItem"));
}

ZorvNavigationItem *ZorvNavigationItem::of(ZorvViewController *vc)
{
    if (!vc)
        return nullptr;
    // The object name and the direct-child search make the lookup find the same item on later
    // calls, so the screen needs no field for it.
    if (auto *item = vc->findChild<ZorvNavigationItem *>(QStringLiteral("navigationItem"), Qt::FindDirectChildrenOnly))
        return item;
    return new ZorvNavigationItem(vc);
}

void ZorvNavigationItem::setTitle(const QString &title)
{
    mTitle = title;
    Q_EMIT changed();
}

void ZorvNavigationItem::adopt(ZorvBarButtonItem *item)
{
    if (!item)
        return;
    item->setParent(this);
    connect(item, &ZorvBarButtonItem::changed, this, &ZorvNavigationItem::changed);
}

void ZorvNavigationItem::setLeftBarButtonItem(ZorvBarButtonItem *item)
{
    // The replaced button is deleted later, not at once, because its own action may be what sets
    // the new one and trigger() is then still running on it.
    if (mLeft && mLeft != item)
        mLeft->deleteLater();
    mLeft = item;
    adopt(item);
    Q_EMIT changed();
}

void ZorvNavigationItem::setRightBarButtonItem(ZorvBarButtonItem *item)
{
    if (mRight && mRight != item)
        mRight->deleteLater();
    mRight = item;
    adopt(item);
    Q_EMIT changed();
}

void ZorvNavigationItem::setContentSizeForViewInPopover(const QSize &size)
{
    mContentSize = size;
    Q_EMIT changed();
}
