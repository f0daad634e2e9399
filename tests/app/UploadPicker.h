/*
 * Clicks through the picker level by level: finds each name among the rows showing, clicks it,
 * waits for the next level, then confirms with the right bar button. A failed check returns from
 * choose() only, so the calling test runs on.
 */
#pragma once

#include "DismissalsDone.h"
#include "SelectDirController.h"
#include "ZorvBarNavigationController.h"
#include "ZorvListCell.h"
#include "ZorvListView.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The upload's folder picker, walked with clicks.
namespace UploadPicker {

// Null while something other than a folder picker is on top.
inline SelectDirController *topPicker(ZorvBarNavigationController *nav)
{
    return qobject_cast<SelectDirController *>(nav->navigation()->topViewController());
}

// Walks the picker on top down the given names and presses "选择".
inline void choose(ZorvBarNavigationController *nav, const QStringList &names)
{
    for (const QString &name : names) {
        QTRY_VERIFY_WITH_TIMEOUT(topPicker(nav) && topPicker(nav)->dirList()->view()->isVisible(), 20000);
        SelectDirController *level = topPicker(nav);
        ZorvListCell *row = nullptr;
        // Only rows on screen are searched; nothing scrolls.
        for (int r : level->dirList()->tableView()->visibleRows()) {
            ZorvListCell *c = level->dirList()->tableView()->cellForRow(r);
            if (c && c->findChild<QLabel *>("dirName")->text() == name)
                row = c;
        }
        QVERIFY2(row, qPrintable(name));
        dismissalsDone();
        QTest::mouseClick(row, Qt::LeftButton);
        // A new controller on top shows that the click opened the folder.
        QTRY_VERIFY(topPicker(nav) != level);
        nav->navigation()->finishTransition();
    }
    // The last folder may show a tip view instead of its list.
    QTRY_VERIFY_WITH_TIMEOUT(topPicker(nav)->dirList()->view()->isVisible() || topPicker(nav)->tipView(), 20000);
    dismissalsDone();
    QTest::mouseClick(nav->rightButton(), Qt::LeftButton);
    nav->navigation()->finishTransition();
}

} // namespace UploadPicker
