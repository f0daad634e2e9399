#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// Keeps a part that stands over its tile's edge (a badge) whole: the part lives beside the tile in
// the tile's parent, at the tile's position plus the offset, above it, shown while the tile is, and
// goes with the tile.
class OverEdgeFollower : public QObject
{
public:
    OverEdgeFollower(QWidget *tile, QWidget *part, const QPoint &offset);
    ~OverEdgeFollower() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *mTile;
    QPointer<QWidget> mPart;
    QPoint mOffset;
};
