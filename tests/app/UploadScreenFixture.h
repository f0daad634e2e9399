#pragma once

#include "DismissalsDone.h"

#include "HintRecorder.h"
#include "HintView.h"
#include "ModelFixture.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "User.h"
#include "ZorvApplication.h"
#include "ZorvBarNavigationController.h"
#include "ZorvListCell.h"
#include "ZorvListView.h"
#include "ZorvReachability.h"
#include "StartPageView.h"
#include "StartPageViewController.h"
#include "UploadPopover.h"
#include "ViewController.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvNavigationController.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The application over an in-process stand-in with the sample data, signed in as a sample user, and
// helpers for the screens of the upload and save popovers.
struct UploadScreenFixture {
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    ModelFixture::Session alice, bob;
    HintRecorder hints;

    void start()
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), ModelFixture::sample("model.json"));
        ZorvTimeScale::setFactor(0.05);
        ZorvReachability::setSimulatedStatus(1);
        // The start page's first-visit guide has been seen.
        ZorvFileSystemUtility::persistString(QStringLiteral("NO"), StartPageView::kFirstTimeKey);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        alice = fx->signIn("alice@zorv.test", "alice-1001");
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        // The panels open over the start page, as from its upload button.
        ZorvUIManager::gotoRootViewWithAnimated(false);
        ZorvUIManager::mainNavigationController()->finishTransition();
    }

    void signInAs(const ModelFixture::Session &s)
    {
        ModelFixture::use(s);
        auto user = std::make_shared<User>();
        user->mUserId = s.userId;
        QFSystem::setUser(user);
        QMUserCenterManager::setUserIDString(s.userId);
        QMUserCenterManager::setSessionIDString(s.sessionId);
        QMUserCenterManager::setJumpKey(s.jumpKey);
        QMUserCenterManager::setLoginCookie(s.cookie);
    }

    QWidget *window() const { return app->window(); }

    // Shows a navigation in its popover from the start page's upload button, as the start page's
    // upload menu does. The popover goes with the navigation, and the navigation's view with it.
    static void host(ZorvBarNavigationController *nav, QWidget *window)
    {
        StartPageView *page = ZorvUIManager::rootViewController()->startPage()->startPageView();
        auto *popover = new UploadPopover(nav, window);
        QObject::connect(nav, &QObject::destroyed, window, [popover = QPointer(popover), view = QPointer(nav->view())] {
            delete popover.data();
            delete view.data();
        });
        popover->present(StartPageViewController::kUploadRect, page,
                         unsigned(StartPageViewController::kUploadArrowDirection));
    }
    // Takes away the popovers host() showed.
    static void closePanels(QWidget *window)
    {
        for (UploadPopover *p : window->findChildren<UploadPopover *>(Qt::FindDirectChildrenOnly))
            p->dismiss(false);
    }

    // The hints shown since the last clearHints(), faded or not.
    QStringList hintTexts() const { return hints.texts(); }
    void clearHints()
    {
        for (HintView *h : window()->findChildren<HintView *>())
            delete h;
        hints.clear();
    }

    static void click(QWidget *w, const QPoint &at = QPoint())
    {
        QVERIFY(w);
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QVERIFY(dismissalsDone());
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }

    // The visible cells of a list, top down.
    static QList<ZorvListCell *> cells(ZorvListView *list)
    {
        QList<ZorvListCell *> out;
        for (int row : list->visibleRows())
            if (ZorvListCell *c = list->cellForRow(row))
                out.append(c);
        return out;
    }
    static QString childText(QWidget *w, const QString &name)
    {
        auto *l = w ? w->findChild<QLabel *>(name) : nullptr;
        return l ? l->text() : QString();
    }
};
