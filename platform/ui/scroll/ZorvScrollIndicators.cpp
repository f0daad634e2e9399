/*
 * Keeps two passive scroll bars in step with a ZorvScrollView. The view's didScroll signal and its
 * resize and layout events all lead to follow(), which reads the view's state afresh, places or
 * hides each bar and flashes the ones whose offset has moved. Data flows only from the view to the
 * bars; fading and drawing are left to the fader that the style gives each bar.
 */
#include "ZorvScrollIndicators.h"

#include "ZorvScrollIndicatorStyle.h"
#include "ZorvScrollView.h"

#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
void flash(QScrollBar *bar)
{
    if (ZorvScrollIndicatorFader *fader = ZorvScrollIndicatorFader::of(bar))
        fader->flash();
}

QScrollBar *makeIndicator(Qt::Orientation orientation, ZorvScrollView *view, const char *name)
{
    auto *bar = new QScrollBar(orientation, view);
    bar->setObjectName(QLatin1String(name));
    // Presses go through to what lies below, so these bars are never dragged.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    return bar;
}
} // namespace

ZorvScrollIndicators::ZorvScrollIndicators(ZorvScrollView *view)
    : QObject(view), mView(view)
{
    setObjectName(QStringLiteral("ZorvScrollIndicators"));
    mVertical = makeIndicator(Qt::Vertical, view, "verticalScrollIndicator");
    mHorizontal = makeIndicator(Qt::Horizontal, view, "horizontalScrollIndicator");
    connect(view, &ZorvScrollView::didScroll, this, &ZorvScrollIndicators::follow);
    view->installEventFilter(this);
    // Starts from the present offset, so that the first layout does not take it for a scroll.
    mLastOffset = view->contentOffset();
}

ZorvScrollIndicators *ZorvScrollIndicators::of(const ZorvScrollView *view)
{
    return view ? view->findChild<ZorvScrollIndicators *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool ZorvScrollIndicators::eventFilter(QObject *watched, QEvent *event)
{
    // The view already has its new size when the resize event arrives, and the event still goes on
    // to it afterwards.
    if (watched == mView && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        follow();
    return QObject::eventFilter(watched, event);
}

void ZorvScrollIndicators::follow()
{
    if (!mVertical || !mHorizontal)
        return;
    const QSize view = mView->size();
    const QSize content = mView->contentSize();
    const QPoint offset = mView->contentOffset();
    const int extent = ZorvScrollIndicatorStyle::kExtent;
    const Qt::Orientations directions = mView->scrollDirections();
    // Laying the bars out is no scrolling: only a moved offset shows them.
    const QSignalBlocker quietVertical(mVertical.data());
    const QSignalBlocker quietHorizontal(mHorizontal.data());
    const bool movedY = offset.y() != mLastOffset.y();
    const bool movedX = offset.x() != mLastOffset.x();
    // Recorded even when a bar is hidden, so an old move does not flash it later.
    mLastOffset = offset;

    const int maxY = mView->maxOffsetY();
    const bool vertical = mView->showsVerticalScrollIndicator() && directions.testFlag(Qt::Vertical)
        && maxY > mView->minOffsetY();
    if (vertical) {
        mVertical->setGeometry(view.width() - extent, 0, extent, view.height());
        // The range comes before the value, which setValue() clamps to it: an offset pulled past
        // an end leaves the slider at that end.
        mVertical->setRange(mView->minOffsetY(), maxY);
        mVertical->setPageStep(view.height());
        mVertical->setValue(offset.y());
        // Showing the bar polishes it if that has not happened yet, which is when the style adds
        // the fader that flash() needs.
        mVertical->show();
        mVertical->raise();
        if (movedY)
            flash(mVertical);
    } else {
        mVertical->hide();
    }

    const int maxX = content.width() - view.width();
    const bool horizontal = mView->showsHorizontalScrollIndicator() && directions.testFlag(Qt::Horizontal) && maxX > 0;
    if (horizontal) {
        // Leaves the corner to the vertical bar when both show: a view 300 wide gives a bar of
        // 291. The vertical bar must therefore be decided first.
        mHorizontal->setGeometry(0, view.height() - extent, view.width() - (vertical ? extent : 0), extent);
        mHorizontal->setRange(0, maxX);
        mHorizontal->setPageStep(view.width());
        mHorizontal->setValue(offset.x());
        mHorizontal->show();
        mHorizontal->raise();
        if (movedX)
            flash(mHorizontal);
    } else {
        mHorizontal->hide();
    }
}
