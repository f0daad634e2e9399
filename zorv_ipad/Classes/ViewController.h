#pragma once

#include "StartPageViewController.h"
#include "ZorvViewController.h"

#include <QPointer>



// The root of the navigation stack: its view hosts the start page.
class ViewController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);

    StartPageViewController *startPage() const { return mStartPage; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<StartPageViewController> mStartPage;
};
