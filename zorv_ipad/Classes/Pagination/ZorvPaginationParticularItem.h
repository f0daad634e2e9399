#pragma once

#include "ZorvPaginationParticularItemDelegate.h"
#include "ZorvWeakDelegate.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

// A selectable page mark of the page bar standing after the page dots, for a page that is no list
// page. Shows its normal view, or its selected view while selected; a tap selects it.
class ZorvPaginationParticularItem : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of both views.
    ZorvPaginationParticularItem(const QRect &frame, QWidget *theNormalView, QWidget *theSelectedView,
                                 const QVariant &theUserData, QWidget *parent = nullptr);

    void setSelected(bool selected);
    void onTap();

    QVariant userData() const { return mUserData; }
    bool selected() const { return mSelected; }
    QWidget *particularItemViewNormal() const { return mNormal; }
    QWidget *particularItemViewSelected() const { return mSelectedView; }
    ZorvPaginationParticularItemDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(ZorvPaginationParticularItemDelegate *d) { mDelegate.set(d); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> mNormal;
    QPointer<QWidget> mSelectedView;
    QVariant mUserData;
    bool mSelected = false;
    ZorvWeakDelegate<ZorvPaginationParticularItemDelegate> mDelegate;
};
