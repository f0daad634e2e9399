#pragma once

#include <QRect>
#include <QWidget>

// The program's one window: 1024 x 768 points, landscape, fixed size, one point one pixel.
// Views laid directly on the window are never rotated. The status bar is a 20-point strip on top,
// always above the window's other children; the screens lie in the area below it.
class ZorvWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr int kStatusBarHeight = 20;
    // Where the navigation controller's view lies: every screen, and every full-screen view, fills it.
    static constexpr QRect kScreenArea{0, kStatusBarHeight, kWidth, kHeight - kStatusBarHeight};

    explicit ZorvWindow(QWidget *parent = nullptr);

    void makeKeyAndVisible();
    void setStatusBarHidden(bool hidden);
    bool isStatusBarHidden() const;
    QWidget *statusBar() const { return mStatusBar; }

protected:
    void childEvent(QChildEvent *event) override;

private:
    QWidget *mStatusBar = nullptr;
};

namespace ZorvScreen {
// The main screen's bounds: (0, 0, 1024, 768).
QRect mainScreenBounds();
// The system's version text.
QString systemVersion();
}
