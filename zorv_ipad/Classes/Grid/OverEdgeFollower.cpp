/*
 * Moves a part into the parent of its tile, so that the tile's edges don't clip it, and repeats
 * the placement on each listed event of the tile.
 */
#include "OverEdgeFollower.h"

#include <QEvent>

OverEdgeFollower::OverEdgeFollower(QWidget *tile, QWidget *part, const QPoint &offset)
    : QObject(tile), mTile(tile), mPart(part), mOffset(offset)
{
    tile->installEventFilter(this);
    place();
}

OverEdgeFollower::~OverEdgeFollower()
{
    // A part still inside the tile is deleted by the tile itself; one in the host must be deleted
    // here.
    if (mPart && mPart->parentWidget() != mTile)
        delete mPart.data();
}

bool OverEdgeFollower::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        place();
        break;
    default:
        break;
    }
    return false;
}

void OverEdgeFollower::place()
{
    if (!mPart)
        return;
    QWidget *host = mTile->parentWidget();
    if (!host) {
        if (mPart->parentWidget() != mTile)
            mPart->setParent(mTile);
        mPart->move(mOffset);
    } else {
        if (mPart->parentWidget() != host)
            mPart->setParent(host);
        mPart->move(mTile->pos() + mOffset);
    }
    // setParent hides the part, so its visibility is set again afterwards.
    mPart->setVisible(!mTile->isHidden());
    mPart->raise();
}
