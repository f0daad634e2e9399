#pragma once

#include "ZorvBarNavigationController.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;
class ZorvPopoverController;

// The popover the upload and save flows show their navigation in: presented at a rectangle of a
// host view, away again on dismiss or on a tap outside it (then onOutsideDismiss runs). It follows
// the navigation's size. Deleting it gives the navigation's view back, so the screens survive it.
class UploadPopover : public QObject
{
    Q_OBJECT
public:
    UploadPopover(ZorvBarNavigationController *nav, QObject *parent = nullptr);
    ~UploadPopover() override;

    void present(const QRect &rect, QWidget *inView, unsigned arrowDirections);
    void dismiss(bool animated);
    bool isVisible() const;
    ZorvBarNavigationController *navigation() const { return mNav; }
    // The panel the navigation lies in while shown (for tests and screenshots).
    QWidget *layer() const;

    std::function<void()> onOutsideDismiss;

private:
    void takeBack();

    QPointer<ZorvBarNavigationController> mNav;
    ZorvPopoverController *mPopover = nullptr;
    QPointer<QWidget> mInView;
    QRect mRect;
};
