/*
 * Sets up the fixed-size black window and keeps its status bar strip in front of the other
 * children. The bar is made hidden in the constructor and shown through setStatusBarHidden().
 * Children added later are caught in childEvent(), which raises the bar again.
 */
#include "ZorvWindow.h"

#include "ZorvScrollIndicatorStyle.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QTimer>

ZorvWindow::ZorvWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZorvWindow"));
    // Every view the window shows scrolls with the tablet's indicators.
    ZorvScrollIndicatorStyle::install();
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("zorv"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    mStatusBar = new QWidget(this);
    mStatusBar->setObjectName(QStringLiteral("statusBar"));
    mStatusBar->setGeometry(0, 0, kWidth, kStatusBarHeight);
    mStatusBar->setAutoFillBackground(true);
    QPalette bar = mStatusBar->palette();
    bar.setColor(QPalette::Window, Qt::black);
    mStatusBar->setPalette(bar);
    // Presses on the strip go through to whatever lies under it.
    mStatusBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    mStatusBar->hide();
}

void ZorvWindow::makeKeyAndVisible()
{
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        activateWindow();
}

void ZorvWindow::setStatusBarHidden(bool hidden)
{
    mStatusBar->setVisible(!hidden);
    mStatusBar->raise();
}

bool ZorvWindow::isStatusBarHidden() const
{
    // isHidden() reads the flag set on the bar itself; isVisible() would also say false while the
    // window is not yet shown.
    return mStatusBar->isHidden();
}

void ZorvWindow::childEvent(QChildEvent *event)
{
    // The raise waits for the event loop, since the event arrives while the child is still being
    // constructed or moved in. While the bar itself is being created mStatusBar is still null, so
    // its own event is passed over.
    QWidget::childEvent(event);
    // The status bar stays above whatever is laid on the window.
    if (event->added() && mStatusBar && event->child() != mStatusBar)
        QTimer::singleShot(0, mStatusBar, [bar = mStatusBar] { bar->raise(); });
}

namespace ZorvScreen {
QRect mainScreenBounds() { return QRect(0, 0, ZorvWindow::kWidth, ZorvWindow::kHeight); }
QString systemVersion() { return QSysInfo::productVersion(); }
}
