#pragma once

#include "ZorvBarNavigationController.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;
class ZorvPopover;

// The popover the upload and save flows show their navigation in: presented at a rectangle of a
// host view, away again on dismiss or on a tap outside it (then onOutsideDismiss runs). It takes
// the navigation's size as that changes. The navigation is not its own: deleting the popover leaves
// the navigation and its screens alive.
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
    // The window-wide layer while shown (a press on it outside the panel closes the popover).
    QWidget *layer() const;
    ZorvPopover *popover() const { return mPopover; }

    std::function<void()> onOutsideDismiss;

private:
    QPointer<ZorvBarNavigationController> mNav;
    ZorvPopover *mPopover = nullptr;
};
