#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScrollBar>

class ZorvScrollView;

// The scroll indicators of a ZorvScrollView: a bar along its right edge while it scrolls vertically and
// along its bottom edge while it scrolls horizontally, each shown only when the content is longer than
// the view that way and the view shows indicators in that direction. They follow the offset, are drawn and faded by the application's scroll bar style
// and let every press through to the view. Made by that style for each scroll view it polishes.
class ZorvScrollIndicators : public QObject
{
    Q_OBJECT
public:
    explicit ZorvScrollIndicators(ZorvScrollView *view);

    QScrollBar *verticalIndicator() const { return mVertical; }
    QScrollBar *horizontalIndicator() const { return mHorizontal; }
    static ZorvScrollIndicators *of(const ZorvScrollView *view);
    // Lays the bars out for the view's size, content and offset; a moved offset shows them.
    void follow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    ZorvScrollView *mView;
    QPointer<QScrollBar> mVertical;
    QPointer<QScrollBar> mHorizontal;
    QPoint mLastOffset;
};
