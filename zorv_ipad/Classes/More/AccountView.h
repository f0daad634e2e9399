/*
 * Declares a pane that is its own list source, list delegate and alert delegate, so the tap, the
 * question and the answer stay in one object. The pointers to the table, cell and alert are
 * QPointers, which turn null when their object is deleted elsewhere.
 */
#pragma once

#include "ZorvAlertView.h"
#include "ZorvListView.h"

#include <QPointer>
#include <QWidget>

class ZorvListCell;

// The account pane: one row "注销登录" that signs the user out after a confirmation.
class AccountView : public QWidget, public ZorvListDataSource, public ZorvListDelegate, public ZorvAlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 55;

    explicit AccountView(const QRect &frame, QWidget *parent = nullptr);

    void logoutAccount();
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;

    int numberOfRows(ZorvListView *list) override { return 1; }
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override {}
    int heightForRow(ZorvListView *list, int row) override;
    void didSelectRow(ZorvListView *list, int row) override;

    ZorvListView *accountTableView() const { return mAccountTableView; }
    ZorvAlertView *logoutAccountAlert() const { return mLogoutAccountAlert; }

private:
    QPointer<ZorvListView> mAccountTableView;
    // Kept from the first cellForRow call; once null, the next call builds a new cell.
    QPointer<ZorvListCell> mCell;
    QPointer<ZorvAlertView> mLogoutAccountAlert;
};
