/*
 * Swaps between two child views according to the selected flag, and reports a tap to the delegate.
 * A tap goes through onTap(), which selects the item first and then tells the delegate;
 * setSelected() called from outside changes the look without telling anyone.
 */
#include "ZorvPaginationParticularItem.h"

#include "ZorvTapGestureRecognizer.h"

ZorvPaginationParticularItem::ZorvPaginationParticularItem(const QRect &frame, QWidget *theNormalView,
                                                           QWidget *theSelectedView,
                                                           const QVariant &theUserData, QWidget *parent)
    : QWidget(parent)
    , mNormal(theNormalView)
    , mSelectedView(theSelectedView)
    , mUserData(theUserData)
{
    setGeometry(frame);
    // Either view may be null. Both let mouse events through, so the tap lands on the item that
    // carries the recogniser.
    for (QWidget *v : {mNormal.data(), mSelectedView.data()}) {
        if (!v)
            continue;
        v->setParent(this);
        v->setGeometry(rect());
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (mSelectedView)
        mSelectedView->hide();
    if (mNormal)
        mNormal->show();
    new ZorvTapGestureRecognizer(this, [this](ZorvTapGestureRecognizer *) { onTap(); });
}

void ZorvPaginationParticularItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The views are held by QPointer, so one destroyed elsewhere reads as null and is skipped.
    for (QWidget *v : {mNormal.data(), mSelectedView.data()})
        if (v)
            v->setGeometry(rect());
}

void ZorvPaginationParticularItem::setSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    if (mNormal)
        mNormal->setVisible(!selected);
    if (mSelectedView)
        mSelectedView->setVisible(selected);
}

void ZorvPaginationParticularItem::onTap()
{
    // A tap on an item already selected is dropped, so the delegate is not told twice.
    if (mSelected)
        return;
    setSelected(true);
    if (ZorvPaginationParticularItemDelegate *d = delegate())
        d->onZorvPaginationParticularItemSelected(this);
}
