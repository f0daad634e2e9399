#pragma once

#include "FeedZorv.h"
#include "HintRecorder.h"
#include "QFSystem.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "ZorvAlertView.h"
#include "ZorvApplication.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUrlOpener.h"
#include "zorv_ipadAppDelegate.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointingDevice>
#include <QWidget>
#include <QtTest>
#include <memory>

// What the tile tests share: the in-process stand-in serving pictures, the client launched afresh for
// each case, a window-sized host widget the tiles go in, a touch device and the hints shown. A test
// class derives from it beside QObject and calls startTiles, openHost, closeHost and endTiles from its
// initTestCase, init, cleanup and cleanupTestCase.
class TileHost
{
protected:
    std::unique_ptr<ServiceFixture> fx;
    std::unique_ptr<ServedFiles> files;
    std::unique_ptr<zorv_ipadAppDelegate> mDelegate;
    std::unique_ptr<QWidget> host;
    QPointingDevice *mTouch = nullptr;
    HintRecorder mHints;

    // Once per executable: the stand-in with its served files, time-outs long enough for thumbnails
    // made by a busy machine, the network up, and the pages the in-app viewer hands on to the desktop
    // only recorded.
    void startTiles()
    {
        fx = std::make_unique<ServiceFixture>();
        files = std::make_unique<ServedFiles>(&fx->server);
        ZorvTimeScale::setFactor(0.5);
        ZorvReachability::setSimulatedStatus(1);
        mTouch = QTest::createTouchDevice();
        ZorvUrlOpener::setHandler([](const QUrl &, ZorvUrlOpener::Kind) { return true; });
    }
    // Before each case: no hints, the client launched, the host shown on `background`, no requests or
    // faults held, no user.
    void openHost(const QColor &background)
    {
        mHints.clear();
        mDelegate = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(mDelegate.get()));
        host = std::make_unique<QWidget>();
        host->resize(1024, 768);
        host->setObjectName(QStringLiteral("host"));
        host->setStyleSheet(QStringLiteral("QWidget#host { background: %1; }").arg(background.name()));
        host->setAttribute(Qt::WA_StyledBackground);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        fx->server.clearRequests();
        fx->server.clearFaults();
        QFSystem::setUser(nullptr);
    }
    // After each case: the host and its tiles gone, alerts closed, the client gone.
    void closeHost()
    {
        host.reset();
        for (ZorvAlertView *a : ZorvAlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(0);
        mDelegate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void endTiles()
    {
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete mTouch;
    }
};
