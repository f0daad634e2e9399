#pragma once

#include "ZorvListCell.h"

#include <QPointer>

class ZorvListView;

// One row of a grouped table (a section of one row): a rounded white box inset from the table's
// sides, with a gap above it. Content goes into contentView(), which covers the box.
class MoreGroupedCell : public ZorvListCell
{
    Q_OBJECT
public:
    // Inset of the box from the table's left and right edges.
    static constexpr int kSideInset = 40;
    // Space above each section's box.
    static constexpr int kSectionGap = 20;

    MoreGroupedCell(int tableWidth, int rowHeight, QWidget *parent = nullptr);

    QWidget *contentView() const { return mContent; }
    // The height a row of a grouped table takes, its gap included.
    static int rowHeightWithGap(int rowHeight) { return rowHeight + kSectionGap; }
    // A white view (the panes and their tables).
    static void setWhiteBackground(QWidget *view);
    // A grouped table as the panes use it: white, scrolling off.
    static ZorvListView *makeGroupedTable(const QRect &frame, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect boxRect() const;

    QWidget *mContent = nullptr;
};
