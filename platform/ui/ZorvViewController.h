#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class ZorvNavigationController;

// Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape right, 4 landscape left.
enum ZorvInterfaceOrientation {
    ZorvOrientationPortrait = 1,
    ZorvOrientationPortraitUpsideDown = 2,
    ZorvOrientationLandscapeRight = 3,
    ZorvOrientationLandscapeLeft = 4,
};

// A screen's controller. Its view is made on first access: loadView(), then viewDidLoad().
// The containers send the appear/disappear calls. A view that lies in a parent view belongs to
// that parent; otherwise the controller deletes it with itself.
class ZorvViewController : public QObject
{
    Q_OBJECT
public:
    explicit ZorvViewController(QObject *parent = nullptr);
    ~ZorvViewController() override;

    QWidget *view();
    bool isViewLoaded() const { return !mView.isNull(); }
    void setView(QWidget *view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    // The window is always landscape.
    int interfaceOrientation() const { return ZorvOrientationLandscapeRight; }

    ZorvNavigationController *navigationController() const;

private:
    friend class ZorvNavigationController;
    QPointer<QWidget> mView;
    QPointer<ZorvNavigationController> mNavigationController;
};
