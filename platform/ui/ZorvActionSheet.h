#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "ZorvFocusKeeper.h"
#include "ZorvPopover.h"
#include "ZorvTapTracker.h"
#include "ZorvViewController.h"

class ZorvActionSheet;
class ZorvButton;
class ZorvPopoverPanel;

class ZorvActionSheetDelegate
{
public:
    virtual ~ZorvActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) {}
};

// A list of choices shown in a popover frame beside a rectangle, its arrow pointing at it, over a layer
// covering the view. Button indexes: the destructive
// button first when there is one, then the others in order, the cancel button last. A tap outside the
// list closes it as the cancel button (-1 without one). Closed by a tap or a key the sheet fades out,
// and touches go nowhere meanwhile (ZorvDismissal). The delegate, a QObject implementing
// ZorvActionSheetDelegate, is not owned.
class ZorvActionSheet : public QWidget
{
    Q_OBJECT
public:
    ZorvActionSheet(const QString &title, QObject *delegate, const QString &cancelButtonTitle,
                    const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);

    QStringList buttonTitles() const { return mTitles; }
    int cancelButtonIndex() const { return mCancelIndex; }
    QList<ZorvButton *> buttons() const { return mButtons; }
    // The frame: the rows and the arrow pointing at the rectangle.
    QWidget *panel() const;

    // Shows the list beside the rectangle given in the view's coordinates, never over it, on the first
    // side of sidesFor where it fits.
    void showFromRect(const QRect &rect, QWidget *inView, bool animated);
    // The side the arrow took at the last showFromRect.
    ZorvPopoverArrowDirection arrowDirection() const { return mArrowDirection; }
    // The arrow's tip in the sheet's (the view's) coordinates.
    QPoint arrowTip() const { return mArrowTip; }
    // The sides to try for a rectangle inside bounds, in order: away from the top or bottom edge for a
    // rectangle near it, else away from the left or right side for one near it, else below, then above.
    static QList<ZorvPopoverArrowDirection> sidesFor(const QRect &rect, const QRect &bounds);
    // Closes the sheet as its button `index` does; animated, it fades out as after a tap on it.
    void dismissWithClickedButtonIndex(int index, bool animated = false);

protected:
    // A tap outside the panel cancels the sheet.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The sheet takes the keys while it shows; Escape closes it as a tap outside does.
    void holdKeys();

    QString mTitle;
    QStringList mTitles;
    int mCancelIndex = -1;
    bool mHasDestructive = false;
    QPointer<QObject> mDelegate;
    ZorvTapTracker mOutsideTap;
    QList<ZorvButton *> mButtons;
    ZorvPopoverPanel *mPanel = nullptr;
    bool mDismissed = false;
    ZorvPopoverArrowDirection mArrowDirection = ZorvPopoverArrowDirection(0);
    QPoint mArrowTip;
    ZorvFocusKeeper mKeys;
};
