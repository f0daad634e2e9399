/*
 * Shows a sign-out row and asks before acting on it. A tap runs through didSelectRow to
 * logoutAccount, which opens an alert with this view as its delegate. The answer comes back in
 * alertViewClickedButtonAtIndex, where button 1 signs the user out. mLogoutAccountAlert links the
 * two halves: while it is set, another tap opens nothing.
 */
#include "AccountView.h"

#include "LoginViewController.h"
#include "MoreGroupedCell.h"
#include "QMUserCenterManager.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

AccountView::AccountView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    MoreGroupedCell::setWhiteBackground(this);

    ZorvListView *table = MoreGroupedCell::makeGroupedTable(rect(), this);
    table->setObjectName(QStringLiteral("accountTableView"));
    table->setDataSource(this);
    table->setDelegate(this);
    table->reloadData();
    mAccountTableView = table;
}

ZorvListCell *AccountView::cellForRow(ZorvListView *list, int row)
{
    // The cell is built once and handed out again on later calls, so a reload does not stack up
    // cells.
    if (mCell)
        return mCell;
    auto *cell = new MoreGroupedCell(list->width(), kRowHeight);
    cell->setObjectName(QStringLiteral("Cell_0_%1").arg(row));
    cell->setSelectionStyle(ZorvListCell::SelectionStyle::Gray);
    auto *label = new ZorvLabel(QStringLiteral("注销登录"), cell->contentView());
    label->setObjectName(QStringLiteral("logoutLabel"));
    label->setGeometry(250, 16, 100, 20);
    label->setFont(ZorvView::systemFont(16));
    label->setTextColor(QColor(68, 68, 68));
    label->setAlignment(Qt::AlignCenter);
    mCell = cell;
    return cell;
}

int AccountView::heightForRow(ZorvListView *, int)
{
    return MoreGroupedCell::rowHeightWithGap(kRowHeight);
}

void AccountView::didSelectRow(ZorvListView *, int)
{
    logoutAccount();
}

void AccountView::logoutAccount()
{
    if (mLogoutAccountAlert)
        return;
    auto *alert = new ZorvAlertView(QStringLiteral("确定注销当前帐户？"), QString(), this, QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
    mLogoutAccountAlert = alert;
    alert->show();
}

void AccountView::alertViewClickedButtonAtIndex(ZorvAlertView *, int buttonIndex)
{
    if (mAccountTableView)
        mAccountTableView->deselectRow(0, true);
    // Cleared before the button is looked at, so that after a cancel the row can open a new alert.
    mLogoutAccountAlert = nullptr;
    if (buttonIndex != 1)
        return;
    // The sign-out comes first, so whoever answers the login notification below finds the user
    // already logged out.
    QMUserCenterManager::userLogOut();
    ZorvUIManager::gotoRootViewWithAnimated(false);
    ZorvNotificationCenter::defaultCenter().postNotification(LoginViewController::kLoginNotification);
}
