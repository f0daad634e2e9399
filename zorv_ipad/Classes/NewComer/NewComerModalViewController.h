#pragma once

#include "ModalViewController.h"
#include "NewComerDelegate.h"

#include <QPointer>

#include "ZorvNavigationController.h"

// The newcomer guide: a dialog over the window holding a navigation stack of its own, from the
// welcome page to the category and topic pages.
class NewComerModalViewController : public ModalViewController, public NewComerDelegate
{
    Q_OBJECT
public:
    static const QRect kContentFrame; // (11, 30, 1002 x 728)

    explicit NewComerModalViewController(const QRect &contentViewFrame = kContentFrame, QObject *parent = nullptr);

    void viewDidLoad() override;
    void cancelNewBieGuide() override;
    void doneNewBieGuide() override;

    ZorvNavigationController *newComerNav() const { return mNewComerNav; }

    // Makes the guide and shows it over the window.
    static NewComerModalViewController *showGuide();

private:
    QPointer<ZorvNavigationController> mNewComerNav;
};
