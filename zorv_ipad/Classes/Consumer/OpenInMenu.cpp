/*
 * Runs the menu as a small state machine around mShown. toggle() opens the sheet, closes it or
 * refuses the file; the sheet's answer then comes back through actionSheetClickedButtonAtIndex,
 * using the path, name and place kept from toggle().
 */
#include "OpenInMenu.h"

#include "LocalFileHandOff.h"

OpenInMenu::OpenInMenu(QObject *parent)
    : QObject(parent)
{
}

OpenInMenu::~OpenInMenu()
{
    for (ZorvActionSheet *sheet : {mOpenInSheet.data(), mNoAppsActionSheet.data()}) {
        if (sheet) {
            sheet->setParent(nullptr);
            delete sheet;
        }
    }
    delete mRefusalAlert.data();
}

void OpenInMenu::refuse()
{
    // Replaces an earlier alert; deleting null is harmless.
    delete mRefusalAlert.data();
    mRefusalAlert = new ZorvAlertView(QString(), QString::fromUtf8(kRefusedText), nullptr, QStringLiteral("确定"));
    mRefusalAlert->show();
}

void OpenInMenu::toggle(const QString &path, const QString &name, const QRect &rect, QWidget *inView)
{
    if (path.isNull() || !inView)
        return;
    if (mShown) {
        dismiss();
        return;
    }
    // Comes before mShown is set, so after a refusal the next call starts afresh instead of
    // closing a menu.
    if (LocalFileHandOff::isRefused(path, name)) {
        refuse();
        return;
    }
    mShown = true;
    mPath = path;
    mName = name;
    mRect = rect;
    mView = inView;
    mOpenInSheet = new ZorvActionSheet(name, this, QString(), QString(), {QString::fromUtf8(kOpenChoice)});
    mOpenInSheet->showFromRect(rect, inView, true);
}

void OpenInMenu::dismiss()
{
    if (mNoAppsActionSheet)
        mNoAppsActionSheet->dismissWithClickedButtonIndex(0);
    // -1 is not the index of the choice, so closing this way opens nothing.
    if (mOpenInSheet)
        mOpenInSheet->dismissWithClickedButtonIndex(-1);
    mShown = false;
}

void OpenInMenu::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    mShown = false;
    // Just the first sheet's choice goes on; OK on the second sheet ends here.
    if (sheet != mOpenInSheet || buttonIndex != 0)
        return;
    // Checked again, as time has passed since the sheet was shown.
    if (LocalFileHandOff::isRefused(mPath, mName)) {
        refuse();
        return;
    }
    if (LocalFileHandOff::open(mPath, mName) || !mView)
        return;
    // The second sheet counts as shown too, so the next toggle() closes it.
    mShown = true;
    mNoAppsActionSheet = new ZorvActionSheet(QString::fromUtf8(kNoAppTitle), this, QString(), QString(), {QStringLiteral("OK")});
    mNoAppsActionSheet->showFromRect(mRect, mView, true);
}
