#pragma once

#include "MoreInfoCellDelegate.h"
#include "ZorvListCell.h"

#include <QPointer>

// The load-more row of a ZorvTableView. Subclasses build its look, set its height and whether
// selecting the row loads the next page, and show the wait in beginWait / endWait.
class ZorvMoreInfoCell : public ZorvListCell
{
    Q_OBJECT
public:
    explicit ZorvMoreInfoCell(QWidget *parent = nullptr);
    ~ZorvMoreInfoCell() override;

    MoreInfoCellDelegate *delegate() const;
    void setDelegate(MoreInfoCellDelegate *delegate);

    qint32 cellHeight() const { return mCellHeight; }
    bool isWaiting() const { return isWaitingFlag; }
    bool getMoreWhileSelect() const { return getMoreWhileSelectFlag; }

    // A next page starts or ends loading; empty hooks here.
    virtual void beginWait();
    virtual void endWait();

protected:
    qint32 mCellHeight = 0;
    bool isWaitingFlag = false;
    bool getMoreWhileSelectFlag = false;

private:
    MoreInfoCellDelegate *mDelegate = nullptr;
    QPointer<QObject> mDelegateGuard;
};
