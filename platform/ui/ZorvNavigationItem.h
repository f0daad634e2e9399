#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

class ZorvViewController;

// One button of a navigation bar: a title, a style, whether it takes presses, and its action.
class ZorvBarButtonItem : public QObject
{
    Q_OBJECT
public:
    enum Style { Plain, Bordered, Done };

    explicit ZorvBarButtonItem(QObject *parent = nullptr);

    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    Style style() const { return mStyle; }
    void setStyle(Style style);
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    void setAction(std::function<void()> action) { mAction = std::move(action); }
    void trigger();

Q_SIGNALS:
    void changed();

private:
    QString mTitle;
    Style mStyle = Bordered;
    bool mEnabled = true;
    std::function<void()> mAction;
};

// What a screen shows in the navigation bar above it (title and two buttons), and the size it wants
// inside a popover. Attached to its view controller and deleted with it.
class ZorvNavigationItem : public QObject
{
    Q_OBJECT
public:
    // The item of `vc`, made on first use.
    static ZorvNavigationItem *of(ZorvViewController *vc);

    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    ZorvBarButtonItem *leftBarButtonItem() const { return mLeft; }
    ZorvBarButtonItem *rightBarButtonItem() const { return mRight; }
    // Owned by the item; null removes the button.
    void setLeftBarButtonItem(ZorvBarButtonItem *item);
    void setRightBarButtonItem(ZorvBarButtonItem *item);

    QSize contentSizeForViewInPopover() const { return mContentSize; }
    void setContentSizeForViewInPopover(const QSize &size);

Q_SIGNALS:
    void changed();

private:
    explicit ZorvNavigationItem(ZorvViewController *vc);
    void adopt(ZorvBarButtonItem *item);

    QString mTitle;
    ZorvBarButtonItem *mLeft = nullptr;
    ZorvBarButtonItem *mRight = nullptr;
    QSize mContentSize;
};
