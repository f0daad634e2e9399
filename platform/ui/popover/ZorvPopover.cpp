#include "ZorvPopover.h"

#include "ZorvViewController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QWidget>
#include <functional>

namespace {
// The frame with its arrow; the content view lies inside it.
class PopoverPanel : public QWidget
{
public:
    using QWidget::QWidget;
    ZorvPopoverArrowDirection direction = ZorvPopoverArrowDirectionUp;
    int arrowAt = 0; // the arrow tip's offset along the side it sits on

protected:
    // Presses inside the panel that no content view took stay here, off the layer.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void paintEvent(QPaintEvent *) override
    {
        const QPainterPath path = ZorvPopover::framePath(size(), direction, arrowAt);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(36, 46, 61, 240));
        p.drawPath(path);
    }
};

// Covers the window; a press outside the panel is handed to the popover.
class PopoverLayer : public QWidget
{
public:
    PopoverLayer(QWidget *parent, std::function<void()> outside) : QWidget(parent), mOutside(std::move(outside)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (mOutside)
            mOutside();
    }

private:
    std::function<void()> mOutside;
};

const ZorvPopoverArrowDirection kOrder[] = {ZorvPopoverArrowDirectionUp, ZorvPopoverArrowDirectionDown,
                                            ZorvPopoverArrowDirectionLeft, ZorvPopoverArrowDirectionRight};
} // namespace

ZorvPopover::ZorvPopover(ZorvViewController *contentViewController, QObject *parent)
    : QObject(parent)
{
    setContentViewController(contentViewController);
}

ZorvPopover::~ZorvPopover()
{
    takeDown(false);
}

void ZorvPopover::setContentViewController(ZorvViewController *controller, bool)
{
    if (controller == mContent)
        return;
    const bool visible = isPopoverVisible();
    if (visible && mContent) {
        mContent->viewWillDisappear(false);
        detachContentView();
        mContent->viewDidDisappear(false);
    }
    if (mContent && mContent->parent() == this)
        mContent->deleteLater();
    mContent = controller;
    if (controller) {
        if (!controller->parent())
            controller->setParent(this);
        if (!mContentSize.isValid() || mContentSize.isEmpty())
            mContentSize = controller->view()->size();
    }
    if (visible && mContent) {
        mContent->viewWillAppear(false);
        placeContent();
        mContent->viewDidAppear(false);
    }
}

void ZorvPopover::setPopoverContentSize(const QSize &size, bool)
{
    mContentSize = size;
    if (isPopoverVisible() && mLayer) {
        // Keep the anchor and direction of the last presentation.
        const QRect frame = panelFrame(mContentSize, mAnchor, mLayer->rect(), mArrowDirection, &mArrowDirection);
        mPanel->setGeometry(frame);
        placeContent();
    }
}

bool ZorvPopover::isPopoverVisible() const
{
    return mLayer && mPanel && mLayer->isVisible();
}

QWidget *ZorvPopover::panel() const
{
    return isPopoverVisible() ? mPanel : nullptr;
}

QRect ZorvPopover::panelFrame(const QSize &contentSize, const QRect &anchor, const QRect &bounds, unsigned permitted,
                              ZorvPopoverArrowDirection *direction)
{
    if (!(permitted & ZorvPopoverArrowDirectionAny))
        permitted = ZorvPopoverArrowDirectionAny;
    QList<ZorvPopoverArrowDirection> order;
    for (ZorvPopoverArrowDirection d : kOrder) {
        if (permitted & d)
            order.append(d);
    }
    return panelFrame(contentSize, anchor, bounds, order, kBorder, direction);
}

QRect ZorvPopover::panelFrame(const QSize &contentSize, const QRect &anchor, const QRect &bounds,
                              const QList<ZorvPopoverArrowDirection> &order, int border,
                              ZorvPopoverArrowDirection *direction)
{
    const int w = contentSize.width() + 2 * border;
    const int h = contentSize.height() + 2 * border;
    const int left = bounds.left() + kMargin;
    const int top = bounds.top() + kMargin;
    const int right = bounds.left() + bounds.width() - kMargin;   // one past the last usable column
    const int bottom = bounds.top() + bounds.height() - kMargin;  // one past the last usable row
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    const QPoint centre(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
    auto along = [](int want, int lo, int hi) { return hi < lo ? lo : qBound(lo, want, hi); };

    auto frameFor = [&](ZorvPopoverArrowDirection d) {
        switch (d) {
        case ZorvPopoverArrowDirectionUp:
            return QRect(along(centre.x() - w / 2, left, right - w), anchorBottom, w, h + kArrowHeight);
        case ZorvPopoverArrowDirectionDown:
            return QRect(along(centre.x() - w / 2, left, right - w), anchor.y() - h - kArrowHeight, w,
                         h + kArrowHeight);
        case ZorvPopoverArrowDirectionLeft:
            return QRect(anchorRight, along(centre.y() - h / 2, top, bottom - h), w + kArrowHeight, h);
        default:
            return QRect(anchor.x() - w - kArrowHeight, along(centre.y() - h / 2, top, bottom - h),
                         w + kArrowHeight, h);
        }
    };
    auto fits = [&](const QRect &r) {
        return r.x() >= left && r.y() >= top && r.x() + r.width() <= right && r.y() + r.height() <= bottom;
    };

    const ZorvPopoverArrowDirection first = order.isEmpty() ? ZorvPopoverArrowDirectionUp : order.first();
    for (ZorvPopoverArrowDirection d : order) {
        const QRect r = frameFor(d);
        if (fits(r)) {
            if (direction)
                *direction = d;
            return r;
        }
    }
    QRect r = frameFor(first);
    r.moveLeft(along(r.x(), left, right - r.width()));
    r.moveTop(along(r.y(), top, bottom - r.height()));
    if (direction)
        *direction = first;
    return r;
}

int ZorvPopover::arrowOffset(const QRect &frame, const QRect &anchor, ZorvPopoverArrowDirection direction)
{
    const bool vertical = direction == ZorvPopoverArrowDirectionUp || direction == ZorvPopoverArrowDirectionDown;
    const int want = vertical ? anchor.x() + anchor.width() / 2 - frame.x() : anchor.y() + anchor.height() / 2 - frame.y();
    const int length = vertical ? frame.width() : frame.height();
    return qBound(kArrowHeight + 8, want, length - kArrowHeight - 8);
}

QPainterPath ZorvPopover::framePath(const QSizeF &size, ZorvPopoverArrowDirection direction, int arrowAt,
                                    qreal radius)
{
    const int a = kArrowHeight;
    const qreal w = size.width();
    const qreal h = size.height();
    QRectF body(QPointF(0, 0), size);
    QPolygonF arrow;
    switch (direction) {
    case ZorvPopoverArrowDirectionUp:
        body.adjust(0, a, 0, 0);
        arrow << QPointF(arrowAt - a, a + 1) << QPointF(arrowAt, 0) << QPointF(arrowAt + a, a + 1);
        break;
    case ZorvPopoverArrowDirectionDown:
        body.adjust(0, 0, 0, -a);
        arrow << QPointF(arrowAt - a, h - a - 1) << QPointF(arrowAt, h) << QPointF(arrowAt + a, h - a - 1);
        break;
    case ZorvPopoverArrowDirectionLeft:
        body.adjust(a, 0, 0, 0);
        arrow << QPointF(a + 1, arrowAt - a) << QPointF(0, arrowAt) << QPointF(a + 1, arrowAt + a);
        break;
    default:
        body.adjust(0, 0, -a, 0);
        arrow << QPointF(w - a - 1, arrowAt - a) << QPointF(w, arrowAt) << QPointF(w - a - 1, arrowAt + a);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    return path.united(tip);
}

void ZorvPopover::presentPopoverFromRect(const QRect &rect, QWidget *inView, unsigned permittedArrowDirections,
                                         bool)
{
    if (!inView || !mContent)
        return;
    QWidget *window = inView->window();
    const bool wasVisible = isPopoverVisible();
    if (mLayer && mLayer->parentWidget() != window) {
        takeDown(false);
    }
    if (!mLayer) {
        auto *layer = new PopoverLayer(window, [this] { outsidePress(); });
        layer->setObjectName(QStringLiteral("ZorvPopoverLayer"));
        mLayer = layer;
        auto *panel = new PopoverPanel(layer);
        panel->setObjectName(QStringLiteral("ZorvPopoverPanel"));
        mPanel = panel;
    }
    mLayer->setGeometry(window->rect());
    mAnchor = QRect(inView->mapTo(window, rect.topLeft()), rect.size());
    const QRect frame = panelFrame(mContentSize, mAnchor, mLayer->rect(), permittedArrowDirections, &mArrowDirection);
    mPanel->setGeometry(frame);
    if (!wasVisible)
        mContent->viewWillAppear(false);
    placeContent();
    mPanel->show();
    mLayer->show();
    mLayer->raise();
    if (!wasVisible)
        holdKeys();
    if (!wasVisible)
        mContent->viewDidAppear(false);
}

void ZorvPopover::placeContent()
{
    if (!mPanel || !mContent)
        return;
    auto *panel = static_cast<PopoverPanel *>(mPanel);
    panel->direction = mArrowDirection;
    const QRect frame = panel->geometry();
    QPoint origin(kBorder, kBorder);
    if (mArrowDirection == ZorvPopoverArrowDirectionUp)
        origin.ry() += kArrowHeight;
    else if (mArrowDirection == ZorvPopoverArrowDirectionLeft)
        origin.rx() += kArrowHeight;
    panel->arrowAt = arrowOffset(frame, mAnchor, mArrowDirection);
    QWidget *view = mContent->view();
    if (mShownView && mShownView != view)
        detachContentView();
    view->setParent(mPanel);
    view->setGeometry(QRect(origin, mContentSize));
    view->show();
    mShownView = view;
    mPanel->update();
}

void ZorvPopover::detachContentView()
{
    if (!mShownView)
        return;
    // The view goes back to its controller, which deletes it with itself.
    mShownView->hide();
    mShownView->setParent(nullptr);
    mShownView = nullptr;
}

void ZorvPopover::dismissPopoverAnimated(bool)
{
    takeDown(false);
}

void ZorvPopover::outsidePress()
{
    takeDown(true);
}

void ZorvPopover::takeDown(bool tellDelegate)
{
    if (!mLayer)
        return;
    const bool wasVisible = isPopoverVisible();
    QPointer<ZorvViewController> content = mContent;
    releaseKeys();
    if (wasVisible && content)
        content->viewWillDisappear(false);
    detachContentView();
    QWidget *layer = mLayer;
    mLayer = nullptr;
    mPanel = nullptr;
    layer->hide();
    layer->deleteLater();
    if (wasVisible && content)
        content->viewDidDisappear(false);
    if (tellDelegate) {
        if (auto *d = dynamic_cast<ZorvPopoverDelegate *>(mDelegate.data()))
            d->popoverControllerDidDismissPopover(this);
    }
}

void ZorvPopover::holdKeys()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), mLayer, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { outsidePress(); });
    mKeys.take(mLayer);
}

void ZorvPopover::releaseKeys()
{
    mKeys.giveBack();
}
