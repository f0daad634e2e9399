#pragma once

#include <QPointer>
#include <QWidget>

#include "ZorvTapTracker.h"

class ZorvListView;

// One row's view in a ZorvListView. A tap on the row (a press and release on it that did not turn
// into a drag, and that no child such as a button took) goes to the list, which selects the row.
// Subclasses build their content as children placed by frame.
class ZorvListCell : public QWidget
{
    Q_OBJECT
public:
    enum class SelectionStyle { None, Gray };

    explicit ZorvListCell(QWidget *parent = nullptr);
    ~ZorvListCell() override;

    bool isSelected() const { return mSelected; }
    // Shows the selected state; the list calls it, subclasses may add to it.
    virtual void setSelected(bool selected, bool animated);

    SelectionStyle selectionStyle() const { return mSelectionStyle; }
    void setSelectionStyle(SelectionStyle style);

    // The list showing the cell, while it is shown in one.
    ZorvListView *listView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class ZorvListView;

    QPointer<ZorvListView> mList;
    bool mSelected = false;
    ZorvTapTracker mTap;
    SelectionStyle mSelectionStyle = SelectionStyle::Gray;
};
