#pragma once

#include <QStringList>
#include <QWidget>

// A row of equally wide segments with titles, one of them selected. A press on a segment that is
// not the selected one selects it and emits valueChanged(); setting the selection by code emits
// nothing. Titles are plain text, elided to their segment.
class ZorvSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;

    explicit ZorvSegmentedControl(const QStringList &items, QWidget *parent = nullptr);

    int numberOfSegments() const { return int(mItems.size()); }
    QString titleForSegmentAtIndex(int index) const;
    void setTitleForSegmentAtIndex(const QString &title, int index);

    // kNoSegment or an index; an index out of range selects nothing.
    int selectedSegmentIndex() const { return mSelected; }
    void setSelectedSegmentIndex(int index);

    // The segment's frame in the control's coordinates.
    QRect segmentRect(int index) const;

signals:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList mItems;
    int mSelected = kNoSegment;
};
