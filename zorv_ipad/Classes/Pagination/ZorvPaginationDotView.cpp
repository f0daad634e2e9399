/*
 * Lays out a row of positions 22 apart, filled first with plain dots and then with the particular
 * items. The row's width decides how many dots there are: changeWidth() stores the new width and
 * has adjustDot() rebuild the row, while setFrame() alone only moves or resizes the widget. The
 * row's exact rectangle is kept in mFrame, since the widget's own geometry is rounded and wider by
 * the margins.
 */
#include "ZorvPaginationDotView.h"

#include "ZorvPaginationDotImage.h"
#include "ZorvPaginationParticularItem.h"
#include "ZorvAppLog.h"

#include <QLoggingCategory>
#include <cmath>

namespace {
}

ZorvPaginationDotView::ZorvPaginationDotView(const QRect &frame,
                                             const QList<ZorvPaginationParticularItem *> &particularItems,
                                             QWidget *parent)
    : QWidget(parent)
{
    for (ZorvPaginationParticularItem *item : particularItems) {
        mParticularItems.append(item);
        // The margin starts at one pitch and grows to the widest item, so an item centred on the
        // end of the row is not clipped.
        mMargin = std::max(mMargin, item->width());
    }
    setFrame(frame);
    adjustDot();
}

void ZorvPaginationDotView::setFrame(const QRectF &frame)
{
    mFrame = frame;
    setGeometry(int(std::lround(frame.x())) - mMargin, int(std::lround(frame.y())),
                int(std::lround(frame.width())) + 2 * mMargin, int(std::lround(frame.height())));
}

QPointF ZorvPaginationDotView::positionCentre(int k) const
{
    return QPointF(mFrame.x() + kDotPitch * k, mFrame.y() + mFrame.height() / 2.0);
}

ZorvPaginationDotView::~ZorvPaginationDotView()
{
    qCDebug(lcPagination, "zorv pagination dot view dealloc");
}

QList<QWidget *> ZorvPaginationDotView::dots() const
{
    // Dots are recognised by the object name that ZorvPaginationDotImage takes from its image
    // name.
    QList<QWidget *> d;
    for (QObject *c : children())
        if (c->objectName() == QLatin1String("page_dot"))
            d.append(static_cast<QWidget *>(c));
    return d;
}

void ZorvPaginationDotView::adjustDot()
{
    // mOldWidth starts at -1, which no real width equals, so the call from the constructor does
    // build the row.
    if (mFrame.width() == mOldWidth)
        return;
    // Dots go; the particular items stay ours and are placed again.
    const QObjectList kids = children();
    // Walks a copy of the child list, because deleting a child changes children() itself.
    for (QObject *c : kids) {
        auto *w = qobject_cast<QWidget *>(c);
        if (!w)
            continue;
        if (qobject_cast<ZorvPaginationParticularItem *>(w))
            w->hide();
        else
            delete w;
    }
    // Positions that fit, less those the items need: width 88 with one item gives 88 / 22 + 1 - 1
    // = 4 dots, and the item takes position 4. A negative result becomes no dots.
    const double n = std::trunc(mFrame.width() / kDotPitch + 1 - double(mParticularItems.size()));
    mNormalDotNum = n > 0 ? quint32(n) : 0;
    const int h = height();
    for (quint32 k = 0; k < mNormalDotNum; ++k) {
        auto *dot = new ZorvPaginationDotImage(QStringLiteral("page_dot"), this);
        dot->setGeometry(mMargin + int(kDotPitch * k) - 3, int(std::lround(h / 2.0 - 3.5)), 6, 7);
        dot->show();
    }
    mOldWidth = mFrame.width();
    int j = 0;
    for (const auto &item : mParticularItems) {
        if (!item)
            continue;
        // Items carry on the numbering of the dots; j counts only items still alive, so a
        // destroyed one leaves no gap.
        const int cx = int(mNormalDotNum + j) * kDotPitch;
        item->setParent(this);
        item->move(mMargin + int(std::lround(cx - item->width() / 2.0)), int(std::lround(h / 2.0 - item->height() / 2.0)));
        item->show();
        ++j;
    }
}

void ZorvPaginationDotView::changeWidth(double width)
{
    setFrame(QRectF(mFrame.x(), mFrame.y(), std::max(0.0, width), mFrame.height()));
    adjustDot();
}
