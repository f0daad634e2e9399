#pragma once

#include "ZorvViewController.h"

// The bare landscape container that holds a viewer's view while it is shown full screen.
class FullScreenViewController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit FullScreenViewController(QObject *parent = nullptr);
    ~FullScreenViewController() override;

    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;
    // Hands the lent view back: the container forgets it without deleting it.
    QWidget *takeView();
};
